#include "Quizbase/TGSelfPacedQuestion.h"

TGSelfPacedQuestion::TGSelfPacedQuestion(quint32 questionID)
    : TGQuestion(questionID)
{
}

TGSelfPacedQuestion::~TGSelfPacedQuestion() = default;

std::unique_ptr<TGQuestion> TGSelfPacedQuestion::copy() const
{
    auto question = std::make_unique<TGSelfPacedQuestion>(questionID());
    copyQuestionPropertiesTo(*question);
    return question;
}
