#pragma once

#include "catalog/ConnectUI.h"

class QWidget;

// The desktop's answer: the login dialog "Anmeldung" and the progress dialog "Bitte warten ...",
// both owned by the main window.
class CZDesktopConnectUI : public CZConnectUI
{
public:
    explicit CZDesktopConnectUI(QWidget* mainWindow) : m_mainWindow(mainWindow) {}

    bool EditLogin(CZConnectionInfo& entry) override;
    bool RunWorker(std::unique_ptr<CProcess> worker, const QString& header, const QString& message,
                   int timeoutSeconds, QString& errorText) override;

private:
    QWidget* m_mainWindow;
};
