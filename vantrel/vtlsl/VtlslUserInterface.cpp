/*
 * Console user interface: each question is printed to standard error with the fixed answer chosen
 * at construction and returns it, messages are printed and return Ok, beeps do nothing.
 */
#include "vtlsl/VtlslUserInterface.h"

#include <cstdio>

CVtlslUserInterface::CVtlslUserInterface(bool yes) : m_yes(yes)
{
}

CVtlslUserInterface::~CVtlslUserInterface() = default;

int CVtlslUserInterface::Question(const QString& text)
{
    std::fprintf(stderr, "%s %s\n", qPrintable(text), m_yes ? "Ja" : "Nein");
    return m_yes ? AnswerYes : AnswerNo;
}

int CVtlslUserInterface::Message(const QString& text, int)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return AnswerOk;
}

void CVtlslUserInterface::Beep(int)
{
}
