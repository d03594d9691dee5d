/*
 * Runs the CZRecordset reading path against every backend in vtltest::kOdbcBackends, through a
 * parameterised fixture that opens one CDatabase per test from m_connect. Each test builds its own
 * tables with Exec, opens a record set on a SELECT, then walks the rows with IsEOF, GetFieldValue
 * and MoveNext. Cells are compared as QString, as QByteArray and as CDBVariant. The tests cover
 * column metadata, long values read in pieces or from bound buffers, UTF-8 against wide text,
 * integer ranges, driver diagnostics, and how a record set follows its connection's lifetime. The
 * last test sits outside the fixture and forces a Latin-1 MariaDB connection.
 */
#include "odbc/DBException.h"
#include "odbc/Database.h"
#include "odbc/ZRecordset.h"
#include "support/OdbcBackends.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using vtltest::OdbcBackendTest;

// A text several hundred kilobytes long, umlauts and CJK throughout, with a known end.
QString LongValue()
{
    QString text;
    // Each pass adds nine characters, nineteen bytes in UTF-8. The result is therefore 360004
    // characters and 760004 UTF-8 bytes, with Ende last so a cut read loses a visible end.
    for (int i = 0; i < 40000; ++i)
        text += QStringLiteral("äöüß日本語%1;").arg(i % 10);
    return text + QStringLiteral("Ende");
}

class Recordset : public OdbcBackendTest
{
protected:
    void SetUp() override
    {
        OdbcBackendTest::SetUp();
        // gtest runs no test body after a skip or a fatal failure in SetUp, so m_database is set
        // wherever a test uses it.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_database = std::make_unique<CDatabase>();
        ASSERT_NO_THROW(m_database->OpenEx(m_connect));
    }

    // Held by pointer so a test can destroy the connection while a record set still refers to it,
    // as the lifetime test does with reset.
    std::unique_ptr<CDatabase> m_database;
};

TEST_P(Recordset, DescribesTheResultColumns)
{
    Exec({QStringLiteral("DROP TABLE IF EXISTS odbc_cols"),
          QStringLiteral("CREATE TABLE odbc_cols(id INTEGER NOT NULL, name VARCHAR(40), price DOUBLE PRECISION, "
                         "stamp TIMESTAMP)")});
    CZRecordset rs(m_database.get());
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT id, name, price, stamp FROM odbc_cols")));
    // An empty table leaves the record set at EOF right after Open, yet it still describes all
    // four columns.
    EXPECT_TRUE(rs.IsEOF());
    ASSERT_EQ(rs.GetODBCFieldCount(), 4);

    CODBCFieldInfo info;
    rs.GetODBCFieldInfo(0, info);
    EXPECT_EQ(info.m_strName, QStringLiteral("id"));
    EXPECT_EQ(info.m_nSQLType, SQL_INTEGER);
    if (GetParam().onServer()) { // the SQLite driver calls every column nullable
        EXPECT_EQ(info.m_nNullability, SQL_NO_NULLS);
    }
    rs.GetODBCFieldInfo(1, info);
    EXPECT_EQ(info.m_strName, QStringLiteral("name"));
    // The name column may come back as narrow or wide depending on the driver, so either type code
    // is accepted; its precision must be the declared 40.
    EXPECT_TRUE(info.m_nSQLType == SQL_VARCHAR || info.m_nSQLType == SQL_WVARCHAR) << info.m_nSQLType;
    EXPECT_EQ(info.m_nPrecision, 40u);
    EXPECT_EQ(info.m_nNullability, SQL_NULLABLE);
    rs.GetODBCFieldInfo(2, info);
    EXPECT_TRUE(info.m_nSQLType == SQL_DOUBLE || info.m_nSQLType == SQL_FLOAT) << info.m_nSQLType;
    rs.GetODBCFieldInfo(3, info);
    EXPECT_TRUE(info.m_nSQLType == SQL_TYPE_TIMESTAMP || info.m_nSQLType == SQL_TIMESTAMP) << info.m_nSQLType;
    // The index one past the last column throws instead of filling info.
    EXPECT_THROW(rs.GetODBCFieldInfo(4, info), CDBException);
}

