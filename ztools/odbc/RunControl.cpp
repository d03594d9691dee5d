#include "odbc/RunControl.h"

#include <sqlext.h>

void CRunControl::Reset()
{
    m_stopped.store(false);
    m_cancelled.store(false);
    m_reading.store(false);
}

void CRunControl::ClearCancel()
{
    if (!m_stopped.load())
        m_cancelled.store(false);
}

void CRunControl::Enter(SQLHSTMT statement)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_statement = statement;
}

void CRunControl::Leave()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_statement = SQL_NULL_HSTMT;
}

bool CRunControl::IsInDriver() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_statement != SQL_NULL_HSTMT;
}

void CRunControl::Cancel()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled.store(true);
    // ODBC lets another thread cancel a function running on a statement; between calls there is
    // nothing to cancel, and the run's thread sees the flag itself.
    if (m_statement != SQL_NULL_HSTMT)
        SQLCancel(m_statement);
}

void CRunControl::Stop()
{
    m_stopped.store(true);
    Cancel();
}
