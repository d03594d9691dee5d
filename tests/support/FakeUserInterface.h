/*
 * Stands in for the program's user interface in tests: it passes itself to SetCurrent while alive,
 * returns the preset answer to every question, confirms every message and records what was asked,
 * shown and beeped.
 */
#pragma once

#include "engine/UserInterface.h"

#include <QStringList>

// Answers questions as told and remembers what was asked.
class FakeUserInterface : public CZUserInterface
{
public:
    FakeUserInterface() { SetCurrent(this); }
    ~FakeUserInterface() override { SetCurrent(nullptr); }

    int Question(const QString& text) override
    {
        questions.append(text);
        return answer;
    }
    int Message(const QString& text, int) override
    {
        messages.append(text);
        return AnswerOk;
    }
    void Beep(int kind) override { beeps.append(kind); }

    int answer = AnswerNo;
    QStringList questions;
    QStringList messages;
    QList<int> beeps;
};
