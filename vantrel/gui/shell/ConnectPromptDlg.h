#pragma once

#include "ui/Dialog.h"

class CAttributeTable;
class CConnectPrompt;
class QLineEdit;

// "Verbindung herstellen": stands in for the driver manager's connect dialog. Shows the data
// source's attributes as editable rows, user and password; OK writes them back into the prompt.
class CConnectPromptDlg : public CZDialog
{
    Q_OBJECT
public:
    CConnectPromptDlg(CConnectPrompt& prompt, QWidget* parent = nullptr);

    CAttributeTable* GetTable() const { return m_table; }
    QLineEdit* GetUserEdit() const { return m_user; }
    QLineEdit* GetPasswordEdit() const { return m_password; }

    void accept() override;

    static QString Title() { return QStringLiteral("Verbindung herstellen"); }

private:
    CConnectPrompt& m_prompt;
    CAttributeTable* m_table;
    QLineEdit* m_user;
    QLineEdit* m_password;
};
