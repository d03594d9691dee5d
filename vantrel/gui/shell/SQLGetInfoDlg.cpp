/*
 * Asks the driver for the SQLGetInfo value of a code the user types in and shows it as text. The
 * connection is used only inside Go, under a hold taken for that one call. When the hold is
 * refused, the data source's in-use text appears in the result instead.
 */
#include "shell/SQLGetInfoDlg.h"

#include "catalog/ZDatabase.h"
#include "catalog/ZConnections.h"
#include "shell/DataSourceFacts.h"
#include "catalog/DriverInfo.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSQLGetInfoDlg::CSQLGetInfoDlg(const CZDSN& dsn, CZDatabase* database, QWidget* parent)
    : CZDialog(parent), m_database(database), m_dsn(dsn), m_code(new QLineEdit), m_result(new QPlainTextEdit)
{
    setWindowTitle(QStringLiteral("SQLGetInfo"));
    m_code->setAccessibleName(QStringLiteral("Code"));
    m_result->setAccessibleName(QStringLiteral("Rückgabewert"));
    m_result->setReadOnly(true);
    auto* go = new QPushButton(QStringLiteral("Go!"));
    go->setDefault(true);
    // Without a database the button is disabled, but Enter in the code field still reaches Go,
    // which then returns at once.
    go->setEnabled(database != nullptr);
    connect(go, &QPushButton::clicked, this, &CSQLGetInfoDlg::Go);
    connect(m_code, &QLineEdit::returnPressed, this, &CSQLGetInfoDlg::Go);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Schließen"));
    connect(buttons, &QDialogButtonBox::rejected, this, &CSQLGetInfoDlg::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Code:"), m_code);
    auto* layout = new QVBoxLayout(Body());
    layout->addWidget(new QLabel(
        QStringLiteral("Hier kann der Rückgabewert für SQLGetInfo für einen ODBC-Code (sql.h) ausgelesen werden.")));
    layout->addWidget(new CDataSourceFacts(dsn, database));
    layout->addLayout(form);
    layout->addWidget(go, 0, Qt::AlignRight);
    layout->addWidget(m_result);
    layout->addWidget(buttons);
    resize(460, 360);
}

void CSQLGetInfoDlg::Go()
{
    if (!m_database || !m_database->IsOpen())
        return;
    const CDatabaseHold hold(m_database, this);
    if (!hold) {
        m_result->setPlainText(CZConnections::InUseText(m_dsn));
        return;
    }
    QString text;
    // DriverInfo::InfoCode turns the typed text into a code. Whatever text GetInfo leaves, even an
    // empty one, replaces the previous result.
    DriverInfo::GetInfo(m_database->GetHDBC(), DriverInfo::InfoCode(m_code->text()), text);
    m_result->setPlainText(text);
}
