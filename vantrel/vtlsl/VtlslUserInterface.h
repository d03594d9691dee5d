#pragma once

#include "engine/UserInterface.h"

// The console's answers: questions are answered No, or Yes with --yes. Ctrl+C stands for Escape:
// it cancels a running query (the cancel question that follows is answered Yes); a second Ctrl+C
// before the program has noticed the first ends it at once.
class CVtlslUserInterface : public CZUserInterface
{
public:
    explicit CVtlslUserInterface(bool yes);
    ~CVtlslUserInterface() override;

    int Question(const QString& text) override;
    int Message(const QString& text, int kind) override;
    void Beep(int kind) override;
    bool EscapePressed() override;

    // Installs the Ctrl+C handler (process-wide).
    static void InstallInterruptHandler();

private:
    bool m_yes;
    bool m_interrupted = false;
};
