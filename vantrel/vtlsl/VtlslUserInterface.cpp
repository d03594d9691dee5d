#include "vtlsl/VtlslUserInterface.h"

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t g_interrupt = 0;

extern "C" void OnInterrupt(int)
{
    if (g_interrupt) {
        std::signal(SIGINT, SIG_DFL);
        std::raise(SIGINT);
        return;
    }
    g_interrupt = 1;
}

}

CVtlslUserInterface::CVtlslUserInterface(bool yes) : m_yes(yes)
{
}

CVtlslUserInterface::~CVtlslUserInterface() = default;

void CVtlslUserInterface::InstallInterruptHandler()
{
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

int CVtlslUserInterface::Question(const QString& text)
{
    const bool yes = m_yes || m_interrupted;
    m_interrupted = false;
    std::fprintf(stderr, "%s %s\n", qPrintable(text), yes ? "Ja" : "Nein");
    return yes ? AnswerYes : AnswerNo;
}

int CVtlslUserInterface::Message(const QString& text, int)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return AnswerOk;
}

void CVtlslUserInterface::Beep(int)
{
}

bool CVtlslUserInterface::EscapePressed()
{
    if (!g_interrupt)
        return false;
    g_interrupt = 0;
    m_interrupted = true;
    return true;
}
