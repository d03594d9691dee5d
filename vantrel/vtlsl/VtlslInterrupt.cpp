#include "vtlsl/VtlslInterrupt.h"

#include "odbc/RunControl.h"

#include <csignal>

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

}

void CVtlslInterrupt::BlockInterrupts()
{
    const sigset_t signals = WatchedSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

CVtlslInterrupt::CVtlslInterrupt(CRunControl& control) : m_control(control)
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

void* CVtlslInterrupt::Watch(void* self)
{
    auto* owner = static_cast<CVtlslInterrupt*>(self);
    const sigset_t signals = WatchedSignals();
    bool interrupted = false;
    for (;;) {
        int signal = 0;
        if (sigwait(&signals, &signal) != 0 || signal == QuitSignal)
            return nullptr;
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
        owner->m_control.Stop();
    }
}
