#pragma once

#include "ZDataSources.h"
#include "catalog/ConnectUI.h"
#include "odbc/Database.h"

#include <QPointer>
#include <QWidget>

// The desktop's dialogs of a connect, all owned by the main window: the login dialog "Anmeldung",
// the progress dialog "Bitte warten ...", the connect prompt that stands in for the driver
// manager's (asked on the connect worker, shown on the user-interface thread) and the data
// source chooser of the login dialog's "...".
class CZDesktopConnectUI : public CZConnectUI, public CDatabase::DriverPrompt, public KELV::ODBC::CZDSNChooser
{
public:
    explicit CZDesktopConnectUI(QWidget* mainWindow) : m_mainWindow(mainWindow) {}

    bool EditLogin(CZConnectionInfo& entry) override;
    bool RunWorker(std::unique_ptr<CProcess> worker, const QString& header, const QString& message,
                   int timeoutSeconds, QString& errorText) override;
    bool Complete(const QString& connectString, QString& completed) override;
    bool ChooseDataSource(QObject* owner, const QString& connectString, QString& chosen) override;

private:
    // The dialogs outlive the main window at the program's end: they then have no parent.
    QPointer<QWidget> m_mainWindow;
};
