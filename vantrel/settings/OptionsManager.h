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
    // These groups in one write of the file.
    void Save(const QList<COptions*>& groups);
    // Null: the configuration file in the configuration directory.
    void SetConfigFile(const QString& file);
    const QString& GetConfigFile() const { return m_configFile; }

    // The groups in their order.
    QList<COptions*> Groups();

    COptionsGeneral m_general;
    COptionsLogInOut m_logInOut;
    COptionsGrid m_grid;
    COptionsEditor m_editor;
    COptionsSQL m_sql;
    COptionsConsole m_console;
    COptionsSchemaBrowser m_schemaBrowser;

private:
    QString m_configFile;
};
