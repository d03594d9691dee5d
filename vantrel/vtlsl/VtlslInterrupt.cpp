#include "vtlsl/VtlslInterrupt.h"

#include "odbc/RunControl.h"

#include <csignal>
#include <unistd.h>

namespace {

// The watcher is told to end with a signal of its own, so that it waits for one thing only.
constexpr int QuitSignal = SIGUSR2;

sigset_t WatchedSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, QuitSignal);
    return signals;
}

// Outside a run there is nothing to wind down: reading the script or the configuration, loading
// plug-ins, or tearing down after the run.
[[noreturn]] void EndNow()
{
    static const char text[] = "vtlsl: Abgebrochen.\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, sizeof text - 1);
    ::_exit(1);
}

}

void CVtlslInterrupt::BlockInterrupts()
{
    const sigset_t signals = WatchedSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

CVtlslInterrupt::CVtlslInterrupt()
{
    m_started = pthread_create(&m_thread, nullptr, &CVtlslInterrupt::Watch, this) == 0;
}

CVtlslInterrupt::~CVtlslInterrupt()
{
    if (!m_started)
        return;
    pthread_kill(m_thread, QuitSignal);
    pthread_join(m_thread, nullptr);
}

CVtlslInterrupt::Run::Run(CVtlslInterrupt& interrupt, CRunControl& control) : m_interrupt(interrupt)
{
    const std::lock_guard<std::mutex> lock(m_interrupt.m_mutex);
    m_interrupt.m_control = &control;
}

CVtlslInterrupt::Run::~Run()
{
    const std::lock_guard<std::mutex> lock(m_interrupt.m_mutex);
    m_interrupt.m_control = nullptr;
}

void* CVtlslInterrupt::Watch(void* self)
{
    auto* owner = static_cast<CVtlslInterrupt*>(self);
    const sigset_t signals = WatchedSignals();
    bool interrupted = false;
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0 || signal == QuitSignal)
            return nullptr;
        const std::lock_guard<std::mutex> lock(owner->m_mutex);
        if (!owner->m_control)
            EndNow();
        if (interrupted) {
            // The second Ctrl+C: the program ends now, as the default action ends it.
            std::signal(SIGINT, SIG_DFL);
            sigset_t interrupt;
            sigemptyset(&interrupt);
            sigaddset(&interrupt, SIGINT);
            pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
            raise(SIGINT);
            return nullptr;
        }
        interrupted = true;
        owner->m_control->Stop();
    }
}
