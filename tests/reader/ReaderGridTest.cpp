// The reader filling a result grid from a real MariaDB table of the types its driver hands out
// in ways of its own.
#include "engine/RecordsetReader.h"
#include "odbc/Database.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/WaitFor.h"
#include "workbench/ResultGrid.h"

#include <gtest/gtest.h>

namespace {

QStringList Column(const CResultGrid& grid, int column)
{
    QStringList cells;
    for (int row = 0; row < grid.rowCount(); ++row)
        cells.append(grid.IsCellNull(row, column) ? QStringLiteral("<NULL>") : grid.CellText(row, column));
    return cells;
}

// BIT(1) as the digit (the driver hands out the raw byte), a wider BIT as hex, the unsigned ranges
// whole, a signed TINYINT with its sign, NULL apart from 0; sorted, the unsigned columns order as
// numbers, beyond the signed 64-bit range too.
TEST(ReaderGrid, MariaDbBitAndUnsignedColumnsShowTheirValuesAndSortAsNumbers)
{
    VTL_REQUIRE_MARIADB();
    const QString connect = vtltest::TestEnvironment::get().myConnectString();
    const QString error = vtltest::execDirect(
        connect,
        {QStringLiteral("DROP TABLE IF EXISTS rdr_bits"),
         QStringLiteral("CREATE TABLE rdr_bits (id INT, b1 BIT(1), b8 BIT(8), ut TINYINT UNSIGNED, st TINYINT, "
                        "ui INT UNSIGNED, ub BIGINT UNSIGNED)"),
         QStringLiteral("INSERT INTO rdr_bits VALUES (1, b'1', b'10100101', 255, -128, 4294967295, 18446744073709551615), "
                        "(2, b'0', b'00000000', 0, 127, 0, 9223372036854775808), (3, NULL, NULL, NULL, NULL, NULL, NULL), "
                        "(4, b'1', b'00000001', 7, -1, 2147483648, 7)")});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    CDatabase database;
    ASSERT_NO_THROW(database.OpenEx(connect));
    CResultGrid grid(0);
    CZRecordsetReader reader(nullptr);
    reader.AddObserver(&grid);
    int rows = 0;
    ASSERT_EQ(reader.Read(&database, QStringLiteral("SELECT id, b1, b8, ut, st, ui, ub FROM rdr_bits ORDER BY id"), rows), 1);
    EXPECT_EQ(rows, 4);
    grid.Flush();
    ASSERT_TRUE(vtltest::WaitFor([&grid] { return grid.rowCount() == 4; }));

    const QList<QStringList> expected = {
        {"1", "2", "3", "4"},
        {"1", "0", "<NULL>", "1"},
        {"A5", "00", "<NULL>", "01"},
        {"255", "0", "<NULL>", "7"},
        {"-128", "127", "<NULL>", "-1"},
        {"4294967295", "0", "<NULL>", "2147483648"},
        {"18446744073709551615", "9223372036854775808", "<NULL>", "7"},
    };
    for (int column = 0; column < int(expected.size()); ++column)
        EXPECT_EQ(Column(grid, column), expected.at(column)) << grid.GetColumnName(column).toStdString();

    const struct
    {
        int column;
        QStringList ascending;
    } sorts[] = {
        {3, {"<NULL>", "0", "7", "255"}},
        {4, {"<NULL>", "-128", "-1", "127"}},
        {5, {"<NULL>", "0", "2147483648", "4294967295"}},
        {6, {"<NULL>", "7", "9223372036854775808", "18446744073709551615"}},
    };
    for (const auto& sort : sorts) {
        SCOPED_TRACE(sort.column);
        grid.SetSort(sort.column, CResultGrid::Sort::Ascending);
        ASSERT_TRUE(vtltest::WaitFor([&grid] { return !grid.IsOrdering(); }));
        EXPECT_EQ(Column(grid, sort.column), sort.ascending);
    }
}

}
