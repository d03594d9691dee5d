/*
 * Tests the saved-query store at two levels. CQuery keeps one default text per name plus texts for
 * single products, and drops any product text that equals the default. CQueryManager2 loads and
 * saves those queries in a vtl.config file that also holds other content. The fixture writes and
 * reads that file in its own temporary directory, and Rows flattens a manager into
 * name|product|text strings for comparison. A file that is missing, or whose texts are all empty,
 * yields the three built-in queries (twelve rows). A parameterized suite runs every query the menu
 * offers for a driver's reported product against a live backend.
 */
#include "config/VtlConfig.h"
#include "catalog/ZDatabase.h"
#include "settings/QueryManager2.h"
#include "support/OdbcBackends.h"
#include "support/QtPrinters.h"
#include "workbench/SavedQueryMenu.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Product key under which a query's default text is reported; Rows shows it wherever a text has no
// product of its own.
const QString kDefault = CQuery::DefaultProduct();

TEST(Query, SpecificTextsNeverRepeatTheDefault)
{
    CQuery query(QStringLiteral("Zählen"));
    query.SetText(QString(), QStringLiteral("SELECT 1"));
    query.SetText(QStringLiteral("Oracle"), QStringLiteral("SELECT 1 FROM dual"));
    query.SetText(QStringLiteral("EXCEL"), QStringLiteral("SELECT 1"));
    // The empty product name set the default text, and the EXCEL text equals that default, so it
    // is not kept; only the Oracle key remains.
    EXPECT_EQ(query.GetSpecificTexts().keys(), QStringList({"Oracle"}));

    // The default moves onto the Oracle text: that one says nothing of its own any more.
    query.SetText(kDefault, QStringLiteral("SELECT 1 FROM dual"));
    EXPECT_TRUE(query.GetSpecificTexts().isEmpty());
    EXPECT_EQ(query.GetDefaultText(), QStringLiteral("SELECT 1 FROM dual"));

    QString text;
    bool fromDefault = false;
    // ACCESS has no text of its own, so GetText falls back to the default and reports that through
    // fromDefault.
    EXPECT_TRUE(query.GetText(QStringLiteral("ACCESS"), text, &fromDefault));
    EXPECT_TRUE(fromDefault);
    // Deleting fails for a product that has no text of its own. Deleting the default removes the
    // last text, which leaves the query empty, so GetText finds nothing afterwards.
    EXPECT_FALSE(query.DeleteText(QStringLiteral("ACCESS")));
    EXPECT_TRUE(query.DeleteText(kDefault));
    EXPECT_TRUE(query.IsEmpty());
    EXPECT_FALSE(query.GetText(QStringLiteral("ACCESS"), text));
}

