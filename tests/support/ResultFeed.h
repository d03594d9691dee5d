#pragma once

#include "odbc/FieldInfo.h"
#include "workbench/ResultGrid.h"

#include <QList>
#include <QStringList>

#include <sqlext.h>

namespace vtltest {

// The start of a result set as the reader gives it: columns with their SQL types (none: text).
inline void FeedBegin(CResultGrid& grid, const QStringList& columns, const QList<int>& types = {})
{
    grid.OnRSRBegin(nullptr, nullptr);
    grid.OnRSRColumnCount(nullptr, int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        CODBCFieldInfo info;
        info.m_strName = columns[c];
        info.m_nSQLType = SQLSMALLINT(types.value(c, SQL_VARCHAR));
        grid.OnRSRNewCol(nullptr, c, info);
    }
}

// Rows numbered from `first`; a cell "<NULL>" is a null value.
inline void FeedRows(CResultGrid& grid, const QList<QStringList>& rows, int first = 0)
{
    for (int r = 0; r < rows.size(); ++r) {
        grid.OnRSRNewRow(nullptr, first + r, QString::number(first + r));
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& cell = rows[r][c];
            grid.OnRSRNewCellData(nullptr, c, first + r, cell == QLatin1String("<NULL>") ? nullptr : &cell);
        }
        grid.OnRSREndRow(nullptr, first + r);
    }
}

// Feeds a whole result set to a grid as the reader does.
inline void Feed(CResultGrid& grid, const QStringList& columns, const QList<QStringList>& rows,
                 const QList<int>& types = {})
{
    FeedBegin(grid, columns, types);
    FeedRows(grid, rows);
    grid.OnRSREnd(nullptr, 1);
}

}
