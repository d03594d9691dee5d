#pragma once

#include "odbc/DBVariant.h"
#include "odbc/FieldInfo.h"
#include "odbc/OdbcHandle.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <sql.h>

class CDatabase;
class CRunControl;

// A forward-only, read-only result of one statement executed directly on a connection. After Open
// the record set stands on the first row (or at its end). Every failure throws CDBException.
// Columns are 0-based; many drivers deliver the cells of a row only in increasing column order.
class CRecordset
{
public:
    explicit CRecordset(CDatabase* database);
    virtual ~CRecordset();
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;

    // Before Open: have every cell fetched with its row as text into buffers bound to the columns,
    // so that reading a row as text takes one driver call instead of one per cell. Taken only when
    // the driver can also read bound columns with SQLGetData; values longer than their buffer and
    // all other kinds of reads still go through SQLGetData.
    void SetTextBinding(bool bind) { m_bindText = bind; }

    // Before Open or Execute: the driver calls that may take long can be cancelled through it.
    void SetRunControl(CRunControl* control) { m_control = control; }

    // Executes without preparing; false when the connection is missing or closed.
    virtual bool Open(const QString& sql);
    // Executes without preparing and stays on the statement, whatever the driver answered, so that
    // its diagnostics, row count and result columns can be asked for. Answers the driver's code;
    // throws when no statement can be had or the run was cancelled before the call.
    SQLRETURN Execute(const QString& sql);
    // After Execute: the columns the driver reports for the statement (0 for one without rows).
    int GetResultColumnCount() const;
    // After Execute: the affected rows, -1 when the driver has no count.
    SQLLEN GetRowCount() const;
    // After a successful Execute: describes the result and stands on its first row.
    void OpenResult();
    virtual void Close();
    bool IsOpen() const { return bool(m_statement); }
    bool IsEOF() const { return m_eof; }
    void MoveNext();

    int GetODBCFieldCount() const { return int(m_fields.size()); }
    void GetODBCFieldInfo(int index, CODBCFieldInfo& info) const;
    const CODBCFieldInfo& GetODBCFieldInfo(int index) const;
    // Exact match first, then ignoring case; -1 when there is no such column.
    int GetFieldIndexByName(const QString& name) const;

    // The cell in the requested C type; SQL_C_DEFAULT picks one from the column's SQL type.
    // Text and binary values are read completely, however long.
    void GetFieldValue(int index, CDBVariant& value, SQLSMALLINT cType = SQL_C_DEFAULT);
    void GetFieldValue(const QString& name, CDBVariant& value, SQLSMALLINT cType = SQL_C_DEFAULT);

    CDatabase* GetDatabase() const { return m_database; }
    SQLHSTMT GetHSTMT() const { return m_statement.Get(); }

private:
    bool ReadWideText(int index, QString& value);

protected:
    // Read the cell completely into the given buffer, reusing its memory; answer true for NULL
    // (the buffer is then empty). ReadWide gives the cell as text: wide from the driver, or narrow
    // and decoded here where the connection's narrow text is UTF-8 (CDatabase::HasUtf8NarrowText).
    bool ReadWide(int index, QString& value);
    bool ReadNarrow(int index, QByteArray& value);
    bool ReadBinary(int index, QByteArray& value);

    int CheckIndex(int index) const
    {
        if (!m_statement || index < 0 || index >= m_fields.size())
            ThrowBadIndex(index);
        return index;
    }
    int IndexOf(const QString& name) const;

private:
    friend class CDatabase;
    // Frees the statement handle and forgets the result; never calls back into the database.
    void Release();

    [[noreturn]] void ThrowBadIndex(int index) const;
    void ThrowIfCancelled() const;
    void Describe();
    void BindText();
    void Fetch();
    template <class Buffer>
    bool ReadChunks(int index, SQLSMALLINT cType, Buffer& buffer, qsizetype terminator);
    template <class T>
    bool ReadFixed(int index, SQLSMALLINT cType, T& target);

    CDatabase* m_database;
    CRunControl* m_control = nullptr;
    COdbcHandle m_statement{SQL_HANDLE_STMT};
    bool m_eof = true;
    QList<CODBCFieldInfo> m_fields;
    QList<qsizetype> m_firstRead; // units per column for the first SQLGetData
    bool m_bindText = false;
    bool m_bound = false;
    bool m_narrowText = false;      // text comes as UTF-8 (SQL_C_CHAR), decoded here
    QList<SQLWCHAR> m_boundData;    // bound wide text
    QByteArray m_boundBytes;        // bound narrow text
    QByteArray m_binaryText; // a binary cell on its way to hex text
    QByteArray m_narrowCell; // a narrow text cell on its way to its characters
    QList<qsizetype> m_boundOffset; // per column, in units of the bound text
    QList<qsizetype> m_boundUnits;  // per column, terminator included
    QList<SQLLEN> m_boundIndicator;
};
