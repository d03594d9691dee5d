#pragma once

#include "engine/UserInterface.h"

// The console's answers: questions are answered No, or Yes with --yes.
class CVtlslUserInterface : public CZUserInterface
{
public:
    explicit CVtlslUserInterface(bool yes);
    ~CVtlslUserInterface() override;

    int Question(const QString& text) override;
    int Message(const QString& text, int kind) override;
    void Beep(int kind) override;

private:
    bool m_yes;
};
