/*
 * Keeps the list of recently opened script files and shows it as a submenu of the file menu. Add
 * and Open save the list to the settings store after each change, and Open takes out a path whose
 * open callback fails. The submenu is rebuilt from the list each time it is about to show, and
 * each entry opens its file by its position in the list.
 */
#include "shell/FrameRecentFiles.h"

#include "shell/CommandIds.h"
#include "shell/SettingsStore.h"

#include <QAction>
#include <QMenu>

CFrameRecentFiles::CFrameRecentFiles(QObject* parent, CSettingsStore& store, std::function<bool(const QString&)> open)
    : QObject(parent), m_store(store), m_open(std::move(open)), m_files(Cmd::FileRecentCount)
{
}

void CFrameRecentFiles::AddMenu(QMenu* file)
{
    m_menu = file->addMenu(QStringLiteral("&Zuletzt verwendete Dateien"));
    m_menu->setObjectName(QStringLiteral("RecentFilesMenu"));
    connect(m_menu, &QMenu::aboutToShow, this, &CFrameRecentFiles::FillMenu);
}

void CFrameRecentFiles::Load()
{
    m_files.Load(m_store);
}

void CFrameRecentFiles::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    m_files.Add(path);
    m_files.Save(m_store);
}

bool CFrameRecentFiles::Open(int index)
{
    const QStringList& files = m_files.GetFiles();
    // An index outside the list opens nothing and leaves the list unchanged.
    if (index < 0 || index >= files.size())
        return false;
    const QString path = files.at(index);
    // The path is copied first, because a failed open goes on to remove it from the list it came
    // from.
    if (m_open(path))
        return true;
    // A file that is gone leaves the list; the failure was reported where it happened.
    m_files.Remove(path);
    m_files.Save(m_store);
    return false;
}

void CFrameRecentFiles::FillMenu()
{
    m_menu->clear();
    const QStringList& files = m_files.GetFiles();
    for (int i = 0; i < files.size(); ++i) {
        QAction* entry = m_menu->addAction(CRecentFileList::MenuText(i, files.at(i)));
        // Each entry's data is its command slot: index 0 gets Cmd::FileRecentFirst and index 2
        // gets FileRecentFirst + 2.
        entry->setData(Cmd::FileRecentFirst + i);
        connect(entry, &QAction::triggered, this, [this, i] { Open(i); });
    }
    if (files.isEmpty())
        m_menu->addAction(QStringLiteral("Keine Dateien"))->setEnabled(false);
}
