#include "odbc/Database.h"

#include "odbc/DBException.h"
#include "odbc/OdbcText.h"
#include "odbc/Recordset.h"

#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

std::atomic<CDatabase::DriverPrompt*> g_driverPrompt{nullptr};

// The completed connect string is kept for record sets that open their own statements; drivers
// echo the password in it, so the password attributes are dropped before it is kept.
QString WithoutPassword(const QString& connect)
{
    QString result;
    qsizetype i = 0;
    const qsizetype n = connect.size();
    while (i < n) {
        const qsizetype start = i;
        const qsizetype equals = connect.indexOf(QLatin1Char('='), i);
        qsizetype end = n;
        if (equals >= 0) {
            qsizetype j = equals + 1;
            if (j < n && connect.at(j) == QLatin1Char('{')) {
                ++j;
                while (j < n) {
                    if (connect.at(j) == QLatin1Char('}')) {
                        if (j + 1 < n && connect.at(j + 1) == QLatin1Char('}')) {
                            j += 2;
                            continue;
                        }
                        ++j;
                        break;
                    }
                    ++j;
                }
            }
            const qsizetype semicolon = connect.indexOf(QLatin1Char(';'), j);
            end = semicolon < 0 ? n : semicolon;
        } else {
            const qsizetype semicolon = connect.indexOf(QLatin1Char(';'), i);
            end = semicolon < 0 ? n : semicolon;
        }
        const QString key = equals >= 0 && equals < end ? connect.mid(start, equals - start).trimmed() : QString();
        const bool secret = key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
            || key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
        if (!secret && end > start) {
            if (!result.isEmpty())
                result += QLatin1Char(';');
            result += connect.mid(start, end - start);
        }
        i = end + 1;
    }
    return result;
}

}

void CDatabase::SetDriverPrompt(DriverPrompt* prompt)
{
    g_driverPrompt = prompt;
}

CDatabase::DriverPrompt* CDatabase::GetDriverPrompt()
{
    return g_driverPrompt;
}

CDatabase::CDatabase() = default;

CDatabase::~CDatabase()
{
    CloseStatements(true);
    // No virtual dispatch from a destructor: release our own handles directly.
    if (m_open)
        SQLDisconnect(m_hdbc);
    m_open = false;
    FreeHandles();
}

void CDatabase::AllocateHandles()
{
    if (m_henv == SQL_NULL_HENV) {
        SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &m_henv);
        if (!SQL_SUCCEEDED(rc)) {
            m_henv = SQL_NULL_HENV;
            throw CDBException(rc, QStringLiteral("ODBC-Umgebung kann nicht angelegt werden."));
        }
        rc = SQLSetEnvAttr(m_henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        CDBException::Check(rc, SQL_HANDLE_ENV, m_henv);
    }
    if (m_hdbc == SQL_NULL_HDBC) {
        const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_DBC, m_henv, &m_hdbc);
        if (!SQL_SUCCEEDED(rc)) {
            m_hdbc = SQL_NULL_HDBC;
            throw CDBException::FromHandle(rc, SQL_HANDLE_ENV, m_henv);
        }
    }
}

void CDatabase::FreeHandles()
{
    if (m_hdbc != SQL_NULL_HDBC)
        SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
    m_hdbc = SQL_NULL_HDBC;
    if (m_henv != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, m_henv);
    m_henv = SQL_NULL_HENV;
}

void CDatabase::ApplyLoginTimeout()
{
    if (m_loginTimeout > 0)
        SQLSetConnectAttr(m_hdbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(m_loginTimeout)), 0);
}

void CDatabase::ApplyCursorLibrary(unsigned options)
{
    if (options & useCursorLib)
        SQLSetConnectAttr(m_hdbc, SQL_ATTR_ODBC_CURSORS, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_CUR_USE_IF_NEEDED)), 0);
}

void CDatabase::ApplyReadOnly(unsigned options)
{
    if (options & openReadOnly)
        SQLSetConnectAttr(m_hdbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_MODE_READ_ONLY)), 0);
}

void CDatabase::OpenEx(const QString& connectString)
{
    OpenEx(connectString, noOdbcDialog);
}

