/*
 * Runs a function on a std::thread and gives the owner and the worker shared state guarded by a
 * mutex: stop, continue and running flags with one wait condition. The worker blocks in Wait while
 * paused. SetStop and Resume wake it; Pause only clears the flag, so the worker halts at its next
 * Wait. When the function returns, m_running is cleared and waiters are woken.
 */
#include "ui/Thread.h"

#include <system_error>

CZThread::~CZThread()
{
    Shutdown();
}

std::unique_ptr<CZThread> CZThread::BeginThread(std::function<void(CZThread&, void*)> function, void* parameter)
{
    if (!function)
        return nullptr;
    auto thread = std::make_unique<CZThread>();
    CZThread* self = thread.get();
    // The flag is set before the thread starts, so IsRunning is true at once.
    self->m_running = true;
    try {
        self->m_thread = std::thread([self, function = std::move(function), parameter] {
            function(*self, parameter);
            QMutexLocker lock(&self->m_mutex);
            self->m_running = false;
            self->m_changed.wakeAll();
        });
    } catch (const std::system_error&) {
        // std::thread throws system_error when no thread can be started; the object is then
        // destroyed with nothing to join.
        return nullptr;
    }
    return thread;
}

int CZThread::Wait()
{
    QMutexLocker lock(&m_mutex);
    while (!m_stop && !m_continue)
        m_changed.wait(&m_mutex);
    // Stop wins over continue.
    return m_stop ? Stop : Continue;
}

void CZThread::SetStop()
{
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    m_changed.wakeAll();
}

void CZThread::Pause()
{
    QMutexLocker lock(&m_mutex);
    m_continue = false;
}

void CZThread::Resume()
{
    QMutexLocker lock(&m_mutex);
    m_continue = true;
    m_changed.wakeAll();
}

void CZThread::Shutdown()
{
    SetStop();
    // The join is skipped when Shutdown runs on the worker itself, because a thread cannot join
    // itself.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool CZThread::IsRunning() const
{
    QMutexLocker lock(&m_mutex);
    return m_running;
}
