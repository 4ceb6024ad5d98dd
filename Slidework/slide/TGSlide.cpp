/*
 * Owns the objects of a slide, converts them to and from a Slide element and applies editor
 * commands to them. The vector m_slideContents is both owner and z-order: index 0 lies at the back
 * and the last entry on top. Raw pointers handed out are borrowed and end with the object's stay
 * on the slide, unless the caller keeps what deleteObject() returns. Objects are read through a
 * registry of kinds that the object classes fill themselves, so this code need not know each
 * class. Screen object IDs are the handle for the z-order commands and must be unique within the
 * slide.
 */
#include "Slidework/slide/TGSlide.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/TGSlideworkLog.h"
#include "Slidework/media/TGMedia.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/text/TGText.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <algorithm>

namespace {

const QString kSlideElementName = QStringLiteral("Slide");
const QString kTypeAttribute = QStringLiteral("Type");
const QString kSubtypeAttribute = QStringLiteral("Subtype");
const QString kStyleElementName = QStringLiteral("Style");
const QString kThumbnailIDElementName = QStringLiteral("ThumbnailID");
const QString kNarrationElementName = QStringLiteral("Narration");
const QString kBackgroundElementName = QStringLiteral("Background");
const QString kContentAreaElementName = QStringLiteral("ContentArea");
const QString kContentElementName = QStringLiteral("Content");
const QString kScreenObjectsElementName = QStringLiteral("ScreenObjects");
const QString kStyleModifiedElementName = QStringLiteral("StyleModified");

// The kinds the dispatcher knows, by lower-cased Type word and, for kinds that need one, Subtype.
struct ScreenObjectKindRegistry
{
    QHash<QString, TGSlide::InstanceForXMLElementFunction> byType;
    QHash<QPair<QString, QString>, TGSlide::InstanceForXMLElementFunction> byTypeAndSubtype;
};

// Created on first use, because kinds register from static initialisers in other source files and
// C++ sets no order between those files. A plain global could still be unconstructed when the
// first kind arrives.
ScreenObjectKindRegistry &kindRegistry()
{
    static ScreenObjectKindRegistry registry;
    return registry;
}

// Registering and looking up both have to use this key. It makes "GraphicTemplate" and
// "GRAPHICTEMPLATE" the same entry, "graphictemplate".
QString registryKey(const QString &word)
{
    return word.toCaseFolded();
}

// An object that is not a text fails the cast and so does not count as empty.
bool isEmptyTextObject(const TGScreenObject *object)
{
    const auto *text = dynamic_cast<const TGText *>(object);
    return text && Toolbelt::isEmptyString(text->string());
}

} // namespace

TGSlide::TGSlide()
    : m_narration(QStringLiteral(""))
    , m_slideDataSource(std::make_unique<TGSlideLayersDataSource>())
{
}

TGSlide::~TGSlide() = default;

// Carries over the type, copies of the objects and the narration. The new slide keeps its own
// fresh data source, and the style, thumbnail and activity IDs are not passed on.
std::unique_ptr<TGSlide> TGSlide::copy() const
{
    auto slide = std::make_unique<TGSlide>();
    slide->setSlideType(m_slideType);
    slide->setContents(contents());
    slide->setNarration(m_narration);
    return slide;
}

QString TGSlide::stringForSlideType(SlideType slideType)
{
    switch (slideType) {
    case QuestionSlideType:
        return QStringLiteral("Question");
    case AnswerSlideType:
        return QStringLiteral("Answer");
    // Any other value is written as "Information", which matches the fallback when reading.
    default:
        return QStringLiteral("Information");
    }
}

// Accepts the full word or its first letter in either case, so "q" gives a question slide.
// Unknown, empty or null text gives an information slide. stringForSlideType() writes full words,
// and these read back to the same type.
TGSlide::SlideType TGSlide::slideTypeForString(const QString &slideType)
{
    if (slideType.compare(QStringLiteral("Question"), Qt::CaseInsensitive) == 0
        || slideType.compare(QStringLiteral("Q"), Qt::CaseInsensitive) == 0)
        return QuestionSlideType;
    if (slideType.compare(QStringLiteral("Answer"), Qt::CaseInsensitive) == 0
        || slideType.compare(QStringLiteral("A"), Qt::CaseInsensitive) == 0)
        return AnswerSlideType;
    return InformationSlideType;
}

