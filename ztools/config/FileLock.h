#pragma once

#include <QString>

// An advisory lock on a file, for as long as the object lives. The file is replaced by renaming a
// new one over it, so the lock is taken on whatever the name holds once the lock is granted: a
// holder that waited on a file renamed away meanwhile tries again on the new one. Savers hold it
// exclusively, readers shared, so that a reader never sees a file that a save is about to replace
// and reads the very file it locked through Handle().
class CZFileLock
{
public:
    enum class Mode { Exclusive, Shared };

    CZFileLock() = default;
    ~CZFileLock();
    CZFileLock(const CZFileLock&) = delete;
    CZFileLock& operator=(const CZFileLock&) = delete;

    // Waits at most timeoutMs for the lock. An exclusive lock creates the file (empty) when it is
    // missing; a shared one does not, and then fails with IsMissing() set and no error. Only a
    // regular file (or a link to one) is locked: a device, a FIFO or a folder is refused without
    // waiting. False with a German reason in error.
    bool Lock(const QString& path, int timeoutMs, QString& error, Mode mode = Mode::Exclusive);
    void Unlock();
    bool IsLocked() const { return m_fd >= 0; }
    bool IsMissing() const { return m_missing; }
    // The locked file, open for reading; -1 when not locked.
    int Handle() const { return m_fd; }

private:
    int m_fd = -1;
    bool m_missing = false;
};
