// The driver information dialogs against the real drivers: data types with their properties,
// SQLGetInfo by code, and the conformance summary; and what they show without a connection.
#include "catalog/DriverInfo.h"
#include "catalog/ZConnections.h"
#include "shell/SQLFunctionsDlg.h"
#include "shell/SQLGetInfoDlg.h"
#include "shell/SQLInfoDlg.h"
#include "support/OdbcBackends.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using vtltest::TestEnvironment;

// InfoCode is expected to read a number like the C library does. Leading blanks are skipped,
// digits are read up to the first non-digit, a sign is kept, and text without digits gives 0. For
// example, " 17abc" gives 17.
TEST(DriverInfo, CodeIsReadLikeTheCLibraryDoes)
{
    const struct {
        const char* text;
        int code;
    } cases[] = {{"17", 17}, {" 17abc", 17}, {"abc", 0}, {"", 0}, {"-5", -5}, {"10000", 10000}};
    for (const auto& c : cases)
        EXPECT_EQ(DriverInfo::InfoCode(QString::fromLatin1(c.text)), c.code) << c.text;
}

TEST(DriverInfo, WithoutAConnectionTheDialogsAreEmpty)
{
    // A null database stands for no connection. The dialogs still show their headers and the
    // driver name taken from the data source, but no rows, and every level bar is at 0.
    const CZDSN dsn(QString::fromLatin1(vtltest::kSqliteDsn), CZDSN::DSN_USER);
    CSQLInfoDlg types(dsn, nullptr, QStringLiteral("INTEGER"));
    EXPECT_EQ(types.GetTypeList()->count(), 0);
    CSQLFunctionsDlg functions(dsn, nullptr);
    EXPECT_EQ(functions.GetFunctionList()->topLevelItemCount(), 0);
    EXPECT_EQ(functions.GetFunctionList()->headerItem()->text(4), QStringLiteral("Unterstützt"));
    EXPECT_EQ(functions.GetDriverEdit()->text(), QStringLiteral("SQLite3"));
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(functions.GetLevelBar(level)->value(), 0);
}

class DriverInfoDialogs : public vtltest::OdbcBackendTest
{
protected:
    void SetUp() override
    {
        OdbcBackendTest::SetUp();
        // The base fixture may skip (backend unavailable) or fail. Returning here leaves database
        // null, so TearDown does not disconnect.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The connection registry's config goes into the temporary directory, so no real
        // configuration is touched.
        connections.SetConfigFile(dir.path() + QStringLiteral("/vtl.config"));
        dsn = CZDSN(vtltest::BackendDsnName(GetParam()), CZDSN::DSN_USER);
        CZConnectionInfo entry(dsn);
        // Only PostgreSQL and MariaDB need credentials; the SQLite backend connects with the bare
        // entry.
        if (IsPostgres()) {
            entry.m_user = TestEnvironment::get().pgUser();
            entry.m_password = TestEnvironment::get().pgPassword();
        } else if (IsMariaDb()) {
            entry.m_user = TestEnvironment::get().myUser();
            entry.m_password = TestEnvironment::get().myPassword();
        }
        ASSERT_TRUE(connections.Connect(entry, true));
        database = connections.GetDatabase(dsn);
        ASSERT_NE(database, nullptr);
    }
    void TearDown() override
    {
        if (database)
            connections.Disconnect(dsn);
    }

    QTemporaryDir dir;
    CZConnections connections;
    CZDSN dsn;
    CZDatabase* database = nullptr;
};

TEST_P(DriverInfoDialogs, DataTypesAreListedSortedAndThePreselectedOneShown)
{
    CSQLInfoDlg probe(dsn, database, QString());
    const QStringList& records = probe.GetRecords();
    ASSERT_FALSE(records.isEmpty());
    // Sorted as the driver's records stand, one line per property.
    QStringList lines = records;
    // The replacement happens inside each record, so the list keeps one element per record. A
    // newline sorts below every printable character, while ";" sorts above the digits. So "INT;…"
    // must come before "INT8…", which would be the other way round with ";".
    lines.replaceInStrings(QStringLiteral(";"), QStringLiteral("\n"));
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    // Takes the middle record's type name so that preselection is tested on something other than
    // the first row. With 10 records this is index 5.
    const QString wanted = DriverInfo::TypeNameOf(records.value(records.size() / 2));

    CSQLInfoDlg dialog(dsn, database, wanted);
    ASSERT_NE(dialog.GetTypeList()->currentItem(), nullptr);
    EXPECT_EQ(dialog.GetTypeList()->currentItem()->text(), wanted);
    QTreeWidget* properties = dialog.GetPropertyList();
    ASSERT_GE(properties->topLevelItemCount(), 19);
    EXPECT_EQ(properties->topLevelItem(0)->text(0), QStringLiteral("TypeName"));
    EXPECT_EQ(properties->topLevelItem(0)->text(1), wanted);
    EXPECT_EQ(properties->topLevelItem(1)->text(0), QStringLiteral("DataType"));
    // No property name is cut ("Colum…"): the column is as wide as the longest, each has its tip.
    for (int row = 0; row < properties->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = properties->topLevelItem(row);
        // The first column must be at least as wide as each property name in the current font, and
        // each tooltip repeats the full name.
        EXPECT_GE(properties->columnWidth(0), properties->fontMetrics().horizontalAdvance(item->text(0)))
            << item->text(0).toStdString();
        EXPECT_EQ(item->toolTip(0), item->text(0));
    }
}

