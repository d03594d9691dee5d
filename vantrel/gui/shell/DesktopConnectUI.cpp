/*
 * Provides the desktop's connect dialogs, each parented to the main window while it exists:
 * editing a login, running a connect worker behind a progress dialog, completing a connect string
 * with a prompt, and choosing a data source. Complete may be called from the connect worker; it
 * shows its dialog on the thread of the main window, or of the application once the window is
 * gone.
 */
#include "shell/DesktopConnectUI.h"

#include "catalog/ConnectPrompt.h"
#include "catalog/LoginDlg.h"
#include "catalog/Process.h"
#include "catalog/ProcessDlg.h"
#include "engine/CrossThread.h"
#include "shell/ConnectPromptDlg.h"
#include "shell/DataSourceChooserDlg.h"

#include <QApplication>

bool CZDesktopConnectUI::EditLogin(CZConnectionInfo& entry)
{
    CLoginDlg dialog(entry, m_mainWindow);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The entry is changed only on OK; a cancel leaves the caller's entry untouched.
    entry = std::move(dialog.Entry());
    return true;
}

bool CZDesktopConnectUI::RunWorker(std::unique_ptr<CProcess> worker, const QString& header, const QString& message,
                                   int timeoutSeconds, QString& errorText)
{
    errorText.clear();
    CProcessDlg dialog(std::move(worker), m_mainWindow, timeoutSeconds);
    // A server that accepts and never answers would hold the user until the login timeout, or for
    // ever without one; the connect works on a database object of its own, so it can be left.
    dialog.AllowGivingUp(CancelledText());
    dialog.SetHeaderText(header);
    dialog.SetMessageText(message);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The error text is taken from the dialog even on success, so the caller gets whatever the
    // dialog reports.
    errorText = dialog.GetErrorText();
    return ok;
}

bool CZDesktopConnectUI::Complete(const QString& connectString, QString& completed)
{
    // Once the main window is gone, the application object chooses the thread the dialog runs on.
    const QObject* context = m_mainWindow ? static_cast<const QObject*>(m_mainWindow) : qApp;
    return CallOnThreadOf(context, [&] {
        CConnectPrompt prompt(connectString);
        CConnectPromptDlg dialog(prompt, m_mainWindow);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // The prompt's built connect string is written to `completed` only on OK.
        completed = prompt.Build();
        return true;
    });
}

bool CZDesktopConnectUI::ChooseDataSource(QObject* owner, const QString& connectString, QString& chosen)
{
    auto* parent = qobject_cast<QWidget*>(owner);
    // A widget owner parents the chooser; any other owner falls back to the main window.
    CDataSourceChooserDlg dialog(parent ? parent : m_mainWindow.data());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The caller's connect string passes its non-data-source attributes, such as a typed login, on
    // to the chosen data source.
    chosen = CDataSourceChooserDlg::ConnectStringOf(dialog.GetChosen(), connectString);
    return true;
}
