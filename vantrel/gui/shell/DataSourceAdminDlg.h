#pragma once

#include "ZDSN.h"
#include "ui/Dialog.h"

class CConnectionService;
class CDataSourceLists;
class QListWidget;
class QPushButton;
class QTabWidget;

// Our own data source administrator: the user, system and file data sources in three lists,
// with add, edit, delete and a connection test. Every change is followed by the DSN manager's
// refresh, so the schema browser and the status bar follow.
class CDataSourceAdminDlg : public CZDialog
{
    Q_OBJECT
public:
    explicit CDataSourceAdminDlg(QWidget* parent = nullptr);

    QTabWidget* GetTabs() const;
    QListWidget* GetList(int dsnType) const;
    // The data source selected on the page in front, or an invalid one.
    CZDSN GetSelected() const;
    void Reload();

    void Add();
    void Edit();
    // Closes an open connection to the data source first (see CDataSourceRules).
    void Delete();
    // The program's connections: the test then connects as the program does (login dialog,
    // remembered logins) and keeps a login typed for it, and a delete closes the data source's
    // connection first. Without them the test connects headless.
    void SetConnectionService(CConnectionService* service) { m_service = service; }
    // True when a connection can be opened; the user is told either way, except after a
    // cancelled login.
    bool TestConnection();

private:
    int CurrentType() const;

    CDataSourceLists* m_tabs;
    CConnectionService* m_service = nullptr;
};
