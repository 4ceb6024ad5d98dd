/*
 * Submits results files, records the returned task ID in each, and then polls the service until no
 * file is pending or processing. The poll is a loop of startPass, askNext and statusArrived for
 * each file, endPass, and a timer that leads back to startPass. The files themselves hold the
 * lasting state: each pass rebuilds its list through TGOnlineStatusManager, so a status must be
 * written to disk before a pass can see it. m_checkingResultsFilesInProgress covers the waits
 * between passes too, which keeps a second loop from starting.
 */
#include "Archivist/online/ResultsUploader.h"

#include "Archivist/TGArchivistLog.h"
#include "Scorebook/TGResultsFileManager.h"
#include "Scorebook/TGResultsInfo.h"
#include "Toolbelt/TGXMLElement.h"

#include <QFileInfo>

ResultsUploader::ResultsUploader(Handlers handlers, QObject *parent)
    : QObject(parent)
    , m_handlers(std::move(handlers))
{
    // Single shot, because endPass arms the timer anew with the next wait; a repeating timer could
    // start a pass while the last one still has requests out.
    m_nextPass.setSingleShot(true);
    connect(&m_nextPass, &QTimer::timeout, this, &ResultsUploader::startPass);
}

void ResultsUploader::setBackOff(std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    m_firstWait = first;
    // Keeps the longest wait from falling below the first: 5000 and 1000 give 5000 for both.
    m_longestWait = std::max(first, longest);
}

void ResultsUploader::uploadResults(const TGResultsInfo &results)
{
    submitResultsFileAtPath(results.path());
}

void ResultsUploader::submitResultsFileAtPath(const QString &path)
{
    QString error;
    auto document = TGResultsFileManager::participantResultListDocumentAtPath(path, &error);
    if (!document) {
        qCWarning(lcArchivist).noquote() << QStringLiteral("Failed to upload results file!\n%1").arg(error);
        return;
    }
    // The status element supplies the account and district the results are submitted for, so a
    // file without one can't be sent. The check still starts, for files uploaded earlier.
    const auto online = TGOnlineStatusManager::onlineStatusFromRootElementOfDocument(*document);
    if (!online) {
        qCWarning(lcArchivist).noquote() << QStringLiteral("Failed to upload results file!");
        checkOnlineStatusOfUploadedResultsFiles();
        return;
    }
    // The local status is stripped from a copy, so the service gets the results without it and the
    // loaded document keeps it.
    auto submission = document->copy();
    TGOnlineStatusManager::removeOnlineStatusFromRootElementOfDocument(*submission);
    TGTanagerOnlineService::sharedInstance().submitResultsDocumentForAccountIDInDistrictWithID(*submission,
        online->accountID, online->districtID, this, [this, path](const TGTanagerOnlineService::SubmitReply &reply) {
            if (reply.outcome != TGTanagerOnlineService::Outcome::Succeeded) {
                qCWarning(lcArchivist).noquote()
                    << QStringLiteral("Failed to upload results file!\n%1")
                           .arg(TGTanagerOnlineService::descriptionOfOutcome(reply.outcome));
                checkOnlineStatusOfUploadedResultsFiles();
                return;
            }
            // Read the file again: it may have changed, or gone, while the upload ran.
            auto current = TGResultsFileManager::participantResultListDocumentAtPath(path);
            // The file is written only when both the task ID and the Pending status have been set,
            // so a half-updated document doesn't reach the disk. Later status requests use that
            // task ID.
            if (current
                && TGOnlineStatusManager::setOnlineStatusWithTaskIDInRootElementOfDocument(reply.taskID, *current)
                && TGOnlineStatusManager::updateOnlineStatusInRootElementOfDocument(
                    TGResultsOnlineStatus::Pending, *current)) {
                TGResultsFileManager::exportParticipantResultsListWithDocumentToPath(*current, path);
            } else {
                qCWarning(lcArchivist).noquote()
                    << QStringLiteral("The uploaded results file changed before its upload could be recorded");
            }
            if (m_handlers.saveTreeState)
                m_handlers.saveTreeState();
            if (m_handlers.loadResultFiles)
                m_handlers.loadResultFiles();
            // Comes after the export above, so that a pass started here finds this file in its
            // list.
            checkOnlineStatusOfUploadedResultsFiles();
        });
}

