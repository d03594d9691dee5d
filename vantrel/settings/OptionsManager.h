#pragma once

#include "settings/OptionGroups.h"

#include <QList>

// The one holder of every option group, in the order they are loaded and saved.
class COptionsManager
{
public:
    COptionsManager() = default;
    COptionsManager(const COptionsManager&) = delete;
    COptionsManager& operator=(const COptionsManager&) = delete;

    void LoadAll();
    void SaveAll();
    // Null: the configuration file in the configuration directory.
    void SetConfigFile(const QString& file);

    COptionsGeneral m_general;
    COptionsLogInOut m_logInOut;
    COptionsGrid m_grid;
    COptionsEditor m_editor;
    COptionsSQL m_sql;
    COptionsConsole m_console;
    COptionsSchemaBrowser m_schemaBrowser;

private:
    QList<COptions*> Groups();
};
