/*
 * Reads rows of a catalog result set into per-column caches described by a Layout. Open allocates
 * a statement on the database's connection and binds each layout column to a typed buffer. Fetch
 * moves the bound row into the text and number caches, and Close frees the statement and the bind
 * buffers. Every ODBC return passes through CheckReturn, which turns diagnostics into reports. The
 * caches outlive Close, so the last row's values stay readable.
 */
#include "catalog/ODBCObject.h"

#include "odbc/Database.h"

#include <sqlext.h>
#include <sqlucode.h>

namespace {

// Separates key parts so neighbouring parts cannot run together: keys ("ab","c") and ("a","bc")
// give different identities.
constexpr QChar kIdentitySeparator(0x1f);

}

CZODBCObject::CZODBCObject(const Layout& layout, CDatabase* database, const QString& source)
    : m_layout(layout), m_database(database), m_texts(layout.columns.size()),
      m_numbers(layout.columns.size(), layout.nullNumber)
{
    m_report.SetSource(source);
}

CZODBCObject::~CZODBCObject()
{
    Close();
}

void CZODBCObject::Attach(CDatabase* database, const QString& source)
{
    m_database = database;
    m_report.SetSource(source);
}

bool CZODBCObject::IsSameObject(const CZODBCObject& other) const
{
    // The Layout is compared by address, not by content. Without key slots, no two objects count
    // as the same.
    if (&other.m_layout != &m_layout || m_layout.keySlots.empty())
        return false;
    for (int slot : m_layout.keySlots) {
        // Text slots compare their strings and other slots their numbers; the first differing key
        // ends the check.
        if (m_layout.columns[size_t(slot)].type == FieldType::Text ? Text(slot) != other.Text(slot)
                                                         : Number(slot) != other.Number(slot))
            return false;
    }
    return true;
}

QString CZODBCObject::GetIdentity() const
{
    QString identity;
    for (int slot : m_layout.keySlots) {
        if (m_layout.columns[size_t(slot)].type == FieldType::Text)
            identity += Text(slot);
        else
            identity += QString::number(Number(slot));
        // A separator follows every part, so a Text key "ab" and a Long key 7 give "ab",
        // separator, "7", separator. A layout without key slots gives an empty identity.
        identity += kIdentitySeparator;
    }
    return identity;
}

bool CZODBCObject::CheckReturn(SQLRETURN rc)
{
    // The descriptor is set before each check, so diagnostics name whatever GetApiDescriptor
    // answers.
    m_check.SetCatalogCall(GetApiDescriptor());
    const CZReturnCheck::Result result = m_check.Check(rc);
    // HasFailed tests this stored return later, so it is updated on every check, success included.
    m_lastReturn = m_check.GetLastReturn();
    for (const QString& text : result.texts) {
        if (result.kind == CZReturnCheck::KindError)
            m_report.SetError(text);
        else
            m_report.SetInfo(text);
        // Each diagnostic text goes out as its own report, as error or info by the result's kind.
        SendReport(0);
    }
    return result.ok;
}

bool CZODBCObject::HasFailed() const
{
    const SQLRETURN rc = m_lastReturn;
    // SQL_NO_DATA, as from a fetch past the last row, does not count as failed.
    return rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA;
}

void CZODBCObject::GetSummary(QString& text) const
{
    text.clear();
}

QString CZODBCObject::GetApiDescriptor() const
{
    return QStringLiteral("N/A");
}

QString CZODBCObject::GetDisplayName() const
{
    return GetTableName();
}

QString CZODBCObject::GetSecondaryName() const
{
    return QString();
}

void CZODBCObject::AddProperties(CZODBCPropertyList& list) const
{
    AddBaseProperties(list);
}

QString CZODBCObject::GetMacroValue(const QString& macroName) const
{
    if (macroName == QLatin1String("$(.TableName)"))
        return GetTableName();
    return QString();
}

bool CZODBCObject::Open()
{
    // Check state and last return are reset before the guards, so a refused Open leaves no stale
    // failure for HasFailed.
    m_check.Reset();
    m_lastReturn = SQL_SUCCESS;
    // Refused without a database, with its connection closed, or with a statement already open, so
    // an open statement is never replaced.
    if (!m_database || m_database->GetHDBC() == SQL_NULL_HDBC || IsOpen())
        return false;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_database->GetHDBC(), &statement)))
        return false;
    // The member is set only after allocation succeeded, so it is either null or a live handle.
    m_statement = statement;
    m_check.SetStatement(m_statement);

    const size_t count = m_layout.columns.size();
    m_indicators.assign(count, 0);
    // Every column gets a slot in each buffer, but a slot uses only the buffer of its type; text
    // has TextCapacity wide characters per slot. SQLBindCol keeps these addresses, so the vectors
    // must not be resized while the statement is open.
    m_textBuffer.assign(count * TextCapacity, 0);
    m_longBuffer.assign(count, 0);
    m_shortBuffer.assign(count, 0);
    for (size_t slot = 0; slot < count; ++slot) {
        const Column& column = m_layout.columns[slot];
        const bool bound = column.type == FieldType::Text    ? BindText(column.number, int(slot))
                           : column.type == FieldType::Short ? BindShort(column.number, int(slot))
                                                  : BindLong(column.number, int(slot));
        if (!bound) {
            // A failed bind closes the statement again, leaving the object unopened. CheckReturn
            // has already sent the reports.
            Close();
            return false;
        }
    }
    return true;
}