// Column names beyond ASCII come out whole and nothing more: a driver manager that converts a
// narrow driver's names reports their length in bytes.
TEST_P(Recordset, ColumnNamesBeyondAsciiAreExact)
{
    CZRecordset rs(m_database.get());
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT 1 AS %1, 2 AS %2, 3 AS x, 4 AS %3")
                            .arg(Quote(QStringLiteral("Näme")), Quote(QStringLiteral("日本")),
                                 Quote(QStringLiteral("Größe in €")))));
    const QStringList expected = {QStringLiteral("Näme"), QStringLiteral("日本"), QStringLiteral("x"),
                                  QStringLiteral("Größe in €")};
    ASSERT_EQ(rs.GetODBCFieldCount(), expected.size());
    // Exact equality catches a name cut or padded when a length in bytes is taken as one in
    // characters: Näme is four characters but five UTF-8 bytes.
    for (int column = 0; column < expected.size(); ++column)
        EXPECT_EQ(rs.GetODBCFieldInfo(column).m_strName, expected.at(column));
}

TEST_P(Recordset, ReadsCellsAsWideAndNarrowTextWithTheirNullFlag)
{
    Exec({QStringLiteral("DROP TABLE IF EXISTS odbc_cells"),
          QStringLiteral("CREATE TABLE odbc_cells(id INTEGER, name VARCHAR(40), note VARCHAR(40))"),
          QStringLiteral("INSERT INTO odbc_cells VALUES (1, 'Müller', NULL)"),
          QStringLiteral("INSERT INTO odbc_cells VALUES (2, '', '東京 Straße')")});
    CZRecordset rs(m_database.get());
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT id, name, note FROM odbc_cells ORDER BY id")));

    QString text = QStringLiteral("vorher");
    QByteArray narrow = "vorher";
    // Every output starts out holding something, and isNull starts true, so each read must
    // overwrite both; a read that skipped them would still show vorher or true.
    bool isNull = true;
    rs.GetFieldValue(0, text, isNull);
    EXPECT_EQ(text, QStringLiteral("1"));
    EXPECT_FALSE(isNull);
    rs.GetFieldValue(QStringLiteral("NAME"), text, isNull); // by name, case does not matter
    EXPECT_EQ(text, QStringLiteral("Müller"));
    // The NULL note read as bytes must come back empty as well as flagged.
    rs.GetFieldValue(2, narrow, isNull);
    EXPECT_TRUE(narrow.isEmpty());
    EXPECT_TRUE(isNull);

    rs.MoveNext();
    ASSERT_FALSE(rs.IsEOF());
    rs.GetFieldValue(QStringLiteral("id"), narrow, isNull);
    EXPECT_EQ(narrow, QByteArray("2"));
    rs.GetFieldValue(1, text, isNull);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(isNull); // an empty text is not NULL
    rs.GetFieldValue(2, text, isNull);
    EXPECT_EQ(text, QStringLiteral("東京 Straße"));

    // Indexes past either end and an unknown name each throw CDBException rather than returning
    // anything.
    EXPECT_THROW(rs.GetFieldValue(3, text, isNull), CDBException);
    EXPECT_THROW(rs.GetFieldValue(-1, text, isNull), CDBException);
    EXPECT_THROW(rs.GetFieldValue(QStringLiteral("gibtsnicht"), text, isNull), CDBException);

    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
}

