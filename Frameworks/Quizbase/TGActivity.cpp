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
const QString kRiddlewoodSettingsName = QStringLiteral("RiddlewoodSettings");

} // namespace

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
    auto activity
        = std::make_unique<TGActivity>(activityID, root->stringValueOfAttributeForName(kTestNumberAttribute).toUInt());
    const QString title = root->stringValueOfAttributeForName(kNameAttribute);
    activity->m_title = title.isNull() ? QString(QLatin1String("")) : title;
    activity->m_styleID = root->stringValueOfAttributeForName(kStyleIDAttribute);
    if (activity->m_styleID.isEmpty())
        activity->m_styleID = QString();
    activity->m_OSPlatformCreatedOn = root->stringValueOfAttributeForName(kPlatformAttribute);
    activity->m_majorAXLDocumentVersion = root->stringValueOfAttributeForName(kMajorVersionAttribute).toInt();
    activity->m_minorAXLDocumentVersion = root->stringValueOfAttributeForName(kMinorVersionAttribute).toInt();
    // Everything but the questions, which are the bulk of a document and go to the question list.
    activity->m_carriedRoot = root->copyWithoutChildElementsNamed(kQuestionsName);
    return activity;
}

std::unique_ptr<TGActivity> TGActivity::copy() const
{
    auto activity = std::make_unique<TGActivity>(m_activityID, m_testNumber);
    activity->m_title = m_title;
    activity->m_styleID = m_styleID;
    activity->m_activityType = m_activityType;
    for (const auto &question : m_questions)
        activity->m_questions.push_back(question->copy());
    activity->m_OSPlatformCreatedOn = m_OSPlatformCreatedOn;
    activity->m_majorAXLDocumentVersion = m_majorAXLDocumentVersion;
    activity->m_minorAXLDocumentVersion = m_minorAXLDocumentVersion;
    activity->m_documentPath = m_documentPath;
    activity->m_carriedRoot = m_carriedRoot ? m_carriedRoot->copy() : nullptr;
    return activity;
}

void TGActivity::setQuestions(std::vector<std::unique_ptr<TGQuestion>> questions)
{
    m_questions = std::move(questions);
}

TGXMLElement *TGActivity::riddlewoodSettingsElement() const
{
    return m_carriedRoot ? m_carriedRoot->firstChildElementNamedRecursiveSearch(kRiddlewoodSettingsName, false)
                         : nullptr;
}

void TGActivity::setRiddlewoodSettingsElement(std::unique_ptr<TGXMLElement> element)
{
    if (!m_carriedRoot)
        m_carriedRoot = std::make_unique<TGXMLElement>(kRootName);
    m_carriedRoot->removeChildElementsNamedRecursively(kRiddlewoodSettingsName, false);
    if (!element)
        return;
    // Whatever the element was called, the activity keeps it under its own name.
    element->setName(kRiddlewoodSettingsName);
    m_carriedRoot->appendChild(std::move(element));
}

void TGActivity::applyAttributesToRootElement(TGXMLElement &root) const
{
    root.setAttributeWithStringValue(kIDAttribute, m_activityID);
    root.setAttributeWithStringValue(kNameAttribute, m_title.isNull() ? QString(QLatin1String("")) : m_title);
    root.setAttributeWithStringValue(kTestNumberAttribute, testNumberString());
    if (m_styleID.isEmpty())
        root.removeAttributeForName(kStyleIDAttribute);
    else
        root.setAttributeWithStringValue(kStyleIDAttribute, m_styleID);
    if (!m_OSPlatformCreatedOn.isEmpty())
        root.setAttributeWithStringValue(kPlatformAttribute, m_OSPlatformCreatedOn);
    root.setAttributeWithStringValue(kMajorVersionAttribute, QString::number(m_majorAXLDocumentVersion));
    root.setAttributeWithStringValue(kMinorVersionAttribute, QString::number(m_minorAXLDocumentVersion));
}

std::unique_ptr<TGXMLDocument> TGActivity::activityDocument() const
{
    // Own attributes first, in a fixed order, then whatever else the root carried.
    auto root = std::make_unique<TGXMLElement>(m_carriedRoot ? m_carriedRoot->name() : kRootName);
    applyAttributesToRootElement(*root);
    if (m_carriedRoot) {
        for (const auto &[name, value] : m_carriedRoot->attributes()) {
            if (!root->hasAttribute(name) && name != kStyleIDAttribute)
                root->setAttributeWithStringValue(name, value);
        }
        for (const TGXMLElement *child : m_carriedRoot->childElements())
            root->appendChild(child->copy());
    }
    return std::make_unique<TGXMLDocument>(std::move(root));
}
