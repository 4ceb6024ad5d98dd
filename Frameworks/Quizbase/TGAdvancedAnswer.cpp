/*
 * Holds accepted answers with their points and converts them to and from an AdvancedAnswer
 * element. Reading fills the fields and also keeps a copy of the whole element. Writing starts
 * from that copy, overwrites the attributes this class manages and rebuilds the answer list, so
 * foreign attributes and children outside the list survive a round trip. The methods that take or
 * return XML text go through the ones that work on elements.
 */
#include "Quizbase/TGAdvancedAnswer.h"

#include "Quizbase/TGQuestionTypeDefines.h"
#include "Quizbase/TGQuizbaseLog.h"
#include "Toolbelt/TGXMLElement.h"

#include <algorithm>

namespace {

// Reading and writing share these names, so a changed value alters the stored format and existing
// elements no longer match.
const QString kElementName = QStringLiteral("AdvancedAnswer");
const QString kAnswerDataName = QStringLiteral("AnswerData");
const QString kAnswerName = QStringLiteral("Answer");
const QString kPointsAttribute = QStringLiteral("Points");
const QString kTypeAttribute = QStringLiteral("Type");
const QString kQuestionTypeAttribute = QStringLiteral("QuestionType");
const QString kAnswerTypeAttribute = QStringLiteral("AnswerType");
const QString kSinglePointValueAttribute = QStringLiteral("SinglePointValue");

} // namespace

TGAdvancedAnswer::TGAdvancedAnswer() = default;
// Defined here because the header only forward-declares TGXMLElement, and destroying the unique
// pointer to it needs the complete type.
TGAdvancedAnswer::~TGAdvancedAnswer() = default;

// The string is ignored here: the result has the question type, no answers, and 0 for both the
// answer type and the single point value.
std::unique_ptr<TGAdvancedAnswer> TGAdvancedAnswer::advancedAnswerForQuestionTypeOptionalAnswerString(
    int questionType, const QString &)
{
    auto answer = std::make_unique<TGAdvancedAnswer>();
    answer->setQuestionType(questionType);
    return answer;
}

// Creates a plain TGAdvancedAnswer, so a subclass has to override this to keep its own type and
// state.
std::unique_ptr<TGAdvancedAnswer> TGAdvancedAnswer::copy() const
{
    auto answer = std::make_unique<TGAdvancedAnswer>();
    copyAdvancedAnswerTo(*answer);
    return answer;
}

// Overwrites all the base state of the target. The stored element is duplicated because each
// object owns its own; without one here, the target's is dropped too.
void TGAdvancedAnswer::copyAdvancedAnswerTo(TGAdvancedAnswer &target) const
{
    target.m_questionType = m_questionType;
    target.m_answerType = m_answerType;
    target.m_singlePointValue = m_singlePointValue;
    target.m_answers = m_answers;
    target.m_storedElement = m_storedElement ? m_storedElement->copy() : nullptr;
}

void TGAdvancedAnswer::addNewAnswerWithTextPoints(const QString &text, int points)
{
    m_answers.append({ text, points });
}

// Starts from 0, so an empty list or one with only negative points gives 0. Points of 1, 3 and 2
// give 3, not their sum.
int TGAdvancedAnswer::maxPoints() const
{
    int most = 0;
    for (const TGAdvancedAnswerItem &answer : m_answers)
        most = std::max(most, answer.points);
    return most;
}

// Changes only answers already in the list; later additions bring their own points, and the single
// point value stays as it is.
void TGAdvancedAnswer::setPoints(int points)
{
    for (TGAdvancedAnswerItem &answer : m_answers)
        answer.points = points;
}

QString TGAdvancedAnswer::answerString() const
{
    return m_answers.isEmpty() ? QString() : m_answers.first().text;
}

