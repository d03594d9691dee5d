#pragma once

#include "settings/PluginManager.h"
#include "ui/Dialog.h"

#include <QList>

class QPushButton;
class QTableWidget;

// "Plugin-Manager": the loaded plug-in modules with buttons to add, remove, switch on and off,
// and to open a module's information and settings. "Schließen" saves the list when it changed;
// closing the window any other way saves nothing.
class CPluginsDlg : public CZDialog
{
    Q_OBJECT
public:
    // pluginsChanged tells the rest of the program (the DSN manager's NotifyPluginsChanged).
    CPluginsDlg(CZPluginKernel& kernel, const std::function<void()>& pluginsChanged, QWidget* parent = nullptr);

    // Shows the dialog modally.
    static void Run(QWidget* parent, CZPluginKernel& kernel, const std::function<void()>& pluginsChanged);

    QTableWidget* List() const { return m_list; }
    QPushButton* Button(const QString& name) const;
    const CPluginManager& Manager() const { return m_manager; }
    // Selects the row of that module (as the list shows it); false when it is not listed.
    bool Select(const QString& module);

    void OnAdd();
    void OnRemove();
    void OnActivate(bool active);
    void OnAbout();
    void OnSettings();
    void OnClose();

private:
    void Fill();
    void UpdateButtons();
    int SelectedIndex() const;
    // The selected row; null, after telling the user, when none is.
    const CPluginRow* Selected();

    CPluginManager m_manager;
    QList<CPluginRow> m_rows;
    QTableWidget* m_list;
};
