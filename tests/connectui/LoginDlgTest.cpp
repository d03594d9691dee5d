// The login dialog "Anmeldung" and the desktop's connect interface, driven offscreen.
#include "ZDataSources.h"
#include "catalog/LoginDlg.h"
#include "catalog/ZConnections.h"
#include "shell/DesktopConnectUI.h"
#include "support/FakeUserInterface.h"
#include "support/ReportCollector.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A system source named Sales with a user, a saved password, the cursor library off and schema s.
// Its catalog stays unset, which the next test checks as an empty field.
CZConnectionInfo StoredEntry()
{
    CZConnectionInfo entry(SYSTEM_DSN(QStringLiteral("Sales")));
    entry.m_user = QStringLiteral("anna");
    entry.m_password = QStringLiteral("alt");
    entry.m_savePassword = true;
    entry.m_cursorLib = false;
    entry.m_schema = QStringLiteral("s");
    return entry;
}

// The user the data source itself names is offered; a user of the entry's own comes first.
TEST(LoginDlg, OffersTheUserTheDataSourceNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each case writes a file source with these extra keys. The third case shows uid winning over
    // Username when both are present, the fourth shows the entry's own user emil winning over the
    // file's bert, and the last has no user key and expects an empty field.
    const struct {
        const char* keys;
        const char* entryUser;
        QString shown;
    } cases[] = {
        {"UID=anna\n", nullptr, QStringLiteral("anna")},
        {"Username=bert\n", nullptr, QStringLiteral("bert")},
        {"uid=carla\nUsername=dora\n", nullptr, QStringLiteral("carla")},
        {"Username=bert\n", "emil", QStringLiteral("emil")},
        {"", nullptr, QString()},
    };
    int n = 0;
    for (const auto& c : cases) {
        // ++n gives each case its own file, quelle1.dsn to quelle5.dsn, so no dialog reads a file
        // written for another case.
        const QString file = dir.filePath(QStringLiteral("quelle%1.dsn").arg(++n));
        QFile dsnFile(file);
        ASSERT_TRUE(dsnFile.open(QIODevice::WriteOnly));
        // The case's keys are appended after the fixed driver and server lines; each non-empty set
        // of keys ends in its own newline.
        dsnFile.write(QByteArray("[ODBC]\nDRIVER=PostgreSQL Unicode\nServername=localhost\n") + c.keys);
        dsnFile.close();
        CZConnectionInfo entry(CZDSN(file, CZDSN::DSN_MYFILE));
        if (c.entryUser)
            entry.m_user = QString::fromLatin1(c.entryUser);
        CLoginDlg dialog(entry, nullptr);
        EXPECT_EQ(dialog.UserEdit()->text(), c.shown) << c.keys;
    }
}

