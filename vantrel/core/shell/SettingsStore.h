#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// The per-user settings store "Kelvaro/Vantrel" with its sections "Settings" and "Makros".
// Closed (as with "noregistry") it reads nothing, answers the defaults and writes nothing.
class CSettingsStore
{
public:
    CSettingsStore();
    ~CSettingsStore();
    CSettingsStore(const CSettingsStore&) = delete;
    CSettingsStore& operator=(const CSettingsStore&) = delete;

    // Empty file: the usual place of the user's settings.
    void Open(const QString& file = QString());
    void Close();
    bool IsOpen() const { return m_settings != nullptr; }

    QVariant Read(const QString& section, const QString& key, const QVariant& defaultValue = QVariant()) const;
    int ReadInt(const QString& section, const QString& key, int defaultValue) const;
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    bool Write(const QString& section, const QString& key, const QVariant& value);
    // The key, or with an empty key the whole section; false when the store is closed.
    bool Remove(const QString& section, const QString& key = QString());
    bool Contains(const QString& section, const QString& key) const;
    void Sync();
    QString FileName() const;

    // Where the store lives without an explicit file.
    static QString DefaultFileName();

private:
    std::unique_ptr<QSettings> m_settings;
};
