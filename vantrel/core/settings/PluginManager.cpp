/*
 * Wraps the plug-in kernel for the plug-in manager dialog: it turns the kernel's tab-separated
 * list into rows, loads, unloads and switches modules, and opens their dialogs. Module paths are
 * shown with the plug-in directory replaced by "$(.PluginDir)", and About and Settings expand the
 * macro again before calling the kernel. The kernel's list is saved on Close only when an add,
 * remove or switch set m_changed.
 */
#include "settings/PluginManager.h"

#include "engine/Makros.h"
#include "engine/Report.h"
#include "engine/ReportReceiver.h"
#include "engine/UserInterface.h"
#include "plugins/PluginKernel.h"

#include <QStringList>

namespace {

void Inform(const QString& text)
{
    CZReport report;
    report.SetInfo(text);
    SendReportTo(report, nullptr);
}

}

CPluginManager::CPluginManager(CZPluginKernel& kernel, const std::function<void()>& pluginsChanged)
    : m_kernel(kernel), m_pluginsChanged(pluginsChanged)
{
}

QList<CPluginRow> CPluginManager::Rows(const CZPluginKernel& kernel)
{
    QString pluginDir = LE::MAKROS::Makro(QStringLiteral("$(.PluginDir)"));
    // An undeclared or empty directory would match everywhere.
    if (pluginDir == QStringLiteral("$(.PluginDir)") || pluginDir == CZMakros::NotSet())
        pluginDir.clear();
    QStringList lines;
    kernel.GetPluginList(lines);
    QList<CPluginRow> rows;
    // Each line holds name, version, module path and active flag; shorter lines are skipped and
    // extra fields are ignored. With the directory "C:/p", the line "Foo\t1.0\tC:/p/foo.dll\t1"
    // becomes the module "$(.PluginDir)/foo.dll", active.
    for (const QString& line : std::as_const(lines)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 4)
            continue;
        CPluginRow row;
        row.name = fields.at(0);
        row.version = fields.at(1);
        row.module = fields.at(2);
        if (!pluginDir.isEmpty())
            row.module.replace(pluginDir, QStringLiteral("$(.PluginDir)"));
        // Any field other than "0", an empty one included, counts as active.
        row.active = fields.at(3) != QLatin1String("0");
        rows.append(row);
    }
    return rows;
}

QList<CPluginRow> CPluginManager::Rows() const
{
    QList<CPluginRow> rows = Rows(m_kernel);
    // The observers are called on every read of the list, whether or not anything changed.
    if (m_pluginsChanged)
        m_pluginsChanged();
    return rows;
}

bool CPluginManager::Add(const QString& file)
{
    // m_changed is only set once the kernel has loaded the module.
    if (!m_kernel.LoadPlugin(file, true))
        return false;
    m_changed = true;
    Inform(QStringLiteral("Plugin '%1' geladen.").arg(file));
    return true;
}

bool CPluginManager::Remove(const CPluginRow& row)
{
    CZUserInterface& ui = CZUserInterface::Current();
    if (ui.Question(QStringLiteral("Möchten Sie das Plugin '%1' wirklich entfernen?").arg(row.name))
        != CZUserInterface::AnswerYes)
        return false;
    // The row's module may still carry the macro form of the path.
    if (!m_kernel.UnloadPlugin(row.module)) {
        ui.Message(NotInUseWarning(), CZReport::KindWarning);
        return false;
    }
    m_changed = true;
    Inform(QStringLiteral("Das Plugin '%1' wurde entladen.").arg(row.name));
    return true;
}

void CPluginManager::Activate(const CPluginRow& row, bool active)
{
    // The kernel's result is not checked; the list counts as changed either way.
    m_kernel.ActivatePlugin(row.module, active);
    m_changed = true;
}

void CPluginManager::About(const CPluginRow& row)
{
    m_kernel.DoAboutDlg(LE::MAKROS::Makro(row.module));
}

void CPluginManager::Settings(const CPluginRow& row)
{
    m_kernel.DoSettingsDlg(LE::MAKROS::Makro(row.module));
}

void CPluginManager::Close()
{
    if (m_changed)
        m_kernel.Save();
    // Reset, so a second Close does not save again.
    m_changed = false;
}

QString CPluginManager::NotInUseWarning()
{
    return QStringLiteral("Das Plugin wird zurzeit noch benutzt und kann daher nicht entladen werden. Schließen Sie "
                          "alle Dokumente und versuchen Sie es erneut.");
}