class QueryManagerTest : public ::testing::Test
{
protected:
    // Truncates, so each call replaces the whole file. An ASSERT failure here returns from this
    // helper only, not from the calling test.
    void Write(const QByteArray& content)
    {
        QFile file(m_path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }
    // A missing file reads as an empty array, so an absent file and an empty one look the same to
    // callers.
    QByteArray Read() const
    {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Rows keep the order GetRows gives, so the list comparisons below depend on that order.
    static QStringList Rows(const CQueryManager2& manager)
    {
        QStringList rows;
        for (const CQueryManager2::Row& row : manager.GetRows())
            rows.append(row.name + QLatin1Char('|') + row.product + QLatin1Char('|') + row.text);
        return rows;
    }

    QTemporaryDir m_dir;
    // Initialised after m_dir because of declaration order. The file exists only after a Write or
    // a save.
    QString m_path = m_dir.filePath(QStringLiteral("vtl.config"));
};

TEST_F(QueryManagerTest, FirstUseWritesTheBuiltInsAndEditsSurviveARestart)
{
    {
        CQueryManager2 manager(m_path);
        ASSERT_TRUE(manager.Load());
        EXPECT_EQ(manager.GetCount(), 3);
        // Loading without a file gives the built-ins: three names spread over twelve name/product
        // rows.
        EXPECT_EQ(Rows(manager).size(), 12);
    }
    // Read after the manager's scope ends. By then the built-ins are on disk, the default text
    // without a dbms attribute and each product text with one.
    const QByteArray written = Read();
    EXPECT_TRUE(written.contains("<query name=\"Zählen\">SELECT count(*) FROM $(.TableName)</query>")) << written.constData();
    EXPECT_TRUE(written.contains("<query name=\"Zählen\" dbms=\"EXCEL\">SELECT count(*) FROM [$(.TableName)]</query>"));
    {
        CQueryManager2 manager(m_path);
        ASSERT_TRUE(manager.Load());
        // One row added and one removed, so the reloaded manager still counts 12 + 1 - 1 = 12
        // rows.
        ASSERT_TRUE(manager.Store(QStringLiteral("Neu"), QStringLiteral("SQLite"), QStringLiteral("SELECT 2")));
        ASSERT_TRUE(manager.DeleteText(QStringLiteral("Zeitvergleich"), QStringLiteral("Oracle")));
        ASSERT_TRUE(manager.Save());
    }
    CQueryManager2 manager(m_path);
    ASSERT_TRUE(manager.Load());
    const QStringList rows = Rows(manager);
    EXPECT_TRUE(rows.contains(QStringLiteral("Neu|SQLite|SELECT 2")));
    EXPECT_FALSE(rows.contains(QStringLiteral("Zeitvergleich|Oracle|SELECT SYSDATE FROM dual")));
    EXPECT_EQ(rows.size(), 12);
}

TEST_F(QueryManagerTest, LoadingReadsWhatItCanAndKeepsTheRest)
{
    // Covers an empty dbms, a second product text for A, an element other than query, a query
    // without a name and a query with empty text.
    Write("<?xml version=\"1.0\"?><vtl.config><queries>"
          "<query name=\"A\" dbms=\"\">eins</query>"
          "<query name=\"A\" dbms=\"Oracle\">zwei</query>"
          "<anders name=\"B\">drei</anders>"
          "<query dbms=\"Oracle\">ohne Namen</query>"
          "<query name=\"C\"></query>"
          "</queries></vtl.config>");
    CQueryManager2 manager(m_path);
    ASSERT_TRUE(manager.Load());
    // dbms="" counts as the default, and the element named anders is still read as a query. The
    // nameless query and the empty C yield no row.
    EXPECT_EQ(Rows(manager), QStringList({"A|" + kDefault + "|eins", "A|Oracle|zwei", "B|" + kDefault + "|drei"}));
    // Only the nameless query is reported; the empty text of C passes silently.
    ASSERT_EQ(manager.GetProblems().size(), 1);
    EXPECT_TRUE(manager.GetProblems().first().contains(QStringLiteral("ohne Bezeichnung")));

    ASSERT_TRUE(manager.Store(QStringLiteral("B"), QStringLiteral("Oracle"), QStringLiteral("vier")));
    ASSERT_TRUE(manager.Save());
    const QByteArray saved = Read();
    // The unreadable nameless query is written back unchanged. A's default loses its empty dbms
    // attribute when saved.
    EXPECT_TRUE(saved.contains("<query dbms=\"Oracle\">ohne Namen</query>")) << saved.constData();
    EXPECT_TRUE(saved.contains("<query name=\"B\" dbms=\"Oracle\">vier</query>"));
    EXPECT_TRUE(saved.contains("<query name=\"A\">eins</query>"));
}

TEST_F(QueryManagerTest, OnlyEmptyTextsGiveTheBuiltInsAgain)
{
    // Every text here is empty, so loading falls back to the built-ins and rewrites the file; A no
    // longer appears in it.
    Write("<vtl.config><queries><query name=\"A\"/><query name=\"B\" dbms=\"EXCEL\"></query></queries></vtl.config>");
    CQueryManager2 manager(m_path);
    ASSERT_TRUE(manager.Load());
    EXPECT_EQ(manager.GetCount(), 3);
    QString text;
    ASSERT_TRUE(manager.GetText(QStringLiteral("Oberste 10 Zeilen"), QStringLiteral("Oracle"), text));
    EXPECT_EQ(text, QStringLiteral("SELECT * FROM $(.TableName) WHERE rowcount <= 10"));
    EXPECT_FALSE(Read().contains("name=\"A\""));
}

TEST_F(QueryManagerTest, StoringNeedsNameAndText)
{
    CQueryManager2 manager(m_path);
    // Either an empty name or an empty text makes Store fail. Load was never called, so the count
    // stays 0.
    EXPECT_FALSE(manager.Store(QString(), kDefault, QStringLiteral("x")));
    EXPECT_FALSE(manager.Store(QStringLiteral("x"), kDefault, QString()));
    EXPECT_EQ(manager.GetCount(), 0);
}

TEST_F(QueryManagerTest, KnownProductsFromTheFileOrTheUsualFour)
{
    // With no file, the four listed products are returned.
    EXPECT_EQ(CQueryManager2::KnownProducts(m_path),
              QStringList({"Oracle", "ACCESS", "EXCEL", "Microsoft SQL Server"}));
    Write("<vtl.config><systems><dbms products=\"SQLite;PostgreSQL\"/></systems></vtl.config>");
    // A products attribute, split at semicolons, replaces the four products entirely.
    EXPECT_EQ(CQueryManager2::KnownProducts(m_path), QStringList({"SQLite", "PostgreSQL"}));
}

// What the menu offers for the product a driver reports (MariaDB's driver says "MariaDB") runs
// there: a built-in written for another database would fail on this one.
class BuiltInQueriesOnTheDriver : public vtltest::OdbcBackendTest
{
};

TEST_P(BuiltInQueriesOnTheDriver, EveryOfferedTextRuns)
{
    // One row is enough for every offered query to return something on this table.
    Exec({QStringLiteral("DROP TABLE IF EXISTS vtl_gezaehlt"), QStringLiteral("CREATE TABLE vtl_gezaehlt (id INTEGER)"),
          QStringLiteral("INSERT INTO vtl_gezaehlt VALUES (1)")});
    CZDatabase database(USER_DSN(vtltest::BackendDsnName(GetParam())));
    ASSERT_TRUE(database.OpenEx(m_connect, CDatabase::noOdbcDialog));
    // The product is what the driver reports (for MariaDB, "MariaDB"), not the backend's
    // configured name.
    const QString product = database.GetDBMSName();
    database.Close();
    if (IsMariaDb()) {
        EXPECT_EQ(product, QStringLiteral("MariaDB"));
    }

    QTemporaryDir dir;
    // A fresh path in a new temporary directory, so the offer starts from the built-ins.
    const auto offered = CSavedQueryMenu::Offered(dir.filePath(QStringLiteral("vtl.config")), product);
    QStringList names;
    for (const auto& query : offered) {
        SCOPED_TRACE(query.first.toStdString());
        names.append(query.first);
        QString text = query.second;
        // The placeholder is replaced by the real table name so each text can run as it stands.
        // execDirect returns an empty string on success.
        text.replace(QStringLiteral("$(.TableName)"), QStringLiteral("vtl_gezaehlt"));
        EXPECT_EQ(vtltest::execDirect(m_connect, {text}), QString()) << text.toStdString();
    }
    if (IsMariaDb()) {
        // On MariaDB exactly these three names are offered, in this order; other drivers must
        // offer at least the count query.
        EXPECT_EQ(names, QStringList({"Oberste 10 Zeilen", "Zählen", "Zeitvergleich"}));
    } else {
        EXPECT_TRUE(names.contains(QStringLiteral("Zählen"))) << names.join(QLatin1Char(',')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, BuiltInQueriesOnTheDriver, ::testing::ValuesIn(vtltest::kOdbcDrivers),
                         vtltest::OdbcBackendName);

}