void TGSlide::setCanDrawTemplates(bool canDrawTemplates)
{
    m_canDrawTemplates = canDrawTemplates;
    // Reaches the placeholders that are on the slide now; one inserted later keeps its own hidden
    // state.
    setGraphicTemplateObjectsHidden(!canDrawTemplates);
}

// A null slide is not blank, nor is one with any object on it. For an empty slide the answer
// depends on the background image, unless that is to be disregarded.
bool TGSlide::isBlankSlideDisregardBackground(const TGSlide *slide, bool disregardBackground)
{
    if (!slide || slide->count() > 0)
        return false;
    if (disregardBackground)
        return true;
    return slide->slideDataSource()->backgroundImage().isNull();
}

// Contents

QList<TGScreenObject *> TGSlide::contents() const
{
    QList<TGScreenObject *> objects;
    objects.reserve(count());
    for (const auto &object : m_slideContents)
        objects.append(object.get());
    return objects;
}

TGScreenObject *TGSlide::objectAtIndex(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return m_slideContents[index].get();
}

// Compares addresses and does not read the object, which is what lets
// deleteObjectsOnlyIfSelected() ask about a pointer whose object is already gone.
int TGSlide::indexOfObject(const TGScreenObject *object) const
{
    if (!object)
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (m_slideContents[i].get() == object)
            return i;
    }
    return -1;
}

void TGSlide::setContents(const QList<TGScreenObject *> &objects)
{
    // Copy first: the given list may be this slide's own contents.
    std::vector<std::unique_ptr<TGScreenObject>> copies;
    copies.reserve(objects.size());
    for (const TGScreenObject *object : objects) {
        if (object)
            copies.push_back(object->copy());
    }
    // The former objects are destroyed here without the cleanUp() and media release that
    // deleteObject() performs.
    m_slideContents = std::move(copies);
}

bool TGSlide::addObject(std::unique_ptr<TGScreenObject> &object)
{
    return insertObjectAtIndex(object, -1);
}

// Takes ownership only on success. When the object is null or its ID is already on the slide, the
// result is false and the caller's pointer still holds the object.
bool TGSlide::insertObjectAtIndex(std::unique_ptr<TGScreenObject> &object, qint32 index)
{
    if (!object || objectForID(object->screenObjectID()))
        return false;
    // Compared unsigned, so a negative index goes on top too.
    const auto position = static_cast<quint32>(index) > static_cast<quint32>(count()) ? count() : index;
    // Set before the move below, after which the caller's pointer is empty.
    if (m_contentsDelegate)
        object->setDelegate(m_contentsDelegate);
    // With three objects, index 1 inserts at 1, while -1 becomes 4294967295 as unsigned, exceeds 3
    // and gives position 3, the top. An index of 7 ends there as well.
    m_slideContents.insert(m_slideContents.begin() + position, std::move(object));
    return true;
}

// The new object takes the old one's place in the z-order. Unlike insertObjectAtIndex(), this does
// not compare IDs, so the replacement may carry the ID of the object it replaces. On failure the
// caller keeps the new object.
bool TGSlide::replaceObjectWithObject(TGScreenObject *oldObject, std::unique_ptr<TGScreenObject> &newObject)
{
    const int index = indexOfObject(oldObject);
    if (index < 0 || !newObject || newObject.get() == oldObject)
        return false;
    if (m_contentsDelegate)
        newObject->setDelegate(m_contentsDelegate);
    // The insertion pushes the old object up to index + 1; deleteObject() then finds it by
    // address, and the new one stays at index. The returned owner is ignored, so the old object is
    // destroyed there.
    m_slideContents.insert(m_slideContents.begin() + index, std::move(newObject));
    deleteObject(oldObject);
    return true;
}

