#include "ExportFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = 256 * 1024;

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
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
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = SystemError(errno);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        error = SystemError(errno);
        ::close(fd);
        return false;
    }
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

bool CExportFile::AppendLatin1(std::string& line, const QString& text, QString& error)
{
    const char16_t* it = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = it + text.size();
    const std::size_t start = line.size();
    // Room for the worst case (every character a line feed); trimmed below.
    line.resize(start + std::size_t(text.size()) * 2);
    char* out = line.data() + start;
    for (; it != end; ++it) {
        const char16_t c = *it;
        if (c == u'\n') {
            *out++ = '\r';
            *out++ = '\n';
        } else if (c <= 0xFF) {
            *out++ = char(c);
        } else {
            line.resize(std::size_t(out - line.data()));
            error = QStringLiteral("Das Zeichen U+%1 kann nicht als ISO 8859-1 geschrieben werden")
                        .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
            return false;
        }
    }
    line.resize(std::size_t(out - line.data()));
    return true;
}
