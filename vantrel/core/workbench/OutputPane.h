#pragma once

#include "engine/RecordsetObserver.h"

#include <QString>

class CZReport;

// The text side of a script window's output pane: one line per report, and the command
// CONSOLE CLEAR. It is the first observer of the window's interpreter and always active.
class COutputPane : public CZRecordsetObserver
{
public:
    COutputPane() = default;

    // Appends the report's display text as a new line.
    virtual void AddReport(const CZReport& report);
    virtual void Clear();
    const QString& GetText() const { return m_text; }

    int IsActive() const override { return 1; }
    int OnRSRCmd(CZRecordsetReader* reader, CDatabase* database, const QString& command) override;
    int OnRSREnd(CZRecordsetReader* reader, int result) override;

protected:
    // Called after a line was added, for panes that show it somewhere.
    virtual void OnLineAdded(const QString& line, const CZReport& report);

private:
    QString m_text;
};