bool TGSlide::replaceObjectWithObjectNewObjectUsesPreviousObjectsFrame(
    TGScreenObject *oldObject, std::unique_ptr<TGScreenObject> &newObject, bool usePreviousFrame)
{
    // The frame is set before the replacement is tried, so it stays changed if that fails. A
    // missing old object gives a zero frame and then a failed replacement.
    if (usePreviousFrame && newObject)
        newObject->setFrame(oldObject ? oldObject->frame() : QRectF(0, 0, 0, 0));
    return replaceObjectWithObject(oldObject, newObject);
}

// Hands ownership to the caller; ignoring the result destroys the object. A null pointer or an
// object that is not on this slide changes nothing.
std::unique_ptr<TGScreenObject> TGSlide::deleteObject(TGScreenObject *object)
{
    // Only an object on the slide can leave it, so its media uses are released once.
    const int index = indexOfObject(object);
    if (index < 0)
        return nullptr;
    // The file names are asked of the object itself, so this comes before cleanUp().
    releaseMediaFilesOfObject(object);
    object->cleanUp();
    std::unique_ptr<TGScreenObject> removed = std::move(m_slideContents[index]);
    m_slideContents.erase(m_slideContents.begin() + index);
    return removed;
}

void TGSlide::deleteObjectsOnlyIfSelected(const QList<TGScreenObject *> &objects, bool onlyIfSelected)
{
    for (qsizetype i = objects.size() - 1; i >= 0; --i) {
        TGScreenObject *object = objects.at(i);
        // Test membership before touching the object: a listed object may be gone already.
        if (indexOfObject(object) < 0)
            continue;
        if (!onlyIfSelected || object->isSelected())
            deleteObject(object);
    }
}

void TGSlide::deleteAllObjects()
{
    // Each pass removes the front object, so the loop ends when the slide is empty. Going through
    // deleteObject() gives each object its clean-up and media release.
    while (!m_slideContents.empty())
        deleteObject(m_slideContents.front().get());
}

// The counterpart of releaseMediaFilesOfObject(): both use the same list of names, so the
// references added here are the ones taken away later. Inserting an object does not call this,
// whereas deleteObject() does release. Without an activity ID nothing is counted in either
// direction.
void TGSlide::retainMediaFilesOfObject(const TGScreenObject *object) const
{
    if (!object || Toolbelt::isNullOrEmptyString(m_activityID))
        return;
    const QStringList fileNames = object->mediaFileNamesCountedBySlide();
    if (!fileNames.isEmpty())
        TGMediaManager::addMediaReferencesWithFileNamesForActivityID(fileNames, m_activityID);
}

void TGSlide::releaseMediaFilesOfObject(const TGScreenObject *object) const
{
    if (!object || Toolbelt::isNullOrEmptyString(m_activityID))
        return;
    const QStringList fileNames = object->mediaFileNamesCountedBySlide();
    if (!fileNames.isEmpty())
        TGMediaManager::removeFirstInstancesOfActivityIDFromMediaFileNames(m_activityID, fileNames);
}

// Identifiers and lookups

quint64 TGSlide::uniqueScreenObjectID() const
{
    quint64 screenObjectID = 0;
    // Draws again while an object on the slide has the number. The result is not reserved, so it
    // should be given to an object on the slide before the next one is drawn.
    do {
        screenObjectID = static_cast<quint64>(TGUtilities::randomTestNumber());
    } while (objectForID(screenObjectID));
    return screenObjectID;
}

void TGSlide::setUniqueIDsForObjects(const QList<TGScreenObject *> &objects)
{
    for (TGScreenObject *object : objects) {
        if (object)
            object->setScreenObjectID(uniqueScreenObjectID());
    }
}

void TGSlide::setUniqueIDsForAllObjects()
{
    setUniqueIDsForObjects(contents());
}

