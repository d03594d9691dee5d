/*
 * Builds the connect dialog from a CConnectPrompt held by reference. The attributes go into a
 * CAttributeTable, user and password into line edits, and the source is labelled by the kind of
 * its key. Nothing is written back until accept copies the table, user and password into the
 * prompt; cancelling leaves the prompt untouched.
 */
#include "shell/ConnectPromptDlg.h"

#include "catalog/ConnectPrompt.h"
#include "odbc/ConnectString.h"
#include "shell/AttributeTable.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CConnectPromptDlg::CConnectPromptDlg(CConnectPrompt& prompt, QWidget* parent)
    : CZDialog(parent), m_prompt(prompt), m_table(new CAttributeTable(QStringLiteral("Schlüssel und Werte der Verbindung"))),
      m_user(new QLineEdit(prompt.m_user)), m_password(new QLineEdit(prompt.m_password))
{
    setWindowTitle(Title());
    m_table->SetAttributes(prompt.m_attributes);
    m_user->setAccessibleName(QStringLiteral("Benutzer"));
    m_password->setAccessibleName(QStringLiteral("Passwort"));
    m_password->setEchoMode(QLineEdit::Password);

    // The key FILEDSN shows "Datei-DSN" and DRIVER shows "Treiber"; any other key shows
    // "Datenquelle (DSN)".
    const QString& key = prompt.GetSourceKey();
    const QString kind = key == QLatin1String("FILEDSN") ? QStringLiteral("Datei-DSN")
        : key == QLatin1String("DRIVER")                 ? QStringLiteral("Treiber")
                                                         : QStringLiteral("Datenquelle (DSN)");
    auto* source = new QLabel(QStringLiteral("%1: %2").arg(kind, prompt.GetSource()));
    source->setAccessibleName(QStringLiteral("Datenquelle"));
    // The label is selectable, so the source text can be marked and copied.
    source->setTextInteractionFlags(Qt::TextSelectableByMouse);

    QHBoxLayout* rowButtons = m_table->CreateRowButtons();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CConnectPromptDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CConnectPromptDlg::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Benutzer (UID):"), m_user);
    form->addRow(QStringLiteral("&Passwort (PWD):"), m_password);
    auto* layout = new QVBoxLayout(Body());
    layout->addWidget(source);
    // The error label appears only when the prompt carries a non-empty error text.
    if (!prompt.GetError().isEmpty()) {
        auto* error = new QLabel(prompt.GetError());
        error->setWordWrap(true);
        layout->addWidget(error);
    }
    layout->addWidget(m_table);
    layout->addLayout(rowButtons);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(480, 380);
}

void CConnectPromptDlg::accept()
{
    // Rows left empty in both cells are dropped by Attributes.
    m_prompt.m_attributes = m_table->Attributes();
    m_prompt.m_user = m_user->text();
    // ClearSecret is applied to the prompt's old password before the new text replaces it.
    ClearSecret(m_prompt.m_password);
    m_prompt.m_password = m_password->text();
    // Emptying the edit after copying leaves the password only in the prompt.
    m_password->clear();
    CZDialog::accept();
}
