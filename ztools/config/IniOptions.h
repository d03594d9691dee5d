#pragma once

#include <QString>

// Options in a classic ini file of the caller's choice. Offered to plug-ins and other users of
// the library; every call reads the file afresh, and a write replaces the file as a whole.
class CZOptions
{
public:
    CZOptions() = default;
    virtual ~CZOptions() = default;

    bool SetIniFile(const QString& file);
    const QString& GetIniFile() const { return m_file; }
    bool IsValid() const { return !m_file.isEmpty(); }

    bool SetIniOption(const QString& section, const QString& key, const QString& value);
    bool SetIniOption(const QString& section, const QString& key, int value);
    // The value (at most 259 characters) or the default; answers the number of characters read.
    int GetIniOption(const QString& section, const QString& key, const QString& defaultValue, QString& value) const;
    int GetIniOption(const QString& section, const QString& key, int defaultValue, int& value) const;

    static constexpr int kBufferSize = 260;

private:
    QString m_file;
};

// The library's one CZOptions.
CZOptions& GlobalOptions();
bool SetIniFile(const QString& file);
QString GetIniFile();
bool SetIniOption(const QString& section, const QString& key, const QString& value);
bool SetIniOption(const QString& section, const QString& key, int value);
int GetIniOption(const QString& section, const QString& key, const QString& defaultValue, QString& value);
int GetIniOption(const QString& section, const QString& key, int defaultValue, int& value);