TGScreenObject *TGSlide::objectForID(quint64 screenObjectID) const
{
    for (const auto &object : m_slideContents) {
        if (object->screenObjectID() == screenObjectID)
            return object.get();
    }
    return nullptr;
}

// The result follows the order of the IDs, not the z-order. Unknown IDs are left out, and an ID
// given twice yields its object twice.
QList<TGScreenObject *> TGSlide::objectsForIDs(const QList<quint64> &screenObjectIDs) const
{
    QList<TGScreenObject *> objects;
    for (quint64 screenObjectID : screenObjectIDs) {
        if (TGScreenObject *object = objectForID(screenObjectID))
            objects.append(object);
    }
    return objects;
}

// Null entries are skipped, so positions in the result need not match those in the given list.
QList<quint64> TGSlide::objectIDsForObjects(const QList<TGScreenObject *> &objects)
{
    QList<quint64> screenObjectIDs;
    screenObjectIDs.reserve(objects.size());
    for (const TGScreenObject *object : objects) {
        if (object)
            screenObjectIDs.append(object->screenObjectID());
    }
    return screenObjectIDs;
}

QList<TGMedia *> TGSlide::mediaObjects() const
{
    return objectsThatAreKindOfClassOnlyIfSelected<TGMedia>(false);
}

bool TGSlide::containsDynamicStandardObjects() const
{
    for (const TGText *text : objectsThatAreKindOfClassOnlyIfSelected<TGText>(false)) {
        if (text->isDynamicTextSubType())
            return true;
    }
    return false;
}

// Fan-out

void TGSlide::setDelegateForSlideContents(TGScreenObjectDelegate *delegate)
{
    // Remembered as well as passed on, so that objects inserted or swapped in later receive it
    // too.
    m_contentsDelegate = delegate;
    for (const auto &object : m_slideContents)
        object->setDelegate(delegate);
}

void TGSlide::updateSuperViewForSlideContents(QWidget *view)
{
    for (const auto &object : m_slideContents)
        object->setSuperview(view);
}

void TGSlide::reconstructAllObjects()
{
    for (const auto &object : m_slideContents)
        object->reconstruct();
}

void TGSlide::cleanUpAllObjects()
{
    for (const auto &object : m_slideContents)
        object->cleanUp();
}

void TGSlide::cleanupTemplateObjects()
{
    for (const auto &object : m_slideContents) {
        if (object->isGraphicTemplate())
            object->cleanUp();
    }
}

void TGSlide::setGraphicTemplateObjectsHidden(bool hidden)
{
    for (const auto &object : m_slideContents) {
        if (object->isGraphicTemplate())
            object->setHidden(hidden);
    }
}

void TGSlide::resetStyleModifiedFlags()
{
    for (const auto &object : m_slideContents)
        object->setStyleCompatibleAttributesHaveBeenModified(false);
}

void TGSlide::showPresentationControls()
{
    for (TGText *text : objectsThatAreKindOfClassOnlyIfSelected<TGText>(false))
        text->showPresentationControl();
}

void TGSlide::hidePresentationControls()
{
    for (TGText *text : objectsThatAreKindOfClassOnlyIfSelected<TGText>(false))
        text->hidePresentationControl();
}

void TGSlide::updateDynamicContent()
{
    for (TGText *text : objectsThatAreKindOfClassOnlyIfSelected<TGText>(false)) {
        if (text->isDynamicTextSubType())
            text->updateDynamicContent();
    }
}

void TGSlide::refreshContentForLocation(const QString &location)
{
    for (TGText *text : objectsThatAreKindOfClassOnlyIfSelected<TGText>(false)) {
        if (!text->isDynamicTextSubType())
            continue;
        // An empty location means the current state, not a text without content.
        if (!location.isEmpty())
            text->refreshContentUsingLocation(location);
        else
            text->refreshContentWithCurrentState();
    }
}

void TGSlide::applyStyleAttributesToAllObjects()
{
    for (const auto &object : m_slideContents)
        object->applyStyleAttributesUsingDataSource(m_slideDataSource.get());
}

