/*
 * Chooses a file dialog's start folder by trying, in order, the requested path, the remembered
 * folder, two macro folders and the home folder. The remembered folder is one process-wide string,
 * and every access to it holds g_lock, so all the static functions may be called from several
 * threads.
 */
#include "config/StartFolder.h"

#include "engine/Makros.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace {

QMutex g_lock;
QString g_last;

// The folder itself, or the folder of a file; empty when neither exists.
QString ExistingFolder(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    if (info.isDir())
        return info.absoluteFilePath();
    // A file that does not exist yet in an existing folder, such as a new save name, still yields
    // that folder.
    const QFileInfo parent(info.absolutePath());
    return parent.isDir() ? parent.absoluteFilePath() : QString();
}

QString MacroFolder(const char* name)
{
    QString value;
    LE::MAKROS::GetMakroValue(QString::fromLatin1(name), value);
    const QFileInfo folder(value);
    // A macro naming a hidden folder is passed over like an unset one.
    return value.isEmpty() || !folder.isDir() || CZStartFolder::IsHidden(value) ? QString() : folder.absoluteFilePath();
}

}

bool CZStartFolder::IsHidden(const QString& folder)
{
    // "/home/u/.config/x" has the part ".config" and counts as hidden; cleanPath resolves "." and
    // ".." parts first, so "/home/u/./docs" does not count.
    const QStringList parts = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        if (part.startsWith(QLatin1Char('.')))
            return true;
    }
    return false;
}

QString CZStartFolder::For(const QString& requested)
{
    if (const QString folder = ExistingFolder(requested); !folder.isEmpty())
        return folder;
    {
        const QMutexLocker locker(&g_lock);
        // Checked again at each call, because the folder may have been removed since Remember or
        // Restore.
        if (!g_last.isEmpty() && QFileInfo(g_last).isDir())
            return g_last;
    }
    for (const char* macro : {".WorkingDir", ".MediaDir"}) {
        if (const QString folder = MacroFolder(macro); !folder.isEmpty())
            return folder;
    }
    return QDir::homePath();
}

void CZStartFolder::Remember(const QString& chosenFile)
{
    const QString folder = QFileInfo(chosenFile).absolutePath();
    if (chosenFile.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const QMutexLocker locker(&g_lock);
    g_last = folder;
}

void CZStartFolder::Forget()
{
    const QMutexLocker locker(&g_lock);
    g_last.clear();
}

QString CZStartFolder::Last()
{
    const QMutexLocker locker(&g_lock);
    return g_last;
}

void CZStartFolder::Restore(const QString& folder)
{
    const QMutexLocker locker(&g_lock);
    // No existence check here; For skips a folder that has vanished when it is used.
    g_last = folder.isEmpty() ? QString() : QFileInfo(folder).absoluteFilePath();
}
