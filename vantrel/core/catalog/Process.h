#pragma once

#include <QString>

#include <memory>

class QThread;

// Work that runs on a thread of its own while the user-interface thread waits for it (in a
// progress dialog). The thread's own finished signal tells the waiter; the object outlives its
// thread, so the waiter can read the result afterwards.
class CProcess
{
public:
    CProcess();
    virtual ~CProcess();
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    // Starts Run() on a new thread; false when it is already running.
    bool Start();
    bool IsRunning() const;
    void Wait();
    // The waiter gives up on a running process (a connect that does not answer): its thread goes
    // on, and the process is deleted once it ends, on a thread of its own. Whatever the process
    // works on must belong to it then.
    static void Abandon(std::unique_ptr<CProcess> process);
    QThread* Thread() const { return m_thread.get(); }

    const QString& GetErrorText() const { return m_errorText; }
    int GetReturnCode() const { return m_returnCode; }

protected:
    // Runs on the worker thread. The base only waits three seconds, as a stand-in for real work.
    virtual void Run();
    void SetResult(const QString& errorText, int returnCode);

private:
    std::unique_ptr<QThread> m_thread;
    QString m_errorText;
    int m_returnCode = 0;
};
