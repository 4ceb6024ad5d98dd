/*
 * Turns a results document into a TGResultsInfo. Loading goes through TGResultsFileManager, the
 * root's name decides whether the document is accepted, and the values are then copied out, with
 * fallbacks that cover both file layouts. The document is released on return, so the summary does
 * not follow later changes to the file.
 */
#include "Scorebook/TGResultsInfo.h"

#include "Scorebook/TGResultsFileManager.h"
#include "Scorebook/TGScorebookLog.h"
#include "Toolbelt/TGXMLElement.h"

#include <QLocale>

std::unique_ptr<TGResultsInfo> TGResultsInfo::resultsInfoForResultsFilePath(const QString &path)
{
    QString error;
    const std::unique_ptr<TGXMLDocument> document
        = TGResultsFileManager::participantResultListDocumentAtPath(path, &error);
    if (!document) {
        qCWarning(lcScorebook).noquote() << QStringLiteral("Could not read the results file %1: %2").arg(path, error);
        return nullptr;
    }
    const TGXMLElement *root = document->rootElement();
    if (root->name() != TGResultsFileManager::RootElementName
        && root->name() != TGResultsFileManager::MarkedUpRootElementName) {
        qCWarning(lcScorebook) << "Not a results file:" << path;
        return nullptr;
    }
    const TGXMLElement *questions = root->firstChildElementNamedRecursiveSearch(QStringLiteral("QuestionList"), false);
    // The activity's attributes sit on the root, or on the question list in marked-up files.
    const auto attribute = [root, questions](const QString &name) {
        QString value = root->stringValueOfAttributeForName(name);
        // Only a null value falls back to the question list, so the root wins when both carry the
        // attribute.
        if (value.isNull() && questions)
            value = questions->stringValueOfAttributeForName(name);
        return value.isNull() ? QString(QLatin1String("")) : value;
    };
    const auto child = [root](const QString &name) {
        const TGXMLElement *element = root->firstChildElementNamedRecursiveSearch(name, false);
        return element ? element->stringValue() : QString();
    };

    auto info = std::make_unique<TGResultsInfo>();
    info->m_path = path;
    info->m_activityID = attribute(TGResultsFileManager::ActivityIDKey);
    info->m_activityName = attribute(TGResultsFileManager::ActivityNameKey);
    // Text that is no unsigned number gives 0, as does a missing attribute.
    info->m_testNumber = attribute(TGResultsFileManager::TestNumberKey).trimmed().toUInt();
    info->m_dateTaken = QDateTime::fromString(attribute(TGResultsFileManager::DateTakenKey), Qt::ISODateWithMs);
    if (!info->m_dateTaken.isValid()) {
        const QString date = root->stringValueOfAttributeForName(TGResultsFileManager::DateKey).simplified();
        // The C locale reads English day and month names whatever the user's locale; "Monday, May
        // 6, 2024" becomes midnight of that day. If this fails too, the date stays invalid.
        info->m_dateTaken = QLocale::c().toDateTime(date, QStringLiteral("dddd, MMMM d, yyyy"));
    }
    info->m_className = root->stringValueOfAttributeForName(TGResultsFileManager::ClassNameKey);
    if (info->m_className.isNull())
        info->m_className = child(TGResultsFileManager::ClassNameKey);
    info->m_classID = child(TGResultsFileManager::ClassIDElementName).trimmed();
    const qint64 onlineClassID
        = root->stringValueOfAttributeForName(TGResultsFileManager::OnlineClassIDKey).trimmed().toLongLong();
    // Either identifier being nonzero is enough. toLongLong gives 0 for missing or non-numeric
    // text, so a ClassID such as "A12" doesn't count. The flag is worked out once here; setClassID
    // does not update it.
    info->m_onlineEnabled = onlineClassID != 0 || info->m_classID.toLongLong() != 0;
    info->m_onlineStatus = TGResultsOnlineStatusXML::onlineStatusOfElement(
        TGResultsOnlineStatusXML::onlineStatusElementFromRootElementOfDocument(*document));
    if (questions)
        info->m_numberOfQuestions
            = int(questions->childElementsNamedRecursiveSearch(QStringLiteral("Question"), false).size());
    return info;
}

QString TGResultsInfo::dateTakenText() const
{
    if (!m_dateTaken.isValid())
        return QString(QLatin1String(""));
    // A time stored in UTC is shown in the local zone: 09:30Z reads 11:30 at UTC+2.
    return QLocale().toString(m_dateTaken.toLocalTime(), QLocale::LongFormat);
}
