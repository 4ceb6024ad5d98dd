#pragma once

#include "Quizbase/TGAnswerController.h"

#include <memory>

class TGAdvancedAnswer;

// The editor's answer controller: builds the focused question's advanced answer by its type and
// lets the user accept it in the answer dialog.
class AnswerInterface : public TGAnswerController
{
    Q_OBJECT

public:
    AnswerInterface() = default;

    // The focused question's type.
    int questionType() const override;
    void setAdvancedAnswer() override;
    // A copy of the focused question's advanced answer when it has one, otherwise a new one, made
    // for the type and filled from the answer fields and the question's points.
    std::unique_ptr<TGAdvancedAnswer> advancedAnswerForQuestionType(int questionType) override;
};
