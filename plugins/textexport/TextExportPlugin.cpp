#include "TextExportPlugin.h"

#include "TextExport.h"
#include "TextExportDialogs.h"

#include <memory>

CTextExportPlugin::CTextExportPlugin() : CZPluginObject(QStringLiteral("Text Export"))
{
}

CTextExportPlugin::~CTextExportPlugin() = default;

CZRecordsetObserver* CTextExportPlugin::CreateObserver(CZPlugin* plugin)
{
    // Handed to the reader, which gives it back through its Delete.
    auto observer = std::make_unique<CTextExport>(plugin, m_defaults);
    m_observers.append(observer.get());
    return observer.release();
}

bool CTextExportPlugin::DeleteObserver(CZRecordsetObserver* observer)
{
    return m_observers.removeOne(observer);
}

int CTextExportPlugin::DoSettingsDlg()
{
    return TextExportDialogs::Settings(QStringLiteral("Eigenschaften (Defaults)"), m_defaults);
}

int CTextExportPlugin::DoAboutDlg()
{
    return TextExportDialogs::About();
}

bool CTextExportPlugin::CanBeRemoved() const
{
    return m_observers.isEmpty();
}

bool CTextExportPlugin::CanBeDeactivated() const
{
    return true;
}
