/*
 * Works out the category and standards texts shown on slides from the XML elements of the open
 * questions. The instance methods gather those elements from the shared QuestionManager and read
 * the location and the Common Core preference from RelaySettings. They then pass everything to
 * functions that work on their arguments alone, and TGDynamicScreenObjectContentProvider turns the
 * resulting collection into text. Nothing is cached, so each call reflects the current questions
 * and settings.
 */
#include "Draftboard/insert/EditorDynamicTexts.h"

#include "Benchmarks/TGQuestionCategoriesCollection.h"
#include "Benchmarks/TGQuestionStandardsCollection.h"
#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Slidework/slide/TGDynamicScreenObjectContentProvider.h"
#include "Toolbelt/RelaySettings.h"
#include "Toolbelt/TGUtilities.h"

namespace {

const QString CommonCoreName = QStringLiteral("Common Core");

// An empty start is refused on purpose: QString::startsWith is true for an empty string, so
// without this test a missing location would match every file name.
bool startsWithIgnoringCase(const QString &text, const QString &start)
{
    return !start.isEmpty() && text.startsWith(start, Qt::CaseInsensitive);
}

// The member pointer selects which element is read, so categories and standards share this loop. A
// null question adds a null entry, so those who use the list must accept null elements.
QList<const TGXMLElement *> elementsOfQuestions(TGXMLElement *(LocalQuestion::*element)() const)
{
    QList<const TGXMLElement *> elements;
    for (const LocalQuestion *question : QuestionManager::sharedInstance().questions())
        elements.append(question ? (question->*element)() : nullptr);
    return elements;
}

} // namespace

QString EditorDynamicTexts::categoryTextForCurrentSlideSetOrActivity()
{
    return categoryTextForSlideSetOrActivity(QuestionManager::sharedInstance().questionInFocus());
}

QString EditorDynamicTexts::categoryTextForSlideSetOrActivity(const LocalQuestion *question)
{
    const std::unique_ptr<TGQuestionCategoriesCollection> categories = categoriesForQuestionAmongQuestions(
        question ? question->categoriesElement() : nullptr, elementsOfQuestions(&LocalQuestion::categoriesElement));
    return TGDynamicScreenObjectContentProvider::categoryTextForCategoriesCollection(*categories);
}

// The question's own categories win; otherwise the first question in list order that has some
// supplies them. If none has any, the last empty collection is returned. The result of the factory
// is used without a null test, so it must return an object for a null element too.
std::unique_ptr<TGQuestionCategoriesCollection> EditorDynamicTexts::categoriesForQuestionAmongQuestions(
    const TGXMLElement *categoriesElement, const QList<const TGXMLElement *> &categoriesElementsOfQuestions)
{
    std::unique_ptr<TGQuestionCategoriesCollection> categories
        = TGQuestionCategoriesCollection::createQuestionCategoriesCollectionForCategoriesElement(categoriesElement);
    for (const TGXMLElement *element : categoriesElementsOfQuestions) {
        if (!categories->isEmpty())
            break;
        categories = TGQuestionCategoriesCollection::createQuestionCategoriesCollectionForCategoriesElement(element);
    }
    return categories;
}

QString EditorDynamicTexts::standardsTextForLocation(const QString &location)
{
    return TGDynamicScreenObjectContentProvider::standardsTextForStandardsCollection(*standardsForLocation(location));
}

std::unique_ptr<TGQuestionStandardsCollection> EditorDynamicTexts::standardsForCurrentLocation() const
{
    return standardsForLocation(RelaySettings::settingsFromDefaultFile().state());
}

std::unique_ptr<TGQuestionStandardsCollection> EditorDynamicTexts::standardsForLocation(const QString &location) const
{
    return standardsForLocationStandardsFileName(location, QString());
}

std::unique_ptr<TGQuestionStandardsCollection> EditorDynamicTexts::standardsForLocationStandardsFileName(
    const QString &location, const QString &standardsFileName) const
{
    const CommonCore commonCore = RelaySettings::settingsFromDefaultFile().preferCommonCoreStandards()
        ? CommonCore::Preferred
        : CommonCore::NotPreferred;
    return standardsOfQuestionsForLocationStandardsFileName(
        elementsOfQuestions(&LocalQuestion::standardsElement), location, standardsFileName, commonCore);
}

// Each standard is first sorted by its file name into up to four collections, and one whole
// collection is then chosen; they are never merged. The requested file comes first if it has
// standards. With Common Core preferred the order is state Common Core, national Common Core, then
// the state's other standards.
std::unique_ptr<TGQuestionStandardsCollection> EditorDynamicTexts::standardsOfQuestionsForLocationStandardsFileName(
    const QList<const TGXMLElement *> &standardsElements, const QString &location, const QString &standardsFileName,
    CommonCore commonCore)
{
    auto named = std::make_unique<TGQuestionStandardsCollection>();
    auto state = std::make_unique<TGQuestionStandardsCollection>();
    auto stateCommonCore = std::make_unique<TGQuestionStandardsCollection>();
    auto nationalCommonCore = std::make_unique<TGQuestionStandardsCollection>();
    const QString abbreviation = location.isEmpty() ? QString() : TGUtilities::abbreviationForState(location);
    for (const TGXMLElement *element : standardsElements) {
        const std::unique_ptr<TGQuestionStandardsCollection> standards
            = TGQuestionStandardsCollection::createQuestionStandardsCollectionForStandardsElement(element);
        for (const auto &[fileName, standardIDs] : standards->standards()) {
            const auto addTo = [&](TGQuestionStandardsCollection &collection) {
                for (const QString &standardID : standardIDs)
                    collection.addStandardWithIDFilename(standardID, fileName);
            };
            // Separate from the chain below, so a standard can go into named and also into one of
            // the other three.
            if (!standardsFileName.isEmpty() && fileName.compare(standardsFileName, Qt::CaseInsensitive) == 0)
                addTo(*named);
            // The national test must come first. With the abbreviation "CO", a file named "Common
            // Core Math" also starts with the abbreviation and would otherwise be taken for a
            // state file.
            if (isNationalCommonCoreStandardFileName(fileName))
                addTo(*nationalCommonCore);
            else if (startsWithIgnoringCase(fileName, abbreviation) && isStateCommonCoreStandardFileName(fileName))
                addTo(*stateCommonCore);
            else if (startsWithIgnoringCase(fileName, abbreviation))
                addTo(*state);
        }
    }
    if (!named->isEmpty())
        return named;
    // Only the state's other standards count here, and the result may be empty; Common Core files
    // are not used as a substitute.
    if (commonCore == CommonCore::NotPreferred)
        return state;
    if (!stateCommonCore->isEmpty())
        return stateCommonCore;
    if (!nationalCommonCore->isEmpty())
        return nationalCommonCore;
    return state;
}

bool EditorDynamicTexts::isNationalCommonCoreStandardFileName(const QString &fileName)
{
    return fileName.startsWith(CommonCoreName, Qt::CaseInsensitive);
}

// "NY Common Core Math" is a state file by this test, while "Common Core Math" is national. The
// state itself is not checked here; the caller compares the abbreviation.
bool EditorDynamicTexts::isStateCommonCoreStandardFileName(const QString &fileName)
{
    return !isNationalCommonCoreStandardFileName(fileName) && fileName.contains(CommonCoreName, Qt::CaseInsensitive);
}
