#include "odbc/Recordset.h"

#include "odbc/DBException.h"
#include "odbc/Database.h"
#include "odbc/OdbcText.h"
#include "odbc/RunControl.h"

#include <QVarLengthArray>

#include <sqlext.h>

#include <algorithm>

namespace {

// Room for the first read of a cell, in characters; longer values are completed in further reads.
qsizetype FirstRead(const CODBCFieldInfo& field)
{
    switch (field.m_nSQLType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        if (field.m_nPrecision > 0)
            return qsizetype(std::clamp<SQLULEN>(field.m_nPrecision + 1, 32, 4096));
        return 4096;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_LONGVARBINARY:
    case SQL_VARBINARY:
    case SQL_BINARY:
        return 4096;
    default:
        // Numbers, dates, intervals, GUIDs as text all fit comfortably.
        return 64;
    }
}

bool IsBinaryType(SQLSMALLINT sqlType)
{
    return sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY;
}

// Buffer units that hold every value of a column, terminator included; 0 when there is no such
// bound (long types, unknown sizes). A character takes up to two UTF-16 units, up to four bytes of
// UTF-8.
qsizetype WholeValueUnits(const CODBCFieldInfo& field, bool narrow)
{
    switch (field.m_nSQLType) {
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_LONGVARBINARY:
    case SQL_VARBINARY:
    case SQL_BINARY:
        return 0;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
        if (field.m_nPrecision == 0 || field.m_nPrecision > 2048)
            return 0;
        return qsizetype(field.m_nPrecision) * (narrow ? 4 : 2) + 1;
    default:
        return 64; // numbers, dates, times, GUIDs as text
    }
}

SQLSMALLINT DefaultCType(SQLSMALLINT sqlType)
{
    if (IsDateTimeType(sqlType))
        return SQL_C_TIMESTAMP;
    switch (sqlType) {
    case SQL_BIT:
        return SQL_C_BIT;
    case SQL_TINYINT:
        return SQL_C_UTINYINT;
    case SQL_SMALLINT:
        return SQL_C_SSHORT;
    case SQL_INTEGER:
        return SQL_C_SLONG;
    case SQL_REAL:
        return SQL_C_FLOAT;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return SQL_C_DOUBLE;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return SQL_C_BINARY;
    default:
        // Text, and whatever has no exact C counterpart (BIGINT, DECIMAL, NUMERIC, GUID), as wide text.
        return SQL_C_WCHAR;
    }
}

// A driver manager that converts a narrow driver's names reports their length in bytes of the
// narrow text, which is more than the characters for anything beyond ASCII: the terminator it
// writes is what counts.
// The most a name's length (an SQLSMALLINT) can say.
constexpr qsizetype kMaxNameRoom = 32767;

QString NameText(const SQLWCHAR* name, qsizetype room, SQLSMALLINT reported)
{
    const qsizetype limit = qBound(qsizetype(0), qsizetype(reported), room - 1);
    qsizetype length = 0;
    while (length < limit && name[length] != 0)
        ++length;
    return vtlodbc::FromWide(name, length);
}

template <class Buffer>
qsizetype TerminatorAt(const Buffer& buffer, qsizetype from, qsizetype to)
{
    using Unit = typename Buffer::value_type;
    for (qsizetype i = from; i < to; ++i)
        if (buffer.at(i) == Unit(0))
            return i;
    return to;
}

}

CRecordset::CRecordset(CDatabase* database) : m_database(database)
{
    if (m_database)
        m_database->Attach(this);
}

CRecordset::~CRecordset()
{
    if (m_database)
        m_database->Detach(this);
    Release();
}

bool CRecordset::Open(const QString& sql)
{
    Close();
    if (!m_database || !m_database->IsOpen())
        return false;
    try {
        const SQLRETURN rc = Execute(sql);
        if (rc != SQL_NO_DATA)
            CDBException::Check(rc, SQL_HANDLE_STMT, m_statement.Get());
        // A statement the driver finished although it was cancelled (MariaDB's killed BENCHMARK):
        // the driver manager has closed its cursor meanwhile, and any further call on it fails
        // with a sequence error instead of saying what happened.
        ThrowIfCancelled();
        OpenResult();
    } catch (const CDBException&) {
        // A record set that failed to open is closed, not half open.
        Close();
        throw;
    }
    return true;
}