// One buffer serves every cell: a short value after a long one must not keep the long one's tail.
TEST_P(Recordset, ReadsLongValuesCompletelyIntoAReusedBuffer)
{
    const QString longText = LongValue();
    // Rows run long, short, then a 5000-character prefix, so each value follows one of a different
    // length. A kept tail would show after kurz, and a read stopping at some buffer size would cut
    // the long value.
    Exec({QStringLiteral("DROP TABLE IF EXISTS odbc_long"),
          QStringLiteral("CREATE TABLE odbc_long(id INTEGER, body %1)").arg(LongText()),
          QStringLiteral("INSERT INTO odbc_long VALUES (1, '%1')").arg(longText),
          QStringLiteral("INSERT INTO odbc_long VALUES (2, 'kurz')"),
          QStringLiteral("INSERT INTO odbc_long VALUES (3, '%1')").arg(longText.left(5000))});
    CZRecordset rs(m_database.get());
    // The same column is selected twice so each row is read once as wide text and once as UTF-8
    // bytes.
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT body, body FROM odbc_long ORDER BY id")));
    QString text;
    QByteArray narrow;
    bool isNull = true;
    const QString expected[] = {longText, QStringLiteral("kurz"), longText.left(5000)};
    for (const QString& value : expected) {
        ASSERT_FALSE(rs.IsEOF());
        rs.GetFieldValue(0, text, isNull);
        EXPECT_FALSE(isNull);
        // Sizes are compared first and the strings only through ==, so a failure prints a count
        // instead of hundreds of kilobytes of text.
        EXPECT_EQ(text.size(), value.size());
        EXPECT_TRUE(text == value);
        rs.GetFieldValue(1, narrow, isNull);
        EXPECT_TRUE(narrow == value.toUtf8()) << narrow.size() << " bytes instead of " << value.toUtf8().size();
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.IsEOF());
}

// With text binding a row arrives in one call; every other read of its cells still works.
TEST_P(Recordset, BoundRowsStillServeEveryKindOfRead)
{
    const QString longText = LongValue();
    Exec({QStringLiteral("DROP TABLE IF EXISTS odbc_bound"),
          QStringLiteral("CREATE TABLE odbc_bound(id INTEGER, body %1, d DOUBLE PRECISION)").arg(LongText()),
          QStringLiteral("INSERT INTO odbc_bound VALUES (1, '%1', 0.5)").arg(longText),
          QStringLiteral("INSERT INTO odbc_bound VALUES (2, NULL, NULL)"),
          QStringLiteral("INSERT INTO odbc_bound VALUES (3, 'Straße', -1.5)")});
    CZRecordset rs(m_database.get());
    // With binding on, column 1 is read before column 0. ODBC lets drivers require SQLGetData in
    // ascending column order, so the earlier column has to come from what the bound row already
    // holds.
    rs.SetTextBinding(true);
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT id, body, d FROM odbc_bound ORDER BY id")));
    QString text;
    QByteArray narrow;
    bool isNull = false;
    CDBVariant value;

    rs.GetFieldValue(1, text, isNull);
    EXPECT_TRUE(text == longText);
    rs.GetFieldValue(0, value); // back to an earlier column
    EXPECT_EQ(value.m_lVal, 1);
    rs.GetFieldValue(2, value);
    EXPECT_DOUBLE_EQ(value.m_dblVal, 0.5);

    rs.MoveNext();
    rs.GetFieldValue(1, text, isNull);
    // Row 2 is NULL apart from id, and NULL must show as isNull for text and as DBVT_NULL for a
    // variant alike.
    EXPECT_TRUE(isNull);
    rs.GetFieldValue(2, value);
    EXPECT_EQ(value.m_dwType, CDBVariant::DBVT_NULL);

    rs.MoveNext();
    rs.GetFieldValue(0, text, isNull);
    EXPECT_EQ(text, QStringLiteral("3"));
    // The same body cell is read twice, by name as bytes and then by index as text, so a cell of a
    // bound row can be read more than once.
    rs.GetFieldValue(QStringLiteral("body"), narrow, isNull);
    EXPECT_EQ(narrow, QStringLiteral("Straße").toUtf8());
    rs.GetFieldValue(1, text, isNull); // from the bound buffer, after SQLGetData was done with it
    EXPECT_EQ(text, QStringLiteral("Straße"));
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
}

