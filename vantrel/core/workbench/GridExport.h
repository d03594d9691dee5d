#pragma once

#include "engine/RecordsetObserver.h"
#include "odbc/FieldInfo.h"
#include "workbench/RowOrder.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

class CResultStore;

// Rows of a grid as they are to be copied or saved: which rows of the store in which order, which
// columns, and the changed cells. It holds its own copies, so it may be written out on another
// thread while the grid goes on (the store only grows; its rows stay where they are).
class CGridRows
{
public:
    const CResultStore* store = nullptr;
    std::vector<int> rows;
    int left = 0;
    int right = -1;
    // The columns of the whole result.
    QList<CODBCFieldInfo> fields;
    CCellEdits edits;

    // Streams the rows to an observer as the reader would have: begin, column count, columns,
    // each row with its cells, end. `step` hears the rows done every few thousand rows and
    // answers false to stop; then the end is not told and the answer is false.
    bool Replay(CZRecordsetObserver& observer, const std::function<bool(int)>& step = {}) const;
};

// Rows written as text into a target while they are replayed.
class CRowsTextWriter : public CZRecordsetObserver
{
public:
    int IsActive() const override { return 1; }
    using CZRecordsetObserver::OnRSRNewCellData;

protected:
    explicit CRowsTextWriter(QString& target) : m_target(target) {}

    QString& m_target;
};

// A Markdown table: a header line, the alignment line, a line per row. A "|" in a cell is
// escaped, a line break becomes <br>; NULL is an empty cell.
class CMarkdownWriter : public CRowsTextWriter
{
public:
    explicit CMarkdownWriter(QString& target) : CRowsTextWriter(target) {}
    int OnRSRNewCol(CZRecordsetReader* reader, int column, const CODBCFieldInfo& info) override;
    int OnRSRNewRow(CZRecordsetReader* reader, int row, const QString& rowText) override;
    int OnRSRNewCellData(CZRecordsetReader* reader, int column, int row, const QString* text) override;
    int OnRSREndRow(CZRecordsetReader* reader, int row) override;
    int OnRSREnd(CZRecordsetReader* reader, int result) override;

private:
    void Cell(const QString& text);
    void Header();

    QStringList m_names;
    bool m_headerDone = false;
};

// One INSERT statement per row into `table` (written as given). Column names are quoted with
// `quote`; numbers stand as they are, NULL as NULL, every other value as a string literal.
class CInsertWriter : public CRowsTextWriter
{
public:
    CInsertWriter(QString& target, const QString& table, const QString& quote);
    int OnRSRNewCol(CZRecordsetReader* reader, int column, const CODBCFieldInfo& info) override;
    int OnRSRNewRow(CZRecordsetReader* reader, int row, const QString& rowText) override;
    int OnRSRNewCellData(CZRecordsetReader* reader, int column, int row, const QString* text) override;
    int OnRSREndRow(CZRecordsetReader* reader, int row) override;

    // A name between the quote characters, a quote character in it doubled; as it is without one.
    static QString Quoted(const QString& name, const QString& quote);

private:
    QString m_table;
    QString m_quote;
    QStringList m_columns;
    QList<bool> m_numeric;
    QString m_head;
};

namespace GridExport {
enum class FileFormat { Csv, Json, Tsv };
// The format a file name asks for by its extension; CSV for any other.
FileFormat FormatOfPath(const QString& path);
// Writes the rows to a file in UTF-8 through the writers of vtlsl's output formats (CSV with its
// separator ";", TSV with a tab). The file is written beside its place and takes it only when
// complete, so a cancelled or failed save leaves an older file as it was. `done` counts the rows
// written; `cancel` stops. False with a German reason in `error` (empty when cancelled).
bool Save(const CGridRows& rows, const QString& path, FileFormat format, const std::atomic<bool>& cancel,
          std::atomic<int>& done, QString& error);

// The table that a query reads when it reads one table only ("SELECT ... FROM t [alias] [WHERE
// ...]"), written for a statement: a name that stood in quotes gets the connection's quote
// character, one without stays as written (so that a data source folding names finds the same
// table). Empty for anything else (joins, several tables, set operations, no FROM).
QString SingleTable(const QString& statement, const QString& quote);
}
