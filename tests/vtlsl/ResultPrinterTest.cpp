/*
 * Tests the printer that writes result sets as CSV, JSON or JSON Lines. Static helpers are checked
 * alone: value typing, string escaping and key uniqueness. Printed feeds whole result sets through
 * the reader callbacks into a temporary file and reads the file back, so the tests see the exact
 * bytes. The callbacks always come in one order: Begin, each column, then for each row NewRow, its
 * cells and EndRow, and finally End.
 */
#include "workbench/ResultPrinter.h"
#include "odbc/FieldInfo.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstdio>
#include <memory>

namespace {

// A column name paired with the ODBC SQL type that decides how its values are written.
struct Column
{
    const char* name;
    SQLSMALLINT type;
};

// Feeds result sets to a printer as the reader does and returns what it wrote.
class Printed
{
public:
    // m_file and m_blocks are declared before m_printer, so both exist before the printer receives
    // them and are destroyed after it. The file is closed by fclose when the unique pointer goes.
    explicit Printed(const CResultPrinter::Settings& settings)
        : m_file(std::tmpfile(), &std::fclose), m_printer(m_file.get(), settings, &m_blocks)
    {
    }

    // A value of nullopt is passed as a null pointer, meaning SQL NULL. An empty QString is passed
    // as a real, empty value.
    void ResultSet(const QList<Column>& columns, const QList<QList<std::optional<QString>>>& rows)
    {
        m_printer.OnRSRBegin(nullptr, nullptr);
        for (int i = 0; i < columns.size(); ++i) {
            CODBCFieldInfo info;
            info.m_strName = QString::fromUtf8(columns.at(i).name);
            info.m_nSQLType = columns.at(i).type;
            m_printer.OnRSRNewCol(nullptr, i, info);
        }
        for (int r = 0; r < rows.size(); ++r) {
            m_printer.OnRSRNewRow(nullptr, r, QString());
            for (int c = 0; c < rows.at(r).size(); ++c) {
                const std::optional<QString>& value = rows.at(r).at(c);
                m_printer.OnRSRNewCellData(nullptr, c, r, value ? &*value : nullptr);
            }
            m_printer.OnRSREndRow(nullptr, r);
        }
        m_printer.OnRSREnd(nullptr, 1);
    }

    // Flushes and rewinds, then reads the whole file, so the result holds everything written so
    // far, even mid-result-set.
    QByteArray Text()
    {
        std::fflush(m_file.get());
        std::rewind(m_file.get());
        QByteArray bytes;
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, m_file.get())) > 0)
            bytes.append(buffer, qsizetype(n));
        return bytes;
    }

    CResultPrinter& Printer() { return m_printer; }

private:
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file;
    int m_blocks = 0;
    CResultPrinter m_printer;
};

// quiet is set, and maxRows 0 prints every row, as the unlimited cases below show.
CResultPrinter::Settings Format(CResultPrinter::Format format, int maxRows = 0)
{
    CResultPrinter::Settings settings;
    settings.format = format;
    settings.maxRows = maxRows;
    settings.quiet = true;
    return settings;
}

