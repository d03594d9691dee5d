#pragma once

#include "engine/RecordsetServer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CZPlugin;

// Loads, activates and unloads plug-in modules, keeps them by file name (after macro expansion)
// and stores the list of modules in the section "plugins" of the configuration document.
class CZPluginKernel
{
    using Table = QHash<QString, std::shared_ptr<CZPlugin>>;

public:
    // A place in the module table for GetNextPlugin; false after the last module.
    class Position
    {
    public:
        Position() = default;
        explicit operator bool() const { return m_valid && m_it != m_end; }

    private:
        friend class CZPluginKernel;
        Position(Table::const_iterator it, Table::const_iterator end) : m_it(it), m_end(end), m_valid(true) {}
        Table::const_iterator m_it;
        Table::const_iterator m_end;
        bool m_valid = false;
    };

    CZPluginKernel();
    // Unloads what is still loaded; every observer of a plug-in must be gone by then.
    virtual ~CZPluginKernel();
    CZPluginKernel(const CZPluginKernel&) = delete;
    CZPluginKernel& operator=(const CZPluginKernel&) = delete;

    // Where the plug-ins that come with the program lie: the plug-in folder below the folder of
    // libztools once installed, that folder itself in the build tree; empty when it cannot be told.
    static QString DefaultFolder();

    // True when the module is loaded afterwards; a module loaded already keeps its activation.
    bool LoadPlugin(const QString& file, bool activate);
    // False when the module is not loaded, has no plug-in object, the program cannot let go of
    // its observers or its object refuses.
    bool UnloadPlugin(const QString& file);
    // Asked before a module is unloaded to give back the observers the program holds of it
    // (those of its windows); false when they are in use.
    void SetObserverRelease(const std::function<bool(const CZPlugin*)>& release) { m_release = release; }
    bool UnloadPlugins();
    bool ActivatePlugin(const QString& file, bool activate);
    bool IsPluginActive(const QString& file) const;
    bool DoAboutDlg(const QString& file);
    bool DoSettingsDlg(const QString& file);

    // Appends "name\tversion\tpath\tactive" per module; answers the new size of the list.
    int GetPluginList(QStringList& list) const;
    Position GetFirstPluginPosition() const;
    void GetNextPlugin(Position& position, QString& file, CZPlugin*& plugin) const;
    CZPlugin* GetPlugin(const QString& file) const;
    int GetPluginCount() const { return int(m_table.size()); }

    CZRecordsetServer& GetRecordsetServer() { return m_server; }

    // Read and write the section "plugins" of the configuration document; always true. Without a
    // section (a first start) the modules that lie in $(.PluginDir) are loaded and activated, so
    // that what ships with the program works at once; a section the user emptied stays empty. An entry
    // whose module cannot be loaded (a disk not mounted, a package being upgraded) has been
    // reported by Load and is written back unchanged by Save: the list loses it only when the
    // user removes it from the file.
    bool Load();
    bool Save();
    // The files of the entries that Load could not load and that are not loaded since.
    QStringList GetMissingPlugins() const;
    // The modules of a folder: the files "VTLP*.so" that export VTLPRegister, sorted by name.
    static QStringList FindModules(const QString& folder);

private:
    struct Entry
    {
        QString name;
        QString version;
        QString file;
        bool activated = false;
    };

    static QString Expand(const QString& file);
    void LoadShippedModules();
    // Deletes the plug-in objects from this position of the list on.
    void RemovePluginsFrom(int index);

    Table m_table;
    CZRecordsetServer m_server;
    QList<Entry> m_missing;
    std::function<bool(const CZPlugin*)> m_release;
};