// Checks that every control mirrors the stored entry, then that accept copies the edited controls
// back into Entry.
TEST(LoginDlg, ShowsTheEntryAndOkStoresTheControls)
{
    CLoginDlg dialog(StoredEntry(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Anmeldung"));
    EXPECT_EQ(dialog.DSNEdit()->text(), QStringLiteral("Sales"));
    EXPECT_TRUE(dialog.DSNEdit()->isReadOnly());
    EXPECT_EQ(dialog.UserEdit()->text(), QStringLiteral("anna"));
    EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.PasswordEdit()->text(), QStringLiteral("alt"));
    EXPECT_TRUE(dialog.SavePasswordCheck()->isChecked());
    EXPECT_EQ(dialog.SavePasswordCheck()->text(), QStringLiteral("Passwort merken"));
    EXPECT_FALSE(dialog.CursorLibCheck()->isChecked());
    EXPECT_EQ(dialog.SchemaEdit()->text(), QStringLiteral("s"));
    EXPECT_TRUE(dialog.CatalogEdit()->text().isEmpty());

    dialog.UserEdit()->setText(QStringLiteral("bert"));
    // The semicolon and closing brace carry meaning in connect strings; the entry must still hold
    // them verbatim.
    dialog.PasswordEdit()->setText(QStringLiteral("neu;}"));
    dialog.SavePasswordCheck()->setChecked(false);
    dialog.CursorLibCheck()->setChecked(true);
    dialog.CatalogEdit()->setText(QStringLiteral("c"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const CZConnectionInfo& entry = dialog.Entry();
    EXPECT_EQ(entry.m_dsn, SYSTEM_DSN(QStringLiteral("Sales")));
    EXPECT_EQ(entry.m_user, QStringLiteral("bert"));
    EXPECT_EQ(entry.m_password, QStringLiteral("neu;}"));
    EXPECT_FALSE(entry.m_savePassword);
    EXPECT_TRUE(entry.m_cursorLib);
    EXPECT_EQ(entry.m_catalog, QStringLiteral("c"));
    // After accept the password edit is emptied, while Entry keeps the typed password.
    EXPECT_TRUE(dialog.PasswordEdit()->text().isEmpty());
}

// A bare DSN gives a system source and FILEDSN gives a file source. In the third case the braces
// quote the value and }} stands for one }, so {A;B}}} reads as A;B}, and the DSN key is taken over
// the FILEDSN that follows it. A string with neither key gives an empty CZDSN.
TEST(LoginDlg, DataSourceOfACompletedConnectString)
{
    const struct
    {
        QString connect;
        CZDSN expected;
    } cases[] = {
        {QStringLiteral("DSN=Sales;UID=anna;PWD=x"), SYSTEM_DSN(QStringLiteral("Sales"))},
        {QStringLiteral("FILEDSN=/d/a.dsn;DRIVER=SQLite3"), CZDSN(QStringLiteral("/d/a.dsn"), CZDSN::DSN_FILE)},
        {QStringLiteral("dsn={A;B}}};FILEDSN=/x.dsn"), SYSTEM_DSN(QStringLiteral("A;B}"))},
        {QStringLiteral("DRIVER=SQLite3;Database=/tmp/a.db"), CZDSN()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLoginDlg::DataSourceFromConnectString(c.connect), c.expected) << c.connect.toStdString();
}

// Stands in for the data source dialog: it hands back answer as the chosen connect string and
// reports success unless answer is empty, which plays a cancel.
class Chooser : public KELV::ODBC::CZDSNChooser
{
public:
    QString answer;
    bool ChooseDataSource(QObject*, const QString&, QString& chosen) override
    {
        chosen = answer;
        return !answer.isEmpty();
    }
};

TEST(LoginDlg, SelectButtonTakesTheChosenSourceAndKeepsTheTyping)
{
    Chooser chooser;
    // Set globally; it must be cleared again before the stub goes out of scope.
    KELV::ODBC::SetDSNChooser(&chooser);
    CLoginDlg dialog(USER_DSN(QStringLiteral("Alt")), nullptr);
    dialog.UserEdit()->setText(QStringLiteral("anna"));

    chooser.answer.clear();  // cancelled
    dialog.SelectButton()->click();
    EXPECT_EQ(dialog.DSNEdit()->text(), QStringLiteral("Alt"));

    // The chosen DSN=name puts name into the source field, while the user name already typed
    // stays.
    chooser.answer = QStringLiteral("DSN=") + QLatin1String(vtltest::kSqliteSystemDsn);
    dialog.SelectButton()->click();
    EXPECT_EQ(dialog.DSNEdit()->text(), QString::fromLatin1(vtltest::kSqliteSystemDsn));
    EXPECT_EQ(dialog.UserEdit()->text(), QStringLiteral("anna"));
    dialog.accept();
    EXPECT_EQ(dialog.Entry().m_dsn, SYSTEM_DSN(QString::fromLatin1(vtltest::kSqliteSystemDsn)));
    KELV::ODBC::SetDSNChooser(nullptr);
}

// The stub picks a source that does not exist, so the dialog must keep Alt and report exactly one
// message through the fake interface, starting with the fixed German text.
TEST(LoginDlg, AChosenSourceThatCannotBeReachedIsToldAndChangesNothing)
{
    Chooser chooser;
    KELV::ODBC::SetDSNChooser(&chooser);
    FakeUserInterface ui;
    CLoginDlg dialog(USER_DSN(QStringLiteral("Alt")), nullptr);
    chooser.answer = QStringLiteral("DSN=GibtEsNicht");
    dialog.SelectButton()->click();
    KELV::ODBC::SetDSNChooser(nullptr);
    EXPECT_EQ(dialog.DSNEdit()->text(), QStringLiteral("Alt"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().startsWith(
        QStringLiteral("Mit der gewählten Datenquelle konnte keine Verbindung hergestellt werden:\n")));
}

// Runs a full registry connect through the desktop interface: the player types anna into the login
// dialog and accepts it, and it also counts the progress dialog by its title. The test expects one
// login, a stored user of anna and the success text as the last report.
TEST(DesktopConnectUI, LoginAndProgressDialogsAroundARegistryConnect)
{
    QTemporaryDir dir;
    vtltest::ReportCollector window;
    CZConnections registry(&window);
    registry.SetConfigFile(dir.filePath(QStringLiteral("vtl.config")));
    CZDesktopConnectUI ui(nullptr);
    registry.SetConnectUI(&ui);

    int loginsSeen = 0;
    int progressSeen = 0;
    // Plays the user: types into the login dialog and presses OK; notes the progress dialog.
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* login = qobject_cast<CLoginDlg*>(modal)) {
            ++loginsSeen;
            login->UserEdit()->setText(QStringLiteral("anna"));
            login->accept();
        } else if (modal && modal->windowTitle() == QStringLiteral("Bitte warten ...")) {
            ++progressSeen;
        }
    });
    player.start(5);
    const CZDSN dsn = USER_DSN(QString::fromLatin1(vtltest::kSqliteDsn));
    ASSERT_TRUE(registry.Connect(dsn, false)) << window.texts().join(QLatin1Char('\n')).toStdString();
    // Stopped once Connect returns, so no later event loop runs the player again.
    player.stop();
    EXPECT_EQ(loginsSeen, 1);
    EXPECT_TRUE(registry.IsConnected(dsn));
    ASSERT_TRUE(registry.GetConnectionInfo(dsn));
    EXPECT_EQ(registry.GetConnectionInfo(dsn)->m_user, QStringLiteral("anna"));
    EXPECT_EQ(window.reports.last().GetMessageText(), QStringLiteral("Verbindung erfolgreich hergestellt."));
}

}
