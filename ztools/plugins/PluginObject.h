#pragma once

#include <QString>

class CZPlugin;
class CZRecordsetObserver;

// The object a plug-in module registers with the kernel. It hands out one recordset observer per
// script window. Modules override these operations; the order of the virtual operations is part of
// the contract with modules built separately, so new ones go at the end.
class CZPluginObject
{
public:
    explicit CZPluginObject(const QString& name = QString());
    virtual ~CZPluginObject();
    CZPluginObject(const CZPluginObject&) = delete;
    CZPluginObject& operator=(const CZPluginObject&) = delete;

    // A new observer for one window (created with new, handed to the reader), or null.
    virtual CZRecordsetObserver* CreateObserver(CZPlugin* plugin);
    // Forgets the observer; never deletes it. True when it was known.
    virtual bool DeleteObserver(CZRecordsetObserver* observer);
    virtual bool Activate(bool active);
    virtual bool IsActive() const;
    // Dialog results as the message-box buttons number them; 2 (Cancel) when there is no dialog.
    virtual int DoSettingsDlg();
    virtual int DoAboutDlg();
    // The kernel unloads a module only while this is true.
    virtual bool CanBeRemoved() const;
    virtual bool CanBeDeactivated() const;

    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }

    static QString DialogNotAvailable() { return QStringLiteral("Der Dialog ist nicht verfügbar."); }

private:
    QString m_name;
    bool m_active = true;
};
