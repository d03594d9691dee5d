#pragma once

#include <pthread.h>

class CRunControl;

// Ctrl+C (SIGINT) stops the whole run: the running statement is cancelled in the driver or the
// running read ends, and no further statement runs. A second Ctrl+C ends the program at once.
// Cancelling calls into the driver, which a signal handler may not do, so a thread of its own
// waits for the signal; every other thread has it blocked.
class CVtlslInterrupt
{
public:
    // Blocks SIGINT in the calling thread and in every thread it starts later; call it first.
    static void BlockInterrupts();

    explicit CVtlslInterrupt(CRunControl& control);
    ~CVtlslInterrupt();
    CVtlslInterrupt(const CVtlslInterrupt&) = delete;
    CVtlslInterrupt& operator=(const CVtlslInterrupt&) = delete;

private:
    static void* Watch(void* self);

    CRunControl& m_control;
    pthread_t m_thread{};
    bool m_started = false;
};
