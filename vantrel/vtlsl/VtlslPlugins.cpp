#include "vtlsl/VtlslPlugins.h"

#include "plugins/PluginKernel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

CVtlslPlugins::CVtlslPlugins(CZPluginKernel& kernel, CZRecordsetReader& reader) : m_kernel(kernel), m_observers(reader)
{
}

CVtlslPlugins::~CVtlslPlugins()
{
    Detach();
}

QString CVtlslPlugins::Resolve(const QString& file)
{
    // A bare name means a file in the current folder, then one beside the program, then one in the
    // folder of the plug-ins that come with it; the loader itself would look only in the library path.
    if (file.contains(QLatin1Char('/')))
        return file;
    for (const QString& folder :
         {QDir::currentPath(), QCoreApplication::applicationDirPath(), CZPluginKernel::DefaultFolder()}) {
        const QFileInfo candidate(QDir(folder), file);
        if (candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return file;
}

void CVtlslPlugins::Load(const QStringList& files)
{
    m_kernel.Load();
    for (const QString& file : files)
        m_kernel.LoadPlugin(Resolve(file), true);
}

void CVtlslPlugins::Attach()
{
    m_observers.Sync(m_kernel);
}

void CVtlslPlugins::Detach()
{
    m_observers.Clear();
}
