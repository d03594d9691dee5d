/*
 * Base of the catalog objects that read one row per fetch into fixed text and number stores laid
 * out by a shared Layout. Open allocates a statement on the database's connection and binds each
 * layout column to a buffer of the cursor. Fetch pulls a row, sends diagnostics through
 * CheckReturn into the object's report, and TransferRow copies the bound buffers into the stores,
 * turning NULL into empty text or the layout's null number. The layout's key slots give the object
 * its identity: IsSameObject compares them, and GetIdentityHash hashes them for lookups by
 * identity. Close drops the cursor, and the destructor calls it.
 */
#include "catalog/ODBCObject.h"

#include "odbc/Database.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstdint>

namespace {

// FNV-1a over the UTF-16 units: names are short, and a refresh hashes every row it fetches, where
// a general-purpose string hash costs several times as much.
size_t HashText(const QString& text)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // Each UTF-16 unit is mixed in as one value rather than as two bytes.
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 0x100000001b3ULL;
    }
    return size_t(hash);
}

}

CZODBCObject::Layout::Layout(std::vector<Column> columns_, std::vector<int> keySlots_, bool tableColumns_,
                             qint32 nullNumber_)
    : columns(std::move(columns_)), keySlots(std::move(keySlots_)), tableColumns(tableColumns_), nullNumber(nullNumber_)
{
    // Text columns and number columns are counted separately. For example, columns Text, Short,
    // Text, Long get indexes 0, 0, 1, 1, with two texts and two numbers. Short and Long share the
    // number store.
    for (Column& column : columns)
        column.index = int(column.type == FieldType::Text ? textCount++ : numberCount++);
}

CZODBCObject::CZODBCObject(const Layout& layout, QString* texts, size_t textCount, qint32* numbers,
                           size_t numberCount, CDatabase* database, const QString& source)
    : m_layout(layout), m_database(database), m_texts(texts), m_numbers(numbers)
{
    // A class whose store is smaller than its layout would write past the object on every fetch.
    if (textCount < layout.textCount || numberCount < layout.numberCount)
        qFatal("catalog object: store of %zu texts and %zu numbers for %zu and %zu columns", textCount, numberCount,
               layout.textCount, layout.numberCount);
    // Every number starts as the layout's null number, so a field never fetched reads as NULL.
    for (size_t i = 0; i < numberCount; ++i)
        m_numbers[i] = layout.nullNumber;
    m_report.SetSource(source);
}

const QString& CZODBCObject::NullText()
{
    // A function-local static gives a reference that stays valid for any caller.
    static const QString null;
    return null;
}

CZODBCObject::~CZODBCObject()
{
    // The cursor's statement and bound buffers go before the object does.
    Close();
}

void CZODBCObject::Attach(CDatabase* database, const QString& source)
{
    m_database = database;
    m_report.SetSource(source);
}

bool CZODBCObject::IsSameObject(const CZODBCObject& other) const
{
    // Objects of different layouts are never the same. A layout without key slots makes an object
    // differ even from itself.
    if (&other.m_layout != &m_layout || m_layout.keySlots.empty())
        return false;
    for (int slot : m_layout.keySlots) {
        if (m_layout.columns[size_t(slot)].type == FieldType::Text ? Text(slot) != other.Text(slot)
                                                         : Number(slot) != other.Number(slot))
            return false;
    }
    return true;
}

size_t CZODBCObject::GetIdentityHash() const
{
    size_t hash = 0;
    for (int slot : m_layout.keySlots) {
        const Column& column = m_layout.columns[size_t(slot)];
        const size_t field = column.type == FieldType::Text ? HashText(m_texts[column.index])
                                                            : size_t(std::uint32_t(m_numbers[column.index]));
        // Each key field is folded into the running hash with shifts, so the order of the key
        // slots matters. A number is hashed as its 32 bits, so -1 contributes 0xFFFFFFFF.
        hash ^= field + 0x9e3779b9 + (hash << 6) + (hash >> 2);
    }
    return hash;
}

