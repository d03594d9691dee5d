// The function catalogue and what the real drivers say they support.
#include "ZFunctions.h"

#include "TestConnection.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include <sqlext.h>

namespace {

using namespace KELV::ODBC::Functions;
using vtltest::TestEnvironment;

TEST(FunctionCatalogue, SixtyFunctionsInOrder)
{
    // The seed 42 stays first, and GetODBCFunctionIDs appends its 60 ids after it, making 61.
    QList<unsigned int> ids = {42};
    EXPECT_TRUE(GetODBCFunctionIDs(ids));
    ASSERT_EQ(ids.size(), 61);
    EXPECT_EQ(ids.takeFirst(), 42u);
    EXPECT_EQ(ids.first(), 1001u);
    EXPECT_EQ(ids.last(), 70u);
    // A set of 60 shows that no id comes twice.
    EXPECT_EQ(QSet<unsigned int>(ids.begin(), ids.end()).size(), 60);

    // Every id names itself, and the groups come in the order ISO92, Open Group, ODBC.
    QMap<QString, int> perStandard;
    // The counts per conformance text add up to the 60 ids: 38+8+3+6+1+4.
    QMap<QString, int> perConformance;
    QString previousStandard;
    QStringList standardOrder;
    for (const unsigned int id : std::as_const(ids)) {
        QString standard, name, conformance;
        ASSERT_TRUE(GetODBCFunctionName(id, standard, name, conformance)) << id;
        EXPECT_TRUE(name.startsWith(QStringLiteral("SQL_API_SQL"))) << name.toStdString();
        ++perStandard[standard];
        ++perConformance[conformance];
        // A standard is appended on each change, so a group split in two would appear twice and
        // fail the order check.
        if (standard != previousStandard)
            standardOrder.append(standard);
        previousStandard = standard;
    }
    EXPECT_EQ(standardOrder, QStringList({"ISO92", "OG", "ODBC"}));
    // 41 + 4 + 15 = 60 ids.
    EXPECT_EQ(perStandard, (QMap<QString, int>{{"ISO92", 41}, {"OG", 4}, {"ODBC", 15}}));
    EXPECT_EQ(perConformance, (QMap<QString, int>{{"Core", 38},
                                                  {"Core[1]", 8},
                                                  {"Core[2]", 3},
                                                  {"Level 1", 6},
                                                  {"Level 1[1]", 1},
                                                  {"Level 2", 4}}));
}

TEST(FunctionCatalogue, NamesOfSingleIds)
{
    struct Case
    {
        unsigned int id;
        const char* standard;
        const char* name;
        const char* conformance;
    };
    const Case cases[] = {
        {SQL_API_SQLSETPOS, "ODBC", "SQL_API_SQLSETPOS", "Level 1[1]"},
        {SQL_API_SQLTABLES, "OG", "SQL_API_SQLTABLES", "Core"},
        {SQL_API_SQLSETENVATTR, "ISO92", "SQL_API_SQLSETENVATTR", "Core[2]"},
        {SQL_API_SQLCOLUMNPRIVILEGES, "ODBC", "SQL_API_SQLCOLUMNPRIVILEGES", "Level 2"},
    };
    for (const Case& c : cases) {
        QString standard, name, conformance;
        ASSERT_TRUE(GetODBCFunctionName(c.id, standard, name, conformance)) << c.id;
        EXPECT_EQ(standard, QString::fromLatin1(c.standard));
        EXPECT_EQ(name, QString::fromLatin1(c.name));
        EXPECT_EQ(conformance, QString::fromLatin1(c.conformance));
    }

    // An id outside the catalogue, such as SQL_API_SQLEXTENDEDFETCH or 0, answers false. All three
    // outputs stay as they were, so their concatenation is still "snc".
    for (const unsigned int id : {unsigned(SQL_API_SQLEXTENDEDFETCH), 0u, 999u, 65535u}) {
        QString standard = QStringLiteral("s"), name = QStringLiteral("n"), conformance = QStringLiteral("c");
        EXPECT_FALSE(GetODBCFunctionName(id, standard, name, conformance)) << id;
        EXPECT_EQ(standard + name + conformance, QStringLiteral("snc"));
    }
}

// One driver to check. label names the test instance, postgres picks the PostgreSQL connection
// over the SQLite data source, and the lists hold ids the driver must and must not report.
struct DriverCase
{
    const char* label;
    bool postgres;
    QList<unsigned int> supported;
    QList<unsigned int> unsupported;
};

class DriverFunctions : public ::testing::TestWithParam<DriverCase>
{
};

TEST_P(DriverFunctions, SupportAsTheDriverReportsIt)
{
    const DriverCase& c = GetParam();
    if (c.postgres)
        VTL_REQUIRE_POSTGRES();
    TestConnection db(c.postgres ? TestEnvironment::get().pgConnectString() : QStringLiteral("DSN=VtlSqlite"));
    ASSERT_TRUE(db.connected());

    // Each id is asked singly through IsSupported.
    for (const unsigned int id : c.supported)
        EXPECT_TRUE(IsSupported(db.dbc(), SQLUSMALLINT(id))) << id;
    for (const unsigned int id : c.unsupported)
        EXPECT_FALSE(IsSupported(db.dbc(), SQLUSMALLINT(id))) << id;

    // The bitmap and the ODBC 2 flags tell the same as the single questions.
    QList<unsigned int> bitmap = {1, 2, 3};
    QList<unsigned int> flags = {1, 2, 3};
    ASSERT_TRUE(GetODBC3Functions(db.dbc(), bitmap));
    ASSERT_TRUE(GetODBC2Functions(db.dbc(), flags));
    ASSERT_EQ(bitmap.size(), 250);
    ASSERT_EQ(flags.size(), 100);
    QList<unsigned int> ids;
    GetODBCFunctionIDs(ids);
    int supported = 0;
    for (const unsigned int id : std::as_const(ids)) {
        const bool single = IsSupported(db.dbc(), SQLUSMALLINT(id));
        // ExistsIn tells whether the id is set in the ODBC 3 bitmap. For ids below 100, the ODBC 2
        // array holds SQL_TRUE at the id's index.
        EXPECT_EQ(ExistsIn(bitmap, id), single) << id;
        if (id < 100) {
            EXPECT_EQ(flags.at(id) == SQL_TRUE, single) << id;
        }
        supported += single;
    }
    // The count must lie between 30 and 60 of the 60 ids, so a driver that reports all of them or
    // none fails.
    EXPECT_GT(supported, 30);
    EXPECT_LT(supported, 60);
}

// The lambda names each instance after its label, giving SupportAsTheDriverReportsIt/SQLite and
// SupportAsTheDriverReportsIt/PostgreSQL.
INSTANTIATE_TEST_SUITE_P(
    RealDrivers, DriverFunctions,
    ::testing::Values(
        DriverCase{"SQLite",
                   false,
                   {SQL_API_SQLTABLES, SQL_API_SQLCOLUMNS, SQL_API_SQLPRIMARYKEYS, SQL_API_SQLGETFUNCTIONS},
                   {SQL_API_SQLBROWSECONNECT, SQL_API_SQLCOLUMNPRIVILEGES}},
        DriverCase{"PostgreSQL",
                   true,
                   {SQL_API_SQLTABLES, SQL_API_SQLPROCEDURES, SQL_API_SQLFOREIGNKEYS, SQL_API_SQLPRIMARYKEYS},
                   {SQL_API_SQLBROWSECONNECT}}),
    [](const ::testing::TestParamInfo<DriverCase>& info) { return std::string(info.param.label); });

TEST(DriverFunctionsError, ConnectionThatIsNotOpen)
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
    // The ODBC version is set before the connection handle is allocated, as ODBC requires.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)));

    // A handle that is allocated but not connected makes every call answer false, and the list
    // keeps its single 7.
    EXPECT_FALSE(IsSupported(dbc, SQL_API_SQLTABLES));
    QList<unsigned int> kept = {7};
    EXPECT_FALSE(GetODBC2Functions(dbc, kept));
    EXPECT_FALSE(GetODBC3Functions(dbc, kept));
    EXPECT_EQ(kept, QList<unsigned int>({7}));
    EXPECT_FALSE(IsSupported(SQL_NULL_HDBC, SQL_API_SQLTABLES));

    // The connection handle is freed before its environment.
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

}
