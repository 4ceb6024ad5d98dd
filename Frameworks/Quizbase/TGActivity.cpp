/*
 * Loads an activity from its XML document, holds its fields, and writes them back without losing
 * what it doesn't understand. Loading runs from a path to a document to its root element, whose ID
 * must be usable as a file name. Besides the typed fields, the activity keeps a copy of the root
 * without its questions. Saving either updates a root the caller supplies or builds a new one from
 * that copy, and both ways share the same helpers. Questions stay outside this path: loading
 * leaves the question list empty and saving doesn't write it.
 */
#include "Quizbase/TGActivity.h"

#include "Quizbase/TGQuestion.h"
#include "Quizbase/TGQuizbaseLog.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

namespace {

const QString kRootName = QStringLiteral("Activity");
const QString kIDAttribute = QStringLiteral("ID");
const QString kNameAttribute = QStringLiteral("Name");
const QString kTestNumberAttribute = QStringLiteral("TestNumber");
const QString kStyleIDAttribute = QStringLiteral("StyleID");
const QString kPlatformAttribute = QStringLiteral("OSPlatformCreatedOn");
const QString kMajorVersionAttribute = QStringLiteral("majorAXLDocumentVersion");
const QString kMinorVersionAttribute = QStringLiteral("minorAXLDocumentVersion");
const QString kQuestionsName = QStringLiteral("Questions");
const QString kDesignationAttribute = QStringLiteral("Designation");
const QString kAuthorAttribute = QStringLiteral("Author");
const QString kCreationDateAttribute = QStringLiteral("CreationDate");
const QString kModifiedByAttribute = QStringLiteral("ModifiedBy");
const QString kModifiedDateAttribute = QStringLiteral("ModifiedDate");
const QString kDescriptionName = QStringLiteral("Description");
const QString kKeywordsName = QStringLiteral("Keywords");
const QString kKeywordName = QStringLiteral("Keyword");
const QString kRiddlewoodSettingsName = QStringLiteral("RiddlewoodSettings");

// Missing or unreadable text gives an invalid date, which setDateAttribute later takes as nothing
// to write.
QDateTime dateFromAttribute(const QString &text)
{
    return text.isEmpty() ? QDateTime() : QDateTime::fromString(text, Qt::ISODate);
}

// Written in UTC to whole seconds: 10:00:00+02:00 becomes 08:00:00Z.
QString attributeFromDate(const QDateTime &date)
{
    return date.toUTC().toString(Qt::ISODate);
}

// A date this version can't read stays as the document has it, and so does one written in
// another form for the same moment.
void setDateAttribute(TGXMLElement &root, const QString &name, const QDateTime &date)
{
    // Compares moments, not texts. An invalid date changes nothing here, so unlike an empty author
    // it can't remove the attribute.
    if (date.isValid() && dateFromAttribute(root.stringValueOfAttributeForName(name)) != date)
        root.setAttributeWithStringValue(name, attributeFromDate(date));
}

// An empty value is stored as no attribute at all, not as an empty one.
void setOrRemoveAttribute(TGXMLElement &root, const QString &name, const QString &value)
{
    if (value.isEmpty())
        root.removeAttributeForName(name);
    else
        root.setAttributeWithStringValue(name, value);
}

// Puts the element where the root's first child of that name stands (or last when there is
// none); nullptr removes that child.
void replaceChildElementNamed(TGXMLElement &root, const QString &name, std::unique_ptr<TGXMLElement> element)
{
    int index = -1;
    if (TGXMLElement *old = root.firstChildElementNamedRecursiveSearch(name, false)) {
        // The position has to be read before the child is taken out. Inserting at that index then
        // fills the gap, and the siblings keep their order.
        index = root.indexOfChild(old);
        root.takeChild(old);
    }
    if (!element)
        return;
    if (index < 0)
        root.appendChild(std::move(element));
    else
        root.insertChild(std::move(element), index);
}

} // namespace

// Stamps the current platform and document version. That suits a new activity; loading and copy()
// overwrite the stamps with the ones they bring.
TGActivity::TGActivity(const QString &activityID, quint32 testNumber)
    : m_activityID(activityID)
    , m_testNumber(testNumber)
    , m_OSPlatformCreatedOn(currentOSPlatform())
    , m_majorAXLDocumentVersion(currentMajorAXLDocumentVersion())
    , m_minorAXLDocumentVersion(currentMinorAXLDocumentVersion())
{
}

