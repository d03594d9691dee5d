/*
 * Load, save and the configuration file all walk the list Groups returns, so its order is the
 * order of each pass over the seven groups.
 */
#include "settings/OptionsManager.h"

QList<COptions*> COptionsManager::Groups()
{
    return {&m_general, &m_logInOut, &m_grid, &m_editor, &m_sql, &m_console, &m_schemaBrowser};
}

void COptionsManager::LoadAll()
{
    for (COptions* group : Groups())
        group->Load();
}

void COptionsManager::SaveAll()
{
    for (COptions* group : Groups())
        group->Save();
}

void COptionsManager::SetConfigFile(const QString& file)
{
    for (COptions* group : Groups())
        group->SetConfigFile(file);
}