bool TGAdvancedAnswer::setXmlData(const QString &xml, QString *error)
{
    const std::unique_ptr<TGXMLElement> element = TGXMLElement::elementWithXMLString(xml, error);
    if (!element) {
        qCWarning(lcQuizbase) << "Unreadable advanced answer:" << (error ? *error : QString());
        return false;
    }
    return setAdvancedAnswerElement(*element, error);
}

bool TGAdvancedAnswer::setAdvancedAnswerElement(const TGXMLElement &element, QString *error)
{
    // The name is checked before any field is assigned, which is what leaves the object unchanged
    // on failure.
    if (element.name() != kElementName) {
        if (error)
            *error = QStringLiteral("An advanced answer is an %1 element, not %2").arg(kElementName, element.name());
        return false;
    }
    const QString questionType = element.stringValueOfAttributeForName(kQuestionTypeAttribute);
    // An unrecognised type string leaves the question type as it was, while the numeric attributes
    // below become 0 when they don't parse as integers.
    if (TGQuestionTypeDefines::isKnownQuestionTypeString(questionType))
        m_questionType = TGQuestionTypeDefines::questionTypeForString(questionType);
    m_answerType = element.stringValueOfAttributeForName(kAnswerTypeAttribute).toInt();
    m_singlePointValue = element.stringValueOfAttributeForName(kSinglePointValueAttribute).toInt();
    // Reading replaces the earlier answers and does not add to them; an element without AnswerData
    // leaves the list empty.
    m_answers.clear();
    if (const TGXMLElement *data = element.firstChildElementNamedRecursiveSearch(kAnswerDataName, false)) {
        for (const TGXMLElement *answer : data->childElementsNamedRecursiveSearch(kAnswerName, false))
            m_answers.append(
                { answer->stringValue(), answer->stringValueOfAttributeForName(kPointsAttribute).toInt() });
    }
    // The copy gives this object its own element, independent of the caller's, for
    // advancedAnswerElement() to start from.
    m_storedElement = element.copy();
    return true;
}

QString TGAdvancedAnswer::xmlData() const
{
    return advancedAnswerElement()->XMLString();
}

// Works on a copy of the stored element, so writing changes nothing in this object and can be
// repeated.
std::unique_ptr<TGXMLElement> TGAdvancedAnswer::advancedAnswerElement() const
{
    std::unique_ptr<TGXMLElement> element
        = m_storedElement ? m_storedElement->copy() : std::make_unique<TGXMLElement>(kElementName);
    // A Type read from a document is kept; "Standard" is filled in only where there is none.
    if (!element->hasAttribute(kTypeAttribute))
        element->setAttributeWithStringValue(kTypeAttribute, QStringLiteral("Standard"));
    const QString questionType = TGQuestionTypeDefines::stringForQuestionType(m_questionType);
    // Without a string for the question type, a QuestionType attribute from the stored element
    // stays as read.
    if (!questionType.isNull())
        element->setAttributeWithStringValue(kQuestionTypeAttribute, questionType);
    element->setAttributeWithStringValue(kAnswerTypeAttribute, QString::number(m_answerType));
    element->setAttributeWithStringValue(kSinglePointValueAttribute, QString::number(m_singlePointValue));

    // The answer data is written anew in the place it had.
    int index = element->childCount();
    // The index is taken before the old data is removed. If AnswerData was child 1 of three, two
    // children remain and the new data goes in at 1, between them. Without old data it goes last.
    if (TGXMLElement *oldData = element->firstChildElementNamedRecursiveSearch(kAnswerDataName, false)) {
        index = element->indexOfChild(oldData);
        element->takeChild(oldData);
    }
    auto data = std::make_unique<TGXMLElement>(kAnswerDataName);
    for (const TGAdvancedAnswerItem &answer : m_answers) {
        TGXMLElement *answerElement = data->createAndAddChildNamedWithStringValue(kAnswerName, answer.text);
        answerElement->setAttributeWithStringValue(kPointsAttribute, QString::number(answer.points));
    }
    element->insertChild(std::move(data), index);
    return element;
}
