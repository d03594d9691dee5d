#pragma once

#include <QString>
#include <QStringList>

class CSettingsStore;

// The most recently used script files, newest first, as the file menu offers them.
class CRecentFileList
{
public:
    explicit CRecentFileList(int size = 8) : m_size(size) {}

    // Puts the file first; an entry for the same file moves up instead of appearing twice.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& GetFiles() const { return m_files; }
    int GetSize() const { return m_size; }

    // Section "Recent File List", entries "File1" to "File8"; a closed store reads nothing.
    void Load(const CSettingsStore& store);
    void Save(CSettingsStore& store) const;

    // "&1 /home/anna/a.sql": the number as accelerator, ampersands of the path doubled.
    static QString MenuText(int index, const QString& path);

private:
    int m_size;
    QStringList m_files;
};
