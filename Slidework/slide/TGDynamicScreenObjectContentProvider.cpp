/*
 * Turns the Categories and Standards children of stored Question elements into lines of text. Both
 * kinds of text take the same path: a collection is built from the XML, each file it names is
 * located and opened, and the title or text of each listed ID is appended as a line. Category text
 * starts from the current question and falls back on the stored list, whereas standards are
 * gathered from the stored list alone. The static text builders use no state of the provider, so
 * they also serve collections made elsewhere.
 */
#include "Slidework/slide/TGDynamicScreenObjectContentProvider.h"

#include "Benchmarks/CategoriesController.h"
#include "Benchmarks/StandardsController.h"
#include "Benchmarks/TGCategoryFile.h"
#include "Benchmarks/TGQuestionCategoriesCollection.h"
#include "Benchmarks/TGQuestionStandardsCollection.h"
#include "Benchmarks/TGStandardsFile.h"
#include "Toolbelt/RelaySettings.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

namespace {

// Puts the line break before a new line rather than after it, so the text has none at either end.
// Adding "A", an empty string and "B" gives "A", a break and "B", with no blank line between.
void appendLine(QString &text, const QString &line)
{
    if (Toolbelt::isNullOrEmptyString(line))
        return;
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    text += line;
}

// A null question, or one without Categories, passes a null element to the factory. The callers
// dereference the result at once, so they count on getting a collection in that case too.
std::unique_ptr<TGQuestionCategoriesCollection> categoriesOfQuestion(const TGXMLElement *question)
{
    const TGXMLElement *categories
        = question ? question->firstChildElementNamedRecursiveSearch(QStringLiteral("Categories"), false) : nullptr;
    return TGQuestionCategoriesCollection::createQuestionCategoriesCollectionForCategoriesElement(categories);
}

} // namespace

std::shared_ptr<TGDynamicScreenObjectContentProvider>
TGDynamicScreenObjectContentProvider::dynamicScreenObjectContentProviderWithQuestionElements(
    const QList<const TGXMLElement *> &questionElements)
{
    return std::make_shared<TGDynamicScreenObjectContentProvider>(questionElements);
}

TGDynamicScreenObjectContentProvider::TGDynamicScreenObjectContentProvider()
    : TGDynamicScreenObjectContentProvider(QList<const TGXMLElement *>())
{
}

TGDynamicScreenObjectContentProvider::TGDynamicScreenObjectContentProvider(
    const QList<const TGXMLElement *> &questionElements)
{
    setQuestionElements(questionElements);
}

TGDynamicScreenObjectContentProvider::~TGDynamicScreenObjectContentProvider() = default;

// The pointers belong to the provider and are valid until the next setQuestionElements() or the
// provider's end.
QList<const TGXMLElement *> TGDynamicScreenObjectContentProvider::questionElements() const
{
    QList<const TGXMLElement *> elements;
    for (const auto &element : m_questionElements)
        elements.append(element.get());
    return elements;
}

void TGDynamicScreenObjectContentProvider::setQuestionElements(const QList<const TGXMLElement *> &questionElements)
{
    m_questionElements.clear();
    for (const TGXMLElement *element : questionElements) {
        // Null entries are dropped here, which lets standardsForLocation() use each stored element
        // without a check.
        if (element)
            m_questionElements.push_back(element->copy());
    }
}

void TGDynamicScreenObjectContentProvider::setCurrentQuestionElement(const TGXMLElement *questionElement)
{
    // The copy is complete before the assignment frees the former element, so passing the current
    // element itself works.
    m_currentQuestionElement = questionElement ? questionElement->copy() : nullptr;
}

QString TGDynamicScreenObjectContentProvider::categoryTextForCurrentSlideSetOrActivity()
{
    std::unique_ptr<TGQuestionCategoriesCollection> collection = categoriesOfQuestion(m_currentQuestionElement.get());
    // The fallback also covers the case where no current question is set, as that gives an empty
    // collection as well. The search stops at the first question with categories; those of several
    // questions are not merged.
    if (collection->isEmpty()) {
        for (const auto &question : m_questionElements) {
            std::unique_ptr<TGQuestionCategoriesCollection> candidate = categoriesOfQuestion(question.get());
            if (!candidate->isEmpty()) {
                collection = std::move(candidate);
                break;
            }
        }
    }
    return categoryTextForCategoriesCollection(*collection);
}

QString TGDynamicScreenObjectContentProvider::categoryTextForCategoriesCollection(
    const TGQuestionCategoriesCollection &collection)
{
    QString text;
    for (const auto &[key, categories] : collection.categories()) {
        // The collection's key is the file name without its extension, so ".tgc" is added for the
        // lookup.
        const QString path = CategoriesController::pathForCategoriesFileName(key + QStringLiteral(".tgc"));
        if (path.isEmpty())
            continue;
        const TGCategoryFile file(path);
        for (const TGQuestionCategory &category : categories)
            appendLine(text, file.textForCategoryID(category.categoryID()));
    }
    return text;
}

std::unique_ptr<TGQuestionStandardsCollection> TGDynamicScreenObjectContentProvider::standardsForLocation(
    const QString &location) const
{
    // The result is an empty collection rather than null on the early return too, which
    // standardsTextForLocation() relies on when it dereferences it.
    auto result = std::make_unique<TGQuestionStandardsCollection>();
    const QString abbreviation = location.isEmpty() ? QString() : TGUtilities::abbreviationForState(location);
    if (abbreviation.isEmpty())
        return result;
    for (const auto &question : m_questionElements) {
        const TGXMLElement *standards
            = question->firstChildElementNamedRecursiveSearch(QStringLiteral("Standards"), false);
        const std::unique_ptr<TGQuestionStandardsCollection> collection
            = TGQuestionStandardsCollection::createQuestionStandardsCollectionForStandardsElement(standards);
        for (const auto &[filename, standardIDs] : collection->standards()) {
            // With the abbreviation "TX" and a question listing the files "CA Math", "TX Math" and
            // "TX Science" in that order, the first is passed over, the IDs of the second are
            // added, and the third is not reached. The next question then adds its own match to
            // the same result.
            if (!Toolbelt::startsWithStringCaseInsensitiveCompare(filename, abbreviation, true))
                continue;
            for (const QString &standardID : standardIDs)
                result->addStandardWithIDFilename(standardID, filename);
            break; // one file of each question
        }
    }
    return result;
}

std::unique_ptr<TGQuestionStandardsCollection> TGDynamicScreenObjectContentProvider::standardsForCurrentLocation() const
{
    return standardsForLocation(RelaySettings::settingsFromDefaultFile().state());
}

QString TGDynamicScreenObjectContentProvider::standardsTextForLocation(const QString &location)
{
    return standardsTextForStandardsCollection(*standardsForLocation(location));
}

QString TGDynamicScreenObjectContentProvider::standardsTextForStandardsCollection(
    const TGQuestionStandardsCollection &collection)
{
    QString text;
    for (const auto &[filename, standardIDs] : collection.standards()) {
        const QString path = StandardsController::pathForStandardFileName(filename);
        if (path.isEmpty())
            continue;
        // Opened once for each file name, outside the loop over its IDs.
        const TGStandardsFile file(path);
        if (!file.isValid())
            continue;
        for (const QString &standardID : standardIDs) {
            // An ID the file does not know adds nothing, and neither does a standard with an empty
            // title, since appendLine() ignores empty lines.
            if (const std::optional<TGLinkedStandard> standard = file.linkedStandardForStandardID(standardID))
                appendLine(text, standard->title());
        }
    }
    return text;
}
