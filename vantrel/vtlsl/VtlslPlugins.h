#pragma once

#include "plugins/PluginObservers.h"

#include <QString>
#include <QStringList>

class CZPluginKernel;
class CZRecordsetReader;

// The plug-ins of one vtlsl run: the modules of the configuration's "plugins" section and those
// named on the command line, and one observer of each for the script window, which the window
// hands back to its plug-in when it closes.
class CVtlslPlugins
{
public:
    CVtlslPlugins(CZPluginKernel& kernel, CZRecordsetReader& reader);
    // Detaches what is still attached.
    ~CVtlslPlugins();
    CVtlslPlugins(const CVtlslPlugins&) = delete;
    CVtlslPlugins& operator=(const CVtlslPlugins&) = delete;

    // Loads the configured modules, then the named ones (active). A module that fails is reported
    // by the kernel and left out.
    void Load(const QStringList& files);
    // One observer per loaded module, appended to the reader's list.
    void Attach();
    // Takes the observers off the reader and lets each delete itself.
    void Detach();

    // The file a plug-in name on the command line stands for.
    static QString Resolve(const QString& file);

private:
    CZPluginKernel& m_kernel;
    CZPluginObservers m_observers;
};
