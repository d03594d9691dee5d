#pragma once

#include <QString>

#include <memory>

class CProcess;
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
};

// Without a display: no login dialog, the worker runs while this thread handles events.
class CZHeadlessConnectUI : public CZConnectUI
{
public:
    bool EditLogin(CZConnectionInfo& entry) override;
    bool RunWorker(std::unique_ptr<CProcess> worker, const QString& header, const QString& message,
                   int timeoutSeconds, QString& errorText) override;
};
