#pragma once

#include "Archivist/online/TGOnlineStatusManager.h"
#include "Archivist/online/TGTanagerOnlineService.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class TGResultsInfo;

// Sends results files to the online service and follows their uploads until each has ended.
// The status check is one chain of asynchronous passes on the main thread: a pass asks the
// service about every pending or processing file (last first), writes each change into its file
// atomically, and the next pass starts after a wait that grows while nothing changes. A service
// that can't be reached ends the check after a few passes; the next upload starts it again.
class ResultsUploader : public QObject
{
public:
    struct Handlers
    {
        std::function<void()> saveTreeState; // before the tree reloads after an upload
        std::function<void()> loadResultFiles; // the tree, after any file changed
        std::function<void()> finishedCheckingResultsFiles; // the check ended with nothing left
    };
    explicit ResultsUploader(Handlers handlers, QObject *parent = nullptr);

    void uploadResults(const TGResultsInfo &results);
    // Starts the status check unless it runs.
    void checkOnlineStatusOfUploadedResultsFiles();
    bool checkingResultsFilesInProgress() const { return m_checkingResultsFilesInProgress; }

    // The wait before the second pass, doubled after each pass without a change up to the
    // longest; and how many passes in a row may find the service unreachable.
    void setBackOff(std::chrono::milliseconds first, std::chrono::milliseconds longest);
    void setUnreachablePassLimit(int passes) { m_unreachablePassLimit = passes; }

private:
    void submitResultsFileAtPath(const QString &path);
    void startPass();
    void askNext();
    void statusArrived(
        const TGOnlineStatusManager::PendingResultsFile &entry, const TGTanagerOnlineService::StatusReply &reply);
    void endPass();
    void finish();

    Handlers m_handlers;
    bool m_checkingResultsFilesInProgress = false;
    QList<TGOnlineStatusManager::PendingResultsFile> m_pass;
    bool m_passChanged = false;
    bool m_passUnreachable = false;
    int m_unreachablePasses = 0;
    std::chrono::milliseconds m_firstWait { 2000 };
    std::chrono::milliseconds m_longestWait { 120000 };
    std::chrono::milliseconds m_wait { 0 };
    int m_unreachablePassLimit = 4;
    QTimer m_nextPass;
};
