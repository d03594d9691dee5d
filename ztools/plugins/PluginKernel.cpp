/*
 * Keeps the loaded plug-in modules in a table keyed by macro-expanded file name, each a shared
 * CZPlugin whose plug-in object sits in the record set server. Failed loads undo the objects they
 * registered, and unloading removes objects from the server before the table lets go of the
 * libraries. Load and Save carry the table, plus entries that could not be loaded, to and from the
 * section "plugins" of the configuration.
 */
#include "plugins/PluginKernel.h"

#include "config/PathName.h"
#include "config/VtlConfig.h"
#include "engine/Makros.h"
#include "engine/Report.h"
#include "engine/ReportReceiver.h"
#include "plugins/Plugin.h"
#include "plugins/PluginException.h"
#include "plugins/PluginObject.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

CZPluginKernel::CZPluginKernel() = default;

CZPluginKernel::~CZPluginKernel()
{
    UnloadPlugins();
}

QString CZPluginKernel::DefaultFolder()
{
    Dl_info info{};
    // Asks the loader through dladdr which file holds this very function, so the answer follows
    // the library wherever it lies; the plug-in subfolder below it wins only when it exists as a
    // folder.
    if (dladdr(reinterpret_cast<const void*>(&CZPluginKernel::DefaultFolder), &info) == 0 || !info.dli_fname)
        return QString();
    const QString libraryFolder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    const QString installed = libraryFolder + QStringLiteral("/" VTL_PLUGIN_SUBDIR);
    return QFileInfo(installed).isDir() ? installed : libraryFolder;
}

QString CZPluginKernel::Expand(const QString& file)
{
    return LE::MAKROS::Makro(file);
}

bool CZPluginKernel::LoadPlugin(const QString& file, bool activate)
{
    const QString name = Expand(file);
    // A module already in the table is neither loaded again nor reactivated, so activate is
    // ignored for it.
    if (m_table.contains(name))
        return true;
    // Declared out here: what a failed registration left in the list must go while the module's
    // code is still mapped, i.e. before the last CZPlugin that holds the module.
    std::shared_ptr<CZPlugin> plugin;
    // Objects a registration adds go to the end of the server's list; this count marks where they
    // start, so each catch removes exactly those.
    const int registered = m_server.GetCount();
    try {
        plugin = std::make_shared<CZPlugin>(name);
        plugin->Register(*this);
        plugin->Activate(activate);
        // The plug-in enters the table only after Register and Activate returned; plugin is
        // moved-from then, so nothing is released at return.
        m_table.insert(name, std::move(plugin));
        // Loaded now, the module no longer counts as missing; entries are compared after expanding
        // their file names the same way.
        m_missing.removeIf([&name](const Entry& entry) { return Expand(entry.file) == name; });
        return true;
    } catch (const CZPluginException& exception) {
        RemovePluginsFrom(registered);
        exception.ReportError();
    } catch (const std::exception& exception) {
        // The module's own code failed (std::bad_alloc, anything it throws): refused like a module
        // that cannot be loaded, with the reason it gave.
        RemovePluginsFrom(registered);
        CZReport report;
        report.SetError(CZPluginException::NotLoaded(name), QString::fromLocal8Bit(exception.what()));
        SendReportTo(report, nullptr);
    } catch (...) {
        RemovePluginsFrom(registered);
        SendErrorReport(CZPluginException::NotLoaded(name));
    }
    return false;
}

void CZPluginKernel::RemovePluginsFrom(int index)
{
    // Removes from the back, one object at a time, until index objects remain; an index at or
    // above the count removes nothing.
    while (m_server.GetCount() > index)
        m_server.RemovePlugin(m_server.GetAt(m_server.GetCount() - 1));
}

bool CZPluginKernel::UnloadPlugin(const QString& file)
{
    const auto it = m_table.find(Expand(file));
    if (it == m_table.end())
        return false;
    CZPluginObject* object = it.value()->GetPluginObject();
    // Checked in this order: a module without plug-in object is refused first, then the observer
    // release callback when one is set, then the object's own CanBeRemoved.
    if (!object || (m_release && !m_release(it.value().get())) || !object->CanBeRemoved())
        return false;
    // The object's code lives in the module: it goes before the library is released.
    m_server.RemovePlugin(object);
    m_table.erase(it);
    return true;
}

bool CZPluginKernel::UnloadPlugins()
{
    // All objects leave the server before the table drops the plug-ins and with them the
    // libraries; entries of m_missing stay.
    m_server.Clear();
    m_table.clear();
    return true;
}

bool CZPluginKernel::ActivatePlugin(const QString& file, bool activate)
{
    // An unknown file is ignored and the answer is true either way, as for the two dialog calls
    // below.
    if (CZPlugin* plugin = GetPlugin(file))
        plugin->Activate(activate);
    return true;
}

bool CZPluginKernel::IsPluginActive(const QString& file) const
{
    const CZPlugin* plugin = GetPlugin(file);
    return plugin && plugin->IsActive();
}

bool CZPluginKernel::DoAboutDlg(const QString& file)
{
    if (CZPlugin* plugin = GetPlugin(file))
        plugin->DoAboutDlg();
    return true;
}

