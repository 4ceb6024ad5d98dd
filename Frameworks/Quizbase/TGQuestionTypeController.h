#pragma once

#include <memory>

class QMenu;

// The question types as the user chooses them: a menu with one item per question type in the
// types' order, titled with the type's title and tagged with its code.
class TGQuestionTypeController
{
public:
    static TGQuestionTypeController &sharedInstance();

    TGQuestionTypeController(const TGQuestionTypeController &) = delete;
    TGQuestionTypeController &operator=(const TGQuestionTypeController &) = delete;

    // A menu of the caller's own each time (its items have no target yet).
    std::unique_ptr<QMenu> newQuestionTypeMenuInstance() const;

private:
    TGQuestionTypeController() = default;
};
