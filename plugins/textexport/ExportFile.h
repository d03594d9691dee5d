#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <vector>

// The export file: bytes go through one buffer straight to the descriptor, so every write error
// (a full disk included) is seen and can be reported.
class CExportFile
{
public:
    CExportFile();
    ~CExportFile();
    CExportFile(const CExportFile&) = delete;
    CExportFile& operator=(const CExportFile&) = delete;

    // Created or truncated, and locked against a second exporter. On failure `error` holds the
    // system's description.
    bool Open(const QString& path, QString& error);
    bool IsOpen() const { return m_fd >= 0; }
    bool Write(const std::string& bytes, QString& error);
    // Writes what is buffered and closes; the file is closed even when that fails.
    bool Close(QString& error);

    // Appends text as UTF-8 (without byte order mark) or one byte per character (ISO 8859-1), with
    // every line feed as CR LF when crlf is set. False, with the line as far as it got, for a
    // character that the encoding cannot write.
    static bool Append(std::string& line, const QString& text, bool utf8, bool crlf, QString& error);
    static bool AppendLatin1(std::string& line, const QString& text, bool crlf, QString& error);
    static bool AppendUtf8(std::string& line, const QString& text, bool crlf, QString& error);

    // "U+1F600": the character at `at`, a UTF-16 pair taken as one.
    static QString CodePoint(const char16_t* at, const char16_t* end);

private:
    bool Flush(QString& error);

    int m_fd = -1;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
};