bool CZODBCObject::CheckReturn(SQLRETURN rc)
{
    // Without a cursor there is no statement to take diagnostics from.
    if (!m_cursor)
        return false;
    CZReturnCheck& check = m_cursor->check;
    // The descriptor only goes into diagnostics; building it for every fetched row would cost
    // more than the row.
    if (rc != SQL_SUCCESS && rc != SQL_NO_DATA)
        check.SetCatalogCall(GetApiDescriptor());
    const CZReturnCheck::Result result = check.Check(rc);
    // The return code the check keeps is stored for HasFailed. Each diagnostic text then goes out
    // as its own report.
    m_lastReturn = check.GetLastReturn();
    for (const QString& text : result.texts) {
        if (result.kind == CZReturnCheck::KindError)
            m_report.SetError(text);
        else
            m_report.SetInfo(text);
        SendReport(0);
    }
    return result.ok;
}

bool CZODBCObject::HasFailed() const
{
    const SQLRETURN rc = m_lastReturn;
    // SQL_NO_DATA does not count as a failure, so running off the end of a cursor is not an error.
    // Codes such as SQL_NEED_DATA do count as failures.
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
    // Reset before anything else, so after an Open refused for a missing connection or an already
    // open cursor, HasFailed reports nothing left over from earlier.
    m_lastReturn = SQL_SUCCESS;
    if (!m_database || m_database->GetHDBC() == SQL_NULL_HDBC || IsOpen())
        return false;
    auto cursor = std::make_unique<Cursor>();
    // On failure the new cursor is dropped here, m_cursor stays empty, and the object stays
    // closed.
    if (!SQL_SUCCEEDED(cursor->statement.AllocStatement(m_database->GetHDBC())))
        return false;
    // A catalog read belongs to the open transaction too when auto-commit is off.
    m_database->SetTransactionOpen();
    m_cursor = std::move(cursor);
    // The check is tied to the statement before the binds, because every bind goes through
    // CheckReturn.
    m_cursor->check.SetStatement(m_cursor->statement.Get());

    const size_t count = m_layout.columns.size();
    m_cursor->indicators.assign(count, 0);
    // Every slot gets a text buffer of TextCapacity characters and one long and one short,
    // whatever its type. This way a slot number indexes every buffer directly.
    m_cursor->texts.assign(count * TextCapacity, 0);
    m_cursor->longs.assign(count, 0);
    m_cursor->shorts.assign(count, 0);
    for (size_t slot = 0; slot < count; ++slot) {
        const Column& column = m_layout.columns[slot];
        const bool bound = column.type == FieldType::Text    ? BindText(column.number, int(slot))
                           : column.type == FieldType::Short ? BindShort(column.number, int(slot))
                                                             : BindLong(column.number, int(slot));
        // A failed bind closes the cursor, so the object is never left partly bound.
        if (!bound) {
            Close();
            return false;
        }
    }
    return true;
}

bool CZODBCObject::BindLong(SQLUSMALLINT column, int slot)
{
    // The bound addresses point into vectors that are only resized in Open, before binding. They
    // therefore stay valid until Close drops the cursor.
    return CheckReturn(SQLBindCol(m_cursor->statement.Get(), column, SQL_C_LONG, &m_cursor->longs[size_t(slot)],
                                  sizeof(SQLINTEGER), &m_cursor->indicators[size_t(slot)]));
}

bool CZODBCObject::BindShort(SQLUSMALLINT column, int slot)
{
    return CheckReturn(SQLBindCol(m_cursor->statement.Get(), column, SQL_C_SHORT, &m_cursor->shorts[size_t(slot)],
                                  sizeof(SQLSMALLINT), &m_cursor->indicators[size_t(slot)]));
}

bool CZODBCObject::BindText(SQLUSMALLINT column, int slot)
{
    return CheckReturn(SQLBindCol(m_cursor->statement.Get(), column, SQL_C_WCHAR,
                                  &m_cursor->texts[size_t(slot) * TextCapacity], TextCapacity * sizeof(SQLWCHAR),
                                  &m_cursor->indicators[size_t(slot)]));
}