bool CZPluginKernel::DoSettingsDlg(const QString& file)
{
    if (CZPlugin* plugin = GetPlugin(file))
        plugin->DoSettingsDlg();
    return true;
}

CZPlugin* CZPluginKernel::GetPlugin(const QString& file) const
{
    // QHash::value gives an empty shared pointer for an unknown name, so the answer is then null.
    return m_table.value(Expand(file)).get();
}

int CZPluginKernel::GetPluginList(QStringList& list) const
{
    for (auto it = m_table.cbegin(); it != m_table.cend(); ++it) {
        const CZPlugin& plugin = *it.value();
        // The first field is the file name of the expanded key, the third the module path from
        // GetModuleName; the version keeps its trailing blank.
        list.append(QStringLiteral("%1\t%2\t%3\t%4")
                        .arg(CZFileName(it.key()).GetFileName(), plugin.GetModuleVersion(), plugin.GetModuleName())
                        .arg(plugin.IsActive() ? 1 : 0));
    }
    return int(list.size());
}

QStringList CZPluginKernel::GetMissingPlugins() const
{
    QStringList files;
    for (const Entry& entry : m_missing)
        files.append(entry.file);
    return files;
}

CZPluginKernel::Position CZPluginKernel::GetFirstPluginPosition() const
{
    return Position(m_table.cbegin(), m_table.cend());
}

void CZPluginKernel::GetNextPlugin(Position& position, QString& file, CZPlugin*& plugin) const
{
    // A default Position or one past the end yields an empty file and a null plugin and stays
    // where it is.
    if (!position) {
        file.clear();
        plugin = nullptr;
        return;
    }
    file = position.m_it.key();
    plugin = position.m_it.value().get();
    ++position.m_it;
}

QStringList CZPluginKernel::FindModules(const QString& folder)
{
    QStringList modules;
    if (folder.isEmpty())
        return modules;
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("VTLP*.so")}, QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (const QString& name : names) {
        const QString path = dir.absoluteFilePath(name);
        // Asked without a report: a helper library of a plug-in lies there too and is no module.
        void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!handle)
            continue;
        if (dlsym(handle, "VTLPRegister"))
            modules.append(path);
        dlclose(handle);
    }
    return modules;
}

bool CZPluginKernel::Load()
{
    CVtlConfig config;
    if (!config.Open()) {
        // No file yet: a first start. A file that cannot be read is no invitation to load anything.
        if (!QFileInfo::exists(config.GetPath()))
            LoadShippedModules();
        return true;
    }
    // An existing file without a plugins section is treated like a first start.
    if (config.GetNode(QStringLiteral("plugins"), false).IsNull()) {
        config.Close();
        LoadShippedModules();
        return true;
    }
    for (const CXml& element : config.GetChildren(QStringLiteral("plugins")).Nodes()) {
        const QString file = element.GetAttribute(QStringLiteral("file"));
        if (file.isEmpty())
            continue;
        const bool activated = element.GetAttributeFlag(QStringLiteral("activated"), false);
        // A failed load is kept with the name, version and file from the document, so Save can
        // write it back unchanged.
        if (!LoadPlugin(file, activated))
            m_missing.append({element.GetAttribute(QStringLiteral("name")), element.GetAttribute(QStringLiteral("version")),
                              file, activated});
    }
    config.Close();
    return true;
}

void CZPluginKernel::LoadShippedModules()
{
    // Each shipped module is loaded and activated; a failure is reported by LoadPlugin but not
    // remembered as missing.
    for (const QString& module : FindModules(Expand(QStringLiteral("$(.PluginDir)"))))
        LoadPlugin(module, true);
}

bool CZPluginKernel::Save()
{
    CVtlConfig config(QString(), false);
    // A configuration that cannot be opened leaves the document untouched and still answers true.
    if (!config.Open())
        return true;
    CXml section = config.GetNode(QStringLiteral("plugins"), true);
    section.RemoveChildren();
    QStringList lines;
    GetPluginList(lines);
    for (const QString& line : std::as_const(lines)) {
        // The version may be empty, so the fields are split as they stand, not as a separated list.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 4)
            continue;
        CXml plugin = section.AppendChild(QStringLiteral("plugin"));
        plugin.SetAttribute(QStringLiteral("name"), fields.at(0));
        plugin.SetAttribute(QStringLiteral("version"), fields.at(1));
        // The file attribute takes the module's full path as GetModuleName found it, not the name
        // the module was loaded by.
        plugin.SetAttribute(QStringLiteral("file"), fields.at(2));
        plugin.SetAttributeFlag(QStringLiteral("activated"), fields.at(3) != QLatin1String("0"));
    }
    for (const Entry& entry : std::as_const(m_missing)) {
        CXml plugin = section.AppendChild(QStringLiteral("plugin"));
        plugin.SetAttribute(QStringLiteral("name"), entry.name);
        plugin.SetAttribute(QStringLiteral("version"), entry.version);
        plugin.SetAttribute(QStringLiteral("file"), entry.file);
        plugin.SetAttributeFlag(QStringLiteral("activated"), entry.activated);
    }
    config.SetModified(true);
    config.Close();
    return true;
}