// The Slide element

bool TGSlide::implementSlideElement(const TGXMLElement *element, QString *error)
{
    // Stays null as long as the element is usable, and this is what the test further down checks.
    // A refused element returns before any member has changed.
    QString failure;
    if (!element)
        failure = QStringLiteral("There is no slide element to read.");
    else if (element->name() != kSlideElementName)
        failure = QStringLiteral("Expected a Slide element but found \"%1\".").arg(element->name());
    if (!failure.isNull()) {
        qCWarning(lcSlidework).noquote() << failure;
        if (error)
            *error = failure;
        return false;
    }

    m_slideType = slideTypeForString(element->stringValueOfAttributeForName(kTypeAttribute));
    // An empty thumbnail ID counts as missing, so two slides never share the ID "".
    m_thumbnailID = element->stringValueOfFirstChildElementNamedRecursiveSearch(kThumbnailIDElementName, false);
    if (Toolbelt::isEmptyStringAfterTrimmingWhitespaceAndNewlineCharacters(m_thumbnailID))
        m_thumbnailID = TGUtilities::generatedUUID();
    m_narration = element->stringValueOfFirstChildElementNamedRecursiveSearch(kNarrationElementName, false);
    m_styleID = element->stringValueOfFirstChildElementNamedRecursiveSearch(kStyleElementName, false);

    // Without a Background element the data source keeps the background it has; the same holds for
    // the content area below.
    if (const TGXMLElement *background = element->firstChildElementNamedRecursiveSearch(kBackgroundElementName, false))
        m_slideDataSource->setBackgroundDataForElement(background);
    const TGXMLElement *content = element->firstChildElementNamedRecursiveSearch(kContentAreaElementName, false);
    // ContentArea is preferred, and Content is read only when that is missing.
    if (!content)
        content = element->firstChildElementNamedRecursiveSearch(kContentElementName, false);
    if (content)
        m_slideDataSource->setContentDataForElement(content);

    // Objects are added on top of those the slide already holds, as nothing is cleared here.
    if (const TGXMLElement *screenObjects
        = element->firstChildElementNamedRecursiveSearch(kScreenObjectsElementName, false)) {
        // The order of the elements becomes the z-order, the first at the back. An object that
        // cannot be read is logged and left out, and the rest of the slide still loads.
        for (const TGXMLElement *objectElement : screenObjects->childElements()) {
            std::unique_ptr<TGScreenObject> object = screenObjectForElement(*objectElement);
            if (!object) {
                const QString type = objectElement->stringValueOfAttributeForName(kTypeAttribute);
                qCWarning(lcSlidework).noquote()
                    << QStringLiteral("Skipped a screen object of type \"%1\" that could not be read.").arg(type);
                continue;
            }
            // The ID in the file is dropped: the slide hands out its own.
            object->setScreenObjectID(uniqueScreenObjectID());
            m_slideContents.push_back(std::move(object));
        }
    }
    return true;
}

std::unique_ptr<TGXMLElement> TGSlide::slideElement() const
{
    auto element = std::make_unique<TGXMLElement>(kSlideElementName);
    element->setAttributeWithStringValue(kTypeAttribute, stringForCurrentSlideType());
    // Null means that no style was ever set and writes no Style element; an empty but non-null ID
    // is still written.
    if (!m_styleID.isNull())
        element->createAndAddChildNamedWithStringValue(kStyleElementName, m_styleID);
    element->createAndAddChildNamedWithStringValue(kThumbnailIDElementName, m_thumbnailID);
    element->createAndAddChildNamedWithStringValue(kNarrationElementName, m_narration);
    element->appendChild(m_slideDataSource->backgroundElement());
    element->appendChild(m_slideDataSource->contentElement());
    TGXMLElement *screenObjects = element->createAndAddChildNamed(kScreenObjectsElementName);
    for (const auto &object : m_slideContents) {
        // An object that returns no element is left out of the stored slide.
        if (std::unique_ptr<TGXMLElement> objectElement = storedElementForObject(*object))
            screenObjects->appendChild(std::move(objectElement));
    }
    return element;
}

