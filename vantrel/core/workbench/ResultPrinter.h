#pragma once

#include "engine/RecordsetObserver.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <optional>

// Prints each result set as it streams in, standing where a script window has its result grid:
// a text table, CSV, a JSON array of objects or JSON lines, at most maxRows rows (0: all). The
// workbench writes a grid's rows through it too (copied or saved), so both speak the same formats.
// The text table measures its columns on the first rows (a bounded number), prints them, and
// streams the rest in those widths. CSV tells NULL from an empty text as COPY ... CSV does: NULL
// is an empty field, '' is written "". The data formats are written in large blocks and flushed
// at the end of each result set, so memory stays the same however many rows come.
class CResultPrinter : public CZRecordsetObserver
{
public:
    enum Format { Text, Csv, Json, Jsonl };

    struct Settings
    {
        Format format = Text;
        int maxRows = 0;
        // Without it NULL appears as "NULL" in the table and as an empty field in CSV; JSON has null.
        std::optional<QString> nullText;
        QChar separator = QLatin1Char(';');
        bool header = true;
        // Notices (a cut result) are left out; warnings about the data stay.
        bool quiet = false;
        // Called once when the output cannot take more (a closed pipe, a full disk): reading on
        // would only cost time, since nothing more can arrive.
        std::function<void()> writeFailed;
    };

    // `blocks` counts the result sets written to `out` so far, over all printers of a run: CSV
    // separates them with an empty line.
    CResultPrinter(std::FILE* out, const Settings& settings, int* blocks = nullptr);
    // Appends to a text instead of a file.
    CResultPrinter(QString* target, const Settings& settings);

    int IsActive() const override { return 1; }
    // A printer joins its reader after the query began (as a new grid does), so it starts ready.
    int OnRSRBegin(CZRecordsetReader* reader, CDatabase* database) override;
    int OnRSRNewCol(CZRecordsetReader* reader, int column, const CODBCFieldInfo& info) override;
    int OnRSRNewRow(CZRecordsetReader* reader, int row, const QString& rowText) override;
    int OnRSRNewCellData(CZRecordsetReader* reader, int column, int row, const QString* text) override;
    int OnRSREndRow(CZRecordsetReader* reader, int row) override;
    int OnRSREnd(CZRecordsetReader* reader, int result) override;

    int GetRowCount() const { return m_rows; }
    // Characters a driver delivered that have no UTF-8 form (lone surrogates), written as U+FFFD.
    int GetReplacedCount() const { return m_replaced; }

    static constexpr int kMeasuredRows = 200;

    // How a value of an SQL type is written in JSON.
    enum JsonKind { JsonString, JsonInteger, JsonFloat, JsonBool, JsonHex, JsonTimestamp };
    static JsonKind JsonKindOf(int sqlType);
    // The value as JSON; `replaced` counts characters that were replaced to keep it valid UTF-8.
    static void AppendJsonValue(QString& out, JsonKind kind, const QString& value, int& replaced);
    static void AppendJsonString(QString& out, const QString& value, int& replaced);
    // The object keys: the column names, a repeated one with "_2", "_3"... added.
    static QStringList UniqueKeys(const QStringList& names);

private:
    void BeginData();
    void PrintHeader();
    void PrintPending();
    void AppendTextField(const QString& value, int column);
    void AppendCsvField(const QString& value, bool isNull);
    void EndTextLine();
    // Writes what has been gathered once it is large, or always with `force`.
    void Write(bool force);
    void CheckOutput();
    bool Shown() const { return m_settings.maxRows <= 0 || m_rows < m_settings.maxRows; }

    std::FILE* m_out;
    QString* m_target = nullptr;
    Settings m_settings;
    int* m_blocks;
    int m_ownBlocks = 0;
    QString m_nullText;
    QStringList m_names;
    QList<int> m_types;
    QStringList m_keys;       // JSON: the names, quoted and escaped
    QList<JsonKind> m_kinds;  // JSON: per column
    QList<int> m_widths;
    bool m_headerDone = false;
    int m_rows = 0;
    int m_replaced = 0;
    QString m_line;   // text: the current line
    QString m_block;  // what waits to be written
    QList<QStringList> m_pending;  // the measured rows, until the table starts
    QStringList m_cells;
    bool m_measuring = false;
    bool m_writeFailed = false;
};
