/*
 * Supplies the built-in service, which answers at once and shows nothing, plus a process-wide
 * pointer to an installed service that Current prefers whenever it is set.
 */
#include "engine/UserInterface.h"

#include <atomic>

namespace {
std::atomic<CZUserInterface*> g_current{nullptr};
}

CZUserInterface::~CZUserInterface()
{
    CZUserInterface* self = this;
    // Unregisters only if this object is still the installed one, so Current stops returning a
    // destroyed service while a later installation stays in place.
    g_current.compare_exchange_strong(self, nullptr);
}

int CZUserInterface::Question(const QString&)
{
    return AnswerNo;
}

int CZUserInterface::QuestionYesNoCancel(const QString&)
{
    return AnswerCancel;
}

int CZUserInterface::Message(const QString&, int)
{
    return AnswerOk;
}

void CZUserInterface::Beep(int)
{
}

bool CZUserInterface::EscapePressed()
{
    return false;
}

void CZUserInterface::ForgetEscape() {}

int CZUserInterface::PropertySheet(const QString&, const QList<CZPropertyPage*>&, QWidget*, int&)
{
    return AnswerCancel;
}

CZUserInterface& CZUserInterface::Current()
{
    static CZUserInterface builtIn;
    CZUserInterface* current = g_current.load();
    return current ? *current : builtIn;
}

void CZUserInterface::SetCurrent(CZUserInterface* service)
{
    g_current.store(service);
}
