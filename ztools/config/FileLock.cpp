#include "config/FileLock.h"

#include "config/SafeFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CZFileLock::~CZFileLock()
{
    Unlock();
}

namespace {

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QString busyText()
{
    return QStringLiteral("Die Datei wird gerade von einem anderen Programm gespeichert");
}

}

bool CZFileLock::Lock(const QString& path, int timeoutMs, QString& error, Mode mode)
{
    Unlock();
    m_missing = false;
    const bool exclusive = mode == Mode::Exclusive;
    const QByteArray name = QFile::encodeName(path);
    // The time limit is for a holder that never lets go. Others that keep saving replace the
    // file each time, and each replacement starts the wait anew: under load a busy writer may
    // hold the lock most of the time without anything being wrong.
    QElapsedTimer clock;
    clock.start();
    struct stat lastSeen {};
    const auto progressed = [&]() {
        struct stat now {};
        if (::stat(name.constData(), &now) != 0 || sameFile(now, lastSeen))
            return false;
        lastSeen = now;
        return true;
    };
    progressed();
    for (;;) {
        // A folder or a socket cannot even be opened; say what it is instead of why not.
        struct stat kind {};
        if (::stat(name.constData(), &kind) == 0 && !S_ISREG(kind.st_mode)) {
            error = NotRegularFileText();
            return false;
        }
        // Without O_NONBLOCK a FIFO would wait here for a writer that never comes.
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (exclusive ? O_CREAT : 0), 0600);
        if (fd < 0) {
            if ((errno == ENOENT || errno == ENOTDIR) && !exclusive) {
                m_missing = true;
                return false;
            }
            error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        if (::fstat(fd, &kind) != 0 || !S_ISREG(kind.st_mode)) {
            error = NotRegularFileText();
            ::close(fd);
            return false;
        }
        // Readers read through this handle, and a regular file never makes them wait anyway.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        while (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                // A file system without locks: a reader can only read the file as it is.
                if (!exclusive) {
                    m_fd = fd;
                    return true;
                }
                error = QString::fromLocal8Bit(std::strerror(errno));
                ::close(fd);
                return false;
            }
            if (progressed())
                clock.restart();
            if (clock.elapsed() > timeoutMs) {
                error = busyText();
                ::close(fd);
                return false;
            }
            // Short naps: the holder's next save starts soon after its last, and a long nap
            // would let it take the lock again every time.
            QThread::usleep(500);
        }
        // Still the file that the name holds? Otherwise it was replaced while we waited.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && sameFile(held, named)) {
            m_fd = fd;
            return true;
        }
        ::close(fd);
        if (!exclusive && ::access(name.constData(), F_OK) != 0 && errno == ENOENT) {
            m_missing = true;
            return false;
        }
        if (progressed())
            clock.restart();
        if (clock.elapsed() > timeoutMs) {
            error = busyText();
            return false;
        }
    }
}

void CZFileLock::Unlock()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
