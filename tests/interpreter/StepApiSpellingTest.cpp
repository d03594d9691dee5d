// The SQLite driver's StepAPI setting in every spelling a user may give it: what the driver does
// with a WITH … INSERT and what the run says must agree, so that nothing is skipped in silence.
#include "InterpreterHarness.h"

#include "ZDSN.h"
#include "support/OneConnection.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "workbench/SQLiteStepApi.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vtltest::ScriptWindow;

// The rows of table k, read on a connection of its own.
int RowsOf(const QString& database)
{
    OneConnection connections(vtltest::TestEnvironment::sqliteConnectString(database));
    ScriptWindow window(connections, USER_DSN(QStringLiteral("Zaehlen")));
    EXPECT_TRUE(window.RunScript(QStringLiteral("SELECT v FROM k;"), 0)) << window.Messages().join('\n').toStdString();
    return window.AllGrids().empty() ? -1 : window.AllGrids().front()->rows;
}

TEST(StepApiSpelling, TheRunAgreesWithTheDriver)
{
    const char* const spellings[] = {"1", "2", "yes", "YES", "Yes", "y", "Y", "true", "True", "TRUE", "t",
                                     "on", "ON", "0", "no", "false", "off", "n", ""};
    int index = 0;
    for (const char* spelling : spellings) {
        const QString value = QString::fromLatin1(spelling);
        SCOPED_TRACE("StepAPI=" + std::string(spelling));
        const QString database =
            vtltest::TestEnvironment::get().freshSqliteFile(QStringLiteral("stepapi-%1.db").arg(index++));
        const QString connect = vtltest::TestEnvironment::sqliteConnectString(database) + QStringLiteral(";StepAPI=") + value;

        // What the driver itself does: with step mode on, the statement is only prepared.
        ASSERT_EQ(vtltest::execDirect(connect, {QStringLiteral("CREATE TABLE k (v INTEGER)"),
                                                QStringLiteral("WITH t(v) AS (SELECT 7) INSERT INTO k SELECT v FROM t")}),
                  QString());
        const int before = RowsOf(database);
        ASSERT_GE(before, 0);
        EXPECT_EQ(SQLiteStepApi::IsOn(value), before == 0);

        // The run either inserts the row or refuses the statement and fails.
        OneConnection connections(connect);
        ASSERT_TRUE(connections.GetDatabase(CZDSN()));
        ScriptWindow window(connections, USER_DSN(QStringLiteral("Schritt")));
        const bool ok = window.RunScript(QStringLiteral("WITH t(v) AS (SELECT 8) INSERT INTO k SELECT v FROM t;"), 0);
        const QString lines = window.Messages().join('\n');
        if (ok) {
            EXPECT_EQ(RowsOf(database), before + 1) << lines.toStdString();
        } else {
            EXPECT_TRUE(lines.contains(SQLiteStepApi::RefusalText())) << lines.toStdString();
            EXPECT_EQ(RowsOf(database), before) << lines.toStdString();
        }
    }
}

// The setting as a data source holds it, read by vtlsl from the user odbc.ini.
TEST(StepApiSpelling, DataSourceWithStepApiYesFailsTheRun)
{
    const QString database = vtltest::TestEnvironment::get().freshSqliteFile(QStringLiteral("stepapi-dsn.db"));
    ASSERT_EQ(vtltest::execDirect(vtltest::TestEnvironment::sqliteConnectString(database),
                                  {QStringLiteral("CREATE TABLE k (v INTEGER)")}),
              QString());
    {
        QFile ini(vtltest::TestEnvironment::get().userOdbcIni());
        ASSERT_TRUE(ini.open(QIODevice::ReadWrite | QIODevice::Append));
        if (!ini.readAll().contains("[VtlStepYes]"))
            ini.write(QStringLiteral("\n[VtlStepYes]\nDriver=SQLite3\nDatabase=%1\nStepAPI=yes\n").arg(database).toUtf8());
    }
    QProcess process;
    process.start(qEnvironmentVariable("VTL_BIN_DIR") + QStringLiteral("/vtlsl"),
                  {QStringLiteral("--dsn"), QStringLiteral("VtlStepYes"), QStringLiteral("-")});
    ASSERT_TRUE(process.waitForStarted());
    process.write("WITH t(v) AS (SELECT 7) INSERT INTO k SELECT v FROM t;\nMESSAGE danach;\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1) << out.toStdString();
    EXPECT_TRUE(err.contains(SQLiteStepApi::RefusalText())) << err.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Ausführung erfolgreich"))) << out.toStdString();
    EXPECT_EQ(RowsOf(database), 0);
}

}
