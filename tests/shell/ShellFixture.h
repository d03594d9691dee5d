#pragma once

#include "engine/UserInterface.h"
#include "shell/VantrelApp.h"
#include "support/FakeUserInterface.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The shared fake, and the save question of a closing script: the next of saveAnswers, Cancel when
// none is left. A yes/no question takes the next of answers, `answer` when none is left; `asked`
// holds both kinds in the order they came.
class ShellUserInterface : public FakeUserInterface
{
public:
    int Question(const QString& text) override
    {
        asked.append(text);
        const int given = FakeUserInterface::Question(text);
        return answers.isEmpty() ? given : answers.takeFirst();
    }
    int QuestionYesNoCancel(const QString& text) override
    {
        asked.append(text);
        saveQuestions.append(text);
        return saveAnswers.isEmpty() ? AnswerCancel : saveAnswers.takeFirst();
    }

    QList<int> answers;
    QList<int> saveAnswers;
    QStringList saveQuestions;
    QStringList asked;
};

// The program with its registry and plug-in steps recorded, no splash window, and the user
// interface replaced once the toolkit is up.
class TestApp : public CVantrelApp
{
public:
    using CVantrelApp::CVantrelApp;
    TestApp(const QStringList& arguments, const QString& settingsFile) : CVantrelApp(arguments)
    {
        SetSettingsFile(settingsFile);
        SetShowSplash(false);
    }

    int GetOpenConnectionCount() const override { return openConnections; }
    void GetDataSourceCounts(int& user, int& system, int& file) const override { user = system = file = 0; }

    int openConnections = 0;
    ShellUserInterface ui;

protected:
    void InitToolkit() override
    {
        CVantrelApp::InitToolkit();
        CZUserInterface::SetCurrent(&ui);
    }
    // An error would otherwise open the console's modal details dialog.
    void LoadOptions() override
    {
        CVantrelApp::LoadOptions();
        Options().m_console.m_autoShowMessageBox = false;
    }
};

// A fresh settings file and configuration folder for each test.
class ShellTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settingsFile = dir.path() + QStringLiteral("/settings.ini");
        configDir = dir.path() + QStringLiteral("/config");
        ASSERT_TRUE(QDir().mkpath(configDir));
    }

    QTemporaryDir dir;
    QString settingsFile;
    QString configDir;
};
