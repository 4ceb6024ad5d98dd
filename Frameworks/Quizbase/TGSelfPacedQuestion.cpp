/*
 * Builds slide-less questions from the elements of an answer key and clones them.
 */
#include "Quizbase/TGSelfPacedQuestion.h"

#include "Toolbelt/TGXMLElement.h"

TGSelfPacedQuestion::TGSelfPacedQuestion(quint32 questionID)
    : TGQuestion(questionID)
{
}

TGSelfPacedQuestion::~TGSelfPacedQuestion() = default;

std::unique_ptr<TGQuestion> TGSelfPacedQuestion::copy() const
{
    // The clone is built with the same number; copyQuestionPropertiesTo then fills in the rest.
    auto question = std::make_unique<TGSelfPacedQuestion>(questionID());
    copyQuestionPropertiesTo(*question);
    return question;
}

std::vector<std::unique_ptr<TGQuestion>> TGSelfPacedQuestion::selfPacedQuestionsForElements(
    const std::vector<std::unique_ptr<TGXMLElement>> &elements)
{
    std::vector<std::unique_ptr<TGQuestion>> questions;
    for (const auto &element : elements) {
        bool ok = false;
        const quint32 questionID = element->stringValueOfAttributeForName(QStringLiteral("ID")).trimmed().toUInt(&ok);
        // toUInt clears ok for text that is no unsigned number, so " 12 " gives 12, while "abc",
        // "-3" and "0" are skipped.
        if (!ok || questionID == 0)
            continue;
        auto question = std::make_unique<TGSelfPacedQuestion>(questionID);
        question->setQuestionTypeWithString(element->stringValueOfAttributeForName(QStringLiteral("Type")));
        // Unreadable points become 0, and the question is still kept.
        question->setPoints(element->stringValueOfAttributeForName(QStringLiteral("Points")).trimmed().toInt());
        questions.push_back(std::move(question));
    }
    return questions;
}
