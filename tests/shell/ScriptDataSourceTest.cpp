// A script reopens on the data source it was saved with, kept in the settings store (never in the
// script text), as long as that data source is still there.
#include "ShellFixture.h"

#include "shell/MainFrame.h"
#include "shell/ScriptDataSources.h"
#include "shell/ScriptDocument.h"
#include "shell/SettingsStore.h"
#include "support/TestEnvironment.h"
#include "workbench/SQLChildFrame.h"
#include "workbench/SQLDoc.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class ScriptDataSourceTest : public ShellTest
{
};

// Each script is remembered with its data source. Then one file data source is deleted, and every
// script is recalled. Named user and system sources come back when they exist, and "GibtEsNicht"
// comes back as an empty CZDSN. File sources come back only while their file is present. An empty
// source stays empty.
TEST_F(ScriptDataSourceTest, RecallsOnlyWhatStillExists)
{
    CSettingsStore store;
    store.Open(settingsFile);
    CScriptDataSources memory(store);
    const QString own = dir.filePath(QStringLiteral("eigene.dsn"));
    const QString gone = dir.filePath(QStringLiteral("weg.dsn"));
    // Both files are written as small ODBC file data sources, so each exists when it is
    // remembered.
    for (const QString& file : {own, gone}) {
        QFile dsnFile(file);
        ASSERT_TRUE(dsnFile.open(QIODevice::WriteOnly));
        dsnFile.write("[ODBC]\nDRIVER=SQLite3\n");
    }
    const struct {
        const char* script;
        CZDSN saved;
        CZDSN recalled;
    } cases[] = {
        {"/a/user.sql", CZDSN(QString::fromLatin1(vtltest::kSqliteDsn), CZDSN::DSN_USER),
         CZDSN(QString::fromLatin1(vtltest::kSqliteDsn), CZDSN::DSN_USER)},
        {"/a/b/system.vtlql", CZDSN(QString::fromLatin1(vtltest::kSqliteSystemDsn), CZDSN::DSN_SYSTEM),
         CZDSN(QString::fromLatin1(vtltest::kSqliteSystemDsn), CZDSN::DSN_SYSTEM)},
        {"/a/unknown.sql", CZDSN(QStringLiteral("GibtEsNicht"), CZDSN::DSN_USER), CZDSN()},
        {"/a/own.sql", CZDSN(own, CZDSN::DSN_MYFILE), CZDSN(own, CZDSN::DSN_MYFILE)},
        {"/a/gone.sql", CZDSN(gone, CZDSN::DSN_MYFILE), CZDSN()},
        {"/a/none.sql", CZDSN(), CZDSN()},
    };
    for (const auto& c : cases)
        memory.Remember(QString::fromLatin1(c.script), c.saved);
    // The file is removed only after Remember, so Recall meets a source that was there when the
    // script was saved.
    QFile::remove(gone);
    for (const auto& c : cases)
        EXPECT_EQ(memory.Recall(QString::fromLatin1(c.script)).GetAsString(), c.recalled.GetAsString()) << c.script;
    // Forgetting: a script saved without a data source keeps no entry.
    memory.Remember(QStringLiteral("/a/user.sql"), CZDSN());
    EXPECT_FALSE(memory.Recall(QStringLiteral("/a/user.sql")).IsValid());
    EXPECT_FALSE(store.Contains(CScriptDataSources::Section(), CScriptDataSources::KeyOf(QStringLiteral("/a/user.sql"))));
}

// The script is saved under the system source and reopened while a different source is active. It
// must come back on the one it was saved with.
TEST_F(ScriptDataSourceTest, AReopenedScriptComesBackOnItsDataSource)
{
    const CZDSN saved(QString::fromLatin1(vtltest::kSqliteSystemDsn), CZDSN::DSN_SYSTEM);
    const CZDSN other(QString::fromLatin1(vtltest::kSqliteDsn), CZDSN::DSN_USER);
    const QString script = dir.filePath(QStringLiteral("bericht.sql"));
    TestApp app({QStringLiteral("-cd"), configDir}, settingsFile);
    ASSERT_TRUE(app.InitInstance());
    {
        auto* document = static_cast<CScriptDocument*>(app.NewQuery(saved, QStringLiteral("SELECT 1;"), false));
        ASSERT_NE(document, nullptr);
        CSQLDoc* sql = document->GetWindow()->GetDocument();
        ASSERT_EQ(sql->GetDSN().GetAsString(), saved.GetAsString());
        // Saving under this path is what records the script's data source in the store.
        sql->SetPathName(script);
        ASSERT_TRUE(sql->DoFileSave());
        document->GetWindow()->close();
    }
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("SELECT 1;")) << "the script text holds no data source";
    file.close();

    // A different active source makes a remembered DSN and a default one give different results.
    app.SetActiveDSN(other);
    auto* reopened = static_cast<CScriptDocument*>(app.OpenDocumentFile(script));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetDSN().GetAsString(), saved.GetAsString());
    app.ExitInstance();
}

}