SQLRETURN CRecordset::Execute(const QString& sql)
{
    Close();
    if (!m_database || !m_database->IsOpen())
        throw CDBException(SQL_ERROR, QStringLiteral("Keine Verbindung zur Datenquelle."));
    const SQLRETURN rc = m_statement.AllocStatement(m_database->GetHDBC());
    if (!SQL_SUCCEEDED(rc))
        throw CDBException::FromHandle(rc, SQL_HANDLE_DBC, m_database->GetHDBC());
    // Without auto-commit the driver begins a transaction for any statement, a query too.
    m_database->SetTransactionOpen();
    // Both are the defaults; saying so keeps drivers from building a scrollable cursor.
    SQLSetStmtAttr(m_statement.Get(), SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
    SQLSetStmtAttr(m_statement.Get(), SQL_ATTR_CONCURRENCY, reinterpret_cast<SQLPOINTER>(SQL_CONCUR_READ_ONLY), 0);
    if (m_database->GetQueryTimeout() > 0)
        SQLSetStmtAttr(m_statement.Get(), SQL_ATTR_QUERY_TIMEOUT,
                       reinterpret_cast<SQLPOINTER>(SQLULEN(m_database->GetQueryTimeout())), 0);
    const QByteArray text = vtlodbc::Narrow(sql);
    const CRunControlScope scope(m_control, m_statement.Get());
    ThrowIfCancelled();
    return SQLExecDirect(m_statement.Get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.constData())),
                         SQLINTEGER(text.size()));
}

void CRecordset::ThrowIfCancelled() const
{
    if (m_control && m_control->IsCancelled())
        throw CDBException(SQL_ERROR, QStringLiteral("Die Ausführung wurde abgebrochen."));
}

int CRecordset::GetResultColumnCount() const
{
    SQLSMALLINT count = 0;
    if (!m_statement || !SQL_SUCCEEDED(SQLNumResultCols(m_statement.Get(), &count)))
        return 0;
    return count;
}

SQLLEN CRecordset::GetRowCount() const
{
    SQLLEN rows = -1;
    if (!m_statement || !SQL_SUCCEEDED(SQLRowCount(m_statement.Get(), &rows)))
        return -1;
    return rows;
}

void CRecordset::OpenResult()
{
    m_fields.clear();
    m_firstRead.clear();
    m_bound = false;
    m_narrowText = m_database && m_database->HasUtf8NarrowText();
    Describe();
    if (m_bindText)
        BindText();
    m_eof = m_fields.isEmpty();
    if (!m_eof)
        Fetch();
}

void CRecordset::Close()
{
    Release();
}

void CRecordset::Release()
{
    m_statement.Free();
    m_eof = true;
    m_fields.clear();
    m_firstRead.clear();
    m_bound = false;
}

