// The data source editor and administrator dialogs as the user drives them: what OK writes, that
// a refusal keeps the dialog and the file as they were, and the administrator's lists and buttons.
#include "catalog/ConnectionService.h"
#include "catalog/DesktopConnectUI.h"
#include "catalog/LoginDlg.h"
#include "catalog/ZConnections.h"
#include "shell/DSNManager.h"
#include "shell/DataSourceAdminDlg.h"
#include "shell/DataSourceDlg.h"
#include "support/TestEnvironment.h"
#include "support/FakeUserInterface.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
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

// Deleting a connected data source in the administrator goes through the program's disconnect
// first: refused there, nothing is deleted and the connection stays.
TEST_F(DataSourceDlgTest, AdministratorDeletesAConnectedDataSourceOnlyOnceItIsDisconnected)
{
    struct Case {
        const char* name;
        int answer;
        bool deleted;
    };
    const Case cases[] = {
        {"the disconnect is refused", CZUserInterface::AnswerNo, false},
        {"the disconnect is confirmed", CZUserInterface::AnswerYes, true},
    };
    for (const Case& c : cases) {
        // A file data source goes without the delete question: the only question is the disconnect's.
        const QString path = TestEnvironment::get().fileDsnDir() + QStringLiteral("/VtlConnected.dsn");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("[ODBC]\nDRIVER=SQLite3\nDatabase=%1\n")
                           .arg(TestEnvironment::get().sqliteDatabase())
                           .toUtf8());
        }
        const CZDSN dsn(path, CZDSN::DSN_FILE);
        QTemporaryDir dir;
        CZConnections registry;
        registry.SetConfigFile(dir.filePath(QStringLiteral("vtl.config")));
        CConnectionService service(registry);
        ASSERT_TRUE(service.Connect(dsn, true)) << c.name;

        CDataSourceAdminDlg dialog;
        dialog.SetConnectionService(&service);
        dialog.GetTabs()->setCurrentIndex(CZDSN::DSN_FILE);
        const QList<QListWidgetItem*> found = dialog.GetList(CZDSN::DSN_FILE)->findItems(path, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << c.name;
        dialog.GetList(CZDSN::DSN_FILE)->setCurrentItem(found.first());
        ui.questions.clear();
        ui.messages.clear();
        ui.answer = c.answer;
        dialog.Delete();
        EXPECT_EQ(ui.questions, QStringList{CConnectionService::DisconnectQuestion(path)}) << c.name;
        EXPECT_EQ(registry.IsConnected(dsn), !c.deleted) << c.name;
        EXPECT_EQ(QFile::exists(path), !c.deleted) << c.name;
        EXPECT_EQ(ui.messages, c.deleted ? QStringList() : QStringList{CDataSourceAdminDlg::StillConnectedText(dsn)})
            << c.name;
        QFile::remove(path);
    }
}

// "Verbindung testen" in the administrator on a server that wants a password: the program's login
// dialog comes up with the user the data source names, the typed password connects off this
// thread behind "Bitte warten ...", and the user hears of the success.
TEST_F(DataSourceDlgTest, AdministratorTestAsksForThePasswordTheServerWants)
{
    VTL_REQUIRE_POSTGRES();
    const auto& env = TestEnvironment::get();
    const QString file = env.fileDsnDir() + QStringLiteral("/VtlPgLogin.dsn");
    {
        QFile dsnFile(file);
        ASSERT_TRUE(dsnFile.open(QIODevice::WriteOnly));
        dsnFile.write(QStringLiteral("[ODBC]\nDRIVER=PostgreSQL Unicode\nServername=%1\nPort=%2\nDatabase=%3\nUID=%4\n")
                          .arg(env.pgHost())
                          .arg(env.pgPort())
                          .arg(env.pgDatabase(), env.pgUser())
                          .toUtf8());
    }
    QTemporaryDir dir;
    CZConnections registry;
    registry.SetConfigFile(dir.filePath(QStringLiteral("vtl.config")));
    CZDesktopConnectUI connectUI(nullptr);
    registry.SetConnectUI(&connectUI);
    CConnectionService service(registry);

    CDataSourceAdminDlg dialog;
    dialog.SetConnectionService(&service);
    dialog.GetTabs()->setCurrentIndex(CZDSN::DSN_FILE);
    QListWidget* files = dialog.GetList(CZDSN::DSN_FILE);
    const QList<QListWidgetItem*> found = files->findItems(QStringLiteral("VtlPgLogin"), Qt::MatchContains);
    ASSERT_EQ(found.size(), 1);
    files->setCurrentItem(found.first());

    QString offeredUser;
    bool loginShown = false;
    // The first try (without a password) runs behind the wait dialog; the login comes after it.
    QTimer poll;
    poll.setInterval(20);
    QString typed;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* login = qobject_cast<CLoginDlg*>(QApplication::activeModalWidget());
        if (!login)
            return;
        poll.stop();
        loginShown = true;
        offeredUser = login->UserEdit()->text();
        QTest::keyClicks(login->PasswordEdit(), typed);
        QTest::keyClick(login->PasswordEdit(), Qt::Key_Return);
    });
    const auto answer = [&](const QString& password) {
        typed = password;
        poll.start();
    };
    answer(env.pgPassword());
    EXPECT_TRUE(dialog.TestConnection()) << ui.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(loginShown);
    EXPECT_EQ(offeredUser, env.pgUser());
    EXPECT_EQ(ui.messages.value(0), QStringLiteral("Die Verbindung zu '%1' wurde erfolgreich hergestellt.").arg(file));
    EXPECT_EQ(registry.GetCount(), 0) << "a test keeps no connection";

    // A wrong password is the driver's refusal, told as an error without the password.
    ui.messages.clear();
    loginShown = false;
    answer(QStringLiteral("falsch"));
    EXPECT_FALSE(dialog.TestConnection());
    EXPECT_TRUE(loginShown);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.value(0).startsWith(QStringLiteral("Die Verbindung zu '%1' konnte nicht hergestellt werden: ").arg(file)))
        << ui.messages.value(0).toStdString();
    EXPECT_FALSE(ui.messages.value(0).contains(env.pgPassword()));
    poll.stop();
    QFile::remove(file);
}

}
