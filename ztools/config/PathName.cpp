/*
 * Resolves texts to folders, splits file names into folder, name and extension, and hands folder
 * and file choice to an installed picker. Assigning a text goes through FolderOf. It trims
 * trailing slashes, drops the last component of anything that is not an existing folder, and falls
 * back to the current directory. CZFileName uses FolderOf for its folder and then splits the last
 * component at its final dot. The picker is one process-wide pointer set by SetPathPicker; without
 * it SelectPath and SelectFile return false.
 */
#include "config/PathName.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Only stored, never deleted here, so whoever installs a picker must keep it alive while it is
// set.
CZPathPicker* g_picker = nullptr;

QString lastComponent(const QString& text)
{
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? text : text.mid(slash + 1);
}

}

void SetPathPicker(CZPathPicker* picker)
{
    g_picker = picker;
}

CZPathPicker* GetPathPicker()
{
    return g_picker;
}

QString CZPathName::DEFAULT_PATH;

CZPathName::CZPathName(const QString& path)
{
    *this = path;
}

CZPathName& CZPathName::operator=(const QString& path)
{
    m_path = FolderOf(path);
    return *this;
}

QString CZPathName::Normalise(const QString& path)
{
    QString result = path;
    // The size check keeps a lone "/" as the root: "/a//" becomes "/a", while "/" stays "/".
    while (result.size() > 1 && result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

QString CZPathName::FolderOf(const QString& text)
{
    QString path = Normalise(text);
    if (!path.isEmpty() && !QFileInfo(path).isDir()) {
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        // For a text that is not an existing folder: "docs/a.txt" gives "docs", "/a.txt" gives
        // "/", and "a.txt" gives an empty text, which the next step turns into the current
        // directory.
        path = slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : path.left(slash);
    }
    if (path.isEmpty())
        GetCurrentPath(path);
    return path;
}

bool CZPathName::IsExisting() const
{
    return !m_path.isEmpty() && QFileInfo::exists(m_path);
}

bool CZPathName::SetPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    m_path = path;
    return true;
}

bool CZPathName::GetSystemPath(QString& path, int folder)
{
    QString found;
    switch (folder) {
    case FolderDesktop:
        found = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    case FolderDocuments:
        found = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case FolderAppData:
    case FolderLocalAppData:
        found = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        break;
    case FolderProfile:
        found = QDir::homePath();
        break;
    default:
        break;
    }
    if (found.isEmpty())
        return false;
    path = Normalise(found);
    return true;
}

bool CZPathName::SetSystemPath(int folder)
{
    return GetSystemPath(m_path, folder);
}

bool CZPathName::GetCurrentPath(QString& path)
{
    const QString current = QDir::currentPath();
    if (current.isEmpty())
        return false;
    path = current;
    return true;
}

bool CZPathName::SetCurrentPath()
{
    return GetCurrentPath(m_path);
}

bool CZPathName::SelectPath(QObject* owner, const QString& title)
{
    if (!g_picker)
        return false;
    // DEFAULT_PATH holds this folder only while the picker is shown, and is set back to the
    // earlier value afterwards, even when nothing is picked.
    const QString previous = DEFAULT_PATH;
    DEFAULT_PATH = m_path;
    QString chosen = m_path;
    const bool picked = g_picker->PickFolder(owner, title, chosen);
    DEFAULT_PATH = previous;
    if (!picked || chosen.isEmpty())
        return false;
    m_path = Normalise(chosen);
    return true;
}

CZFileName::CZFileName(const QString& file) : CZPathName(QString())
{
    Assign(file);
}

CZFileName& CZFileName::operator=(const QString& file)
{
    Assign(file);
    return *this;
}

void CZFileName::Assign(const QString& file)
{
    // Example: "/tmp/report.v2.csv" gives folder "/tmp", name "report.v2" and extension ".csv";
    // ".bashrc" keeps the whole text as its name with no extension.
    m_path = FolderOf(file);
    const QString last = lastComponent(Normalise(file));
    // A leading dot names a hidden file here, not an extension.
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        m_name = last.left(dot);
        m_ext = last.mid(dot);
    } else {
        m_name = last;
        m_ext.clear();
    }
}

QString CZFileName::GetPathFileNameExt() const
{
    // When m_path already ends in a slash, as the root "/" does, no second one is added.
    const QString separator = m_path.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return m_path + separator + m_name + m_ext;
}

bool CZFileName::IsExisting() const
{
    return !m_name.isEmpty() && QFileInfo::exists(GetPathFileNameExt());
}

bool CZFileName::SelectFile(QObject* owner, bool open, const QString& title, const QString& defaultExtension,
                            const QString& fileName, int flags, const QString& filter)
{
    CZPathPicker* picker = GetPathPicker();
    if (!picker)
        return false;
    QString chosen = fileName;
    // The picker starts in m_path with the given file name; an empty choice is treated like a
    // cancel.
    if (!picker->PickFile(owner, open, title, defaultExtension, m_path, chosen, flags, filter) || chosen.isEmpty())
        return false;
    Assign(chosen);
    return true;
}
