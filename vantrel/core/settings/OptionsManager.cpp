/*
 * Reads and writes every option group with one open of the configuration file, in the order Groups
 * gives, and hands a new file name on to each group. Save emits changed even when the file cannot
 * be opened, so windows still take the live values.
 */
#include "settings/OptionsManager.h"

#include "config/VtlConfig.h"

QList<COptions*> COptionsManager::Groups()
{
    return {&m_general, &m_logInOut, &m_grid, &m_editor, &m_sql, &m_console, &m_schemaBrowser};
}

void COptionsManager::LoadAll()
{
    CVtlConfig config(m_configFile, true);
    if (!config.Open())
        return;
    const CXml options = config.GetNode(COptions::SectionName(), false);
    if (!options.IsNull()) {
        for (COptions* group : Groups())
            group->Read(options);
    }
    config.Close();
}

void COptionsManager::SaveAll()
{
    Save(Groups());
}

void COptionsManager::Save(const QList<COptions*>& groups)
{
    // An empty list writes nothing and emits no signal; the caller must notify on its own.
    if (groups.isEmpty())
        return;
    CVtlConfig config(m_configFile, false);
    if (!config.Open()) {
        emit changed();
        return;
    }
    CXml options = config.GetNode(COptions::SectionName(), true);
    // All groups write into the same section before the single close.
    for (const COptions* group : groups)
        group->Write(options);
    config.SetModified(true);
    // A failed save is reported by the configuration itself.
    config.Close();
    emit changed();
}

void COptionsManager::SetConfigFile(const QString& file)
{
    m_configFile = file;
    for (COptions* group : Groups())
        group->SetConfigFile(file);
}
