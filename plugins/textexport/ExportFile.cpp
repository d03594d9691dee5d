#include "ExportFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString NotRegularText(mode_t mode)
{
    const char* kind = S_ISFIFO(mode) ? "eine benannte Pipe (FIFO)"
        : S_ISDIR(mode)              ? "ein Verzeichnis"
        : S_ISSOCK(mode)             ? "ein Socket"
        : S_ISCHR(mode) || S_ISBLK(mode) ? "eine Gerätedatei"
                                      : "keine reguläre Datei";
    return QStringLiteral("Das Exportziel ist %1; exportiert wird nur in reguläre Dateien").arg(QString::fromUtf8(kind));
}

// Both kinds of advisory lock count: programs use one or the other. False only when another
// holder has one; a file system without locks does not stop the export.
// Converts text into room made at the end of the line (`widest` bytes per UTF-16 unit): encode
// writes the unit at `it` (moving `it` past a pair it takes whole) and answers false, with the
// reason, for one it cannot write. The line keeps what was written before that.
template <typename Encode>
bool AppendEncoded(std::string& line, const QString& text, std::size_t widest, QString& error, Encode encode)
{
    const char16_t* it = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = it + text.size();
    const std::size_t start = line.size();
    line.resize(start + std::size_t(text.size()) * widest);
    char* out = line.data() + start;
    bool written = true;
    for (; written && it != end; ++it)
        written = encode(it, end, out, error);
    line.resize(std::size_t(out - line.data()));
    return written;
}

bool LockExclusively(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &whole) != 0 && (errno == EACCES || errno == EAGAIN))
        return false;
    return true;
}

}

CExportFile::CExportFile() = default;

CExportFile::~CExportFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CExportFile::Open(const QString& path, QString& error)
{
    if (m_fd >= 0) {
        QString ignored;
        Close(ignored);
    }
    const QByteArray name = QFile::encodeName(path);
    // Only a regular file holds an export that can be read back whole. A pipe would block the open
    // until a reader comes (and a device or socket keeps nothing), so those are refused before the
    // open, and again after it in case the name was swapped in between; the open itself never waits.
    struct stat info {};
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        error = NotRegularText(info.st_mode);
        return false;
    }
    // Not truncated yet: a file that somebody else holds must keep its content. Created with the
    // user's umask, like any file the user saves.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        error = SystemError(errno);
        return false;
    }
    auto fail = [fd, &error](const QString& text) {
        error = text;
        ::close(fd);
        return false;
    };
    if (::fstat(fd, &info) != 0)
        return fail(SystemError(errno));
    if (!S_ISREG(info.st_mode))
        return fail(NotRegularText(info.st_mode));
    if (!LockExclusively(fd))
        return fail(QStringLiteral("Die Datei wird von einem anderen Programm benutzt (gesperrt)"));
    if (info.st_size > 0 && ::ftruncate(fd, 0) != 0)
        return fail(SystemError(errno));
    m_fd = fd;
    m_buffer.resize(kBufferSize);
    m_used = 0;
    return true;
}

bool CExportFile::Write(const std::string& bytes, QString& error)
{
    if (m_fd < 0) {
        error = SystemError(EBADF);
        return false;
    }
    if (m_used + bytes.size() > m_buffer.size()) {
        if (!Flush(error))
            return false;
        if (bytes.size() > m_buffer.size())
            m_buffer.resize(bytes.size());
    }
    std::memcpy(m_buffer.data() + m_used, bytes.data(), bytes.size());
    m_used += bytes.size();
    return true;
}

bool CExportFile::Flush(QString& error)
{
    std::size_t done = 0;
    while (done < m_used) {
        const ssize_t written = ::write(m_fd, m_buffer.data() + done, m_used - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = SystemError(errno);
            m_used = 0;
            return false;
        }
        done += std::size_t(written);
    }
    m_used = 0;
    return true;
}

bool CExportFile::Close(QString& error)
{
    if (m_fd < 0)
        return true;
    bool ok = Flush(error);
    if (::close(m_fd) != 0 && ok) {
        error = SystemError(errno);
        ok = false;
    }
    m_fd = -1;
    m_buffer = std::vector<char>();
    return ok;
}

QString CExportFile::CodePoint(const char16_t* at, const char16_t* end)
{
    char32_t code = at[0];
    if (QChar::isHighSurrogate(code) && at + 1 < end && QChar::isLowSurrogate(at[1]))
        code = QChar::surrogateToUcs4(at[0], at[1]);
    return QStringLiteral("U+%1").arg(QString::number(uint(code), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

bool CExportFile::Append(std::string& line, const QString& text, bool utf8, bool crlf, QString& error)
{
    return utf8 ? AppendUtf8(line, text, crlf, error) : AppendLatin1(line, text, crlf, error);
}

bool CExportFile::AppendLatin1(std::string& line, const QString& text, bool crlf, QString& error)
{
    // Two bytes at most: a line feed as CR LF.
    return AppendEncoded(line, text, 2, error,
                         [crlf](const char16_t*& it, const char16_t* end, char*& out, QString& reason) {
        const char16_t c = *it;
        if (c == u'\n' && crlf) {
            *out++ = '\r';
            *out++ = '\n';
        } else if (c <= 0xFF) {
            *out++ = char(c);
        } else {
            reason = QStringLiteral("Das Zeichen %1 kann nicht als ISO 8859-1 geschrieben werden")
                         .arg(CodePoint(it, end));
            return false;
        }
        return true;
    });
}

bool CExportFile::AppendUtf8(std::string& line, const QString& text, bool crlf, QString& error)
{
    // Three bytes per UTF-16 unit at most (a pair gives four for two).
    return AppendEncoded(line, text, 3, error,
                         [crlf](const char16_t*& it, const char16_t* end, char*& out, QString& reason) {
        const char16_t c = *it;
        if (c < 0x80) {
            if (c == u'\n' && crlf)
                *out++ = '\r';
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (!QChar::isSurrogate(c)) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && it + 1 != end && QChar::isLowSurrogate(it[1])) {
            const char32_t code = QChar::surrogateToUcs4(c, it[1]);
            ++it;
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        } else {
            // Half of a pair is no character: UTF-8 has no bytes for it.
            reason = QStringLiteral("Der Wert enthält bei %1 ein unvollständiges UTF-16-Zeichenpaar")
                         .arg(CodePoint(it, end));
            return false;
        }
        return true;
    });
}
