/*
 * Reads and writes single options in an ini file named by the caller. Each call reads the whole
 * file into a CZIniFile through readIni. A write changes one line in memory and writes the whole
 * text back in the encoding, and with the byte-order mark, it was read with. The free functions
 * forward to the one CZOptions answered by GlobalOptions.
 */
#include "config/IniOptions.h"

#include "config/IniFile.h"
#include "config/SafeFile.h"
#include "config/Xml.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <climits>

namespace {

// How the file was found, so a rewrite gives every other line back byte for byte.
struct IniContent {
    CZIniFile ini;
    // Set when the bytes were not valid UTF-8 and were read as Latin-1.
    bool latin1 = false;
    // Set when the file began with a UTF-8 byte-order mark, which is cut before decoding and put
    // back on writing.
    bool bom = false;
};

// False when the file exists but cannot be read: writing then would destroy it.
bool readIni(const QString& path, IniContent& content)
{
    QFile file(path);
    // No path or no file yet reads as an empty ini, so the first write creates the file.
    if (path.isEmpty() || !file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    if (data.startsWith("\xEF\xBB\xBF")) {
        data.remove(0, 3);
        content.bom = true;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError()) {
        // An older file in a single-byte encoding: Latin-1 maps every byte and back.
        text = QString::fromLatin1(data);
        content.latin1 = true;
    }
    content.ini = CZIniFile(text);
    return true;
}

}

bool CZOptions::SetIniFile(const QString& file)
{
    m_file = file;
    return true;
}

bool CZOptions::SetIniOption(const QString& section, const QString& key, const QString& value)
{
    if (!IsValid())
        return false;
    IniContent content;
    // Nothing is written when the file cannot be read or when the section, key or value is
    // refused.
    if (!readIni(m_file, content) || !content.ini.SetValue(section, key, value))
        return false;
    QByteArray data;
    if (content.latin1) {
        QStringEncoder latin1(QStringEncoder::Latin1);
        data = latin1.encode(content.ini.GetText());
        // A value with characters outside Latin-1 cannot go into a Latin-1 file, which is then
        // left as it was.
        if (latin1.hasError())
            return false;
    } else {
        data = content.ini.GetText().toUtf8();
        if (content.bom)
            data.prepend("\xEF\xBB\xBF");
    }
    QString error;
    return WriteFileSafely(m_file, data, error);
}

bool CZOptions::SetIniOption(const QString& section, const QString& key, int value)
{
    return SetIniOption(section, key, QString::number(value));
}

int CZOptions::GetIniOption(const QString& section, const QString& key, const QString& defaultValue,
                            QString& value) const
{
    QString read;
    IniContent content;
    if (!readIni(m_file, content) || !content.ini.GetValue(section, key, read))
        read = defaultValue;
    // Cut to 259 characters, kBufferSize less one; the count answered is that of the cut value,
    // default or not.
    value = read.left(kBufferSize - 1);
    return int(value.size());
}

int CZOptions::GetIniOption(const QString& section, const QString& key, int defaultValue, int& value) const
{
    QString text;
    const int count = GetIniOption(section, key, QString::number(defaultValue), text);
    const long long number = CXml::LeadingNumber(text);
    // Whatever LeadingNumber yields outside the int range is clamped: a result of 3000000000 gives
    // INT_MAX.
    value = number > INT_MAX ? INT_MAX : number < INT_MIN ? INT_MIN : int(number);
    return count;
}

CZOptions& GlobalOptions()
{
    // Built on first use; every free function below works on this one object.
    static CZOptions options;
    return options;
}

bool SetIniFile(const QString& file)
{
    return GlobalOptions().SetIniFile(file);
}

QString GetIniFile()
{
    return GlobalOptions().GetIniFile();
}

bool SetIniOption(const QString& section, const QString& key, const QString& value)
{
    return GlobalOptions().SetIniOption(section, key, value);
}

bool SetIniOption(const QString& section, const QString& key, int value)
{
    return GlobalOptions().SetIniOption(section, key, value);
}

int GetIniOption(const QString& section, const QString& key, const QString& defaultValue, QString& value)
{
    return GlobalOptions().GetIniOption(section, key, defaultValue, value);
}

int GetIniOption(const QString& section, const QString& key, int defaultValue, int& value)
{
    return GlobalOptions().GetIniOption(section, key, defaultValue, value);
}
