/*
 * Gives plug-in objects their defaults: no observers created or deleted, activation kept in a
 * flag, both dialogs only a message answered with AnswerCancel, and removal and deactivation
 * always allowed.
 */
#include "plugins/PluginObject.h"

#include "engine/UserInterface.h"

CZPluginObject::CZPluginObject(const QString& name) : m_name(name)
{
}

CZPluginObject::~CZPluginObject() = default;

CZRecordsetObserver* CZPluginObject::CreateObserver(CZPlugin*)
{
    return nullptr;
}

bool CZPluginObject::DeleteObserver(CZRecordsetObserver*)
{
    return false;
}

bool CZPluginObject::Activate(bool active)
{
    // Activation always succeeds; only the flag changes.
    m_active = active;
    return true;
}

bool CZPluginObject::IsActive() const
{
    return m_active;
}

int CZPluginObject::DoSettingsDlg()
{
    CZUserInterface::Current().Message(DialogNotAvailable(), 0);
    return CZUserInterface::AnswerCancel;
}

int CZPluginObject::DoAboutDlg()
{
    CZUserInterface::Current().Message(DialogNotAvailable(), 0);
    return CZUserInterface::AnswerCancel;
}

bool CZPluginObject::CanBeRemoved() const
{
    return true;
}

bool CZPluginObject::CanBeDeactivated() const
{
    return true;
}
