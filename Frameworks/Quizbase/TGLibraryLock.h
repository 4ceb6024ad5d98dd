#pragma once

#include <QLockFile>
#include <QString>

// The lock both applications take before they change the activity library (a ".lock" file in
// it, respected across processes). Taken by the constructor, waiting up to ten seconds for
// another holder; released by the destructor. A lock that can't be taken is logged with what
// really stood in the way: another application holding it, or the system's reason the lock file
// could not be written (a read-only library, a full disk).
class TGLibraryLock
{
public:
    explicit TGLibraryLock(const QString &library);
    TGLibraryLock(const TGLibraryLock &) = delete;
    TGLibraryLock &operator=(const TGLibraryLock &) = delete;

    bool isLocked() const { return m_locked; }
    // Why the lock was not taken, as a sentence for the user; empty while locked.
    QString failure() const { return m_failure; }

private:
    QLockFile m_lock;
    bool m_locked = false;
    QString m_failure;
};