bool CDatabase::OpenEx(const QString& connectString, unsigned options)
{
    Close();
    QString completed;
    const bool prompt = (options & forceOdbcDialog) && !(options & noOdbcDialog);
    if (prompt) {
        DriverPrompt* driverPrompt = GetDriverPrompt();
        if (!driverPrompt || !driverPrompt->Complete(connectString, completed)) {
            completed.fill(QLatin1Char('\0'));
            return false;
        }
    }
    AllocateHandles();
    ApplyLoginTimeout();
    ApplyCursorLibrary(options);
    QByteArray in = (prompt ? completed : connectString).toLocal8Bit();
    completed.fill(QLatin1Char('\0'));
    std::vector<SQLCHAR> out(4096, 0);
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(m_hdbc, nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS,
                                          out.data(), SQLSMALLINT(out.size()), &outLength, SQL_DRIVER_NOPROMPT);
    // The caller's text held the password: do not leave a copy lying around longer than needed.
    in.fill('\0');
    if (rc == SQL_NO_DATA) {
        FreeHandles();
        return false;
    }
    if (!SQL_SUCCEEDED(rc)) {
        CDBException error = CDBException::FromHandle(rc, SQL_HANDLE_DBC, m_hdbc);
        FreeHandles();
        throw error;
    }
    const qsizetype length = qBound(qsizetype(0), qsizetype(outLength), qsizetype(out.size()) - 1);
    QString completedOut = QString::fromLocal8Bit(reinterpret_cast<const char*>(out.data()), length);
    m_connect = WithoutPassword(completedOut);
    completedOut.fill(QLatin1Char('\0'));
    std::fill(out.begin(), out.end(), SQLCHAR(0));
    m_open = true;
    ApplyReadOnly(options);
    return true;
}

void CDatabase::Open(const QString& dsn, const QString& user, const QString& password, unsigned options)
{
    Close();
    AllocateHandles();
    ApplyLoginTimeout();
    ApplyCursorLibrary(options);
    QByteArray name = dsn.toLocal8Bit();
    QByteArray uid = user.toLocal8Bit();
    QByteArray pwd = password.toLocal8Bit();
    const SQLRETURN rc = SQLConnect(m_hdbc, reinterpret_cast<SQLCHAR*>(name.data()), SQLSMALLINT(name.size()),
                                    reinterpret_cast<SQLCHAR*>(uid.data()), SQLSMALLINT(uid.size()),
                                    reinterpret_cast<SQLCHAR*>(pwd.data()), SQLSMALLINT(pwd.size()));
    pwd.fill('\0');
    if (!SQL_SUCCEEDED(rc)) {
        CDBException error = CDBException::FromHandle(rc, SQL_HANDLE_DBC, m_hdbc);
        FreeHandles();
        throw error;
    }
    m_connect = QStringLiteral("DSN=%1;UID=%2").arg(dsn, user);
    m_open = true;
    ApplyReadOnly(options);
}

void CDatabase::Attach(CRecordset* statement)
{
    const std::lock_guard<std::mutex> lock(m_statementsLock);
    m_statements.push_back(statement);
}

void CDatabase::Detach(CRecordset* statement)
{
    const std::lock_guard<std::mutex> lock(m_statementsLock);
    m_statements.erase(std::remove(m_statements.begin(), m_statements.end(), statement), m_statements.end());
}

void CDatabase::CloseStatements(bool forget)
{
    const std::lock_guard<std::mutex> lock(m_statementsLock);
    for (CRecordset* statement : m_statements) {
        statement->Release();
        if (forget)
            statement->m_database = nullptr;
    }
    if (forget)
        m_statements.clear();
}

void CDatabase::Close()
{
    CloseStatements(false);
    if (m_open)
        SQLDisconnect(m_hdbc);
    m_open = false;
    m_connect.clear();
    FreeHandles();
}

bool CDatabase::TryHold(const void* holder)
{
    const void* expected = nullptr;
    return m_holder.compare_exchange_strong(expected, holder) || expected == holder;
}

void CDatabase::Release(const void* holder)
{
    const void* expected = holder;
    m_holder.compare_exchange_strong(expected, nullptr);
}

SQLLEN CDatabase::ExecuteSQL(const QString& sql)
{
    if (!m_open)
        throw CDBException(SQL_ERROR, QStringLiteral("Keine Verbindung zur Datenquelle."));
    CRecordset statement(this);
    const SQLRETURN rc = statement.Execute(sql);
    if (rc == SQL_NO_DATA)
        return 0;
    CDBException::Check(rc, SQL_HANDLE_STMT, statement.GetHSTMT());
    return statement.GetRowCount();
}