void CRecordset::Describe()
{
    SQLSMALLINT count = 0;
    CDBException::Check(SQLNumResultCols(m_statement.Get(), &count), SQL_HANDLE_STMT, m_statement.Get());
    m_fields.reserve(count);
    m_firstRead.reserve(count);
    for (SQLUSMALLINT column = 1; column <= SQLUSMALLINT(count); ++column) {
        CODBCFieldInfo info;
        QVarLengthArray<SQLWCHAR, 256> name(256);
        SQLSMALLINT nameLength = 0;
        // A name that fills the buffer may be longer: a driver manager converting a narrow
        // driver's name answers with the length it cut it to (and converts the cut bytes wrongly),
        // not the whole. Asked again with more room until the answer leaves room to spare.
        for (;;) {
            const SQLRETURN rc = SQLDescribeColW(m_statement.Get(), column, name.data(), SQLSMALLINT(name.size()), &nameLength,
                                                 &info.m_nSQLType, &info.m_nPrecision, &info.m_nScale,
                                                 &info.m_nNullability);
            CDBException::Check(rc, SQL_HANDLE_STMT, m_statement.Get());
            if (nameLength < name.size() - 1 || name.size() >= kMaxNameRoom)
                break;
            name.resize(qMin(qMax(name.size() * 2, qsizetype(nameLength) + 1), kMaxNameRoom));
        }
        info.m_strName = NameText(name.constData(), name.size(), nameLength);
        if (info.m_nSQLType == SQL_TINYINT || info.m_nSQLType == SQL_SMALLINT || info.m_nSQLType == SQL_INTEGER) {
            SQLLEN isUnsigned = SQL_FALSE;
            SQLColAttributeW(m_statement.Get(), column, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
            info.m_unsigned = isUnsigned == SQL_TRUE;
        }
        m_firstRead.append(FirstRead(info));
        m_fields.append(info);
    }
}

void CRecordset::BindText()
{
    if (m_fields.isEmpty())
        return;
    SQLUINTEGER extensions = 0;
    SQLGetInfo(m_database->GetHDBC(), SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr);
    if ((extensions & (SQL_GD_ANY_COLUMN | SQL_GD_BOUND)) != (SQL_GD_ANY_COLUMN | SQL_GD_BOUND))
        return;
    // MariaDB Connector/ODBC cuts a bound wide column that is too long for its buffer at a byte
    // count: a cut inside a UTF-8 sequence fails the whole fetch, and the row is lost. Its
    // SQLGetData converts every piece correctly, and narrow text it cuts as bytes without failing.
    const bool truncationFails = m_database->IsMariaDbDriver() && !m_narrowText;
    const SQLSMALLINT cType = m_narrowText ? SQL_C_CHAR : SQL_C_WCHAR;
    const qsizetype unit = m_narrowText ? 1 : qsizetype(sizeof(SQLWCHAR));
    const qsizetype count = m_fields.size();
    m_boundOffset.resize(count);
    m_boundUnits.resize(count);
    m_boundIndicator.resize(count);
    qsizetype total = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // Room for what most values of the column need; a longer one is read again in full. Where
        // truncation fails, only a column whose every value fits is bound (0: read with SQLGetData).
        if (IsBinaryType(m_fields.at(i).m_nSQLType))
            m_boundUnits[i] = 0;
        else if (truncationFails)
            m_boundUnits[i] = WholeValueUnits(m_fields.at(i), m_narrowText);
        else
            m_boundUnits[i] = std::min<qsizetype>(m_firstRead.at(i), 256);
        m_boundOffset[i] = total;
        total += m_boundUnits.at(i);
    }
    if (m_narrowText)
        m_boundBytes.resize(total);
    else
        m_boundData.resize(total);
    for (qsizetype i = 0; i < count; ++i) {
        if (m_boundUnits.at(i) == 0)
            continue;
        SQLPOINTER target = m_narrowText ? SQLPOINTER(m_boundBytes.data() + m_boundOffset.at(i))
                                         : SQLPOINTER(m_boundData.data() + m_boundOffset.at(i));
        const SQLRETURN rc = SQLBindCol(m_statement.Get(), SQLUSMALLINT(i + 1), cType, target,
                                        SQLLEN(m_boundUnits.at(i) * unit), &m_boundIndicator[i]);
        if (!SQL_SUCCEEDED(rc)) {
            SQLFreeStmt(m_statement.Get(), SQL_UNBIND);
            return;
        }
    }
    m_bound = true;
}

void CRecordset::Fetch()
{
    SQLRETURN rc = SQL_ERROR;
    {
        // Until the first row the driver may work long (SQLite with StepAPI computes the result
        // here): it can be cancelled in the driver. Once rows flow, a cancel ends the read between
        // rows instead; SQLite's SQLCancel also closes the cursor, which a running fetch still uses.
        const bool reading = m_control && m_control->IsReading();
        const CRunControlScope scope(reading ? nullptr : m_control, m_statement.Get());
        ThrowIfCancelled();
        rc = SQLFetch(m_statement.Get());
    }
    if (rc == SQL_NO_DATA) {
        m_eof = true;
        return;
    }
    CDBException::Check(rc, SQL_HANDLE_STMT, m_statement.Get());
}

void CRecordset::MoveNext()
{
    if (!m_statement)
        throw CDBException(SQL_ERROR, QStringLiteral("Der Datensatz ist nicht geöffnet."));
    if (m_eof)
        throw CDBException(SQL_ERROR, QStringLiteral("Der Datensatz steht schon am Ende."));
    Fetch();
}

void CRecordset::ThrowBadIndex(int index) const
{
    if (!m_statement)
        throw CDBException(SQL_ERROR, QStringLiteral("Der Datensatz ist nicht geöffnet."));
    throw CDBException(SQL_ERROR, QStringLiteral("Spalte %1 gibt es im Ergebnis nicht.").arg(index));
}

int CRecordset::GetFieldIndexByName(const QString& name) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).m_strName == name)
            return int(i);
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).m_strName.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

int CRecordset::IndexOf(const QString& name) const
{
    const int index = GetFieldIndexByName(name);
    if (index < 0)
        throw CDBException(SQL_ERROR, QStringLiteral("Spalte '%1' gibt es im Ergebnis nicht.").arg(name));
    return index;
}

