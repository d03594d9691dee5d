// The plug-ins vtlsl takes from the configuration, as a separate process.
#include "support/QtPrinters.h"
#include "support/VtlslProcess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// On a first start the shipped text export is there without any configuration; a plug-in list the
// user emptied keeps it away, and the command then goes to the database like any other statement.
TEST(VtlslPlugins, TheShippedTextExportWorksWithoutConfiguration)
{
    const struct
    {
        const char* name;
        QByteArray config;  // empty: no file
        int exitCode;
    } cases[] = {
        {"first start", QByteArray(), 0},
        {"list emptied by the user",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vtl.config>\n<plugins/>\n</vtl.config>\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        if (!c.config.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("vtl.config")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.config);
        }
        const QString target = dir.filePath(QStringLiteral("export.txt"));
        QProcess process;
        process.start(vtltest::VtlslPath(),
                      {QStringLiteral("--config-dir"), dir.path(), QStringLiteral("-c"),
                       QStringLiteral("TEXTEXPORT FILENAME \"%1\";\nTEXTEXPORT ON;").arg(target)});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), c.exitCode) << out.toStdString();
        EXPECT_EQ(out.contains(QStringLiteral("Es besteht keine Verbindung")), c.exitCode != 0) << out.toStdString();
        EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("vtl.config"))), !c.config.isEmpty())
            << "vtlsl never writes the configuration";
    }
}

}
