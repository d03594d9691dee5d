#pragma once

#include "shell/RecentFileList.h"

#include <QObject>

#include <functional>

class CSettingsStore;
class QMenu;

// The menu "&Zuletzt verwendete Dateien": the recent script files, kept in the settings store.
class CFrameRecentFiles : public QObject
{
    Q_OBJECT
public:
    // open opens a script file and answers whether it could.
    CFrameRecentFiles(QObject* parent, CSettingsStore& store, std::function<bool(const QString&)> open);

    void AddMenu(QMenu* file);
    CRecentFileList& List() { return m_files; }
    void Load();
    void Add(const QString& path);
    // A file that cannot be opened leaves the list.
    bool Open(int index);

private:
    void FillMenu();

    CSettingsStore& m_store;
    std::function<bool(const QString&)> m_open;
    CRecentFileList m_files;
    QMenu* m_menu = nullptr;
};