// Some kinds leave the StyleModified child to the slide, and they say so through
// slideAppendsStyleModified(). It is added here after the object's own children, and for other
// kinds the element stays as they made it.
std::unique_ptr<TGXMLElement> TGSlide::storedElementForObject(const TGScreenObject &object)
{
    std::unique_ptr<TGXMLElement> objectElement = object.screenObjectXMLElement();
    if (objectElement && object.slideAppendsStyleModified()) {
        objectElement->createAndAddChildNamedWithStringValue(kStyleModifiedElementName,
            TGScreenObject::stringForBool(object.styleCompatibleAttributesHaveBeenModified()));
    }
    return objectElement;
}

std::unique_ptr<TGScreenObject> TGSlide::screenObjectForElement(const TGXMLElement &element)
{
    const QString type = element.stringValueOfAttributeForName(kTypeAttribute);
    if (type.isEmpty())
        return nullptr;
    const ScreenObjectKindRegistry &registry = kindRegistry();
    const QString subtype = element.stringValueOfAttributeForName(kSubtypeAttribute);
    // The pair of type and subtype is tried first. If Type "A" comes with Subtype "B", the lookup
    // is ("a", "b") and then "a" alone, so an unknown subtype still reaches a kind registered for
    // the type.
    if (!subtype.isNull()) {
        const auto kind = registry.byTypeAndSubtype.constFind({ registryKey(type), registryKey(subtype) });
        if (kind != registry.byTypeAndSubtype.constEnd())
            return (*kind)(element);
    }
    const auto kind = registry.byType.constFind(registryKey(type));
    if (kind == registry.byType.constEnd())
        return nullptr;
    return (*kind)(element);
}

bool TGSlide::registerScreenObjectType(
    const QString &type, const QString &subtype, const InstanceForXMLElementFunction &instanceForXMLElement)
{
    if (type.isEmpty() || !instanceForXMLElement)
        return false;
    // The first registration wins: a second one for the same words, whatever their case, is logged
    // and refused.
    if (isScreenObjectTypeRegistered(type, subtype)) {
        qCWarning(lcSlidework).noquote()
            << QStringLiteral("The screen object type \"%1\" is registered already.").arg(type);
        return false;
    }
    ScreenObjectKindRegistry &registry = kindRegistry();
    // Null and empty differ here: a null subtype registers the type alone, while an empty one
    // forms a pair of its own.
    if (subtype.isNull())
        registry.byType.insert(registryKey(type), instanceForXMLElement);
    else
        registry.byTypeAndSubtype.insert({ registryKey(type), registryKey(subtype) }, instanceForXMLElement);
    return true;
}

bool TGSlide::isScreenObjectTypeRegistered(const QString &type, const QString &subtype)
{
    const ScreenObjectKindRegistry &registry = kindRegistry();
    if (subtype.isNull())
        return registry.byType.contains(registryKey(type));
    return registry.byTypeAndSubtype.contains({ registryKey(type), registryKey(subtype) });
}

// Selection

void TGSlide::selectAllObjects()
{
    for (const auto &object : m_slideContents)
        object->select();
}

// Listed from the back to the front, an order setZOrderOfSelectedObjectsBy() needs to keep the
// objects' places relative to each other.
QList<TGScreenObject *> TGSlide::selectedObjects() const
{
    QList<TGScreenObject *> objects;
    for (const auto &object : m_slideContents) {
        if (object->isSelected())
            objects.append(object.get());
    }
    return objects;
}

TGScreenObject *TGSlide::selectedObjectIfOnlyOneSelected() const
{
    const QList<TGScreenObject *> objects = selectedObjects();
    return objects.size() == 1 ? objects.first() : nullptr;
}

QList<TGScreenObject *> TGSlide::selectObjectsWithinRect(const QRectF &rect)
{
    for (const auto &object : m_slideContents)
        object->selectIfIntersectsFrame(rect);
    // Returns the whole selection as it stands afterwards, not a separate list of the objects the
    // rect touched.
    return selectedObjects();
}

