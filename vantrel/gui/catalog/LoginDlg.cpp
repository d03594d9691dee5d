/*
 * Implements a modal login dialog that edits its own copy of a connection entry. Build creates the
 * controls and Refresh fills them from the entry; accept copies them back, and the caller reads
 * the result through Entry. OnSelectDSN lets the driver manager choose a data source and turns the
 * completed connect string into a CZDSN with DataSourceFromConnectString. Password text is wiped
 * from temporary strings with ClearSecret and Wipe, and from the entry when the dialog is
 * destroyed.
 */
#include "catalog/LoginDlg.h"

#include "ZDataSources.h"
#include "engine/Report.h"
#include "engine/UserInterface.h"
#include "shell/DataSourceWriter.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CLoginDlg::CLoginDlg(const CZConnectionInfo& entry, QWidget* parent) : QDialog(parent), m_entry(entry)
{
    // The dialog shows the password the caller holds, remembered or not.
    m_entry.m_password = entry.m_password;
    Build();
}

CLoginDlg::CLoginDlg(const CZDSN& dsn, QWidget* parent) : QDialog(parent), m_entry(dsn)
{
    Build();
}

CLoginDlg::~CLoginDlg()
{
    // Callers must read the password from Entry() before the dialog is destroyed.
    m_entry.ClearPassword();
}

void CLoginDlg::Build()
{
    // Without a user of its own the entry offers the one the data source names.
    if (m_entry.m_user.isEmpty())
        m_entry.m_user = DataSourceWriter::UserOf(m_entry.m_dsn);
    setWindowTitle(QStringLiteral("Anmeldung"));
    setModal(true);
    auto* header = new QLabel(QStringLiteral("Anmeldung"), this);
    header->setStyleSheet(QStringLiteral("background: palette(base); color: palette(text); font-weight: bold; padding: 8px;"));

    m_dsn = new QLineEdit(this);
    // The data source can be changed only through the "..." button.
    m_dsn->setReadOnly(true);
    m_select = new QPushButton(QStringLiteral("..."), this);
    m_user = new QLineEdit(this);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_savePassword = new QCheckBox(QStringLiteral("Passwort merken"), this);
    m_cursorLib = new QCheckBox(QStringLiteral("Cursor-Bibliothek verwenden"), this);
    m_schema = new QLineEdit(this);
    m_catalog = new QLineEdit(this);

    auto* dsnRow = new QHBoxLayout;
    dsnRow->addWidget(m_dsn, 1);
    dsnRow->addWidget(m_select);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datenquelle (DSN):"), dsnRow);
    form->addRow(QStringLiteral("Benutzer (UID):"), m_user);
    form->addRow(QStringLiteral("Passwort (PWD):"), m_password);
    form->addRow(QString(), m_savePassword);
    form->addRow(QString(), m_cursorLib);

    auto* options = new QGroupBox(QStringLiteral(" Optionen "), this);
    auto* optionsForm = new QFormLayout(options);
    optionsForm->addRow(QStringLiteral("ODBC Schema:"), m_schema);
    optionsForm->addRow(QStringLiteral("ODBC Catalog:"), m_catalog);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // OK runs the overridden accept, which copies the controls into the entry before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &CLoginDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLoginDlg::reject);
    connect(m_select, &QPushButton::clicked, this, &CLoginDlg::OnSelectDSN);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(form);
    layout->addWidget(options);
    layout->addWidget(buttons);
    // Called last, because it writes into every control created above.
    Refresh();
}

void CLoginDlg::Refresh()
{
    m_dsn->setText(m_entry.m_dsn.GetDSN());
    m_user->setText(m_entry.m_user);
    m_password->setText(m_entry.m_password);
    m_savePassword->setChecked(m_entry.m_savePassword);
    m_cursorLib->setChecked(m_entry.m_cursorLib);
    m_schema->setText(m_entry.m_schema);
    m_catalog->setText(m_entry.m_catalog);
}

void CLoginDlg::accept()
{
    m_entry.m_user = m_user->text();
    // The old password text is wiped before it is replaced.
    ClearSecret(m_entry.m_password);
    m_entry.m_password = m_password->text();
    // The edit keeps its own copy otherwise.
    m_password->clear();
    m_entry.m_savePassword = m_savePassword->isChecked();
    m_entry.m_cursorLib = m_cursorLib->isChecked();
    m_entry.m_schema = m_schema->text();
    m_entry.m_catalog = m_catalog->text();
    // Called only after the entry is written, since it closes the dialog with the Accepted result.
    QDialog::accept();
}

CZDSN CLoginDlg::DataSourceFromConnectString(const QString& connectString)
{
    CConnectString pairs = CConnectString::Parse(connectString);
    const QString dsn = pairs.Get(QStringLiteral("DSN"));
    const QString fileDsn = pairs.Get(QStringLiteral("FILEDSN"));
    // The parsed pairs may hold a PWD, so they are wiped as soon as both names are read.
    pairs.Wipe();
    // DSN takes precedence: "DSN=a;FILEDSN=b" gives the system data source a.
    if (!dsn.isEmpty())
        return CZDSN(dsn, CZDSN::DSN_SYSTEM);
    if (!fileDsn.isEmpty())
        return CZDSN(fileDsn, CZDSN::DSN_FILE);
    return CZDSN();
}

void CLoginDlg::OnSelectDSN()
{
    // The driver completes the string with a connect of its own: it gets the login typed so far.
    CConnectString typed;
    // Only a non-empty user and password are added.
    if (!m_user->text().isEmpty())
        typed.Append(QStringLiteral("UID"), m_user->text());
    if (!m_password->text().isEmpty())
        typed.Append(QStringLiteral("PWD"), m_password->text());
    QString connect = typed.ToString();
    typed.Wipe();
    QStringList errors;
    // `connect` goes in with the typed login and is read afterwards as the completed connect
    // string.
    const bool selected = KELV::ODBC::SelectDSN(this, connect, &errors);
    // On failure with errors, the message is shown and the entry stays unchanged. A failure
    // without errors falls through to the final wipe.
    if (!selected && !errors.isEmpty()) {
        ClearSecret(connect);
        CZUserInterface::Current().Message(
            QStringLiteral("Mit der gewählten Datenquelle konnte keine Verbindung hergestellt werden:\n%1")
                .arg(errors.join(QLatin1Char('\n'))),
            CZReport::KindError);
        return;
    }
    if (selected) {
        const CZDSN chosen = DataSourceFromConnectString(connect);
        ClearSecret(connect);
        // Invalid means the string named neither DSN nor FILEDSN; the dialog then keeps its old
        // data source.
        if (chosen.IsValid()) {
            // Keep what the user typed so far.
            m_entry.m_user = m_user->text();
            ClearSecret(m_entry.m_password);
            m_entry.m_password = m_password->text();
            m_entry.m_dsn = chosen;
            // The new data source's user is offered only when none was typed.
            if (m_entry.m_user.isEmpty())
                m_entry.m_user = DataSourceWriter::UserOf(chosen);
            Refresh();
        }
    }
    // Reached on every path except the error return, so `connect` is wiped even when nothing was
    // selected.
    ClearSecret(connect);
}
