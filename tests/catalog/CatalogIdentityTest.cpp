// Catalog names are told apart exactly, and a diagnostic names the row it came with.
#include "catalog/Schema.h"
#include "odbc/Database.h"
#include "support/OdbcBackends.h"
#include "support/ReportCollector.h"

#include <gtest/gtest.h>

namespace {

using vtltest::TestEnvironment;

class CatalogIdentity : public vtltest::OdbcBackendTest
{
protected:
    void SetUp() override
    {
        OdbcBackendTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        if (!GetParam().onServer())
            m_connect = TestEnvironment::sqliteConnectString(TestEnvironment::get().freshSqliteFile("identity.db"));
        m_database.OpenEx(m_connect);
        m_schema = std::make_unique<CZSchema>(m_database, CZDSN(QStringLiteral("Identity"), CZDSN::DSN_USER));
        m_schema->SetTarget(&m_reports);
    }
    void TearDown() override
    {
        m_schema.reset();
        if (m_database.IsOpen())
            m_database.Close();
    }

    QStringList Columns(const QString& table)
    {
        QStringList names;
        m_schema->GetColumnNames(names, table);
        return names;
    }

    CDatabase m_database;
    std::unique_ptr<CZSchema> m_schema;
    vtltest::ReportCollector m_reports;
};

TEST_P(CatalogIdentity, NamesThatDifferInCaseAreDifferentTables)
{
    if (GetParam().onServer()) {
        // MariaDB on Linux keeps the case of table names (lower_case_table_names=0).
        const QString mixed = Quote("MixedCase");
        const QString lower = Quote("mixedcase");
        Exec({"DROP TABLE IF EXISTS " + mixed, "DROP TABLE IF EXISTS " + lower,
              "CREATE TABLE " + mixed + " (a INTEGER, b INTEGER)", "CREATE TABLE " + lower + " (c INTEGER)"});
        EXPECT_EQ(Columns("MixedCase"), (QStringList{"a", "b"}));
        EXPECT_EQ(Columns("mixedcase"), QStringList{"c"});
        EXPECT_EQ(Columns("MixedCase"), (QStringList{"a", "b"}));
        Exec({"DROP TABLE " + mixed, "DROP TABLE " + lower});
    } else {
        // SQLite compares names without regard to case: the driver answers the other spelling
        // with the table's own rows, and those are the ones cached.
        Exec({"CREATE TABLE MixedCase (a INTEGER, b INTEGER)"});
        EXPECT_EQ(Columns("MixedCase"), (QStringList{"a", "b"}));
        EXPECT_EQ(Columns("mixedcase"), (QStringList{"a", "b"}));
        QList<CODBCColumn*> first, second;
        m_schema->GetColumns(first, "MixedCase");
        m_schema->GetColumns(second, "mixedcase");
        EXPECT_EQ(first, second);
    }
}

TEST_P(CatalogIdentity, ADiagnosticNamesTheRowItCameWith)
{
    // A table name longer than the bound buffer is truncated, with a warning for its own row.
    const QString longName = QStringLiteral("t_") + QString(280, u'x');
    if (GetParam().onServer())
        GTEST_SKIP() << "the server limits names to 64 characters";
    Exec({"CREATE TABLE a_short (a INTEGER)", "CREATE TABLE " + longName + " (a INTEGER)",
          "CREATE TABLE z_after (a INTEGER)"});
    m_schema->RefreshTables();
    QStringList warnings;
    for (const CZReport& report : m_reports.reports)
        if (report.GetText().contains(QLatin1String("01004")))
            warnings.append(report.GetText());
    ASSERT_FALSE(warnings.isEmpty()) << m_reports.texts().join('\n').toStdString();
    for (const QString& warning : warnings) {
        EXPECT_TRUE(warning.contains(QStringLiteral("TableName=t_xxxx"))) << warning.toStdString();
        EXPECT_FALSE(warning.contains(QStringLiteral("a_short"))) << warning.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, CatalogIdentity,
                         ::testing::ValuesIn(vtltest::kOdbcDrivers),
                         vtltest::OdbcBackendName);

}
