/*
 * Wraps an optional QSettings ini store. Without a QSettings object, whether closed or refused,
 * reads answer the defaults and Write and Remove return false. Open drops any previous store first
 * and accepts only a regular file or one that does not exist yet. Keys are joined as
 * "section/key", which QSettings treats as a group and a key.
 */
#include "shell/SettingsStore.h"

#include "engine/ReportReceiver.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {
QString Key(const QString& section, const QString& key)
{
    // "Settings" and "PreferredDSN" give "Settings/PreferredDSN".
    return section + u'/' + key;
}

// QSettings reads its file as soon as it is made: a FIFO there would wait for a writer for ever,
// a device be read without end. Only a regular file (or none yet) is a store.
bool IsUsableStoreFile(const QString& file)
{
    struct stat info {};
    // stat failing, as for a file not there yet, counts as usable so that a new store can be made.
    return ::stat(QFile::encodeName(file).constData(), &info) != 0 || S_ISREG(info.st_mode);
}
}

CSettingsStore::CSettingsStore() = default;
CSettingsStore::~CSettingsStore() = default;

void CSettingsStore::Open(const QString& file)
{
    // Reset before the check, so a refused file leaves the store closed rather than the previous
    // one open.
    m_settings.reset();
    const QString name = file.isEmpty() ? DefaultFileName() : file;
    if (!IsUsableStoreFile(name)) {
        SendWarningReport(QStringLiteral("Die Einstellungsdatei '%1' ist keine gewöhnliche Datei und wird weder gelesen "
                                         "noch geschrieben. Es gelten die Voreinstellungen.")
                              .arg(name));
        return;
    }
    // The check above ran on DefaultFileName, the place this organisation/application form of
    // QSettings uses on Unix.
    if (file.isEmpty())
        m_settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                 QStringLiteral("Kelvaro"), QStringLiteral("Vantrel"));
    else
        m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

void CSettingsStore::Close()
{
    m_settings.reset();
}

QVariant CSettingsStore::Read(const QString& section, const QString& key, const QVariant& defaultValue) const
{
    if (!m_settings)
        return defaultValue;
    return m_settings->value(Key(section, key), defaultValue);
}

int CSettingsStore::ReadInt(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    // A stored text such as "abc" gives the default rather than the 0 that toInt answers.
    const int value = Read(section, key, defaultValue).toInt(&ok);
    return ok ? value : defaultValue;
}

QString CSettingsStore::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return Read(section, key, defaultValue).toString();
}

bool CSettingsStore::Write(const QString& section, const QString& key, const QVariant& value)
{
    if (!m_settings)
        return false;
    m_settings->setValue(Key(section, key), value);
    return true;
}

bool CSettingsStore::Remove(const QString& section, const QString& key)
{
    if (!m_settings)
        return false;
    // An empty key removes the whole group of the section.
    m_settings->remove(key.isEmpty() ? section : Key(section, key));
    return true;
}

bool CSettingsStore::Contains(const QString& section, const QString& key) const
{
    return m_settings && m_settings->contains(Key(section, key));
}

void CSettingsStore::Sync()
{
    if (m_settings)
        m_settings->sync();
}

QString CSettingsStore::FileName() const
{
    return m_settings ? m_settings->fileName() : QString();
}

QString CSettingsStore::DefaultFileName()
{
    // Where QSettings puts a user's ini store on Unix, told without making one (which reads it).
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Kelvaro/Vantrel.ini");
}
