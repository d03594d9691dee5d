/*
 * Keeps a bounded list of canonical file paths, newest first, and mirrors it to the keys File1 to
 * FileN of the store's "Recent File List" section. Add and Remove canonicalise the path so that
 * differently spelled paths meet; Load reads the stored text as it is.
 */
#include "shell/RecentFileList.h"

#include "shell/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kSection = QStringLiteral("Recent File List");

// Keys are one-based: index 0 is "File1".
QString Key(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

// One spelling per file, so that "a/../b.sql" and "b.sql" are one entry.
QString Canonical(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
}

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString file = Canonical(path);
    // Removing before prepending moves a re-added file to the front; with size 8 and eight
    // entries, a new file then pushes the oldest out in the loop below.
    m_files.removeAll(file);
    m_files.prepend(file);
    while (m_files.size() > m_size)
        m_files.removeLast();
}

void CRecentFileList::Remove(const QString& path)
{
    m_files.removeAll(Canonical(path));
}

void CRecentFileList::Load(const CSettingsStore& store)
{
    m_files.clear();
    for (int i = 0; i < m_size; ++i) {
        // All m_size keys are tried, so a missing "File2" does not stop "File3" from being read;
        // empty and repeated entries are skipped.
        const QString file = store.ReadString(kSection, Key(i));
        if (!file.isEmpty() && !m_files.contains(file))
            m_files.append(file);
    }
}

void CRecentFileList::Save(CSettingsStore& store) const
{
    // Keys past the list's end up to m_size are removed so that no stale entry stays; keys above
    // m_size are left as they are.
    for (int i = 0; i < m_size; ++i) {
        if (i < m_files.size())
            store.Write(kSection, Key(i), m_files.at(i));
        else
            store.Remove(kSection, Key(i));
    }
}

QString CRecentFileList::MenuText(int index, const QString& path)
{
    QString shown = QDir::toNativeSeparators(path);
    // Doubling keeps a path's ampersands literal in the menu; index 0 gives "&1 ..." with the
    // digit as accelerator.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}