TGActivity::~TGActivity() = default;

QString TGActivity::currentOSPlatform()
{
    return QStringLiteral("Linux");
}

std::unique_ptr<TGActivity> TGActivity::activity()
{
    auto activity = std::make_unique<TGActivity>(TGUtilities::generatedUUID(), TGUtilities::randomTestNumber());
    activity->m_title = QLatin1String("");
    return activity;
}

// Returns nullptr both when the file can't be read as XML and when its root is refused further
// down.
std::unique_ptr<TGActivity> TGActivity::instanceForActivityDocumentAtPath(const QString &path)
{
    QString error;
    const std::unique_ptr<TGXMLDocument> document = TGXMLDocument::documentWithContentsOfFile(path, &error);
    if (!document) {
        qCWarning(lcQuizbase) << "Could not read the activity document" << path << error;
        return nullptr;
    }
    return instanceForAXLActivityDocumentAtPath(document.get(), path);
}

std::unique_ptr<TGActivity> TGActivity::instanceForAXLActivityDocumentAtPath(
    const TGXMLDocument *document, const QString &path)
{
    std::unique_ptr<TGActivity> activity = instanceForAXLActivityDocument(document);
    if (activity)
        activity->m_documentPath = path;
    return activity;
}

// Returns nullptr without a root or with an unusable ID. The root's own name isn't checked; it is
// kept, and activityDocument() writes it again.
std::unique_ptr<TGActivity> TGActivity::instanceForAXLActivityDocument(const TGXMLDocument *document)
{
    const TGXMLElement *root = document ? document->rootElement() : nullptr;
    if (!root)
        return nullptr;
    const QString activityID = root->stringValueOfAttributeForName(kIDAttribute);
    // The ID names the activity's folder in the library, so it must be one safe file-name component.
    if (!Toolbelt::isSafeFileNameComponent(activityID)) {
        qCWarning(lcQuizbase) << "Refused an activity document whose ID is missing or unusable:" << activityID;
        return nullptr;
    }
    // A missing or unreadable test number becomes 0, without refusing the document.
    auto activity
        = std::make_unique<TGActivity>(activityID, root->stringValueOfAttributeForName(kTestNumberAttribute).toUInt());
    const QString title = root->stringValueOfAttributeForName(kNameAttribute);
    activity->m_title = title.isNull() ? QString(QLatin1String("")) : title;
    activity->m_styleID = root->stringValueOfAttributeForName(kStyleIDAttribute);
    if (activity->m_styleID.isEmpty())
        activity->m_styleID = QString();
    // Replaces the constructor's stamps, so an old document keeps its origin when it is saved.
    // Missing version numbers read as 0.
    activity->m_OSPlatformCreatedOn = root->stringValueOfAttributeForName(kPlatformAttribute);
    activity->m_majorAXLDocumentVersion = root->stringValueOfAttributeForName(kMajorVersionAttribute).toInt();
    activity->m_minorAXLDocumentVersion = root->stringValueOfAttributeForName(kMinorVersionAttribute).toInt();
    activity->readDescriptiveFields(*root);
    // Everything but the questions, which are the bulk of a document and go to the question list.
    activity->m_carriedRoot = root->copyWithoutChildElementsNamed(kQuestionsName);
    return activity;
}

// Fills the descriptive fields from the root. The settings element is copied because the root
// belongs to the document, which may be gone long before the activity.
void TGActivity::readDescriptiveFields(const TGXMLElement &root)
{
    // Held as a plain number, so a designation that has no title here is still written back.
    // Missing or unreadable text gives 0.
    m_designation = root.stringValueOfAttributeForName(kDesignationAttribute).toInt();
    m_author = root.stringValueOfAttributeForName(kAuthorAttribute);
    m_creationDate = dateFromAttribute(root.stringValueOfAttributeForName(kCreationDateAttribute));
    m_modifiedBy = root.stringValueOfAttributeForName(kModifiedByAttribute);
    m_modifiedDate = dateFromAttribute(root.stringValueOfAttributeForName(kModifiedDateAttribute));
    m_description = root.stringValueOfFirstChildElementNamedRecursiveSearch(kDescriptionName, false);
    m_keywords.clear();
    if (const TGXMLElement *keywords = root.firstChildElementNamedRecursiveSearch(kKeywordsName, false))
        m_keywords = keywords->stringValuesOfChildrenNamedRecursiveSearch(kKeywordName, false);
    const TGXMLElement *settings = root.firstChildElementNamedRecursiveSearch(kRiddlewoodSettingsName, false);
    m_riddlewoodSettingsElement = settings ? settings->copy() : nullptr;
}