void ResultsUploader::checkOnlineStatusOfUploadedResultsFiles()
{
    // If requests are out instead of the timer running, nothing is needed: the next pass reads the
    // list afresh and picks the new file up. Setting m_wait to 0 also makes the back-off begin
    // again from m_firstWait.
    if (m_checkingResultsFilesInProgress) {
        // A file just became pending: don't let it wait out a long back-off.
        if (m_nextPass.isActive()) {
            m_wait = std::chrono::milliseconds(0);
            m_nextPass.start(0);
        }
        return;
    }
    m_checkingResultsFilesInProgress = true;
    m_unreachablePasses = 0;
    m_wait = std::chrono::milliseconds(0);
    // With nothing to follow, the finished handler runs before this call returns.
    startPass();
}

void ResultsUploader::startPass()
{
    // An empty list here is the one way to finish; a pass that merely runs out of files goes to
    // endPass instead.
    m_pass = TGOnlineStatusManager::resultsStatusForPendingOrProcessingResultsFiles();
    m_passChanged = false;
    m_passUnreachable = false;
    if (m_pass.isEmpty()) {
        finish();
        return;
    }
    askNext();
}

void ResultsUploader::askNext()
{
    if (m_pass.isEmpty()) {
        endPass();
        return;
    }
    const TGOnlineStatusManager::PendingResultsFile entry = m_pass.takeLast();
    TGTanagerOnlineService::sharedInstance().statusForResultsFileWithTaskID(
        entry.onlineTaskID, this, [this, entry](const TGTanagerOnlineService::StatusReply &reply) {
            // Order matters: statusArrived may clear m_pass, and askNext then ends the pass at
            // once.
            statusArrived(entry, reply);
            askNext();
        });
}

void ResultsUploader::statusArrived(
    const TGOnlineStatusManager::PendingResultsFile &entry, const TGTanagerOnlineService::StatusReply &reply)
{
    // Any other failure skips just this file. Its stored status is unchanged, so the next pass
    // asks about it again.
    if (reply.outcome != TGTanagerOnlineService::Outcome::Succeeded) {
        if (reply.outcome == TGTanagerOnlineService::Outcome::Unreachable
            || reply.outcome == TGTanagerOnlineService::Outcome::NoServiceAddress) {
            m_passUnreachable = true;
            m_pass.clear(); // the other files would fare no better in this pass
        }
        return;
    }
    // An unchanged status writes nothing and leaves m_passChanged false, which lets the wait grow.
    if (reply.status == entry.onlineStatus)
        return;
    // A file deleted while its status was asked for stays deleted.
    if (!QFileInfo::exists(entry.resultsFilePath))
        return;
    auto document = TGResultsFileManager::participantResultListDocumentAtPath(entry.resultsFilePath);
    if (!document || !TGOnlineStatusManager::updateOnlineStatusInRootElementOfDocument(reply.status, *document))
        return;
    // Only a successful write counts as a change; otherwise the tree would reload for nothing and
    // the next pass would start without a wait.
    if (TGResultsFileManager::exportParticipantResultsListWithDocumentToPath(*document, entry.resultsFilePath))
        m_passChanged = true;
}

void ResultsUploader::endPass()
{
    if (m_passChanged && m_handlers.loadResultFiles)
        m_handlers.loadResultFiles();
    if (m_passUnreachable) {
        // With the limit at 4, three unreachable passes in a row each schedule another and the
        // fourth stops. This exit doesn't call finishedCheckingResultsFiles, since files are still
        // pending.
        if (++m_unreachablePasses >= m_unreachablePassLimit) {
            qCWarning(lcArchivist).noquote()
                << QStringLiteral("Stopped following uploaded results files: the online service could not be reached");
            m_checkingResultsFilesInProgress = false;
            return;
        }
    } else {
        m_unreachablePasses = 0;
    }
    // With the default waits, quiet passes are followed by 2000, 4000, 8000, 16000, 32000 and
    // 64000 ms, then 120000 because 128000 is over the cap. A change sets the wait to 0, so the
    // next pass follows at once and the quiet one after it waits 2000 again.
    if (m_passChanged)
        m_wait = std::chrono::milliseconds(0);
    else
        m_wait = m_wait.count() == 0 ? m_firstWait : std::min(m_wait * 2, m_longestWait);
    m_nextPass.start(m_wait);
}

void ResultsUploader::finish()
{
    // Cleared before the handler runs, so the handler may start a new check.
    m_checkingResultsFilesInProgress = false;
    if (m_handlers.finishedCheckingResultsFiles)
        m_handlers.finishedCheckingResultsFiles();
}