// Text read as UTF-8 where the driver's narrow text is that (MariaDB's), wide everywhere else: either
// way every cell is the same characters, bound or read in pieces. A column filled to its size with
// characters beyond the BMP, a leading U+FEFF, a long value whose pieces and bound buffer end
// inside a character, NULL against ''.
TEST_P(Recordset, TextIsTheSameCharactersWhetherReadWideOrAsUtf8)
{
    EXPECT_EQ(m_database->IsMariaDbDriver(), IsMariaDb());
    // Only a MariaDB connection should report UTF-8 narrow text, so MariaDB rows below are read as
    // UTF-8 and every other backend's rows are read wide.
    EXPECT_EQ(m_database->HasUtf8NarrowText(), IsMariaDb());
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // Eight emoji fill VARCHAR(8) exactly in characters, yet they are sixteen UTF-16 units and
    // thirty-two UTF-8 bytes.
    const QString full = emoji.repeated(8);
    const QString bom = QString(QChar(0xFEFF)) + QStringLiteral("x");
    // Each repeat is four UTF-16 units and nine UTF-8 bytes, so the value is 12004 units or 27004
    // bytes. The mix of two-, three- and four-byte characters lets piece and buffer ends land
    // inside a character.
    const QString longText = (emoji + QStringLiteral("ä漢")).repeated(3000) + QStringLiteral("Ende");
    Exec({QStringLiteral("DROP TABLE IF EXISTS odbc_utf8"),
          QStringLiteral("CREATE TABLE odbc_utf8(id INTEGER, s VARCHAR(8), body %1)").arg(LongText()),
          QStringLiteral("INSERT INTO odbc_utf8 VALUES (1, '%1', '%2')").arg(full, longText),
          QStringLiteral("INSERT INTO odbc_utf8 VALUES (2, '%1', 'Grüße')").arg(bom),
          QStringLiteral("INSERT INTO odbc_utf8 VALUES (3, NULL, '')"),
          QStringLiteral("INSERT INTO odbc_utf8 VALUES (4, '', NULL)")});
    const struct
    {
        QString s;
        QString body;
    } rows[] = {{full, longText}, {bom, QStringLiteral("Grüße")}, {QString(), QString()}, {QString(), QString()}};
    // Rows 3 and 4 swap which column is NULL and which is '', so each column must tell the two
    // apart.
    const bool nulls[][2] = {{false, false}, {false, false}, {true, false}, {false, true}};
    // The same rows are read unbound and bound, each time with a fresh record set, and must give
    // identical results.
    for (const bool bind : {false, true}) {
        SCOPED_TRACE(bind ? "bound" : "read in pieces");
        CZRecordset rs(m_database.get());
        rs.SetTextBinding(bind);
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT s, body, id FROM odbc_utf8 ORDER BY id")));
        QString text;
        bool isNull = false;
        for (qsizetype row = 0; row < qsizetype(std::size(rows)); ++row) {
            SCOPED_TRACE(row);
            ASSERT_FALSE(rs.IsEOF());
            rs.GetFieldValue(0, text, isNull);
            EXPECT_EQ(isNull, nulls[row][0]);
            EXPECT_TRUE(text == rows[row].s) << text.size() << " characters";
            rs.GetFieldValue(1, text, isNull);
            EXPECT_EQ(isNull, nulls[row][1]);
            EXPECT_TRUE(text == rows[row].body) << text.size() << " characters instead of " << rows[row].body.size();
            rs.GetFieldValue(2, text, isNull);
            // Reading id as text confirms the row order, since row index 0 holds id 1.
            EXPECT_EQ(text, QString::number(row + 1));
            rs.MoveNext();
        }
        EXPECT_TRUE(rs.IsEOF());
    }
}

TEST_P(Recordset, DeliversTypedValues)
{
    Exec({QStringLiteral("DROP TABLE IF EXISTS odbc_typed"),
          QStringLiteral("CREATE TABLE odbc_typed(i INTEGER, d DOUBLE PRECISION, s VARCHAR(20), t TIMESTAMP, n INTEGER)"),
          QStringLiteral("INSERT INTO odbc_typed VALUES (-42, 2.5, 'Grüße', '2024-02-29 13:45:07', NULL)")});
    CZRecordset rs(m_database.get());
    ASSERT_TRUE(rs.Open(QStringLiteral("SELECT i, d, s, t, n FROM odbc_typed")));
    CDBVariant value;
    rs.GetFieldValue(0, value);
    // With no C type asked for, the variant follows the column: INTEGER gives DBVT_LONG, DOUBLE
    // PRECISION gives DBVT_DOUBLE and VARCHAR gives the wide string form.
    EXPECT_EQ(value.m_dwType, CDBVariant::DBVT_LONG);
    EXPECT_EQ(value.m_lVal, -42);
    rs.GetFieldValue(1, value);
    EXPECT_EQ(value.m_dwType, CDBVariant::DBVT_DOUBLE);
    EXPECT_DOUBLE_EQ(value.m_dblVal, 2.5);
    rs.GetFieldValue(2, value);
    EXPECT_EQ(value.m_dwType, CDBVariant::DBVT_WSTRING);
    EXPECT_EQ(value.m_strVal, QStringLiteral("Grüße"));
    // The timestamp is read by name with SQL_C_TIMESTAMP asked for, and ToString gives back the
    // inserted text, seconds included.
    rs.GetFieldValue(QStringLiteral("t"), value, SQL_C_TIMESTAMP);
    EXPECT_EQ(value.m_dwType, CDBVariant::DBVT_DATE);
    EXPECT_EQ(value.ToString(), QStringLiteral("2024-02-29 13:45:07"));
    rs.GetFieldValue(4, value);
    EXPECT_EQ(value.m_dwType, CDBVariant::DBVT_NULL);
    // A NULL variant's ToString is a null QString, not merely an empty one.
    EXPECT_TRUE(value.ToString().isNull());
}

