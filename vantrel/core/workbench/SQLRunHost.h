#pragma once

#include <QList>
#include <QString>
#include <QThread>

class CSQLConnections;
class CZDSN;
class CZPropertyPage;
class CZRecordsetObserver;
class CZReport;

// What a script's interpreter needs of the window it runs in: the connections, the panes, the
// grids, the status text. The interpreter calls it from the run's thread; a host whose window
// lives on another thread crosses over itself. The defaults suit a window without panes.
class CSQLRunHost
{
public:
    virtual ~CSQLRunHost() = default;

    virtual CSQLConnections& Connections() = 0;

    virtual void ClearOutput() {}
    virtual void ShowOutputPane() {}
    // A new result grid with the title and row limit for the script's statement, which runs on
    // the data source; null when the window has none. The window owns it; the interpreter adds it
    // to and removes it from the reader.
    virtual CZRecordsetObserver* CreateGrid(const QString& title, int maxRows, const QString& statement,
                                            const CZDSN& dsn)
    {
        (void)title, (void)maxRows, (void)statement, (void)dsn;
        return nullptr;
    }
    // The row limit a new grid gets when the script asks for scriptLimit (0: none); a window
    // whose caller set a limit of its own answers with that.
    virtual int GridRowLimit(int scriptLimit) const { return scriptLimit; }
    // The grid's pane comes to the front after its query succeeded.
    virtual void ShowGrid(CZRecordsetObserver* grid) { (void)grid; }
    // Destroys the grids of the previous run; they have left the reader already.
    virtual void DestroyGrids(const QList<CZRecordsetObserver*>& grids) { (void)grids; }
    virtual void SetStatusText(const QString& text) { (void)text; }
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    // A short pause that lets a window repaint before a run starts.
    virtual void Pause(int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); }
    // The script's CONNECT chose a data source: the window's document takes it.
    virtual void DataSourceChosen(const CZDSN& dsn) { (void)dsn; }
    // A statement went to the database: the script's text of it (macros not expanded), the data
    // source, how long it took, the rows it read or changed (-1: unknown), whether it succeeded
    // and, if not, whether the user stopped it.
    virtual void StatementRan(const QString& statement, const CZDSN& dsn, qint64 milliseconds, long rows, bool ok,
                              bool cancelled)
    {
        (void)statement, (void)dsn, (void)milliseconds, (void)rows, (void)ok, (void)cancelled;
    }
    // A report that the window does not show because its output pane is switched off.
    virtual void ReportWithoutPane(const CZReport& report) { (void)report; }
    // The window's title, which observers name the reader by.
    virtual QString GetTitle() const { return QString(); }
    // The window's own page of the settings sheet, new for each sheet (which owns it); null: none.
    virtual CZPropertyPage* GetPropertyPage() const { return nullptr; }
};
