// The demo data source that ./run.sh prepares: created when missing, never changed when present.
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString RunSetup(const QTemporaryDir& home, const QString& ini, int* status)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("ODBCINI"), ini);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("bash"), {qEnvironmentVariable("VTL_SOURCE_DIR") + QStringLiteral("/scripts/demo-setup.sh")});
    process.waitForFinished(120000);
    *status = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(DemoSetup, CreatesTheDemoOnceAndRunsIt)
{
    QTemporaryDir home;
    const QString ini = home.filePath(QStringLiteral("odbc.ini"));
    int status = -1;
    const QString script = RunSetup(home, ini, &status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(script.endsWith(QStringLiteral("/demo.vtlql")));
    const QByteArray first = Read(ini);
    EXPECT_TRUE(first.contains("[VantrelDemo]"));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("data/Vantrel/vantrel-demo.db"))));

    RunSetup(home, ini, &status);
    EXPECT_EQ(Read(ini), first);  // nothing added twice

    // The demo script runs through vtlsl on that data source.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ODBCINI"), ini);
    QProcess vtlsl;
    vtlsl.setProcessEnvironment(environment);
    vtlsl.start(qEnvironmentVariable("VTL_BIN_DIR") + QStringLiteral("/vtlsl"),
                {QStringLiteral("--dsn"), QStringLiteral("VantrelDemo"), script});
    ASSERT_TRUE(vtlsl.waitForFinished(60000));
    const QString out = QString::fromUtf8(vtlsl.readAllStandardOutput());
    EXPECT_EQ(vtlsl.exitCode(), 0) << vtlsl.readAllStandardError().toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Springe zu Zeile")));
    EXPECT_TRUE(out.contains(QStringLiteral("EXIT: Das Skript wird beendet.")));
    EXPECT_FALSE(out.contains(QStringLiteral("Diese Abfrage wird übersprungen.")));
}

TEST(DemoSetup, LeavesAnExistingDataSourceAlone)
{
    QTemporaryDir home;
    const QString ini = home.filePath(QStringLiteral("odbc.ini"));
    const QByteArray mine = "[VantrelDemo]\nDriver=SQLite3\nDatabase=/srv/meine.db\n";
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(mine);
    file.close();
    int status = -1;
    RunSetup(home, ini, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Read(ini), mine);
}

}