// Integer cells keep their sign and their whole range: the column's width alone does not say it
// (a signed TINYINT, MariaDB's UNSIGNED types up to 4294967295).
TEST_P(Recordset, IntegersKeepTheirSignAndRange)
{
    const struct
    {
        const char* type;
        const char* value;
        bool mariaDbOnly; // PostgreSQL has no TINYINT, SQLite no UNSIGNED range
    } cases[] = {
        {"TINYINT", "-128", false},
        {"SMALLINT", "-32768", false},
        {"INTEGER", "-2147483648", false},
        {"TINYINT UNSIGNED", "255", true},
        {"SMALLINT UNSIGNED", "65535", true},
        {"INTEGER UNSIGNED", "4294967295", true},
    };
    int number = 0;
    for (const auto& c : cases) {
        // UNSIGNED rows run only on MariaDB, and PostgreSQL also leaves out plain TINYINT; every
        // other row runs on every backend.
        if ((c.mariaDbOnly && !IsMariaDb()) || (IsPostgres() && QByteArray(c.type) == "TINYINT"))
            continue;
        SCOPED_TRACE(c.type);
        // A table of its own each: a connection may go on describing a replaced table as it was.
        const QString table = QStringLiteral("odbc_ints_%1").arg(++number);
        Exec({QStringLiteral("DROP TABLE IF EXISTS %1").arg(table),
              QStringLiteral("CREATE TABLE %1(v %2)").arg(table, QLatin1String(c.type)),
              QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, QLatin1String(c.value))});
        CZRecordset rs(m_database.get());
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT v FROM %1").arg(table)));
        CDBVariant value;
        rs.GetFieldValue(0, value);
        // Comparing the text catches both kinds of error: -128 read as an unsigned byte gives 128,
        // and 4294967295 read as a signed 32-bit value gives -1.
        EXPECT_EQ(value.ToString(), QLatin1String(c.value));
    }
}

TEST_P(Recordset, AStatementThatFailsThrowsTheDriversDiagnostic)
{
    CZRecordset rs(m_database.get());
    try {
        rs.Open(QStringLiteral("SELECT * FROM odbc_gibt_es_nicht"));
        FAIL() << "no exception";
    } catch (const CDBException& error) {
        // The exception carries SQL_ERROR and the driver's message, which must name the missing
        // table.
        EXPECT_EQ(error.GetRetCode(), SQL_ERROR);
        EXPECT_TRUE(error.GetErrorText().contains(QStringLiteral("odbc_gibt_es_nicht"))) << error.what();
    }
    // A failed Open leaves the record set closed.
    EXPECT_FALSE(rs.IsOpen());
}

TEST_P(Recordset, KeepsTheConnectStringAndRefusesAClosedConnection)
{
    CZRecordset rs(m_database.get());
    EXPECT_EQ(rs.GetDefaultConnect(), m_database->GetConnect());
    // With no database, the record set keeps the connect string it was given.
    EXPECT_EQ(CZRecordset(nullptr, QStringLiteral("DSN=x")).GetDefaultConnect(), QStringLiteral("DSN=x"));
    m_database->Close();
    // Open on a closed connection, or with no database, returns false instead of throwing; an
    // exception here would fail the test.
    EXPECT_FALSE(rs.Open(QStringLiteral("SELECT 1")));
    EXPECT_FALSE(CZRecordset(nullptr).Open(QStringLiteral("SELECT 1")));
}