void CRecordset::GetODBCFieldInfo(int index, CODBCFieldInfo& info) const
{
    info = GetODBCFieldInfo(index);
}

const CODBCFieldInfo& CRecordset::GetODBCFieldInfo(int index) const
{
    if (index < 0 || index >= m_fields.size())
        throw CDBException(SQL_ERROR, QStringLiteral("Spalte %1 gibt es im Ergebnis nicht.").arg(index));
    return m_fields.at(index);
}

// Reads into the buffer's own memory: resizing keeps its capacity, so a buffer that is used cell
// after cell stops allocating once it has seen the longest value.
template <class Buffer>
bool CRecordset::ReadChunks(int index, SQLSMALLINT cType, Buffer& buffer, qsizetype terminator)
{
    constexpr qsizetype unit = qsizetype(sizeof(typename Buffer::value_type));
    const SQLUSMALLINT column = SQLUSMALLINT(CheckIndex(index) + 1);
    qsizetype have = 0;
    qsizetype room = m_firstRead.at(index);
    buffer.resize(room);
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(m_statement.Get(), column, cType, buffer.data() + have, SQLLEN((room - have) * unit),
                                        &indicator);
        if (rc == SQL_NO_DATA)
            break; // read completely before, or nothing more after the last chunk
        if (!SQL_SUCCEEDED(rc))
            throw CDBException::FromHandle(rc, SQL_HANDLE_STMT, m_statement.Get());
        if (indicator == SQL_NULL_DATA) {
            buffer.resize(0);
            return true;
        }
        const qsizetype space = room - have - terminator;
        const bool known = indicator != SQL_NO_TOTAL && indicator >= 0;
        const qsizetype rest = known ? qsizetype(indicator) / unit : 0;
        if (rc == SQL_SUCCESS || (known && rest <= space)) {
            if (known)
                have += std::min(rest, space);
            else
                have = terminator ? TerminatorAt(buffer, have, have + space) : have + space;
            break;
        }
        // Truncated: the buffer is full up to its terminator. A driver manager that converts text
        // may leave it short, so believe the terminator rather than the arithmetic.
        const bool full = !terminator || buffer.at(room - 1) == typename Buffer::value_type(0);
        have = full ? have + space : TerminatorAt(buffer, have, have + space);
        const qsizetype needed = known && rest > space ? have + (rest - space) + terminator : room * 2;
        room = std::max(needed, have + 4096);
        buffer.resize(room);
    }
    buffer.resize(have);
    return false;
}

bool CRecordset::ReadWide(int index, QString& value)
{
    const bool isNull = ReadWideText(index, value);
    // MariaDB's driver hands out a BIT as its raw byte rather than the digit the others write; a
    // zero byte reads as the text's end, so nothing at all.
    if (!isNull && value.size() <= 1 && m_fields.at(index).m_nSQLType == SQL_BIT) {
        const char16_t raw = value.isEmpty() ? 0 : value.at(0).unicode();
        if (raw <= 1)
            value = QString(QChar(u'0' + raw));
    }
    return isNull;
}

bool CRecordset::ReadWideText(int index, QString& value)
{
    if (IsBinaryType(m_fields.at(CheckIndex(index)).m_nSQLType)) {
        // Drivers disagree on binary data as text (MariaDB's hands out the raw bytes): the hex
        // digits are ours.
        const bool isNull = ReadBinary(index, m_binaryText);
        value = isNull ? QString() : QString::fromLatin1(m_binaryText.toHex().toUpper());
        return isNull;
    }
    if (m_bound && m_boundUnits.at(CheckIndex(index)) > 0) {
        const SQLLEN indicator = m_boundIndicator.at(index);
        if (indicator == SQL_NULL_DATA) {
            value.resize(0);
            return true;
        }
        const qsizetype unit = m_narrowText ? 1 : qsizetype(sizeof(SQLWCHAR));
        const qsizetype length = indicator >= 0 ? qsizetype(indicator) / unit : -1;
        if (length >= 0 && length < m_boundUnits.at(index)) {
            if (m_narrowText) {
                vtlodbc::DecodeUtf8(m_boundBytes.constData() + m_boundOffset.at(index), length, value);
                return false;
            }
            value.resize(length);
            std::copy_n(m_boundData.constData() + m_boundOffset.at(index), length,
                        reinterpret_cast<SQLWCHAR*>(value.data()));
            return false;
        }
        // Longer than its buffer: the driver reads bound columns again on request.
    }
    if (m_narrowText) {
        const bool isNull = ReadChunks(index, SQL_C_CHAR, m_narrowCell, 1);
        vtlodbc::DecodeUtf8(m_narrowCell.constData(), m_narrowCell.size(), value);
        return isNull;
    }
    return ReadChunks(index, SQL_C_WCHAR, value, 1);
}

