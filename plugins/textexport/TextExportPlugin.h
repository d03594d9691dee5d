#pragma once

#include "TextExportPP.h"
#include "plugins/PluginObject.h"

#include <QList>

// The plug-in object of the text export: the defaults for new windows and the observers alive.
class CTextExportPlugin : public CZPluginObject
{
public:
    CTextExportPlugin();
    ~CTextExportPlugin() override;

    CZRecordsetObserver* CreateObserver(CZPlugin* plugin) override;
    bool DeleteObserver(CZRecordsetObserver* observer) override;
    // The defaults in a sheet "Eigenschaften (Defaults)"; windows opened later take them. The
    // encoding is also kept in the configuration for the next start.
    int DoSettingsDlg() override;
    int DoAboutDlg() override;
    bool CanBeRemoved() const override;
    bool CanBeDeactivated() const override;

    CTextExportPP& Defaults() { return m_defaults; }
    int GetObserverCount() const { return int(m_observers.size()); }

private:
    void LoadDefaults();
    void SaveDefaults() const;

    QList<CZRecordsetObserver*> m_observers;
    CTextExportPP m_defaults;
};
