#pragma once

#include "Quizbase/TGQuestion.h"

#include <memory>
#include <vector>

class TGXMLElement;

// A question of a self-paced test (an answer key): no slides, only its number, type, points and
// correct answer, as the participants answer it at their own pace on their remotes.
class TGSelfPacedQuestion : public TGQuestion
{
public:
    // initWithQuestionID:
    explicit TGSelfPacedQuestion(quint32 questionID);
    ~TGSelfPacedQuestion() override;

    std::unique_ptr<TGQuestion> copy() const override;

    // The questions of Question elements (ID, Type and Points attributes), in order; elements
    // without a usable ID are left out.
    static std::vector<std::unique_ptr<TGQuestion>> selfPacedQuestionsForElements(
        const std::vector<std::unique_ptr<TGXMLElement>> &elements);
};
