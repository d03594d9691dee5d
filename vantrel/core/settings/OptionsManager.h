#pragma once

#include "settings/OptionGroups.h"

#include <QList>
#include <QObject>

// The one holder of every option group, in the order they are loaded and saved. The groups are the
// live options of the whole program: every window reads them where it uses them and hears
// `changed` after each change, so that none keeps a copy that a later save could write back.
class COptionsManager : public QObject
{
    Q_OBJECT
public:
    COptionsManager() = default;
    COptionsManager(const COptionsManager&) = delete;
    COptionsManager& operator=(const COptionsManager&) = delete;

    void LoadAll();
    void SaveAll();
    // These groups in one write of the file; then `changed`.
    void Save(const QList<COptions*>& groups);
    // A change that is not saved (yet): the windows take it at once.
    void NotifyChanged() { emit changed(); }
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

signals:
    void changed();

private:
    QString m_configFile;
};
