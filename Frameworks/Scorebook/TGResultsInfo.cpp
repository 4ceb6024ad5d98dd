#include "Scorebook/TGResultsInfo.h"

#include "Scorebook/TGResultsFileManager.h"
#include "Scorebook/TGScorebookLog.h"
#include "Toolbelt/TGXMLElement.h"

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
    if (root->name() != TGResultsFileManager::RootElementName) {
        qCWarning(lcScorebook) << "Not a results file:" << path;
        return nullptr;
    }
    const auto attribute = [root](const QString &name) {
        const QString value = root->stringValueOfAttributeForName(name);
        return value.isNull() ? QString(QLatin1String("")) : value;
    };

    auto info = std::make_unique<TGResultsInfo>();
    info->m_path = path;
    info->m_activityID = attribute(TGResultsFileManager::ActivityIDKey);
    info->m_activityName = attribute(TGResultsFileManager::ActivityNameKey);
    info->m_testNumber = attribute(TGResultsFileManager::TestNumberKey).trimmed().toUInt();
    info->m_dateTaken = QDateTime::fromString(attribute(TGResultsFileManager::DateTakenKey), Qt::ISODateWithMs);
    info->m_className = attribute(TGResultsFileManager::ClassNameKey);
    if (const TGXMLElement *questions
        = root->firstChildElementNamedRecursiveSearch(QStringLiteral("QuestionList"), false))
        info->m_numberOfQuestions
            = int(questions->childElementsNamedRecursiveSearch(QStringLiteral("Question"), false).size());
    return info;
}