bool CRecordset::ReadNarrow(int index, QByteArray& value)
{
    return ReadChunks(index, SQL_C_CHAR, value, 1);
}

bool CRecordset::ReadBinary(int index, QByteArray& value)
{
    return ReadChunks(index, SQL_C_BINARY, value, 0);
}

template <class T>
bool CRecordset::ReadFixed(int index, SQLSMALLINT cType, T& target)
{
    const SQLUSMALLINT column = SQLUSMALLINT(CheckIndex(index) + 1);
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(m_statement.Get(), column, cType, &target, SQLLEN(sizeof target), &indicator);
    if (rc == SQL_NO_DATA)
        return true;
    CDBException::Check(rc, SQL_HANDLE_STMT, m_statement.Get());
    return indicator == SQL_NULL_DATA;
}

void CRecordset::GetFieldValue(int index, CDBVariant& value, SQLSMALLINT cType)
{
    CheckIndex(index);
    const SQLSMALLINT sqlType = m_fields.at(index).m_nSQLType;
    if (cType == SQL_C_DEFAULT) {
        cType = DefaultCType(sqlType);
        // The next wider type that holds every value of the column, text where there is none.
        const bool isUnsigned = m_fields.at(index).m_unsigned;
        if (sqlType == SQL_TINYINT)
            cType = isUnsigned ? SQL_C_UTINYINT : SQL_C_SSHORT;
        else if (isUnsigned && (sqlType == SQL_SMALLINT || sqlType == SQL_INTEGER))
            cType = sqlType == SQL_SMALLINT ? SQL_C_SLONG : SQL_C_WCHAR;
    }
    value.Clear();
    bool isNull = false;
    int type = CDBVariant::DBVT_NULL;
    switch (cType) {
    case SQL_C_BIT: {
        unsigned char bit = 0;
        isNull = ReadFixed(index, SQL_C_BIT, bit);
        value.m_boolVal = bit != 0;
        type = CDBVariant::DBVT_BOOL;
        break;
    }
    case SQL_C_UTINYINT:
    case SQL_C_TINYINT:
        isNull = ReadFixed(index, SQL_C_UTINYINT, value.m_chVal);
        type = CDBVariant::DBVT_UCHAR;
        break;
    case SQL_C_SSHORT:
    case SQL_C_SHORT:
        isNull = ReadFixed(index, SQL_C_SSHORT, value.m_iVal);
        type = CDBVariant::DBVT_SHORT;
        break;
    case SQL_C_SLONG:
    case SQL_C_LONG:
        isNull = ReadFixed(index, SQL_C_SLONG, value.m_lVal);
        type = CDBVariant::DBVT_LONG;
        break;
    case SQL_C_FLOAT:
        isNull = ReadFixed(index, SQL_C_FLOAT, value.m_fltVal);
        type = CDBVariant::DBVT_SINGLE;
        break;
    case SQL_C_DOUBLE:
        isNull = ReadFixed(index, SQL_C_DOUBLE, value.m_dblVal);
        type = CDBVariant::DBVT_DOUBLE;
        break;
    case SQL_C_TIMESTAMP:
    case SQL_C_TYPE_TIMESTAMP:
        isNull = ReadFixed(index, SQL_C_TYPE_TIMESTAMP, value.m_date);
        type = CDBVariant::DBVT_DATE;
        break;
    case SQL_C_CHAR:
        isNull = ReadNarrow(index, value.m_binaryVal);
        type = CDBVariant::DBVT_ASTRING;
        break;
    case SQL_C_WCHAR:
        isNull = ReadWide(index, value.m_strVal);
        type = CDBVariant::DBVT_WSTRING;
        break;
    case SQL_C_BINARY:
        isNull = ReadBinary(index, value.m_binaryVal);
        type = CDBVariant::DBVT_BINARY;
        break;
    default:
        throw CDBException(SQL_ERROR, QStringLiteral("Der C-Typ %1 wird nicht unterstützt.").arg(cType));
    }
    if (isNull)
        value.Clear();
    else
        value.m_dwType = type;
}

void CRecordset::GetFieldValue(const QString& name, CDBVariant& value, SQLSMALLINT cType)
{
    GetFieldValue(IndexOf(name), value, cType);
}
