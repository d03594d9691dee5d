#pragma once

#include "ZDSN.h"
#include "catalog/ConnectionService.h"
#include "catalog/ZConnections.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

// The program's connection rules over a registry of their own that connects without any dialog
// and keeps its configuration in a temporary folder.
struct HeadlessConnections
{
    HeadlessConnections()
    {
        registry.SetConfigFile(dir.filePath(QStringLiteral("vtl.config")));
        CZConnectOptions options;
        options.openDB = 2;
        registry.SetOptions(options);
    }

    QTemporaryDir dir;
    CZConnections registry;
    CConnectionService service{registry};
};

namespace vtltest {
// A file data source "<name>.dsn" in the file-DSN folder on a fresh SQLite database; invalid when
// it cannot be written.
inline CZDSN WriteSqliteFileDsn(const QString& name)
{
    const TestEnvironment& env = TestEnvironment::get();
    const QString path = env.fileDsnDir() + QLatin1Char('/') + name + QStringLiteral(".dsn");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return CZDSN();
    file.write(QStringLiteral("[ODBC]\nDRIVER=SQLite3\nDatabase=%1\n")
                   .arg(env.freshSqliteFile(name + QStringLiteral(".db")))
                   .toUtf8());
    return CZDSN(path, CZDSN::DSN_FILE);
}
}
