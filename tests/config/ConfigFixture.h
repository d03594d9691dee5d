/*
 * Gives each config test a temporary folder that is deleted with the fixture, plus helpers that
 * read or write whole files in it. SetUp points the report receiver at m_console and TearDown
 * unsets it, so each test sees only its own reports.
 */
#pragma once

#include "support/QtPrinters.h"
#include "support/ReportCollector.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vtltest {

// A folder of the test's own for configuration files, and a probe for the reports to the console.
class ConfigFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetMainReportReceiver(&m_console);
    }
    void TearDown() override { SetMainReportReceiver(nullptr); }

    QString path(const QString& name = QStringLiteral("vtl.config")) const { return m_dir.filePath(name); }

    static QByteArray read(const QString& file)
    {
        QFile f(file);
        // A missing or unreadable file reads as an empty byte array, not as an error.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& file, const QByteArray& data)
    {
        QFile f(file);
        // A failing ASSERT here returns only from this helper; the test that called it goes on
        // running.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(data), data.size());
    }

    QTemporaryDir m_dir;
    ReportCollector m_console;
};

}
