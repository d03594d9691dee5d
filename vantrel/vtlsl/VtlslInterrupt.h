#pragma once

#include <mutex>
#include <pthread.h>

class CRunControl;

// Ctrl+C (SIGINT) ends vtlsl at every stage. Before and after the run it ends the program at
// once with status 1; during the run it stops the whole run: the running statement is cancelled
// in the driver or the running read ends, and no further statement runs. A second Ctrl+C during
// the run ends the program at once. Cancelling calls into the driver, which a signal handler may
// not do, so a thread of its own waits for the signal; every other thread has it blocked.
class CVtlslInterrupt
{
public:
    // Blocks SIGINT in the calling thread and in every thread it starts later; call it first.
    static void BlockInterrupts();

    // Starts the watcher; make it right after BlockInterrupts, before anything that may wait.
    CVtlslInterrupt();
    ~CVtlslInterrupt();
    CVtlslInterrupt(const CVtlslInterrupt&) = delete;
    CVtlslInterrupt& operator=(const CVtlslInterrupt&) = delete;

    // While it lives, Ctrl+C stops this run instead of ending the program.
    class Run
    {
    public:
        Run(CVtlslInterrupt& interrupt, CRunControl& control);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        CVtlslInterrupt& m_interrupt;
    };

private:
    static void* Watch(void* self);

    std::mutex m_mutex;
    CRunControl* m_control = nullptr;
    pthread_t m_thread{};
    bool m_started = false;
};
