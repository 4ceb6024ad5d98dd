/*
 * Runs jobs through one drain loop on the global thread pool, with m_mutex guarding both job slots
 * and the running flag. schedule fills the waiting slot, and drain empties it until nothing is
 * left, then wakes flush and discardWaiting through m_idle.
 */
#include "Quizbase/TGWorkingCopyWriter.h"

#include "Quizbase/TGQuizbaseLog.h"

#include <QThreadPool>

#include <utility>

TGWorkingCopyWriter &TGWorkingCopyWriter::sharedWriter()
{
    static TGWorkingCopyWriter writer;
    return writer;
}

void TGWorkingCopyWriter::schedule(Job job)
{
    std::unique_lock locker(m_mutex);
    Job dropped = std::exchange(m_waiting, std::move(job));
    if (!m_running) {
        // Set under the lock, before the loop starts, so that a second schedule can't start a
        // second drain.
        m_running = true;
        QThreadPool::globalInstance()->start([this] { drain(); });
    }
    locker.unlock();
    // The update it replaces holds a whole document: it is freed on a pool thread, not this one.
    if (dropped)
        QThreadPool::globalInstance()->start([dropped = std::move(dropped)] {});
}

bool TGWorkingCopyWriter::flush(QString *error)
{
    Job retry;
    {
        std::unique_lock locker(m_mutex);
        m_idle.wait(locker, [this] { return !m_running; });
        if (!m_failed)
            return true;
        retry = std::move(m_failed);
        m_failed = nullptr;
    }
    QString failure;
    if (retry(&failure))
        return true;
    qCWarning(lcQuizbase).noquote() << "The working copy could not be updated:" << failure;
    if (error)
        *error = failure;
    std::unique_lock locker(m_mutex);
    m_failed = std::move(retry);
    return false;
}

void TGWorkingCopyWriter::discardWaiting()
{
    std::unique_lock locker(m_mutex);
    // Cleared before the wait, so drain stops after its current job; m_failed is cleared
    // afterwards because that job may still fail.
    m_waiting = nullptr;
    m_idle.wait(locker, [this] { return !m_running; });
    m_failed = nullptr;
}

void TGWorkingCopyWriter::drain()
{
    for (;;) {
        Job job;
        {
            std::unique_lock locker(m_mutex);
            if (!m_waiting) {
                // Done under the same lock as the empty check, so a job scheduled next starts a
                // new drain.
                m_running = false;
                m_idle.notify_all();
                return;
            }
            job = std::move(m_waiting);
            m_waiting = nullptr;
        }
        QString failure;
        const bool written = job(&failure);
        if (!written)
            qCWarning(lcQuizbase).noquote() << "The working copy could not be updated:" << failure;
        // Outlives the lock, so a replaced job is destroyed outside the mutex.
        Job older;
        std::unique_lock locker(m_mutex);
        if (written)
            older = std::exchange(m_failed, nullptr); // anything that failed before is older than this
        else if (!m_waiting)
            m_failed = std::move(job); // kept for the next flush, unless a newer one came
        locker.unlock();
    }
}
