#include "Quizbase/TGLibraryLock.h"

#include "Quizbase/TGQuizbaseLog.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int kLockTimeoutMilliseconds = 10000;

QString systemErrorText(int code)
{
    return QString::fromStdString(std::error_code(code, std::generic_category()).message());
}

// Why the lock file could not be made, in the system's words: the lock itself only tells
// "permission" or "unknown", so the same steps are tried on a file of our own.
QString lockFileFailure(const QString &library)
{
    const QByteArray probe
        = QFile::encodeName(library + QStringLiteral("/.lock-probe-%1").arg(QCoreApplication::applicationPid()));
    const int descriptor = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return systemErrorText(errno);
    // A lock file holds a few lines about its owner: a full disk refuses them.
    const char owner[256] = {};
    const bool written = ::write(descriptor, owner, sizeof owner) == ssize_t(sizeof owner);
    const int writeError = errno;
    const bool synced = written && ::fsync(descriptor) == 0;
    const int syncError = errno;
    ::close(descriptor);
    ::unlink(probe.constData());
    if (!written)
        return systemErrorText(writeError);
    if (!synced)
        return systemErrorText(syncError);
    return QStringLiteral("the lock file could not be created");
}

} // namespace

TGLibraryLock::TGLibraryLock(const QString &library)
    : m_lock(library + QStringLiteral("/.lock"))
{
    m_locked = m_lock.tryLock(kLockTimeoutMilliseconds);
    if (m_locked)
        return;
    if (m_lock.error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        if (m_lock.getLockInfo(&pid, &host, &application))
            m_failure = QStringLiteral("The activity library is in use by %1 (process %2).")
                            .arg(application.isEmpty() ? QStringLiteral("another application") : application)
                            .arg(pid);
        else
            m_failure = QStringLiteral("The activity library is in use by another application.");
        qCWarning(lcQuizbase).noquote() << "The activity library is busy; could not lock" << library << ":"
                                        << m_failure;
        return;
    }
    m_failure = QStringLiteral("The activity library can't be changed: %1.").arg(lockFileFailure(library));
    qCWarning(lcQuizbase).noquote() << "Could not lock the activity library" << library << ":" << m_failure;
}
