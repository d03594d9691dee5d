/*
 * Runs the data source administrator: a CDataSourceLists tab widget beside a column of buttons,
 * each acting on the data source selected on the page in front. Add and Edit open CDataSourceDlg,
 * which writes the entry itself on OK; this dialog then only reloads the lists. Delete asks,
 * disconnects through the connection service when one is set, and removes the entry through
 * DataSourceWriter. The connection test uses the service when it is set and otherwise a local
 * CZConnections with its own connect options.
 */
#include "shell/DataSourceAdminDlg.h"

#include "ZDataSources.h"
#include "engine/Report.h"
#include "engine/UserInterface.h"
#include "catalog/ConnectionService.h"
#include "catalog/ZConnections.h"
#include "shell/DSNManager.h"
#include "shell/DataSourceDlg.h"
#include "shell/DataSourceLists.h"
#include "shell/DataSourceWriter.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CDataSourceAdminDlg::CDataSourceAdminDlg(QWidget* parent) : CZDialog(parent), m_tabs(new CDataSourceLists)
{
    setWindowTitle(QStringLiteral("ODBC-Datenquellen-Administrator"));
    // An entry activated in the lists goes to Edit, the same slot the edit button uses.
    connect(m_tabs, &CDataSourceLists::Activated, this, &CDataSourceAdminDlg::Edit);
    // Button texts paired with member slots; the loop below creates and connects the three buttons
    // in this order.
    const struct {
        const char* text;
        void (CDataSourceAdminDlg::*action)();
    } actions[] = {{"&Hinzufügen...", &CDataSourceAdminDlg::Add},
                   {"&Bearbeiten...", &CDataSourceAdminDlg::Edit},
                   {"&Löschen", &CDataSourceAdminDlg::Delete}};
    auto* side = new QVBoxLayout;
    for (const auto& entry : actions) {
        auto* button = new QPushButton(QString::fromUtf8(entry.text));
        connect(button, &QPushButton::clicked, this, entry.action);
        side->addWidget(button);
    }
    auto* test = new QPushButton(QStringLiteral("&Verbindung testen"));
    // The returned result is dropped here; the user learns the outcome from TestConnection's own
    // message.
    connect(test, &QPushButton::clicked, this, [this] { TestConnection(); });
    side->addWidget(test);
    side->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    connect(buttons, &QDialogButtonBox::rejected, this, &CDataSourceAdminDlg::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(m_tabs, 1);
    row->addLayout(side);
    // The layouts are installed on Body() rather than on the dialog itself.
    auto* layout = new QVBoxLayout(Body());
    layout->addLayout(row);
    layout->addWidget(buttons);
    resize(520, 360);
}

QTabWidget* CDataSourceAdminDlg::GetTabs() const
{
    return m_tabs;
}

QListWidget* CDataSourceAdminDlg::GetList(int dsnType) const
{
    return m_tabs->GetList(dsnType);
}

int CDataSourceAdminDlg::CurrentType() const
{
    return m_tabs->CurrentType();
}

void CDataSourceAdminDlg::Reload()
{
    m_tabs->Reload();
}

CZDSN CDataSourceAdminDlg::GetSelected() const
{
    return m_tabs->GetSelected();
}

// The whole driver list goes into the dialog's combo box. The first driver is preselected, and its
// default attributes fill the table. With no driver installed, an error is shown and nothing
// opens.
void CDataSourceAdminDlg::Add()
{
    QStringList drivers;
    KELV::ODBC::GetDriverNames(drivers);
    if (drivers.isEmpty()) {
        CZUserInterface::Current().Message(QStringLiteral("Es ist kein ODBC-Treiber installiert."), CZReport::KindError);
        return;
    }
    CDataSourceEntry dataSource;
    // The new entry takes the type of the page in front, so adding while the system page is shown
    // makes a system data source.
    dataSource.type = CurrentType();
    dataSource.driver = drivers.first();
    dataSource.attributes = DataSourceWriter::DefaultAttributes(dataSource.driver);
    // The invalid previous descriptor makes this a new entry for the dialog: its title says new,
    // and a driver change reloads that driver's default attributes.
    CDataSourceDlg dialog(dataSource, CZDSN(), drivers, this);
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

// Reads the stored entry of the selection; a read error is shown and no dialog opens. The empty
// driver list leaves the combo box holding only the stored driver, disabled, so editing cannot
// change the driver.
void CDataSourceAdminDlg::Edit()
{
    const CZDSN dsn = GetSelected();
    if (!dsn.IsValid())
        return;
    CDataSourceEntry dataSource;
    if (const QString error = DataSourceWriter::Read(dsn, dataSource); !error.isEmpty()) {
        CZUserInterface::Current().Message(error, CZReport::KindError);
        return;
    }
    CDataSourceDlg dialog(dataSource, dsn, QStringList(), this);
    if (dialog.exec() == QDialog::Accepted)
        Reload();
}

void CDataSourceAdminDlg::Delete()
{
    const CZDSN dsn = GetSelected();
    if (!dsn.IsValid())
        return;
    // A file data source goes without a question, as from the schema browser.
    if (!dsn.IsFileDSN() && CZUserInterface::Current().Question(DataSourceWriter::DeleteQuestion(dsn)) != CZUserInterface::AnswerYes)
        return;
    // An open connection goes first, through the program's disconnect (its question, its news).
    if (m_service && m_service->Registry().IsConnected(dsn) && !m_service->Disconnect(dsn)) {
        CZUserInterface::Current().Message(StillConnectedText(dsn), CZReport::KindError);
        return;
    }
    // A failed removal is reported, but the lists are reloaded either way so they show what is
    // actually stored.
    if (const QString error = DataSourceWriter::Remove(dsn); !error.isEmpty())
        CZUserInterface::Current().Message(error, CZReport::KindError);
    Reload();
}

// The local registry is set up on every call but is used only when no connection service is set.
bool CDataSourceAdminDlg::TestConnection()
{
    const CZDSN dsn = GetSelected();
    if (!dsn.IsValid())
        return false;
    CZConnections headless;
    CZConnectOptions withoutDialog;
    withoutDialog.openDB = 2;
    headless.SetOptions(withoutDialog);
    QString error;
    // Cancelled returns false without a message, failed shows the error text the test filled in,
    // and connected falls through to the success message.
    switch (m_service ? m_service->TestConnect(dsn, error) : headless.TestConnect(dsn, error)) {
    case CZConnections::TestCancelled:
        return false;
    case CZConnections::TestFailed:
        CZUserInterface::Current().Message(
            QStringLiteral("Die Verbindung zu '%1' konnte nicht hergestellt werden: %2").arg(dsn.GetDSN(), error),
            CZReport::KindError);
        return false;
    case CZConnections::TestConnected:
        break;
    }
    CZUserInterface::Current().Message(QStringLiteral("Die Verbindung zu '%1' wurde erfolgreich hergestellt.").arg(dsn.GetDSN()),
                                       CZReport::KindInformation);
    return true;
}
