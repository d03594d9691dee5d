// The data source editor and administrator dialogs as the user drives them: what OK writes, that
// a refusal keeps the dialog and the file as they were, and the administrator's lists and buttons.
#include "shell/DSNManager.h"
#include "shell/DataSourceAdminDlg.h"
#include "shell/DataSourceDlg.h"
#include "support/TestEnvironment.h"
#include "support/FakeUserInterface.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using vtltest::TestEnvironment;

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DataSourceDlgTest : public ::testing::Test
{
protected:
    void SetUp() override { CZUserInterface::SetCurrent(&ui); }
    void TearDown() override
    {
        CZUserInterface::SetCurrent(nullptr);
        DataSourceWriter::Remove(CZDSN(QStringLiteral("VtlFromDialog"), CZDSN::DSN_USER));
        DSNManager().Reload();
    }

    FakeUserInterface ui;
};

TEST_F(DataSourceDlgTest, NewUserDataSourceStartsWithTheDriversKeysAndIsWrittenOnOk)
{
    CDataSourceEntry dataSource;
    dataSource.driver = QString::fromLatin1(vtltest::kSqliteDriver);
    CDataSourceDlg dialog(dataSource, CZDSN(), {QStringLiteral("SQLite3"), QStringLiteral("PostgreSQL Unicode")});
    // Another driver brings its own keys.
    dialog.GetDriverBox()->setCurrentText(QStringLiteral("PostgreSQL Unicode"));
    EXPECT_EQ(dialog.GetEntry().attributes.size(), 4);
    dialog.GetDriverBox()->setCurrentText(QStringLiteral("SQLite3"));
    ASSERT_EQ(dialog.GetTable()->rowCount(), 2);
    EXPECT_EQ(dialog.GetTable()->item(0, 0)->text(), QStringLiteral("Database"));

    const QString database = TestEnvironment::get().freshSqliteFile(QStringLiteral("dialog.db"));
    dialog.GetTable()->item(0, 1)->setText(database);
    const QByteArray before = ReadAll(TestEnvironment::get().userOdbcIni());
    // A name that would open a section of its own is refused; nothing is written, nothing typed is lost.
    dialog.GetNameEdit()->setText(QStringLiteral("Vtl]\n[Evil"));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ui.messages, QStringList{dialog.GetError()});
    EXPECT_EQ(ReadAll(TestEnvironment::get().userOdbcIni()), before);
    EXPECT_EQ(dialog.GetTable()->item(0, 1)->text(), database);

    dialog.GetNameEdit()->setText(QStringLiteral("VtlFromDialog"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << dialog.GetError().toStdString();
    CDataSourceEntry written;
    ASSERT_EQ(DataSourceWriter::Read(CZDSN(QStringLiteral("VtlFromDialog"), CZDSN::DSN_USER), written), QString());
    EXPECT_EQ(written.driver, QStringLiteral("SQLite3"));
    EXPECT_EQ(written.attributes.value(0), (QPair<QString, QString>{QStringLiteral("Database"), database}));
}

TEST_F(DataSourceDlgTest, AdministratorListsDeletesAndTests)
{
    const QString extra = TestEnvironment::get().fileDsnDir() + QStringLiteral("/VtlAdmin.dsn");
    {
        QFile file(extra);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[ODBC]\nDRIVER=SQLite3\n");
    }
    CDataSourceAdminDlg dialog;
    EXPECT_EQ(dialog.GetTabs()->tabText(0), QStringLiteral("Benutzer-DSN"));
    const auto names = [&](int type) {
        QStringList texts;
        for (int row = 0; row < dialog.GetList(type)->count(); ++row)
            texts.append(dialog.GetList(type)->item(row)->text());
        return texts;
    };
    EXPECT_TRUE(names(CZDSN::DSN_USER).contains(QString::fromLatin1(vtltest::kSqliteDsn)));
    EXPECT_TRUE(names(CZDSN::DSN_SYSTEM).contains(QString::fromLatin1(vtltest::kSqliteSystemDsn)));
    ASSERT_TRUE(names(CZDSN::DSN_FILE).contains(extra));

    dialog.GetTabs()->setCurrentIndex(CZDSN::DSN_USER);
    dialog.GetList(CZDSN::DSN_USER)->setCurrentRow(int(names(CZDSN::DSN_USER).indexOf(vtltest::kSqliteDsn)));
    EXPECT_TRUE(dialog.TestConnection());
    // The user says No: the data source stays.
    dialog.Delete();
    EXPECT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions.value(0).startsWith(QStringLiteral("Möchten Sie die Benutzer-DSN 'VtlSqlite' (Treiber: SQLite3)")));
    EXPECT_TRUE(names(CZDSN::DSN_USER).contains(QString::fromLatin1(vtltest::kSqliteDsn)));

    // A file data source goes without a question.
    dialog.GetTabs()->setCurrentIndex(CZDSN::DSN_FILE);
    dialog.GetList(CZDSN::DSN_FILE)->setCurrentRow(int(names(CZDSN::DSN_FILE).indexOf(extra)));
    dialog.Delete();
    EXPECT_EQ(ui.questions.size(), 1);
    EXPECT_FALSE(QFile::exists(extra));
    EXPECT_FALSE(names(CZDSN::DSN_FILE).contains(extra));
}

}
