#pragma once

#include "engine/RecordsetObserver.h"
#include "workbench/ResultStore.h"
#include "workbench/SearchParams.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <atomic>

class CDBVariant;
class QThread;

// The rules of a result grid without its widgets: an observer that streams a result set into a
// compact store, and the table model that shows it. Rows reach the view in batches (Flush), never
// one change per cell. The grid's header row and row-number column are the view's headers; the
// grid coordinates of find count them as row 0 and column 0.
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
    int GetShownRows() const { return m_shown; }
    const CResultStore& GetStore() const { return m_store; }
    QString GetColumnName(int column) const { return m_names.value(column); }

    void SetColours(const Colours& colours) { m_colours = colours; }
    const Colours& GetColours() const { return m_colours; }
    // The background of a shown cell as RGB with red in the low byte, or -1 for the default.
    long CellColour(int row, int column) const;

    // The text of a cell in grid coordinates (row 0: header, column 0: row numbers).
    QString GridText(int gridRow, int gridColumn) const;
    // Find next from the focus cell in grid coordinates (-1: none). True with the match in found.
    bool FindNext(const CSearchParams& params, int focusRow, int focusColumn, int& foundRow,
                  int& foundColumn) const;
    // The cells of a rectangle of the model as tab-separated lines; NULL cells are empty.
    QString CopyText(int top, int left, int bottom, int right) const;

    static QString VariantText(const CDBVariant& value, bool& isNull);

protected:
    // When a result begins: the grid options are read again.
    virtual void ReloadOptions() {}
    // When a result has ended: size the columns, bring the pane to the front.
    virtual void ResultEnded(bool hasRows) { (void)hasRows; }

private:
    CResultStore m_store;
    QStringList m_names;
    Colours m_colours;
    int m_maxRows;
    std::atomic<int> m_announced{0};
    // The rows the view knows; the model's thread only.
    int m_shown = 0;
    // The thread that streams a result in, between its begin and end.
    std::atomic<QThread*> m_writer{nullptr};
    bool m_inRow = false;
};