// The index must be in range. The object is destroyed here, so the caller must not use its pointer
// afterwards.
void TGSlide::removeObjectAtIndex(int index)
{
    // Not a deletion: an empty text leaves without clean-up or media bookkeeping.
    m_slideContents.erase(m_slideContents.begin() + index);
}

void TGSlide::deselectAllObjectsExceptForObject(const TGScreenObject *exception)
{
    // Downwards, so the indexes still to visit stay valid while empty texts leave.
    for (int i = count() - 1; i >= 0; --i) {
        TGScreenObject *object = m_slideContents[i].get();
        if (object == exception)
            continue;
        object->deselect();
        // Tested after deselect(), so the text is judged as deselecting has left it. The exception
        // is passed over before this and stays even when it is an empty text.
        if (isEmptyTextObject(object))
            removeObjectAtIndex(i);
    }
}

void TGSlide::invertObjectSelection()
{
    // Each object is visited once and judged by its state at that moment. The loop runs downwards
    // because an empty text may be removed when it is deselected, which shifts only the entries
    // already visited.
    for (int i = count() - 1; i >= 0; --i) {
        TGScreenObject *object = m_slideContents[i].get();
        if (object->isSelected()) {
            object->deselect();
            if (isEmptyTextObject(object))
                removeObjectAtIndex(i);
        } else {
            object->select();
        }
    }
}

TGScreenObject *TGSlide::topmostObjectContainingPointSelectIfNeeded(const QPointF &point, bool selectIfNeeded)
{
    // The scan starts at the end of the vector, so where objects overlap the one in front is
    // returned, and only that one is selected.
    for (int i = count() - 1; i >= 0; --i) {
        TGScreenObject *object = m_slideContents[i].get();
        if (object->containsPoint(point)) {
            if (selectIfNeeded)
                object->select();
            return object;
        }
    }
    return nullptr;
}

void TGSlide::performDoubleClickActionForObjectAtPointSelectIfNeeded(const QPointF &point, bool selectIfNeeded)
{
    if (TGScreenObject *object = topmostObjectContainingPointSelectIfNeeded(point, selectIfNeeded))
        object->performDoubleClickAction();
}

// Editor queries

TGText *TGSlide::textObjectInEditMode() const
{
    for (TGText *text : objectsThatAreKindOfClassOnlyIfSelected<TGText>(false)) {
        // A text counts as being edited while it has a text view; the search returns the first one
        // from the back.
        if (text->textView())
            return text;
    }
    return nullptr;
}

QList<TGScreenObject *> TGSlide::objectsWithHyperLinks() const
{
    QList<TGScreenObject *> objects;
    for (const auto &object : m_slideContents) {
        const auto *text = dynamic_cast<const TGText *>(object.get());
        // A text is judged by the links within its string alone, and carriesHyperLink() is asked
        // only of other kinds.
        if (text ? !text->links().isEmpty() : object->carriesHyperLink())
            objects.append(object.get());
    }
    return objects;
}

QList<QRectF> TGSlide::dirtyRectsOfSelectedObjects(bool selectedOnly) const
{
    QList<QRectF> rects;
    for (const auto &object : m_slideContents) {
        if (!selectedOnly || object->isSelected())
            rects.append(object->dirtyRect());
    }
    return rects;
}

// Z-order

void TGSlide::setZOrderOfSelectedObjectsBy(ZOrder code)
{
    setZOrderByOfObjectsByID(code, objectIDsForObjects(selectedObjects()));
}

