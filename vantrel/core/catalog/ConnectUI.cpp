#include "catalog/ConnectUI.h"

#include "catalog/Process.h"
#include "odbc/RunControl.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

bool CZHeadlessConnectUI::EditLogin(CZConnectionInfo&)
{
    return false;
}

bool CZHeadlessConnectUI::RunWorker(std::unique_ptr<CProcess> process, const QString&, const QString&, int,
                                    QString& errorText)
{
    errorText.clear();
    if (!process)
        return false;
    const auto cancelled = [this] { return m_cancel && m_cancel->IsCancelled(); };
    if (cancelled()) {
        errorText = CancelledText();
        return false;
    }
    CProcess& worker = *process;
    if (!worker.Start())
        return false;
    QEventLoop loop;
    QObject::connect(worker.Thread(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    // The thread may have finished just before the loop listened, and a cancel comes from another
    // thread: look again now and then.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!worker.IsRunning() || cancelled())
            loop.quit();
    });
    poll.start(50);
    if (worker.IsRunning() && !cancelled())
        loop.exec();
    if (worker.IsRunning() && cancelled()) {
        CProcess::Abandon(std::move(process));
        errorText = CancelledText();
        return false;
    }
    worker.Wait();
    // Reports posted right before the end still arrive before the caller goes on.
    QCoreApplication::processEvents();
    errorText = worker.GetErrorText();
    return true;
}