// The driver manager frees a connection's statements with it: a record set that kept its handle
// would free it again later and corrupt the driver manager's heap (a rare crash at its end).
TEST_P(Recordset, AnOpenRecordSetIsClosedWithItsConnectionAndForgetsAConnectionThatIsGone)
{
    CZRecordset kept(m_database.get());
    ASSERT_TRUE(kept.Open(QStringLiteral("SELECT 1")));
    // Closing the connection closes the record set on it, which then reports EOF.
    m_database->Close();
    EXPECT_FALSE(kept.IsOpen());
    EXPECT_TRUE(kept.IsEOF());
    ASSERT_NO_THROW(m_database->OpenEx(m_connect));
    // The record set keeps its CDatabase pointer across Close, so once that same object reopens,
    // Open works again.
    EXPECT_TRUE(kept.Open(QStringLiteral("SELECT 1"))) << "usable again once the connection is reopened";

    auto outliving = std::make_unique<CZRecordset>(m_database.get());
    ASSERT_TRUE(outliving->Open(QStringLiteral("SELECT 2")));
    // Destroying the CDatabase closes both record sets and clears outliving's database pointer, so
    // a later Open returns false.
    m_database.reset();
    EXPECT_FALSE(kept.IsOpen());
    EXPECT_FALSE(outliving->IsOpen());
    EXPECT_EQ(outliving->GetDatabase(), nullptr);
    EXPECT_FALSE(outliving->Open(QStringLiteral("SELECT 1")));
    // The record set is destroyed only after its connection, which is the order the comment above
    // says must not free the statement handle twice.
    outliving.reset();
}

// Each TEST_P above runs once per entry of kOdbcBackends, named by OdbcBackendName.
INSTANTIATE_TEST_SUITE_P(Drivers, Recordset, ::testing::ValuesIn(vtltest::kOdbcBackends), vtltest::OdbcBackendName);

// Where the connection's character set is not UTF-8 the driver's narrow text is in that set: text is
// read wide then, and still exact.
TEST(RecordsetMariaDb, AConnectionWhoseCharacterSetIsNotUtf8ReadsWideText)
{
    VTL_REQUIRE_MARIADB();
    const QString utf8 = vtltest::TestEnvironment::get().myConnectString();
    // The table is made over the usual connect string with utf8mb4 storage, so only the
    // connection's character set differs below.
    const QString error = vtltest::execDirect(utf8, {QStringLiteral("DROP TABLE IF EXISTS odbc_latin"),
                                                        QStringLiteral("CREATE TABLE odbc_latin(s VARCHAR(20), t TEXT) CHARACTER SET utf8mb4"),
                                                        QStringLiteral("INSERT INTO odbc_latin VALUES ('Müller', 'Straße')")});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    CDatabase database;
    ASSERT_NO_THROW(database.OpenEx(utf8 + QStringLiteral(";CHARSET=latin1")));
    EXPECT_TRUE(database.IsMariaDbDriver());
    // Still the MariaDB driver, but the character set now rules out UTF-8, so text must be read
    // wide and still match.
    EXPECT_FALSE(database.HasUtf8NarrowText());
    for (const bool bind : {false, true}) {
        CZRecordset rs(&database);
        rs.SetTextBinding(bind);
        ASSERT_TRUE(rs.Open(QStringLiteral("SELECT s, t, s FROM odbc_latin")));
        QString text;
        QByteArray narrow;
        bool isNull = true;
        rs.GetFieldValue(0, text, isNull);
        EXPECT_EQ(text, QStringLiteral("Müller"));
        rs.GetFieldValue(1, text, isNull);
        EXPECT_EQ(text, QStringLiteral("Straße"));
        rs.GetFieldValue(2, narrow, isNull);
        // Bytes come back as the driver's narrow text, unconverted, so this cell is six bytes
        // where Müller in UTF-8 is seven.
        EXPECT_EQ(narrow, QByteArray("M\xFCller")) << "the driver's narrow text is Latin-1 here";
    }
}

}
