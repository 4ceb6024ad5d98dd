/*
 * Keeps a question's text and alternate texts in a single XML element, which is the only state.
 * Getters search that element and setters edit it in place, so children this class doesn't know
 * stay where they are. Elements are copied on the way in from questionTextWithElement and on the
 * way out through xmlDoc, so no caller shares the tree.
 */
#include "Quizbase/TGQuestionText.h"

#include "Toolbelt/TGXMLElement.h"

namespace {

const QString kRootName = QStringLiteral("QuestionTextInfo");
const QString kTextName = QStringLiteral("Text");
const QString kAlternateTextsName = QStringLiteral("AlternateTexts");
const QString kAlternateTextName = QStringLiteral("AlternateText");

} // namespace

TGQuestionText::TGQuestionText()
    : m_element(std::make_unique<TGXMLElement>(kRootName))
{
}

TGQuestionText::TGQuestionText(std::unique_ptr<TGXMLElement> element)
    : m_element(std::move(element))
{
}

TGQuestionText::~TGQuestionText() = default;

std::unique_ptr<TGQuestionText> TGQuestionText::questionTextWithXML(const QString &xml, QString *error)
{
    std::unique_ptr<TGXMLElement> element = TGXMLElement::elementWithXMLString(xml, error);
    if (!element)
        return nullptr;
    // The root name is checked there, so well-formed XML with another root also ends in nullptr
    // and an error.
    return questionTextWithElement(*element, error);
}

std::unique_ptr<TGQuestionText> TGQuestionText::questionTextWithElement(const TGXMLElement &element, QString *error)
{
    if (element.name() != kRootName) {
        if (error)
            *error = QStringLiteral("A question text is a %1 element, not %2").arg(kRootName, element.name());
        return nullptr;
    }
    // The constructor is private, which std::make_unique can't reach.
    return std::unique_ptr<TGQuestionText>(new TGQuestionText(element.copy()));
}

std::unique_ptr<TGQuestionText> TGQuestionText::copy() const
{
    return std::unique_ptr<TGQuestionText>(new TGQuestionText(m_element->copy()));
}

std::unique_ptr<TGXMLDocument> TGQuestionText::xmlDoc() const
{
    return std::make_unique<TGXMLDocument>(m_element->copy());
}

QString TGQuestionText::text() const
{
    const QString text = m_element->stringValueOfFirstChildElementNamedRecursiveSearch(kTextName, false);
    // A missing Text gives an empty string that is not null.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

void TGQuestionText::setText(const QString &text)
{
    TGXMLElement *element = m_element->firstChildElementNamedRecursiveSearch(kTextName, false);
    // A new Text goes in at index 0, ahead of any AlternateTexts already there; an existing one
    // keeps its place.
    if (!element)
        element = m_element->insertChild(std::make_unique<TGXMLElement>(kTextName), 0);
    element->setStringValue(text);
}

QStringList TGQuestionText::alternateTexts() const
{
    const TGXMLElement *alternates = m_element->firstChildElementNamedRecursiveSearch(kAlternateTextsName, false);
    return alternates ? alternates->stringValuesOfChildrenNamedRecursiveSearch(kAlternateTextName, false)
                      : QStringList();
}

void TGQuestionText::setAlternateText(const QStringList &alternateTexts)
{
    // Without this removal the new texts would be appended to the old. For Mars and Jupiter, the
    // first add creates the container again and the second finds it; an empty list leaves no
    // container behind.
    m_element->removeChildElementsNamedRecursively(kAlternateTextsName, false);
    for (const QString &alternate : alternateTexts)
        addAlternateText(alternate);
}

void TGQuestionText::addAlternateText(const QString &alternateText)
{
    alternateTextsElementAddingOneIfNeeded()->createAndAddChildNamedWithStringValue(kAlternateTextName, alternateText);
}

TGXMLElement *TGQuestionText::alternateTextsElementAddingOneIfNeeded()
{
    TGXMLElement *alternates = m_element->firstChildElementNamedRecursiveSearch(kAlternateTextsName, false);
    if (!alternates)
        alternates = m_element->createAndAddChildNamed(kAlternateTextsName);
    // The element belongs to m_element, and setAlternateText removes it, so the pointer is for
    // immediate use.
    return alternates;
}
