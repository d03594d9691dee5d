#include "config/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

bool writeAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The file that a save of path replaces: a link is followed, through any number of links, to where
// the file really lives, so the link stays a link. A link to nothing names the file to create.
QFileInfo replacedFile(const QString& path)
{
    const QFileInfo link(path);
    if (!link.isSymLink())
        return QFileInfo(link.absoluteFilePath());
    const QString canonical = link.canonicalFilePath();
    return QFileInfo(canonical.isEmpty() ? link.symLinkTarget() : canonical);
}

void syncFolder(const QByteArray& folder)
{
    // Makes the rename itself durable; a failure here leaves a consistent file either way.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// mkstemp, but created with the given mode so that the kernel applies the umask to it.
int createTemporary(QByteArray& pattern, mode_t mode)
{
    const qsizetype tail = pattern.size() - 6;
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (qsizetype i = tail; i < pattern.size(); ++i)
            pattern[i] = letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))];
        const int fd = ::open(pattern.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

}

bool WriteFileSafely(const QString& path, const QByteArray& data, QString& error,
                     const std::function<void(const QString&)>& beforeReplace, FileAccess newFileAccess)
{
    const QFileInfo info = replacedFile(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    // Only a regular file is replaced: a device, a FIFO, a socket or a folder under the name is
    // something the user put there on purpose, and renaming over it would destroy it.
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        error = NotRegularFileText();
        return false;
    }
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray temp = QFile::encodeName(info.absolutePath() + QLatin1Char('/') + TemporaryFilePattern(info.fileName()));

    const bool shared = !exists && newFileAccess == FileAccess::Shared;
    const int fd = createTemporary(temp, shared ? 0666 : 0600);
    if (fd < 0) {
        error = systemError(errno);
        return false;
    }
    auto fail = [&](int code) {
        ::close(fd);
        ::unlink(temp.constData());
        error = systemError(code);
        return false;
    };

    // Keep the rights of the file we replace; a shared new file has what the umask left it.
    if (!shared && ::fchmod(fd, exists ? (old.st_mode & 07777) : 0600) != 0)
        return fail(errno);
    if (!writeAll(fd, data.constData(), data.size()))
        return fail(errno);
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        error = systemError(code);
        return false;
    }
    if (beforeReplace)
        beforeReplace(QFile::decodeName(temp));
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temp.constData());
        error = systemError(code);
        return false;
    }
    syncFolder(folder);
    return true;
}

QString KeepCopyOfFile(const QString& path)
{
    const QString stem = path + QStringLiteral(".unlesbar-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = stem;
    for (int n = 2; QFileInfo::exists(copy); ++n) {
        if (n > 1000)
            return QString();
        copy = stem + QStringLiteral("-%1").arg(n);
    }
    return QFile::copy(path, copy) ? copy : QString();
}

QString TemporaryFilePattern(const QString& path)
{
    return QStringLiteral(".") + QFileInfo(path).fileName() + QStringLiteral(".tmp-XXXXXX");
}

QString NotRegularFileText()
{
    return QStringLiteral("Die Datei ist keine gewöhnliche Datei, sondern ein Gerät, eine Pipe, ein Socket oder ein Ordner");
}

void RemoveLeftoverTemporaries(const QString& path)
{
    const QFileInfo info = replacedFile(path);
    const QString pattern = TemporaryFilePattern(info.fileName());
    const QString prefix = pattern.chopped(6);
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.size() == pattern.size())
            QFile::remove(folder.filePath(name));
    }
}
