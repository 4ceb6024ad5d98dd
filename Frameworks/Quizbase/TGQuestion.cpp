/*
 * Holds a question's plain values and owns its text and answer. A stored type word is resolved to
 * a code, and a word the type table lacks is kept beside type 0 so that it can be written back
 * unchanged. Copies carry these values over, while the ID is left to whoever creates the target.
 */
#include "Quizbase/TGQuestion.h"

#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGQuestionText.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Quizbase/TGQuizbaseLog.h"

TGQuestion::TGQuestion(quint32 questionID)
    : m_questionID(questionID)
{
}

TGQuestion::~TGQuestion() = default;

std::unique_ptr<TGQuestion> TGQuestion::copy() const
{
    auto question = std::make_unique<TGQuestion>(m_questionID);
    copyQuestionPropertiesTo(*question);
    return question;
}

void TGQuestion::copyQuestionPropertiesTo(TGQuestion &target) const
{
    target.m_questionType = m_questionType;
    target.m_unknownQuestionTypeString = m_unknownQuestionTypeString;
    target.m_points = m_points;
    target.m_timeLimit = m_timeLimit;
    target.m_productCode = m_productCode;
    // Each question is the sole owner of its text and answer, so the target gets copies; where
    // this question has none, the target's old one is dropped.
    target.m_questionText = m_questionText ? m_questionText->copy() : nullptr;
    target.m_answer = m_answer ? m_answer->copy() : nullptr;
}

void TGQuestion::setQuestionType(int questionType)
{
    m_questionType = questionType;
    m_unknownQuestionTypeString = QString();
}

void TGQuestion::setQuestionTypeWithString(const QString &questionTypeString)
{
    // This must come first, since setQuestionType clears the unknown word that is stored below.
    setQuestionType(TGQuestionTypeDefines::questionTypeForString(questionTypeString));
    // A blank word is no unknown type: it gives type 0 without a warning, and questionTypeString
    // then returns "None".
    if (!questionTypeString.trimmed().isEmpty()
        && !TGQuestionTypeDefines::isKnownQuestionTypeString(questionTypeString)) {
        qCWarning(lcQuizbase) << "Unknown question type" << questionTypeString
                              << "read as a question without answer; it is kept as it is";
        m_unknownQuestionTypeString = questionTypeString;
    }
}

QString TGQuestion::questionTypeString() const
{
    return hasUnknownQuestionType() ? m_unknownQuestionTypeString
                                    : TGQuestionTypeDefines::stringForQuestionType(m_questionType);
}

void TGQuestion::setPoints(int points)
{
    m_points = points;
}

void TGQuestion::setTimeLimit(quint32 timeLimit)
{
    m_timeLimit = timeLimit;
}

void TGQuestion::setQuestionText(std::unique_ptr<TGQuestionText> questionText)
{
    m_questionText = std::move(questionText);
}

void TGQuestion::setAnswer(std::unique_ptr<TGAnswer> answer)
{
    m_answer = std::move(answer);
}
