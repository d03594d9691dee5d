#pragma once

#include "engine/RecordsetObserver.h"

#include <QStringList>

#include <cstdio>
#include <optional>

// Prints each result set as it streams in: a text table or CSV on a stream, at most maxRows rows
// (0: all). It stands where a script window has its result grid. The text table measures its
// columns on the first rows (a bounded number), prints them, and streams the rest in those widths.
// CSV tells NULL from an empty text as COPY ... CSV does: NULL is an empty field, '' is written "".
class CResultPrinter : public CZRecordsetObserver
{
public:
    enum Format { Text, Csv };

    // Without nullText NULL appears as "NULL" in the table and as an empty field in CSV.
    CResultPrinter(std::FILE* out, Format format, int maxRows, const std::optional<QString>& nullText = std::nullopt);

    int IsActive() const override { return 1; }
    // A printer joins its reader after the query began (as a new grid does), so it starts ready.
    int OnRSRBegin(CZRecordsetReader* reader, CDatabase* database) override;
    int OnRSRNewCol(CZRecordsetReader* reader, int column, const CODBCFieldInfo& info) override;
    int OnRSRNewRow(CZRecordsetReader* reader, int row, const QString& rowText) override;
    int OnRSRNewCellData(CZRecordsetReader* reader, int column, int row, const QString* text) override;
    int OnRSREndRow(CZRecordsetReader* reader, int row) override;
    int OnRSREnd(CZRecordsetReader* reader, int result) override;

    int GetRowCount() const { return m_rows; }

    static constexpr int kMeasuredRows = 200;

private:
    void PrintHeader();
    void PrintPending();
    void AppendField(const QString& value, int column, bool isNull = false);
    void Flush();

    std::FILE* m_out;
    Format m_format;
    int m_maxRows;
    QString m_nullText;
    QStringList m_names;
    QList<int> m_widths;
    bool m_headerDone = false;
    int m_rows = 0;
    QString m_line;  // reused for every row
    QList<QStringList> m_pending;  // the measured rows, until the table starts
    QStringList m_cells;
    bool m_measuring = false;
};