QString TGActivity::designationTitle(TGActivityDesignation designation)
{
    switch (designation) {
    case TGActivityDesignation::None:
        return QStringLiteral("None");
    case TGActivityDesignation::Practice:
        return QStringLiteral("Practice");
    case TGActivityDesignation::Quiz:
        return QStringLiteral("Quiz");
    case TGActivityDesignation::Test:
        return QStringLiteral("Test");
    case TGActivityDesignation::Homework:
        return QStringLiteral("Homework");
    case TGActivityDesignation::Survey:
        return QStringLiteral("Survey");
    }
    // Reached for a number outside the named designations; the switch has no default, so compilers
    // can warn when a new one isn't handled.
    return QString();
}

// Takes ownership of the element. Passing nullptr clears the settings, and the next save then
// removes the element from the root.
void TGActivity::setRiddlewoodSettingsElement(std::unique_ptr<TGXMLElement> element)
{
    // The game finds its settings by this name, whatever the caller called the element.
    if (element)
        element->setName(kRiddlewoodSettingsName);
    m_riddlewoodSettingsElement = std::move(element);
}

// A deep copy under the same ID and test number: questions and XML elements are cloned, so neither
// activity can change the other. Fields are copied one by one, so a new member has to be added
// here as well.
std::unique_ptr<TGActivity> TGActivity::copy() const
{
    auto activity = std::make_unique<TGActivity>(m_activityID, m_testNumber);
    activity->m_title = m_title;
    activity->m_styleID = m_styleID;
    activity->m_activityType = m_activityType;
    for (const auto &question : m_questions)
        activity->m_questions.push_back(question->copy());
    activity->m_designation = m_designation;
    activity->m_author = m_author;
    activity->m_creationDate = m_creationDate;
    activity->m_modifiedBy = m_modifiedBy;
    activity->m_modifiedDate = m_modifiedDate;
    activity->m_description = m_description;
    activity->m_keywords = m_keywords;
    activity->m_riddlewoodSettingsElement = m_riddlewoodSettingsElement ? m_riddlewoodSettingsElement->copy() : nullptr;
    activity->m_OSPlatformCreatedOn = m_OSPlatformCreatedOn;
    activity->m_majorAXLDocumentVersion = m_majorAXLDocumentVersion;
    activity->m_minorAXLDocumentVersion = m_minorAXLDocumentVersion;
    activity->m_documentPath = m_documentPath;
    activity->m_carriedRoot = m_carriedRoot ? m_carriedRoot->copy() : nullptr;
    return activity;
}

// Replaces the whole list and takes ownership; the questions held before are destroyed, so
// pointers to them become invalid.
void TGActivity::setQuestions(std::vector<std::unique_ptr<TGQuestion>> questions)
{
    m_questions = std::move(questions);
}

// Updates a root that already exists. Attributes and children that this class doesn't own, the
// questions among them, are left alone.
void TGActivity::applyAttributesToRootElement(TGXMLElement &root) const
{
    setOwnAttributesOnRootElement(root);
    applyDescriptiveElementsToRootElement(root);
}

void TGActivity::setOwnAttributesOnRootElement(TGXMLElement &root) const
{
    root.setAttributeWithStringValue(kIDAttribute, m_activityID);
    root.setAttributeWithStringValue(kNameAttribute, m_title.isNull() ? QString(QLatin1String("")) : m_title);
    root.setAttributeWithStringValue(kTestNumberAttribute, testNumberString());
    if (m_styleID.isEmpty())
        root.removeAttributeForName(kStyleIDAttribute);
    else
        root.setAttributeWithStringValue(kStyleIDAttribute, m_styleID);
    // An empty platform leaves the root's attribute as it is instead of removing it.
    if (!m_OSPlatformCreatedOn.isEmpty())
        root.setAttributeWithStringValue(kPlatformAttribute, m_OSPlatformCreatedOn);
    root.setAttributeWithStringValue(kMajorVersionAttribute, QString::number(m_majorAXLDocumentVersion));
    root.setAttributeWithStringValue(kMinorVersionAttribute, QString::number(m_minorAXLDocumentVersion));
    // A designation of 0 is stored by leaving the attribute out, which reads back as 0.
    setOrRemoveAttribute(root, kDesignationAttribute, m_designation ? QString::number(m_designation) : QString());
    setOrRemoveAttribute(root, kAuthorAttribute, m_author);
    setOrRemoveAttribute(root, kModifiedByAttribute, m_modifiedBy);
    setDateAttribute(root, kCreationDateAttribute, m_creationDate);
    setDateAttribute(root, kModifiedDateAttribute, m_modifiedDate);
}

