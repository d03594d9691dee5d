#pragma once

#include "workbench/ResultStore.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

// Cells changed in a grid, by CellKey(row, column) of the store. Implicitly shared, so a job on
// another thread works on its own copy.
using CCellEdits = QHash<quint64, QString>;

inline quint64 CellKey(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

// Which rows of a result a grid shows and in which order: sorted by one column, by the column's
// type (numbers as numbers, dates and times as points in time, texts ignoring case), NULL before
// every value, rows with equal values as delivered; filtered by words that must all occur in the
// row's text, or in one column's. The rules work on the store's texts where they lie; changed
// cells count with their new text.
class CRowOrder
{
public:
    enum class Kind { Text, Number, Time };
    // The kind by the column's SQL type.
    static Kind KindOf(int sqlType);

    struct Request
    {
        int sortColumn = -1;
        bool descending = false;
        Kind kind = Kind::Text;
        // -1: the words may stand in any column.
        int filterColumn = -1;
        QStringList words;
        bool Sorts() const { return sortColumn >= 0; }
        bool Filters() const { return !words.isEmpty(); }
    };
    // The words of a filter line: separated by white space.
    static QStringList Words(const QString& text);

    // The rows 0..count-1 that pass the filter, in sorted order. False (rows undefined) when
    // `cancel` was set meanwhile. For another thread than the store's writer, count must not exceed
    // the published rows.
    static bool Compute(const CResultStore& store, int count, const Request& request, const CCellEdits& edits,
                        const std::atomic<bool>& cancel, std::vector<int>& rows);
    // Appends the rows first..first+count-1 that pass the filter to `rows`, in their order; false
    // when `cancel` was set meanwhile.
    static bool Filter(const CResultStore& store, int first, int count, const Request& request, const CCellEdits& edits,
                       const std::atomic<bool>& cancel, std::vector<int>& rows);
};
