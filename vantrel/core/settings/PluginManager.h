#pragma once

#include <QList>
#include <QString>

#include <functional>

class CZPluginKernel;

// One loaded module as the plug-in manager lists it.
struct CPluginRow
{
    QString name;
    QString version;
    // The module's path with the plug-in directory written as "$(.PluginDir)"; the kernel takes
    // either form.
    QString module;
    bool active = false;
};

// What the plug-in manager does with the kernel: the list, adding, removing, switching modules on
// and off, their dialogs, and saving the list once something changed. Every change is told to
// whoever shows plug-in state (the DSN manager's observers).
class CPluginManager
{
public:
    CPluginManager(CZPluginKernel& kernel, const std::function<void()>& pluginsChanged);

    // The modules, and the observers told that the list may have changed.
    QList<CPluginRow> Rows() const;
    static QList<CPluginRow> Rows(const CZPluginKernel& kernel);

    // Loads the module and switches it on; a module that cannot be loaded or is no plug-in has
    // been reported by the kernel and is not added.
    bool Add(const QString& file);
    // Asks first; a module in use is refused with a warning.
    bool Remove(const CPluginRow& row);
    void Activate(const CPluginRow& row, bool active);
    void About(const CPluginRow& row);
    void Settings(const CPluginRow& row);
    // "Schließen": the list is saved when something changed.
    void Close();
    bool IsChanged() const { return m_changed; }

    static QString NotInUseWarning();

private:
    CZPluginKernel& m_kernel;
    std::function<void()> m_pluginsChanged;
    bool m_changed = false;
};
