/*
 * Forwards each run-host call from a run's worker thread to the window on the thread of `m_ui`,
 * using RunOnThreadOf for calls without a result and CallOnThreadOf for those with one. The
 * connections are wrapped in a CUiThreadConnections that is bound to the same object.
 */
#include "workbench/UiRunHost.h"

#include "engine/CrossThread.h"

#include <QThread>

CUiRunHost::CUiRunHost(CSQLRunHost& window, CSQLConnections& connections, const QObject* ui)
    : m_window(window), m_connections(connections, ui), m_ui(ui)
{
}

void CUiRunHost::ClearOutput()
{
    RunOnThreadOf(m_ui, [this] { m_window.ClearOutput(); });
}

void CUiRunHost::ShowOutputPane()
{
    RunOnThreadOf(m_ui, [this] { m_window.ShowOutputPane(); });
}

CZRecordsetObserver* CUiRunHost::CreateGrid(const QString& title, int maxRows, const QString& statement,
                                            const CZDSN& dsn)
{
    // The lambda captures the arguments by reference, which holds because the run waits for the
    // answer.
    return CallOnThreadOf(m_ui, [&] { return m_window.CreateGrid(title, maxRows, statement, dsn); });
}

void CUiRunHost::ShowGrid(CZRecordsetObserver* grid)
{
    RunOnThreadOf(m_ui, [this, grid] { m_window.ShowGrid(grid); });
}

void CUiRunHost::DestroyGrids(const QList<CZRecordsetObserver*>& grids)
{
    // `grids` is captured by reference and read on the other thread while this call waits.
    RunOnThreadOf(m_ui, [this, &grids] { m_window.DestroyGrids(grids); });
}

void CUiRunHost::SetStatusText(const QString& text)
{
    RunOnThreadOf(m_ui, [this, &text] { m_window.SetStatusText(text); });
}

void CUiRunHost::Pause(int milliseconds)
{
    // Called on the user-interface thread itself, it returns at once instead of blocking the
    // thread that repaints the window.
    if (!IsThreadOf(m_ui))
        QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void CUiRunHost::DataSourceChosen(const CZDSN& dsn)
{
    RunOnThreadOf(m_ui, [this, &dsn] { m_window.DataSourceChosen(dsn); });
}

void CUiRunHost::StatementRan(const QString& statement, const CZDSN& dsn, qint64 milliseconds, long rows, bool ok,
                              bool cancelled)
{
    RunOnThreadOf(m_ui, [&] { m_window.StatementRan(statement, dsn, milliseconds, rows, ok, cancelled); });
}

QString CUiRunHost::GetTitle() const
{
    return CallOnThreadOf(m_ui, [this] { return m_window.GetTitle(); });
}

CZPropertyPage* CUiRunHost::GetPropertyPage() const
{
    return CallOnThreadOf(m_ui, [this] { return m_window.GetPropertyPage(); });
}