bool CZODBCObject::Fetch()
{
    if (!IsOpen())
        return false;
    // A diagnostic names the row it belongs to: a row that came with one is taken before it is
    // reported, and the values of a row that failed are no row's, so they go.
    const SQLRETURN rc = SQLFetch(m_cursor->statement.Get());
    // A row that came with a warning is copied before its diagnostic is reported. The values of an
    // errored row are cleared first, so the report does not show them as the row's.
    if (rc == SQL_SUCCESS_WITH_INFO)
        TransferRow();
    else if (rc != SQL_SUCCESS && rc != SQL_NO_DATA)
        ClearValues();
    // A fetch that failed brought no row, whatever the check lets pass.
    if (!CheckReturn(rc) || !SQL_SUCCEEDED(rc))
        return false;
    // A clean row is copied only after the check. At end of data this function returns false
    // earlier, because SQL_SUCCEEDED rejects SQL_NO_DATA, and the stores keep the last row.
    if (rc == SQL_SUCCESS)
        TransferRow();
    return true;
}

void CZODBCObject::ClearValues()
{
    for (size_t slot = 0; slot < m_layout.columns.size(); ++slot) {
        // Both setters are called for every slot whatever its type.
        SetText(int(slot), QString());
        SetNumber(int(slot), m_layout.nullNumber);
    }
}

void CZODBCObject::TransferRow()
{
    const size_t count = m_layout.columns.size();
    for (size_t slot = 0; slot < count; ++slot) {
        const SQLLEN indicator = m_cursor->indicators[slot];
        const Column& column = m_layout.columns[slot];
        switch (column.type) {
        case FieldType::Text: {
            QString& value = m_texts[column.index];
            if (indicator == SQL_NULL_DATA) {
                value = QString();
                break;
            }
            const SQLWCHAR* text = &m_cursor->texts[slot * TextCapacity];
            qsizetype length = 0;
            // The indicator counts bytes, so "abc" gives 6 and a length of 3. An indicator at or
            // above the buffer size, or a negative one such as SQL_NO_TOTAL, leads to the scan
            // below, capped one short of the capacity.
            if (indicator >= 0 && indicator < SQLLEN(TextCapacity * sizeof(SQLWCHAR))) {
                length = indicator / qsizetype(sizeof(SQLWCHAR));
            } else {
                // Truncated or of unknown length: the buffer holds a terminated prefix.
                while (length < TextCapacity - 1 && text[length] != 0)
                    ++length;
            }
            // Rows repeat many values (types, empty catalogs): keep the text the last row had then.
            const QStringView view(reinterpret_cast<const char16_t*>(text), length);
            // Assigning only on change keeps the previous row's string data and avoids an
            // allocation for repeated values.
            if (value != view)
                value = view.toString();
            break;
        }
        case FieldType::Short:
            // A 16-bit value is widened into the 32-bit number store. A NULL becomes the layout's
            // null number, so it is indistinguishable from a real value equal to it.
            m_numbers[column.index] = indicator == SQL_NULL_DATA ? m_layout.nullNumber : m_cursor->shorts[slot];
            break;
        case FieldType::Long:
            m_numbers[column.index] = indicator == SQL_NULL_DATA ? m_layout.nullNumber : m_cursor->longs[slot];
            break;
        }
    }
}

void CZODBCObject::Close()
{
    // The statement and its bound buffers go with the cursor.
    m_cursor.reset();
}

void CZODBCObject::CopyValues(const CZODBCObject& other)
{
    // Objects of different layouts copy nothing. The same layout means the same counts, so whole
    // stores are copied.
    if (&other.m_layout != &m_layout)
        return;
    std::copy(other.m_texts, other.m_texts + m_layout.textCount, m_texts);
    std::copy(other.m_numbers, other.m_numbers + m_layout.numberCount, m_numbers);
}

QString CZODBCObject::ValueText(int slot) const
{
    // A number slot shows as decimal, and NULL shows as the null number's digits.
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
    // Every catalog object starts its properties with this group of catalog, schema and table
    // name.
    CZODBCPropertyGroup group{QStringLiteral("Allgemeine Eigenschaften"), {}};
    group.properties.append({QStringLiteral("Catalog name"), GetCatalogName(),
                             QStringLiteral("Catalog of the object; empty when the data source has no catalogs.")});
    group.properties.append({QStringLiteral("Schema name"), GetSchemaName(),
                             QStringLiteral("Schema of the object; empty when the data source has no schemas.")});
    group.properties.append({QStringLiteral("Table name"), GetTableName(), QStringLiteral("Name of the table.")});
    list.append(group);
}