bool CZODBCObject::BindLong(SQLUSMALLINT column, int slot)
{
    return CheckReturn(SQLBindCol(m_statement, column, SQL_C_LONG, &m_longBuffer[size_t(slot)],
                                  sizeof(SQLINTEGER), &m_indicators[size_t(slot)]));
}

bool CZODBCObject::BindShort(SQLUSMALLINT column, int slot)
{
    return CheckReturn(SQLBindCol(m_statement, column, SQL_C_SHORT, &m_shortBuffer[size_t(slot)],
                                  sizeof(SQLSMALLINT), &m_indicators[size_t(slot)]));
}

bool CZODBCObject::BindText(SQLUSMALLINT column, int slot)
{
    // The buffer length is in bytes: TextCapacity times the character size.
    return CheckReturn(SQLBindCol(m_statement, column, SQL_C_WCHAR, &m_textBuffer[size_t(slot) * TextCapacity],
                                  TextCapacity * sizeof(SQLWCHAR), &m_indicators[size_t(slot)]));
}

bool CZODBCObject::Fetch()
{
    if (!IsOpen())
        return false;
    // Values are transferred only when the check passed. Otherwise the caches keep the previous
    // row.
    if (!CheckReturn(SQLFetch(m_statement)))
        return false;
    TransferRow();
    return true;
}

void CZODBCObject::TransferRow()
{
    const size_t count = m_layout.columns.size();
    for (size_t slot = 0; slot < count; ++slot) {
        const SQLLEN indicator = m_indicators[slot];
        switch (m_layout.columns[slot].type) {
        case FieldType::Text: {
            if (indicator == SQL_NULL_DATA) {
                m_texts[slot] = QString();
                break;
            }
            const SQLWCHAR* text = &m_textBuffer[slot * TextCapacity];
            qsizetype length = 0;
            // The indicator is the value's full byte length. If TextCapacity were 256, an
            // indicator of 100 gives 50 characters. An indicator of 512 or more means the value
            // was cut, and a negative one such as SQL_NO_TOTAL falls through to the scan.
            if (indicator >= 0 && indicator < SQLLEN(TextCapacity * sizeof(SQLWCHAR))) {
                length = indicator / qsizetype(sizeof(SQLWCHAR));
            } else {
                // Truncated or of unknown length: the buffer holds a terminated prefix.
                while (length < TextCapacity - 1 && text[length] != 0)
                    ++length;
            }
            const QStringView value(reinterpret_cast<const char16_t*>(text), length);
            // A value read again is mostly unchanged: keep the cached text then.
            if (m_texts[slot] != value)
                m_texts[slot] = value.toString();
            break;
        }
        case FieldType::Short:
            // A NULL becomes the layout's null value, so it cannot be told apart from a real value
            // equal to it.
            m_numbers[slot] = indicator == SQL_NULL_DATA ? m_layout.nullNumber : m_shortBuffer[slot];
            break;
        case FieldType::Long:
            m_numbers[slot] = indicator == SQL_NULL_DATA ? m_layout.nullNumber : m_longBuffer[slot];
            break;
        }
    }
}

void CZODBCObject::Close()
{
    // The statement is released before the buffers it was bound to, so the driver never writes
    // into freed memory.
    if (m_statement != SQL_NULL_HSTMT) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_statement);
        m_statement = SQL_NULL_HSTMT;
        m_check.SetStatement(SQL_NULL_HSTMT);
    }
    // Swapping with empty vectors releases their memory, which clear would keep. The indicators
    // are kept.
    std::vector<SQLWCHAR>().swap(m_textBuffer);
    std::vector<SQLINTEGER>().swap(m_longBuffer);
    std::vector<SQLSMALLINT>().swap(m_shortBuffer);
}

void CZODBCObject::CopyValues(const CZODBCObject& other)
{
    // Only the cached values are copied, not the statement or the buffers.
    m_texts = other.m_texts;
    m_numbers = other.m_numbers;
}

QString CZODBCObject::ValueText(int slot) const
{
    // Numbers appear in decimal; a NULL number appears as the layout's null value.
    return m_layout.columns[size_t(slot)].type == FieldType::Text ? Text(slot) : QString::number(Number(slot));
}

CZODBCPropertyGroup CZODBCObject::MakeGroup(const QString& name, const std::vector<PropertyDef>& properties) const
{
    CZODBCPropertyGroup group{name, {}};
    group.properties.reserve(qsizetype(properties.size()));
    for (const PropertyDef& property : properties)
        group.properties.append({QString::fromLatin1(property.name), ValueText(property.slot),
                                 QString::fromUtf8(property.description)});
    return group;
}

void CZODBCObject::AddBaseProperties(CZODBCPropertyList& list) const
{
    // The property names and descriptions are fixed; only the values come from the name getters.
    CZODBCPropertyGroup group{QStringLiteral("Allgemeine Eigenschaften"), {}};
    group.properties.append({QStringLiteral("Catalog name"), GetCatalogName(),
                             QStringLiteral("Catalog of the object; empty when the data source has no catalogs.")});
    group.properties.append({QStringLiteral("Schema name"), GetSchemaName(),
                             QStringLiteral("Schema of the object; empty when the data source has no schemas.")});
    group.properties.append({QStringLiteral("Table name"), GetTableName(), QStringLiteral("Name of the table.")});
    list.append(group);
}
