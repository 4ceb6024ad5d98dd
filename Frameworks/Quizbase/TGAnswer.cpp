/*
 * Combines a question's plain correct answer with an optional advanced answer and converts the
 * pair to and from an Answers element. The element read is kept as a copy and serves as the base
 * for writing, where the two known children are replaced and the others stay. A null correct
 * answer means there is none, and reading, testing for emptiness and writing all depend on that
 * distinction from an empty string.
 */
#include "Quizbase/TGAnswer.h"

#include "Quizbase/TGAdvancedAnswer.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Quizbase/TGQuizbaseLog.h"
#include "Toolbelt/TGXMLElement.h"

namespace {

const QString kElementName = QStringLiteral("Answers");
const QString kAnswerName = QStringLiteral("Answer");
const QString kAdvancedAnswerName = QStringLiteral("AdvancedAnswer");

} // namespace

TGAnswer::TGAnswer() = default;

TGAnswer::TGAnswer(const QString &correctAnswer)
    : m_correctAnswer(correctAnswer)
{
}

TGAnswer::TGAnswer(std::unique_ptr<TGAdvancedAnswer> advancedAnswer)
    : m_advancedAnswer(std::move(advancedAnswer))
{
}

// The advanced answer is read into a temporary object and adopted only on success; a failure is
// logged and leaves the pointer null, while the rest of the answer is still usable.
TGAnswer::TGAnswer(const TGXMLElement &answersElement)
    : m_correctAnswer(answersElement.stringValueOfFirstChildElementNamedRecursiveSearch(kAnswerName, false))
    , m_storedElement(answersElement.copy())
{
    if (const TGXMLElement *advanced
        = answersElement.firstChildElementNamedRecursiveSearch(kAdvancedAnswerName, false)) {
        auto answer = std::make_unique<TGAdvancedAnswer>();
        QString error;
        if (answer->setAdvancedAnswerElement(*advanced, &error))
            m_advancedAnswer = std::move(answer);
        else
            qCWarning(lcQuizbase) << "Unreadable advanced answer:" << error;
    }
}

TGAnswer::~TGAnswer() = default;

// The stored element is duplicated too, so the copy also writes the children this class doesn't
// know.
std::unique_ptr<TGAnswer> TGAnswer::copy() const
{
    auto answer = std::make_unique<TGAnswer>(m_correctAnswer);
    if (m_advancedAnswer)
        answer->m_advancedAnswer = m_advancedAnswer->copy();
    if (m_storedElement)
        answer->m_storedElement = m_storedElement->copy();
    return answer;
}

QString TGAnswer::answerString() const
{
    if (!m_correctAnswer.isNull())
        return m_correctAnswer;
    return m_advancedAnswer ? m_advancedAnswer->answerString() : QString();
}

// Takes ownership and destroys the previous advanced answer, so pointers obtained from
// advancedAnswer() before this call become invalid. Passing nullptr removes it.
void TGAnswer::setAdvancedAnswer(std::unique_ptr<TGAdvancedAnswer> advancedAnswer)
{
    m_advancedAnswer = std::move(advancedAnswer);
}

void TGAnswer::clear()
{
    m_correctAnswer = QString();
    m_advancedAnswer.reset();
    // Dropping the stored element as well means an answer set afterwards is written into a new
    // element, without the unknown children of the old one.
    m_storedElement.reset();
}

// Tests for null, not for length: a correct answer set to "" counts as an answer and is written as
// an empty Answer element.
bool TGAnswer::isEmpty() const
{
    return m_correctAnswer.isNull() && !m_advancedAnswer;
}

std::unique_ptr<TGXMLElement> TGAnswer::answerElementForQuestionType(int questionType) const
{
    if (questionType == TGQuestionTypeDefines::None || isEmpty())
        return nullptr;
    std::unique_ptr<TGXMLElement> element
        = m_storedElement ? m_storedElement->copy() : std::make_unique<TGXMLElement>(kElementName);
    // Both known children are removed first, otherwise the stored ones would remain beside those
    // inserted below.
    element->removeChildElementsNamedRecursively(kAnswerName, false);
    element->removeChildElementsNamedRecursively(kAdvancedAnswerName, false);
    // The known children go in front of any others: Answer at 0 and AdvancedAnswer at 1, or
    // AdvancedAnswer at 0 when there is no correct answer.
    int index = 0;
    if (!m_correctAnswer.isNull())
        element->insertChild(std::make_unique<TGXMLElement>(kAnswerName), index++)->setStringValue(m_correctAnswer);
    if (m_advancedAnswer) {
        std::unique_ptr<TGXMLElement> advanced = m_advancedAnswer->advancedAnswerElement();
        // The question's type is what the answer is written for.
        const QString typeString = TGQuestionTypeDefines::stringForQuestionType(questionType);
        // The question's type fills in only for an advanced answer that has none. It is set on the
        // written element, so the advanced answer itself keeps type 0.
        if (m_advancedAnswer->questionType() == TGQuestionTypeDefines::None && !typeString.isNull())
            advanced->setAttributeWithStringValue(QStringLiteral("QuestionType"), typeString);
        element->insertChild(std::move(advanced), index);
    }
    return element;
}
