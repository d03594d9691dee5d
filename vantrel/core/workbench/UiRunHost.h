#pragma once

#include "workbench/SQLRunHost.h"
#include "workbench/UiThreadConnections.h"

class QObject;

// A script window's run host as the run's worker thread sees it: what touches the window is done
// on the user-interface thread while the run waits, and so is what touches the registry (the
// connections). The one place where a run crosses over to its window. A report the output pane
// does not show is dropped: the window shows it nowhere else.
class CUiRunHost : public CSQLRunHost
{
public:
    // `window` answers on the thread of `ui`, any object of the user-interface thread.
    CUiRunHost(CSQLRunHost& window, CSQLConnections& connections, const QObject* ui);

    CSQLConnections& Connections() override { return m_connections; }
    void ClearOutput() override;
    void ShowOutputPane() override;
    CZRecordsetObserver* CreateGrid(const QString& title, int maxRows, const QString& statement,
                                    const CZDSN& dsn) override;
    int GridRowLimit(int scriptLimit) const override { return m_window.GridRowLimit(scriptLimit); }
    void ShowGrid(CZRecordsetObserver* grid) override;
    void DestroyGrids(const QList<CZRecordsetObserver*>& grids) override;
    void SetStatusText(const QString& text) override;
    // The window answers during a run: the busy cursor is its own, not the program's.
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    // On the run's thread the window repaints meanwhile by itself.
    void Pause(int milliseconds) override;
    void DataSourceChosen(const CZDSN& dsn) override;
    void StatementRan(const QString& statement, const CZDSN& dsn, qint64 milliseconds, long rows, bool ok,
                      bool cancelled) override;
    QString GetTitle() const override;
    CZPropertyPage* GetPropertyPage() const override;

private:
    CSQLRunHost& m_window;
    CUiThreadConnections m_connections;
    const QObject* m_ui;
};
