#pragma once

#include "odbc/FieldInfo.h"
#include "workbench/ResultGrid.h"

#include <QList>
#include <QStringList>

namespace vtltest {

// Feeds a result set to a grid as the reader does; a cell "<NULL>" is a null value.
inline void Feed(CResultGrid& grid, const QStringList& columns, const QList<QStringList>& rows)
{
    grid.OnRSRBegin(nullptr, nullptr);
    grid.OnRSRColumnCount(nullptr, int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        CODBCFieldInfo info;
        info.m_strName = columns[c];
        grid.OnRSRNewCol(nullptr, c, info);
    }
    for (int r = 0; r < rows.size(); ++r) {
        grid.OnRSRNewRow(nullptr, r, QString::number(r));
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& cell = rows[r][c];
            grid.OnRSRNewCellData(nullptr, c, r, cell == QLatin1String("<NULL>") ? nullptr : &cell);
        }
        grid.OnRSREndRow(nullptr, r);
    }
    grid.OnRSREnd(nullptr, 1);
}

}
