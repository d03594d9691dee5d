#pragma once

#include "engine/Report.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The rows of the message console, newest first, and the most severe kind since the last clear.
class CConsoleLog
{
public:
    struct Row {
        QString time;
        QString source;
        QString text;
        int category;
    };

    // Returns the kind's category (0 debug .. 3 error, 4 system).
    int AddReport(const CZReport& report, const QDateTime& when = QDateTime::currentDateTime());
    void Clear();

    int GetCount() const { return int(m_rows.size()); }
    const Row& GetRow(int index) const { return m_rows.at(index); }
    int GetSeverityLevel() const { return m_severity; }

    // One line "time;source;text" per row, newest first; false when the file cannot be written.
    bool SaveLog(const QString& path) const;

    // Which moves the selection mark allows.
    bool CanMovePrevious(int mark) const { return mark >= 0 && mark < GetCount() - 1; }
    bool CanMoveNext(int mark) const { return mark >= 1 && mark < GetCount(); }

    static QString FormatTime(const QDateTime& when);

private:
    QList<Row> m_rows;
    int m_severity = 0;
};
