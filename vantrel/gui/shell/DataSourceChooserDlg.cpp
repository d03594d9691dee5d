/*
 * Lets the user pick a data source from the lists and builds the connect string for it. A
 * double-click and OK both go through accept, which closes the dialog only once a valid data
 * source is selected.
 */
#include "shell/DataSourceChooserDlg.h"

#include "odbc/ConnectString.h"
#include "shell/DataSourceLists.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

CDataSourceChooserDlg::CDataSourceChooserDlg(QWidget* parent) : CZDialog(parent), m_lists(new CDataSourceLists)
{
    setWindowTitle(QStringLiteral("Datenquelle auswählen"));
    connect(m_lists, &CDataSourceLists::Activated, this, &CDataSourceChooserDlg::accept);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDataSourceChooserDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDataSourceChooserDlg::reject);
    auto* layout = new QVBoxLayout(Body());
    layout->addWidget(m_lists);
    layout->addWidget(buttons);
    resize(420, 320);
}

QString CDataSourceChooserDlg::ConnectStringOf(const CZDSN& dsn, const QString& given)
{
    CConnectString connect;
    // A file data source is named by FILEDSN, any other by DSN.
    connect.Append(dsn.IsFileDSN() ? QStringLiteral("FILEDSN") : QStringLiteral("DSN"), dsn.GetDSN());
    // The data source and driver keys of `given` are dropped so that the chosen data source is the
    // only one. For example, "DSN=old;UID=u" with the chosen DSN "new" gives DSN "new" followed by
    // UID=u.
    CConnectString rest = CConnectString::Parse(given).Without(
        {QStringLiteral("DSN"), QStringLiteral("FILEDSN"), QStringLiteral("DRIVER")});
    for (const CConnectString::Pair& pair : rest.Pairs())
        connect.Append(pair.key, pair.value);
    // The builders are wiped once the text has been taken, as the attributes may hold a typed
    // login.
    rest.Wipe();
    QString text = connect.ToString();
    connect.Wipe();
    return text;
}

void CDataSourceChooserDlg::accept()
{
    // Nothing selected: the dialog stays open.
    m_chosen = m_lists->GetSelected();
    if (m_chosen.IsValid())
        CZDialog::accept();
}
