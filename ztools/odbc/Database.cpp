/*
 * Opens, closes and tracks one ODBC connection. Both open paths allocate the handles and apply the
 * login timeout and cursor option before connecting, then learn the driver's facts and apply
 * read-only afterwards; a failure frees the handles before throwing. Record sets register through
 * Attach, so Close and the destructor release their statements before the connection goes. TryHold
 * and Release let only one holder at a time use the connection.
 */
#include "odbc/Database.h"

#include "odbc/ConnectString.h"
#include "odbc/DBException.h"
#include "odbc/DriverFacts.h"
#include "odbc/OdbcText.h"
#include "odbc/Recordset.h"

#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// Process-wide and shared by every connection; it is set and read atomically, so a prompt
// installed on one thread is seen by an open on another.
std::atomic<CDatabase::DriverPrompt*> g_driverPrompt{nullptr};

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

// No virtual dispatch from a destructor: the handles disconnect and free themselves, after the
// record sets still open have let go of their statements.
namespace {
// What nobody committed is not kept; a driver also refuses to disconnect inside a transaction, and
// the connection (with its locks) would outlive its object.
void RollBackOpenWork(bool open, std::atomic<bool>& autoCommit, std::atomic<bool>& openTransaction, SQLHDBC dbc)
{
    // With auto-commit on nothing is pending, so the rollback is sent only in manual-commit mode
    // on an open connection; the flags are reset either way.
    if (open && !autoCommit.load())
        SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
    autoCommit = true;
    openTransaction = false;
}
}

CDatabase::~CDatabase()
{
    // Statements are released first, and the record sets lose their pointer to this object, since
    // they may outlive it.
    CloseStatements(true);
    RollBackOpenWork(m_open, m_autoCommit, m_openTransaction, m_dbc.Get());
}

void CDatabase::AllocateHandles()
{
    // Each handle is allocated only when it is missing, so repeated calls do nothing once both
    // exist.
    if (!m_env && !m_env.AllocEnv3())
        throw CDBException(SQL_ERROR, QStringLiteral("ODBC-Umgebung kann nicht angelegt werden."));
    if (!m_dbc && !m_dbc.AllocConnection(m_env.Get()))
        throw CDBException::FromHandle(SQL_ERROR, SQL_HANDLE_ENV, m_env.Get());
}

void CDatabase::FreeHandles()
{
    m_dbc.Free();
    m_env.Free();
}

void CDatabase::ApplyLoginTimeout()
{
    // Only a positive value is set, so 0 keeps the driver's default; this attribute counts only
    // when set before the connection is made.
    if (m_loginTimeout > 0)
        SQLSetConnectAttr(m_dbc.Get(), SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(m_loginTimeout)), 0);
}

void CDatabase::ApplyCursorLibrary(unsigned options)
{
    if (options & useCursorLib)
        SQLSetConnectAttr(m_dbc.Get(), SQL_ATTR_ODBC_CURSORS, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_CUR_USE_IF_NEEDED)), 0);
}

void CDatabase::ApplyReadOnly(unsigned options)
{
    if (options & openReadOnly)
        SQLSetConnectAttr(m_dbc.Get(), SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_MODE_READ_ONLY)), 0);
}

void CDatabase::OpenEx(const QString& connectString)
{
    OpenEx(connectString, noOdbcDialog);
}

bool CDatabase::OpenEx(const QString& connectString, unsigned options)
{
    Close();
    // noOdbcDialog wins when both dialog bits are set, because it is tested first.
    if (options & noOdbcDialog)
        return DriverConnect(connectString, options);
    if (options & forceOdbcDialog)
        return PromptAndConnect(connectString, options);
    // Completing: the dialog only when the driver cannot connect with what it was given.
    try {
        return DriverConnect(connectString, options);
    } catch (const CDBException&) {
        if (!GetDriverPrompt())
            throw;
    }
    return PromptAndConnect(connectString, options);
}

bool CDatabase::PromptAndConnect(const QString& connectString, unsigned options)
{
    DriverPrompt* driverPrompt = GetDriverPrompt();
    if (!driverPrompt)
        throw CDBException(SQL_ERROR, NoPromptText());
    QString completed;
    // The completed string may hold a password, and the scope clears it whether DriverConnect
    // returns or throws.
    const CSecretScope clear(completed);
    if (!driverPrompt->Complete(connectString, completed))
        return false;
    return DriverConnect(completed, options);
}

