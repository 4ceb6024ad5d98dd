/*
 * Reads and edits the upload bookkeeping in a results document's online-status element, and lists
 * the stored files whose upload still has to be followed. The single-document functions look the
 * element up afresh on each call and change only the caller's document in memory, so storing the
 * result is left to the caller. The listing goes through the stored files itself and reads them
 * without changing them.
 */
#include "Archivist/online/TGOnlineStatusManager.h"

#include "Scorebook/TGResultsFileManager.h"
#include "Toolbelt/TGXMLElement.h"

std::optional<TGOnlineStatusManager::OnlineStatusData> TGOnlineStatusManager::onlineStatusFromRootElementOfDocument(
    const TGXMLDocument &document)
{
    const TGXMLElement *element = TGResultsOnlineStatusXML::onlineStatusElementFromRootElementOfDocument(document);
    if (!element)
        return std::nullopt;
    OnlineStatusData data;
    data.status = TGResultsOnlineStatusXML::onlineStatusOfElement(element);
    data.accountID = element->stringValueOfAttributeForName(AccountIDAttribute).trimmed();
    data.districtID = element->stringValueOfAttributeForName(DistrictIDAttribute).trimmed();
    // The ID was trimmed above, so an account made of blanks counts as missing too. An empty
    // district ID is passed on as it is.
    if (data.accountID.isEmpty())
        return std::nullopt;
    return data;
}

void TGOnlineStatusManager::removeOnlineStatusFromRootElementOfDocument(TGXMLDocument &document)
{
    TGResultsOnlineStatusXML::removeOnlineStatusFromRootElementOfDocument(document);
}

bool TGOnlineStatusManager::setOnlineStatusWithTaskIDInRootElementOfDocument(
    const QString &taskID, TGXMLDocument &document)
{
    TGXMLElement *element = TGResultsOnlineStatusXML::onlineStatusElementFromRootElementOfDocument(document);
    if (!element)
        return false;
    // Only the task ID is written here. The status needs its own call to
    // updateOnlineStatusInRootElementOfDocument, and the listing below picks a file up only when
    // both fit.
    element->setAttributeWithStringValue(TaskIDAttribute, taskID);
    return true;
}

bool TGOnlineStatusManager::updateOnlineStatusInRootElementOfDocument(
    TGResultsOnlineStatus status, TGXMLDocument &document)
{
    TGXMLElement *element = TGResultsOnlineStatusXML::onlineStatusElementFromRootElementOfDocument(document);
    if (!element)
        return false;
    element->setAttributeWithStringValue(
        TGResultsOnlineStatusXML::StatusAttribute, TGResultsOnlineStatusXML::stringForOnlineStatus(status));
    return true;
}

QList<TGOnlineStatusManager::PendingResultsFile>
TGOnlineStatusManager::resultsStatusForPendingOrProcessingResultsFiles()
{
    QList<PendingResultsFile> pending;
    for (const QString &path : TGResultsFileManager::participantResultListPaths()) {
        // A file that yields no document is passed over, so it can't keep the others out of the
        // list.
        const auto document = TGResultsFileManager::participantResultListDocumentAtPath(path);
        if (!document)
            continue;
        const TGXMLElement *element = TGResultsOnlineStatusXML::onlineStatusElementFromRootElementOfDocument(*document);
        const TGResultsOnlineStatus status = TGResultsOnlineStatusXML::onlineStatusOfElement(element);
        if (status != TGResultsOnlineStatus::Pending && status != TGResultsOnlineStatus::Processing)
            continue;
        const QString taskID = element->stringValueOfAttributeForName(TaskIDAttribute).trimmed();
        if (taskID.isEmpty())
            continue; // nothing to ask the service about
        pending.append({ taskID, status, path });
    }
    return pending;
}