// Integers stay bare only when they are valid JSON numbers, so "007" is quoted. Doubles that JSON
// cannot hold, such as NaN, inf or ".5", are quoted. Decimal and numeric values are always quoted,
// keeping digits and scale like "0.10". Bits 1 and 0 become booleans and anything else a string.
// Binary becomes lower-case hex with any X'' wrapper removed. A timestamp gets a T between date
// and time. Control characters are escaped, and other non-ASCII text passes through.
TEST(ResultPrinter, JsonValuesByType)
{
    const struct
    {
        SQLSMALLINT type;
        const char* value;
        const char* json;
    } cases[] = {
        {SQL_INTEGER, "-42", "-42"},
        {SQL_BIGINT, "9223372036854775807", "9223372036854775807"},
        {SQL_INTEGER, "007", "\"007\""},  // no JSON number
        {SQL_DOUBLE, "1.5e-07", "1.5e-07"},
        {SQL_DOUBLE, "NaN", "\"NaN\""},
        {SQL_REAL, "inf", "\"inf\""},
        {SQL_FLOAT, "-Infinity", "\"-Infinity\""},
        {SQL_DOUBLE, ".5", "\".5\""},
        {SQL_DECIMAL, "12345678901234567890.0123456789", "\"12345678901234567890.0123456789\""},
        {SQL_NUMERIC, "0.10", "\"0.10\""},
        {SQL_BIT, "1", "true"},
        {SQL_BIT, "0", "false"},
        {SQL_BIT, "vielleicht", "\"vielleicht\""},
        {SQL_VARBINARY, "00FF10", "\"00ff10\""},
        {SQL_LONGVARBINARY, "X'00FF10'", "\"00ff10\""},
        {SQL_TYPE_DATE, "2024-02-29", "\"2024-02-29\""},
        {SQL_TYPE_TIME, "23:59:58", "\"23:59:58\""},
        {SQL_TYPE_TIMESTAMP, "2024-02-29 23:59:58.125", "\"2024-02-29T23:59:58.125\""},
        {SQL_WVARCHAR, "a\"b\\c\nd\te\x01", "\"a\\\"b\\\\c\\nd\\te\\u0001\""},
        {SQL_WVARCHAR, "Grüße 漢字 \xF0\x9F\x98\x80", "\"Grüße 漢字 \xF0\x9F\x98\x80\""},
    };
    for (const auto& c : cases) {
        QString out;
        int replaced = 0;
        CResultPrinter::AppendJsonValue(out, CResultPrinter::JsonKindOf(c.type), QString::fromUtf8(c.value), replaced);
        EXPECT_EQ(out, QString::fromUtf8(c.json)) << c.value;
        // Valid input never counts as replaced.
        EXPECT_EQ(replaced, 0);
    }
}

// UTF-8 has no form for a lone surrogate: it is replaced, counted, never written raw.
TEST(ResultPrinter, LoneSurrogatesAreReplacedAndCounted)
{
    // D800 is a high surrogate followed by `b`, and DC00 is a low surrogate with nothing before
    // it. Both become U+FFFD, making a count of 2.
    QString broken = QStringLiteral("a");
    broken.append(QChar(0xD800));
    broken.append(QStringLiteral("b"));
    broken.append(QChar(0xDC00));
    QString out;
    int replaced = 0;
    CResultPrinter::AppendJsonString(out, broken, replaced);
    EXPECT_EQ(out, QStringLiteral("\"a\uFFFDb\uFFFD\""));
    EXPECT_EQ(replaced, 2);

    Printed csv(Format(CResultPrinter::Csv));
    csv.ResultSet({{"x", SQL_WVARCHAR}}, {{broken}, {QString::fromUcs4(U"\U0001F600")}});
    // In the file each U+FFFD is the three bytes EF BF BD, while the valid pair for the emoji is
    // written as its four UTF-8 bytes.
    EXPECT_EQ(csv.Text(), QByteArray("x\na\xEF\xBF\xBD" "b\xEF\xBF\xBD\n\xF0\x9F\x98\x80\n"));
    EXPECT_EQ(csv.Printer().GetReplacedCount(), 0) << "counted per result set, then reported";
}

// Repeats get `_2`, `_3` and so on, skipping any suffix that another column already uses. In {a,
// a, a_2} the second `a` becomes `a_3`. Empty names follow the same rule.
TEST(ResultPrinter, UniqueKeys)
{
    EXPECT_EQ(CResultPrinter::UniqueKeys({"a", "b"}), QStringList({"a", "b"}));
    EXPECT_EQ(CResultPrinter::UniqueKeys({"a", "a", "a"}), QStringList({"a", "a_2", "a_3"}));
    EXPECT_EQ(CResultPrinter::UniqueKeys({"a", "a", "a_2"}), QStringList({"a", "a_3", "a_2"}));
    EXPECT_EQ(CResultPrinter::UniqueKeys({"", ""}), QStringList({"", "_2"}));
}

