#pragma once

#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QString>

namespace vtltest {

// The demo database and its user data source "VantrelDemo" in the test environment, as
// scripts/demo-setup.sh makes them for a user. Empty on success, else what went wrong.
inline QString CreateDemoDataSource(const QString& sourceDir)
{
    const auto& env = TestEnvironment::get();
    const QString database = env.root() + QStringLiteral("/vantrel-demo.db");
    QProcess sqlite;
    sqlite.setStandardInputFile(sourceDir + QStringLiteral("/vantrel/resources/demo/demo-database.sql"));
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), database});
    if (!sqlite.waitForFinished(60000) || sqlite.exitCode() != 0)
        return QStringLiteral("sqlite3: ") + QString::fromUtf8(sqlite.readAllStandardError());
    QFile ini(env.userOdbcIni());
    if (!ini.open(QIODevice::Append | QIODevice::Text))
        return QStringLiteral("cannot write ") + env.userOdbcIni();
    ini.write(QStringLiteral("\n[VantrelDemo]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n"
                             "Database=%1\nStepAPI=1\n").arg(database).toUtf8());
    return QString();
}

}