bool CDatabase::DriverConnect(const QString& connectString, unsigned options)
{
    AllocateHandles();
    ApplyLoginTimeout();
    ApplyCursorLibrary(options);
    QByteArray in = connectString.toLocal8Bit();
    std::vector<SQLCHAR> out(4096, 0);
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(m_dbc.Get(), nullptr, reinterpret_cast<SQLCHAR*>(in.data()), SQL_NTS,
                                          out.data(), SQLSMALLINT(out.size()), &outLength, SQL_DRIVER_NOPROMPT);
    // The caller's text held the password: do not leave a copy lying around longer than needed.
    in.fill('\0');
    // SQL_NO_DATA is answered as false, the same as a cancelled prompt, after the handles are
    // freed.
    if (rc == SQL_NO_DATA) {
        FreeHandles();
        return false;
    }
    if (!SQL_SUCCEEDED(rc)) {
        // Diagnostics are read before FreeHandles because they belong to the connection handle
        // that is freed next.
        CDBException error = CDBException::FromHandle(rc, SQL_HANDLE_DBC, m_dbc.Get());
        FreeHandles();
        throw error;
    }
    // outLength may exceed the buffer when the completed string was cut short, or may be negative;
    // the bound keeps it between 0 and 4095.
    const qsizetype length = qBound(qsizetype(0), qsizetype(outLength), qsizetype(out.size()) - 1);
    QString completedOut = QString::fromLocal8Bit(reinterpret_cast<const char*>(out.data()), length);
    // Kept for record sets that open their own statements; drivers echo the password in it.
    CConnectString parsed = CConnectString::Parse(completedOut);
    m_connect = parsed.WithoutPassword().ToString();
    parsed.Wipe();
    completedOut.fill(QLatin1Char('\0'));
    std::fill(out.begin(), out.end(), SQLCHAR(0));
    // m_open is set only after success, so RollBackOpenWork sends nothing for a connection that
    // never opened.
    m_open = true;
    m_dbc.SetConnected(true);
    LearnDriver();
    ApplyReadOnly(options);
    return true;
}

void CDatabase::LearnDriver()
{
    const QString driver = vtlodbc::DriverName(m_dbc.Get());
    m_mariaDbDriver = vtlodbc::IsMariaDbDriverName(driver);
    m_utf8NarrowText = vtlodbc::NarrowTextIsUtf8(m_dbc.Get(), driver);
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
    const SQLRETURN rc = SQLConnect(m_dbc.Get(), reinterpret_cast<SQLCHAR*>(name.data()), SQLSMALLINT(name.size()),
                                    reinterpret_cast<SQLCHAR*>(uid.data()), SQLSMALLINT(uid.size()),
                                    reinterpret_cast<SQLCHAR*>(pwd.data()), SQLSMALLINT(pwd.size()));
    pwd.fill('\0');
    if (!SQL_SUCCEEDED(rc)) {
        CDBException error = CDBException::FromHandle(rc, SQL_HANDLE_DBC, m_dbc.Get());
        FreeHandles();
        throw error;
    }
    CConnectString connect;
    // The stored string is rebuilt from DSN and user only, so the password never reaches
    // m_connect. A DSN such as "x;y" is written as "{x;y}".
    connect.Append(QStringLiteral("DSN"), dsn);
    connect.Append(QStringLiteral("UID"), user);
    m_connect = connect.ToString();
    m_open = true;
    m_dbc.SetConnected(true);
    LearnDriver();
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
    // false keeps the record sets registered along with their pointer to this object, because the
    // object survives Close and may be opened again.
    CloseStatements(false);
    RollBackOpenWork(m_open, m_autoCommit, m_openTransaction, m_dbc.Get());
    m_dbc.Disconnect();
    m_open = false;
    m_mariaDbDriver = false;
    m_utf8NarrowText = false;
    m_connect.clear();
    FreeHandles();
}

void CDatabase::SetAutoCommit(bool on)
{
    if (!m_open)
        throw CDBException(SQL_ERROR, QStringLiteral("Keine Verbindung zur Datenquelle."));
    const SQLRETURN rc = SQLSetConnectAttr(m_dbc.Get(), SQL_ATTR_AUTOCOMMIT,
                                           reinterpret_cast<SQLPOINTER>(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
                                           SQL_IS_UINTEGER);
    CDBException::Check(rc, SQL_HANDLE_DBC, m_dbc.Get());
    // The flag changes only after the driver has accepted the attribute, since Check throws first
    // otherwise.
    m_autoCommit = on;
    if (on)
        m_openTransaction = false;
}

void CDatabase::EndTransaction(bool commit)
{
    if (!m_open)
        throw CDBException(SQL_ERROR, QStringLiteral("Keine Verbindung zur Datenquelle."));
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc.Get(), commit ? SQL_COMMIT : SQL_ROLLBACK);
    CDBException::Check(rc, SQL_HANDLE_DBC, m_dbc.Get());
    m_openTransaction = false;
}

bool CDatabase::TryHold(const void* holder)
{
    const void* expected = nullptr;
    // Succeeds when the slot was empty, or when the failed exchange shows the slot already holds
    // this same holder, so holding again is allowed. If A holds, A gets true and B gets false.
    return m_holder.compare_exchange_strong(expected, holder) || expected == holder;
}

void CDatabase::Release(const void* holder)
{
    const void* expected = holder;
    // Clears the slot only if holder is the one holding it, so a release by anybody else does
    // nothing.
    m_holder.compare_exchange_strong(expected, nullptr);
}

SQLLEN CDatabase::ExecuteSQL(const QString& sql)
{
    if (!m_open)
        throw CDBException(SQL_ERROR, QStringLiteral("Keine Verbindung zur Datenquelle."));
    CRecordset statement(this);
    const SQLRETURN rc = statement.Execute(sql);
    // SQL_NO_DATA, which a searched update or delete matching no row answers, counts as 0 affected
    // rows.
    if (rc == SQL_NO_DATA)
        return 0;
    CDBException::Check(rc, SQL_HANDLE_STMT, statement.GetHSTMT());
    return statement.GetRowCount();
}
