#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <thread>

// A worker thread that its owner can pause, continue and stop. The worker calls Wait() between
// its steps.
class CZThread
{
public:
    enum WaitResult : int { Continue = 1, Stop = 2 };

    CZThread() = default;
    ~CZThread();
    CZThread(const CZThread&) = delete;
    CZThread& operator=(const CZThread&) = delete;

    // Null when the thread cannot be started.
    static std::unique_ptr<CZThread> BeginThread(std::function<void(CZThread&, void*)> function, void* parameter);

    // Blocks while paused; Stop once stop is set (also when continue is set too).
    int Wait();
    void SetStop();
    void Pause();
    void Resume();
    // Sets stop and waits until the thread has ended.
    void Shutdown();
    bool IsRunning() const;

private:
    mutable QMutex m_mutex;
    QWaitCondition m_changed;
    bool m_stop = false;
    bool m_continue = true;
    bool m_running = false;
    std::thread m_thread;
};