void TGActivity::applyDescriptiveElementsToRootElement(TGXMLElement &root) const
{
    // An element that already says what the field holds stays exactly as the document has it.
    const TGXMLElement *oldDescription = root.firstChildElementNamedRecursiveSearch(kDescriptionName, false);
    // With no old element and an empty description, this branch still runs, but the replacement
    // finds nothing to remove and nothing to add.
    if (!oldDescription || oldDescription->stringValue() != m_description) {
        std::unique_ptr<TGXMLElement> description;
        if (!m_description.isEmpty()) {
            description = std::make_unique<TGXMLElement>(kDescriptionName);
            description->setStringValue(m_description);
        }
        replaceChildElementNamed(root, kDescriptionName, std::move(description));
    }

    const TGXMLElement *oldKeywords = root.firstChildElementNamedRecursiveSearch(kKeywordsName, false);
    // The list is compared as a whole, order included. Going from two keywords to one builds a new
    // element with one child in the old one's place; an emptied list removes the element.
    if (!oldKeywords || oldKeywords->stringValuesOfChildrenNamedRecursiveSearch(kKeywordName, false) != m_keywords) {
        std::unique_ptr<TGXMLElement> keywords;
        if (!m_keywords.isEmpty()) {
            keywords = std::make_unique<TGXMLElement>(kKeywordsName);
            for (const QString &keyword : m_keywords)
                keywords->createAndAddChildNamedWithStringValue(kKeywordName, keyword);
        }
        replaceChildElementNamed(root, kKeywordsName, std::move(keywords));
    }

    const TGXMLElement *oldSettings = root.firstChildElementNamedRecursiveSearch(kRiddlewoodSettingsName, false);
    // Compared as XML text, so a difference in an attribute or child that this class never reads
    // also counts as a change.
    const bool sameSettings = oldSettings && m_riddlewoodSettingsElement
        && oldSettings->XMLString() == m_riddlewoodSettingsElement->XMLString();
    // When neither side has settings there is nothing to do. Otherwise the root gets a copy, so
    // the activity keeps its own element for the next save.
    if (!sameSettings && (oldSettings || m_riddlewoodSettingsElement))
        replaceChildElementNamed(
            root, kRiddlewoodSettingsName, m_riddlewoodSettingsElement ? m_riddlewoodSettingsElement->copy() : nullptr);
}

// Builds a new document from the fields and the carried root, leaving the activity unchanged.
// Questions are not in it, since the carried root was copied without them.
std::unique_ptr<TGXMLDocument> TGActivity::activityDocument() const
{
    // Own attributes first, in a fixed order, then whatever else the root carried.
    auto root = std::make_unique<TGXMLElement>(m_carriedRoot ? m_carriedRoot->name() : kRootName);
    setOwnAttributesOnRootElement(*root);
    if (m_carriedRoot) {
        // The fields this activity owns were read from these attributes: an emptied field stays empty.
        static const QStringList owned { kStyleIDAttribute, kDesignationAttribute, kAuthorAttribute,
            kModifiedByAttribute };
        // Attributes already set above win over the carried ones. The owned list covers those left
        // out on purpose: without it, a cleared author would come back from the carried root.
        // Dates are not in the list, so one that couldn't be read returns here with its original
        // text.
        for (const auto &[name, value] : m_carriedRoot->attributes()) {
            if (!root->hasAttribute(name) && !owned.contains(name))
                root->setAttributeWithStringValue(name, value);
        }
        // The children must be in place before the descriptive elements are applied, because that
        // step looks for the old elements to find their positions.
        for (const TGXMLElement *child : m_carriedRoot->childElements())
            root->appendChild(child->copy());
    }
    // The descriptive elements go where the document had them.
    applyDescriptiveElementsToRootElement(*root);
    return std::make_unique<TGXMLDocument>(std::move(root));
}