// An empty string and NULL stay apart: CSV writes `""` against nothing, JSON `""` against null. A
// value holding the `;` separator is quoted. The second, empty set adds a blank line and a header
// in CSV and `[]` in JSON, but nothing in JSON Lines. maxRows cuts off each set.
TEST(ResultPrinter, DataFormats)
{
    const QList<Column> columns{{"n", SQL_INTEGER}, {"t", SQL_WVARCHAR}};
    const QList<QList<std::optional<QString>>> rows{
        {QStringLiteral("1"), QString()}, {QStringLiteral("2"), std::nullopt}, {QStringLiteral("3"), QStringLiteral("x;y")}};
    const struct
    {
        const char* what;
        CResultPrinter::Settings settings;
        QByteArray expected;
    } cases[] = {
        {"csv", Format(CResultPrinter::Csv), "n;t\n1;\"\"\n2;\n3;\"x;y\"\n\nn;t\n"},
        {"csv, 2 rows", Format(CResultPrinter::Csv, 2), "n;t\n1;\"\"\n2;\n\nn;t\n"},
        {"json", Format(CResultPrinter::Json), "[\n{\"n\":1,\"t\":\"\"},\n{\"n\":2,\"t\":null},\n{\"n\":3,\"t\":\"x;y\"}\n]\n[]\n"},
        {"json, 1 row", Format(CResultPrinter::Json, 1), "[\n{\"n\":1,\"t\":\"\"}\n]\n[]\n"},
        {"jsonl", Format(CResultPrinter::Jsonl), "{\"n\":1,\"t\":\"\"}\n{\"n\":2,\"t\":null}\n{\"n\":3,\"t\":\"x;y\"}\n"},
    };
    for (const auto& c : cases) {
        Printed printed(c.settings);
        printed.ResultSet(columns, rows);
        printed.ResultSet(columns, {});  // an empty result set still has its header or array
        EXPECT_EQ(printed.Text(), c.expected) << c.what;
    }

    // With a tab separator, `x;y` needs no quotes any more. NULL is written as `\N`, and no header
    // line appears.
    CResultPrinter::Settings tabs = Format(CResultPrinter::Csv);
    tabs.separator = QLatin1Char('\t');
    tabs.header = false;
    tabs.nullText = QStringLiteral("\\N");
    Printed printed(tabs);
    printed.ResultSet(columns, rows);
    EXPECT_EQ(printed.Text(), QByteArray("1\t\"\"\n2\t\\N\n3\tx;y\n"));
}

// Rows beyond a block are written as they come: memory does not follow the row count.
TEST(ResultPrinter, LargeResultsAreWrittenInBlocks)
{
    // Each row is 100 characters plus a newline, so 10000 rows make 1,010,000 bytes, and the
    // header `x\n` adds 2. More than 900000 bytes must be on disk before OnRSREnd, which shows
    // that rows are written in blocks and not held until the end.
    Printed printed(Format(CResultPrinter::Csv));
    CResultPrinter& printer = printed.Printer();
    printer.OnRSRBegin(nullptr, nullptr);
    CODBCFieldInfo info;
    info.m_strName = QStringLiteral("x");
    printer.OnRSRNewCol(nullptr, 0, info);
    const QString value(100, QLatin1Char('v'));
    for (int r = 0; r < 10000; ++r) {
        printer.OnRSRNewRow(nullptr, r, QString());
        printer.OnRSRNewCellData(nullptr, 0, r, &value);
        printer.OnRSREndRow(nullptr, r);
    }
    const QByteArray before = printed.Text();
    EXPECT_GT(before.size(), 900000) << "written before the result set ended";
    printer.OnRSREnd(nullptr, 1);
    EXPECT_EQ(printed.Text().size(), 2 + 10000 * 101);
}

}