void TGSlide::setZOrderByOfObjectsByID(ZOrder code, const QList<quint64> &screenObjectIDs)
{
    // Relies on BringToFront being the lowest and SendBackward the highest value of the
    // enumeration.
    if (code < BringToFront || code > SendBackward)
        return;
    // An ID named twice moves its object once: the list holds each object exactly once.
    QList<TGScreenObject *> moving;
    for (TGScreenObject *object : objectsForIDs(screenObjectIDs)) {
        if (!moving.contains(object))
            moving.append(object);
    }
    // Positions are recorded before anything moves, and the step-by-step cases below test against
    // these original places.
    QSet<int> indexes;
    for (const TGScreenObject *object : std::as_const(moving))
        indexes.insert(indexOfObject(object));

    const int total = count();
    switch (code) {
    case BringToFront:
    case SendToBack: {
        std::vector<std::unique_ptr<TGScreenObject>> taken;
        // Moving an object out leaves a null in its slot, so the other positions hold until the
        // nulls are erased together. The objects are taken in the order of the IDs. With A, B, C,
        // D and the IDs of A and C, bringing to front gives B, D, A, C and sending to back gives
        // A, C, B, D.
        for (const TGScreenObject *object : std::as_const(moving))
            taken.push_back(std::move(m_slideContents[indexOfObject(object)]));
        std::erase(m_slideContents, nullptr);
        // Taken after the erase, which would have made an earlier iterator invalid.
        const auto position = code == BringToFront ? m_slideContents.end() : m_slideContents.begin();
        m_slideContents.insert(position, std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end()));
        break;
    }
    case BringForward:
        // Runs downwards so that slot a still holds its original object when it is tested. With A,
        // B, C, D and indexes 1 and 2, C swaps with D and then B with D, giving A, D, B, C.
        // Running upwards would carry B two places and leave C behind.
        for (int b = total; b >= 1; --b) {
            const int a = b - 1;
            if (b < total && indexes.contains(a))
                std::swap(m_slideContents[a], m_slideContents[b]);
        }
        break;
    case SendBackward:
        // The mirror of the case above, running upwards for the same reason. With A, B, C, D and
        // indexes 1 and 2, B swaps with A and then C with A, giving B, C, A, D.
        for (int i = 0; i < total; ++i) {
            if (i > 0 && indexes.contains(i))
                std::swap(m_slideContents[i - 1], m_slideContents[i]);
        }
        break;
    }
}

// Editing the selection

void TGSlide::setSelectedObjectsLineWidth(float lineWidth)
{
    for (TGScreenObject *object : selectedObjects()) {
        // Asks the same question as firstObjectHavingLineWidthOutOfObjects(), so the objects
        // changed here are of the kind that method finds.
        if (object->takesSelectionLineWidth())
            object->setLineWidth(lineWidth);
    }
}

TGScreenObject *TGSlide::firstObjectHavingLineWidthOutOfObjects(const QList<TGScreenObject *> &objects)
{
    for (TGScreenObject *object : objects) {
        if (object && object->takesSelectionLineWidth())
            return object;
    }
    return nullptr;
}

// Returns the first match in the order of the given list, passing over null entries; null means
// that none of them has a shadow.
TGScreenObject *TGSlide::firstObjectHavingShadowOutOfObjects(const QList<TGScreenObject *> &objects)
{
    for (TGScreenObject *object : objects) {
        if (object && object->shadow())
            return object;
    }
    return nullptr;
}

void TGSlide::setSelectedObjectsShadow(const std::optional<TGShadow> &shadow)
{
    // An empty optional is passed on like a value, to each selected object.
    for (TGScreenObject *object : selectedObjects())
        object->setShadow(shadow);
}

void TGSlide::setSelectedObjectsShadowAttributes(const QMap<QString, QString> &attributes)
{
    for (TGScreenObject *object : selectedObjects())
        object->setShadowForAttributes(attributes);
}

void TGSlide::setSelectedObjectsColor(const QColor &color)
{
    // No kind is filtered out here, unlike for the line width; what a colour means is left to each
    // object's own setColor().
    for (TGScreenObject *object : selectedObjects())
        object->setColor(color);
}

void TGSlide::setFillColorForSelectedObjects(const QColor &fillColor)
{
    for (TGScreenObject *object : selectedObjects())
        object->setFillColor(fillColor);
}
