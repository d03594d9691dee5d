#pragma once

#include "engine/RecordsetObserver.h"
#include "workbench/GridExport.h"
#include "workbench/ResultStore.h"
#include "workbench/RowOrder.h"
#include "workbench/SearchParams.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <atomic>
#include <list>
#include <memory>
#include <thread>
#include <vector>

class CDBVariant;
class QThread;

// The rules of a result grid without its widgets: an observer that streams a result set into a
// compact store, and the table model that shows it. Rows reach the view in batches (Flush), never
// one change per cell. The grid's header row and row-number column are the view's headers; the
// grid coordinates of find count them as row 0 and column 0.
//
// Rows of the model are the rows the grid shows: all rows as delivered, or, once sorted or
// filtered, the rows that pass in their order. The order is worked out on a thread of its own on
// the rows loaded so far; rows that arrive later are added at the end (filtered), and a sorted grid
// is sorted once more when the result has ended. Cells can be changed in place; the change stays
// in the grid (it never reaches the database) and counts for display, sort, filter, copy and save.
class CResultGrid : public QAbstractTableModel, public CZRecordsetObserver
{
public:
    struct Colours
    {
        bool enabled = true;
        // RGB with red in the low byte.
        unsigned long bkg1 = 16763080;  // odd row numbers
        unsigned long bkg2 = 16750230;  // even row numbers
        unsigned long null = 9868950;
    };

    explicit CResultGrid(int maxRows, QObject* parent = nullptr);
    ~CResultGrid() override;

    // The model.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The observer.
    using CZRecordsetObserver::OnRSRNewCellData;
    int IsActive() const override { return 1; }
    int OnRSRCmd(CZRecordsetReader* reader, CDatabase* database, const QString& command) override;
    int OnRSRBegin(CZRecordsetReader* reader, CDatabase* database) override;
    int OnRSRColumnCount(CZRecordsetReader* reader, int count) override;
    int OnRSRNewCol(CZRecordsetReader* reader, int column, const CODBCFieldInfo& info) override;
    int OnRSRNewRow(CZRecordsetReader* reader, int row, const QString& rowText) override;
    int OnRSREndRow(CZRecordsetReader* reader, int row) override;
    int OnRSRNewCellData(CZRecordsetReader* reader, int column, int row, const CDBVariant& value) override;
    int OnRSRNewCellData(CZRecordsetReader* reader, int column, int row, const QString* text) override;
    int OnRSREnd(CZRecordsetReader* reader, int result) override;
    int OnRSRMessage(CZRecordsetReader* reader, const CZReport& report) override;

    // Shows the rows that arrived since the last flush. While a reader on another thread streams
    // rows, those it has published since; call it now and then (every 50 ms, say).
    void Flush();
    // Whether a reader on another thread streams a result into the grid now.
    bool IsReceiving() const;
    // "Ansicht löschen": all rows go, the columns stay. Not while rows are being received.
    void ClearView();

    int GetMaxRows() const { return m_maxRows; }
    // Rows the reader announced for the current result, shown or not.
    int GetAnnouncedRows() const { return m_announced.load(std::memory_order_relaxed); }
    // The rows the grid shows now (after a filter, those that pass).
    int GetShownRows() const { return rowCount(); }
    // The rows the grid holds, shown or filtered out.
    int GetHeldRows() const { return m_shown; }
    const CResultStore& GetStore() const { return m_store; }
    QString GetColumnName(int column) const { return m_names.value(column); }
    const QList<CODBCFieldInfo>& GetFields() const { return m_fields; }
    // The row of the store that a shown row is.
    int StoreRow(int row) const { return m_ordered ? m_order[size_t(row)] : row; }
    // The text of a shown cell, a change included; empty for NULL.
    QString CellText(int row, int column) const;
    bool IsCellNull(int row, int column) const;

    // Sorting and filtering. The order is worked out in the background; IsOrdering tells whether
    // that is still going on.
    enum class Sort { None, Ascending, Descending };
    void SetSort(int column, Sort sort);
    // A header click: ascending, descending, as delivered.
    void CycleSort(int column);
    int GetSortColumn() const { return m_request.sortColumn; }
    Sort GetSort() const;
    void SetFilter(const QString& text, int column);
    bool IsOrdering() const { return m_ordering; }

    // Changed cells, by shown row.
    bool IsEdited(int row, int column) const;
    int GetEditCount() const { return int(m_edits.size()); }
    QString OriginalText(int row, int column) const;

    // The table a single-table query read, as it is written in a statement, and the connection's
    // quote for names: what "Kopieren als SQL INSERT" needs.
    void SetSource(const QString& table, const QString& quote);
    const QString& GetSourceTable() const { return m_table; }

    // Shown rows top..bottom, columns left..right, ready to be written out.
    CGridRows Rows(int top, int left, int bottom, int right) const;
    // All rows the grid holds (a filter does not apply), in the order shown.
    CGridRows AllRows() const;

    void SetColours(const Colours& colours) { m_colours = colours; }
    const Colours& GetColours() const { return m_colours; }
    // The background of a shown cell as RGB with red in the low byte, or -1 for the default.
    long CellColour(int row, int column) const;

    // The text of a cell in grid coordinates (row 0: header, column 0: row numbers).
    QString GridText(int gridRow, int gridColumn) const;
    // Find next from the focus cell in grid coordinates (-1: none). True with the match in found.
    bool FindNext(const CSearchParams& params, int focusRow, int focusColumn, int& foundRow,
                  int& foundColumn) const;
    // The cells of a rectangle of the model as text to paste: tab-separated with a header line,
    // a cell with a tab, line break or quote in quotes (as spreadsheets take them); or one of the
    // other forms. NULL cells are empty (JSON: null, INSERT: NULL).
    enum class CopyFormat { Tsv, Csv, Markdown, Json, Insert };
    QString CopyText(int top, int left, int bottom, int right, CopyFormat format = CopyFormat::Tsv) const;

    static QString VariantText(const CDBVariant& value, bool& isNull);

protected:
    // When a result begins: the grid options are read again.
    virtual void ReloadOptions() {}
    // When a result has ended: size the columns, bring the pane to the front.
    virtual void ResultEnded(bool hasRows) { (void)hasRows; }
    // When a new order of the rows is shown (or the work on one ended).
    virtual void OrderChanged() {}

private:
    struct Job
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> cancel;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // Works out the order for the rows loaded so far in the background.
    void UpdateOrder();
    void ApplyOrder(quint64 generation, std::vector<int>& rows, int covered);
    // Appends the rows from m_shown to `stored` that pass the filter to the order.
    void AppendOrdered(int stored);
    // Stops and waits for every job: before the rows go.
    void StopJobs();
    void ReapJobs();
    CGridRows Collect(std::vector<int> rows, int left, int right) const;

    CResultStore m_store;
    QStringList m_names;
    QList<CODBCFieldInfo> m_fields;
    CCellEdits m_edits;
    QString m_table;
    QString m_quote;
    CRowOrder::Request m_request;
    // Whether m_order says which rows of the store are shown, and in which order.
    bool m_ordered = false;
    std::vector<int> m_order;
    bool m_ordering = false;
    quint64 m_generation = 0;
    std::list<Job> m_jobs;
    Colours m_colours;
    int m_maxRows;
    std::atomic<int> m_announced{0};
    // The rows the view knows; the model's thread only.
    int m_shown = 0;
    // The thread that streams a result in, between its begin and end.
    std::atomic<QThread*> m_writer{nullptr};
    bool m_inRow = false;
};
