#pragma once

#include <QString>

#include <memory>

class CProcess;
class CRunControl;
class CZConnectionInfo;

// What the connection registry needs from a user interface, so that the registry itself has no
// widgets. The desktop answers with the login dialog and the progress dialog; headless programs
// and tests run the worker and wait.
class CZConnectUI
{
public:
    virtual ~CZConnectUI() = default;

    // Lets the user edit the entry in the login dialog. False when the user cancelled (or there is
    // nobody to ask).
    virtual bool EditLogin(CZConnectionInfo& entry) = 0;

    // Runs the worker to its end while the user waits ("Bitte warten ...") and answers its error
    // text (empty: success). Reports the worker sends meanwhile must reach their receivers on this
    // thread, so events are processed. The worker has finished and is gone when this returns.
    // False when the wait ended without the worker's result.
    virtual bool RunWorker(std::unique_ptr<CProcess> worker, const QString& header, const QString& message,
                           int timeoutSeconds, QString& errorText) = 0;

    // What a connect the user gave up on reports.
    static QString CancelledText() { return QStringLiteral("Der Verbindungsaufbau wurde vom Benutzer abgebrochen."); }
};

// Without a display: no login dialog, the worker runs while this thread handles events. A cancel
// of the given control gives the worker up at once: a driver that waits for a silent server does
// not hear it, so its thread is left to end on its own.
class CZHeadlessConnectUI : public CZConnectUI
{
public:
    void SetCancelSource(const CRunControl* control) { m_cancel = control; }

    bool EditLogin(CZConnectionInfo& entry) override;
    bool RunWorker(std::unique_ptr<CProcess> worker, const QString& header, const QString& message,
                   int timeoutSeconds, QString& errorText) override;

private:
    const CRunControl* m_cancel = nullptr;
};
