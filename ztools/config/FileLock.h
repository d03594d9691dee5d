#pragma once

#include <QString>

// An exclusive advisory lock on a file, for as long as the object lives. The file is replaced by
// renaming a new one over it, so the lock is taken on whatever the name holds once the lock is
// granted: a holder that waited on a file renamed away meanwhile tries again on the new one.
class CZFileLock
{
public:
    CZFileLock() = default;
    ~CZFileLock();
    CZFileLock(const CZFileLock&) = delete;
    CZFileLock& operator=(const CZFileLock&) = delete;

    // Waits at most timeoutMs for the lock; the file is created (empty) when missing. False with
    // a German reason in error.
    bool Lock(const QString& path, int timeoutMs, QString& error);
    void Unlock();
    bool IsLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
