/*
 * Implements the connect interface with modal dialogs parented to the main window. The login
 * dialog's entry replaces the caller's only when the dialog was accepted.
 */
#include "catalog/DesktopConnectUI.h"

#include "catalog/LoginDlg.h"
#include "catalog/Process.h"
#include "catalog/ProcessDlg.h"

bool CZDesktopConnectUI::EditLogin(CZConnectionInfo& entry)
{
    CLoginDlg dialog(entry, m_mainWindow);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    entry = std::move(dialog.Entry());
    return true;
}

bool CZDesktopConnectUI::RunWorker(std::unique_ptr<CProcess> worker, const QString& header, const QString& message,
                                   int timeoutSeconds, QString& errorText)
{
    errorText.clear();
    CProcessDlg dialog(std::move(worker), m_mainWindow, timeoutSeconds);
    dialog.SetHeaderText(header);
    dialog.SetMessageText(message);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The error text is read even when the dialog was not accepted, so a rejected dialog still
    // passes on whatever text it holds.
    errorText = dialog.GetErrorText();
    return ok;
}