TEST_P(DriverInfoDialogs, GetInfoDecodesTextAndNumbersAndShowsRefusals)
{
    CSQLGetInfoDlg dialog(dsn, database);
    // Code 17 is the ODBC SQL_DBMS_NAME text item, so the result must equal the name the database
    // reports.
    dialog.GetCodeEdit()->setText(QStringLiteral("17"));
    dialog.Go();
    EXPECT_EQ(dialog.GetResult()->toPlainText(), database->GetDBMSName());

    // SQL_MAX_COLUMN_NAME_LEN (30) is a 16-bit number.
    QString text;
    ASSERT_TRUE(DriverInfo::GetInfo(database->GetHDBC(), 30, text));
    // Numeric results carry their hexadecimal form in parentheses, which is how a numeric result
    // is told apart from text here.
    EXPECT_TRUE(text.contains(QStringLiteral("(0x"))) << text.toStdString();

    // Text reads as code 0 (SQL_MAX_DRIVER_CONNECTIONS), a number.
    dialog.GetCodeEdit()->setText(QStringLiteral("abc"));
    dialog.Go();
    // "abc" becomes code 0, so a number is shown, ending with the closing parenthesis of its hex
    // form.
    EXPECT_TRUE(dialog.GetResult()->toPlainText().endsWith(u')'));
    dialog.GetCodeEdit()->setText(QStringLiteral("9999"));
    dialog.Go();
    // A code the driver rejects is shown between "#ERROR " and "#" instead of a value.
    EXPECT_TRUE(dialog.GetResult()->toPlainText().startsWith(QStringLiteral("#ERROR ")))
        << dialog.GetResult()->toPlainText().toStdString();
    EXPECT_TRUE(dialog.GetResult()->toPlainText().endsWith(u'#'));
}

TEST_P(DriverInfoDialogs, ConformanceCountsEachLevel)
{
    CSQLFunctionsDlg dialog(dsn, database);
    QTreeWidget* list = dialog.GetFunctionList();
    ASSERT_EQ(list->topLevelItemCount(), 60);
    int total[3] = {0, 0, 0}, supported[3] = {0, 0, 0};
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        EXPECT_TRUE(item->text(4) == QStringLiteral("Ja") || item->text(4) == QStringLiteral("Nein"));
        // LevelIndex gives a negative value for rows outside the three levels, and those rows
        // count toward no bar.
        if (const int level = DriverInfo::LevelIndex(item->text(3)); level >= 0) {
            ++total[level];
            supported[level] += item->text(4) == QStringLiteral("Ja");
        }
        if (item->text(0) == QStringLiteral("SQL_API_SQLEXECDIRECT")) {
            EXPECT_EQ(item->text(4), QStringLiteral("Ja"));
        }
    }
    for (int level = 0; level < 3; ++level) {
        EXPECT_EQ(dialog.GetLevelBar(level)->value(), supported[level]) << level;
        // A level without functions still gets a maximum of 1, never 0. For example, total 0 gives
        // maximum 1.
        EXPECT_EQ(dialog.GetLevelBar(level)->maximum(), qMax(1, total[level])) << level;
    }
    EXPECT_GT(total[0], 0);
}

// A running script holds the connection: the dialogs stay empty and say why instead of looking broken.
TEST_P(DriverInfoDialogs, HeldConnectionIsNamedAsTheReasonForAnEmptyDialog)
{
    const int script = 0;
    // The hold uses the address of a local as its holder. While the hold exists the connection
    // counts as in use, and the dialogs must stay empty.
    const CDatabaseHold hold(database, &script);
    ASSERT_TRUE(hold);
    const auto notice = [](const QWidget& dialog) {
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            // The notice is found by its accessible name, not by its text, so the expected text
            // can be compared exactly.
            if (label->accessibleName() == QStringLiteral("Hinweis"))
                return label->text();
        }
        return QString();
    };
    CSQLInfoDlg types(dsn, database, QString());
    EXPECT_EQ(types.GetTypeList()->count(), 0);
    EXPECT_EQ(notice(types), CZConnections::InUseText(dsn));
    CSQLFunctionsDlg functions(dsn, database);
    EXPECT_EQ(functions.GetFunctionList()->topLevelItemCount(), 0);
    EXPECT_EQ(notice(functions), CZConnections::InUseText(dsn));
}

// One instantiation per entry of kOdbcDrivers, each named by OdbcBackendName.
INSTANTIATE_TEST_SUITE_P(Backends, DriverInfoDialogs,
                         ::testing::ValuesIn(vtltest::kOdbcDrivers),
                         vtltest::OdbcBackendName);

}
