/*
 * Opens a shared database object with an owned connection entry and reports through SetResult. The
 * result starts as an empty text and 0. A false return from OpenEntry marks the open as cancelled,
 * and an exception clears the password and sets an error text and code.
 */
#include "catalog/ZDatabaseProcess.h"

#include "catalog/ZDatabase.h"
#include "odbc/DBException.h"

#include <sql.h>

CZDatabaseProcess::CZDatabaseProcess(std::shared_ptr<CZDatabase> database, CZConnectionInfo entry, unsigned options)
    : m_database(std::move(database)), m_entry(std::move(entry)), m_options(options)
{
}

CZDatabaseProcess::~CZDatabaseProcess()
{
    Wait();
    m_entry.ClearPassword();
}

void CZDatabaseProcess::Run()
{
    SetResult(QString(), 0);
    m_cancelled = false;
    try {
        m_cancelled = !m_database->OpenEntry(m_entry, m_options);
    } catch (const CDBException& exception) {
        m_entry.ClearPassword();
        QString text = exception.GetErrorText();
        if (text.isEmpty())
            text = QStringLiteral("Die Verbindung konnte nicht hergestellt werden.");
        // A driver exception whose return code is 0 still counts as a failure and is reported as
        // SQL_ERROR.
        SetResult(text, exception.GetRetCode() == 0 ? SQL_ERROR : exception.GetRetCode());
    } catch (const std::exception& exception) {
        m_entry.ClearPassword();
        SetResult(QString::fromLocal8Bit(exception.what()), SQL_ERROR);
    }
}
