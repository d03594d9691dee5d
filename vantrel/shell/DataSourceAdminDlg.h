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
    // Asks, disconnects the data source when it is connected (refused: nothing is deleted), then
    // deletes it.
    void Delete();
    static QString StillConnectedText(const CZDSN& dsn)
    {
        return QStringLiteral("Die Datenquelle '%1' kann nicht gelöscht werden, da noch eine Verbindung zu ihr besteht.")
            .arg(dsn.GetDSN());
    }
    // The program's connections: the test then connects as the program does (login dialog,
    // remembered logins) and keeps a login typed for it. Without them it connects headless.
    void SetConnectionService(CConnectionService* service) { m_service = service; }
    // True when a connection can be opened; the user is told either way, except after a
    // cancelled login.
    bool TestConnection();

private:
    int CurrentType() const;

    CDataSourceLists* m_tabs;
    CConnectionService* m_service = nullptr;
};
