/*
 * Builds a fresh template document and reads question types, categories and screen objects out of
 * a stored one. The readers each load the document through templateDocument, which uses the
 * identifier as the file name, so two calls may see different states of the file. An unreadable
 * document is treated like one that lacks the element asked for.
 */
#include "Slidework/styles/TGTemplate.h"

#include "Slidework/styles/TGTemplateFileManager.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

namespace {

const QString AllValue = QStringLiteral("All");

TGXMLElement *firstChild(const TGXMLElement *element, const QString &name)
{
    return element ? element->firstChildElementNamedRecursiveSearch(name, false) : nullptr;
}

} // namespace

std::shared_ptr<TGXMLDocument> TGTemplate::defaultTemplateDocument()
{
    // Each createAndAddChildNamed returns the new child, which is why the calls can be chained to
    // nest Type and Category. The finished root is then moved into the document.
    auto root = std::make_unique<TGXMLElement>(QStringLiteral("Template"));
    root->setAttributeWithStringValue(QStringLiteral("ID"), TGUtilities::generatedUUID());
    root->createAndAddChildNamed(QStringLiteral("QuestionTypes"))
        ->createAndAddChildNamedWithStringValue(QStringLiteral("Type"), AllValue);
    root->createAndAddChildNamed(QStringLiteral("Categories"))
        ->createAndAddChildNamedWithStringValue(QStringLiteral("Category"), AllValue);
    return std::make_shared<TGXMLDocument>(std::move(root));
}

std::shared_ptr<TGXMLDocument> TGTemplate::templateDocument() const
{
    return TGTemplateFileManager::templateDocumentForFileName(identifier());
}

std::optional<QStringList> TGTemplate::questionTypes() const
{
    const auto document = templateDocument();
    const TGXMLElement *types
        = firstChild(document ? document->rootElement() : nullptr, QStringLiteral("QuestionTypes"));
    // nullopt means the element is absent; a QuestionTypes without any Type gives an empty list
    // instead.
    if (!types)
        return std::nullopt;
    return types->stringValuesOfChildrenNamedRecursiveSearch(QStringLiteral("Type"), false);
}

QStringList TGTemplate::categories() const
{
    const auto document = templateDocument();
    const TGXMLElement *categories
        = firstChild(document ? document->rootElement() : nullptr, QStringLiteral("Categories"));
    // The "All" fallback covers only a missing element, not a Categories that holds no Category.
    if (!categories)
        return { AllValue };
    return categories->stringValuesOfChildrenNamedRecursiveSearch(QStringLiteral("Category"), false);
}

std::vector<std::unique_ptr<TGXMLElement>> TGTemplate::screenObjectElements() const
{
    std::vector<std::unique_ptr<TGXMLElement>> elements;
    const auto document = templateDocument();
    TGXMLElement *screenObjects
        = firstChild(document ? document->rootElement() : nullptr, QStringLiteral("ScreenObjects"));
    if (!screenObjects)
        return elements;
    // The document is this call's own copy, so the flags can go from it directly.
    screenObjects->removeChildElementsNamedRecursively(QStringLiteral("StyleModified"), true);
    // The list of objects is complete before the first detach, so taking them out does not disturb
    // the loop. Detached elements belong to the result and outlive the document, which ends with
    // this call.
    for (TGXMLElement *object : screenObjects->childElementsNamedRecursiveSearch(QStringLiteral("ScreenObject"), false))
        elements.push_back(object->detach());
    return elements;
}
