#pragma once

#include <atomic>
#include <mutex>

#include <sql.h>

// Who may stop a script run, and how: the run's thread tells it which statement is in the driver
// and whether rows are being read; any other thread (the window's Escape, a stop command, Ctrl+C)
// asks it to cancel. A statement inside the driver is cancelled with SQLCancel at once; a read in
// progress ends after the row being delivered, its rows kept. One control per script window; it
// never frees a statement handle, and a handle it knows is not freed while SQLCancel runs on it.
class CRunControl
{
public:
    CRunControl() = default;
    CRunControl(const CRunControl&) = delete;
    CRunControl& operator=(const CRunControl&) = delete;

    // A new run: nothing cancelled, nothing stopped.
    void Reset();
    // A new statement: a cancel of the previous one is forgotten; a stopped run stays stopped.
    void ClearCancel();

    // The run's side. Enter/Leave bracket every driver call that may take long on the statement;
    // the caller looks at IsCancelled after Enter and does not call the driver when it is set.
    void Enter(SQLHSTMT statement);
    void Leave();
    // While true, the statement delivers rows: a cancel ends the read instead of failing it.
    void SetReading(bool reading) { m_reading.store(reading); }
    bool IsReading() const { return m_reading.load(); }

    // Any thread: the running statement or read is to end now.
    void Cancel();
    // Any thread: cancel, and no further statement of this run.
    void Stop();

    bool IsCancelled() const { return m_cancelled.load(std::memory_order_relaxed); }
    // Any thread: a statement of the run is inside a driver call (between Enter and Leave).
    bool IsInDriver() const;
    bool IsStopped() const { return m_stopped.load(std::memory_order_relaxed); }

private:
    mutable std::mutex m_mutex;
    SQLHSTMT m_statement = SQL_NULL_HSTMT;
    std::atomic<bool> m_reading{false};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_stopped{false};
};

// Brackets one driver call on a statement; a null control brackets nothing.
class CRunControlScope
{
public:
    CRunControlScope(CRunControl* control, SQLHSTMT statement) : m_control(control)
    {
        if (m_control)
            m_control->Enter(statement);
    }
    ~CRunControlScope()
    {
        if (m_control)
            m_control->Leave();
    }
    CRunControlScope(const CRunControlScope&) = delete;
    CRunControlScope& operator=(const CRunControlScope&) = delete;

private:
    CRunControl* m_control;
};
