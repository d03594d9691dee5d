#include "config/FileLock.h"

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

bool CZFileLock::Lock(const QString& path, int timeoutMs, QString& error)
{
    Unlock();
    const QByteArray name = QFile::encodeName(path);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || clock.elapsed() > timeoutMs) {
                const bool busy = errno == EWOULDBLOCK;
                error = busy ? QStringLiteral("Die Datei wird gerade von einem anderen Programm gespeichert")
                             : QString::fromLocal8Bit(std::strerror(errno));
                ::close(fd);
                return false;
            }
            QThread::msleep(5);
        }
        // Still the file that the name holds? Otherwise it was replaced while we waited.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(name.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino) {
            m_fd = fd;
            return true;
        }
        ::close(fd);
        if (clock.elapsed() > timeoutMs) {
            error = QStringLiteral("Die Datei wird gerade von einem anderen Programm gespeichert");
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
