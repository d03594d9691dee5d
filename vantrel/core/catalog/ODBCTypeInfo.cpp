/*
 * Reads the driver's data-type descriptions through SQLGetTypeInfo and turns each fetched row into
 * text. GetLayout binds the nineteen result columns to the slots in order, and Query starts the
 * call on the object's statement. After each fetch, GetSummary writes the current row as
 * name=value lines, which the schema collects into a list.
 */
#include "catalog/ODBCTypeInfo.h"

#include <sqlext.h>
#include <sqlucode.h>

// The private value store is a base listed before CZODBCObject, so its text and number arrays are
// built before they are handed to CZODBCObject's constructor.
CODBCTypeInfo::CODBCTypeInfo(CDatabase* database, const QString& source) : CZODBCObject(GetLayout(), m_textStore, m_numberStore, database, source)
{
}

const CZODBCObject::Layout& CODBCTypeInfo::GetLayout()
{
    using F = CZODBCObject::FieldType;
    // Columns 1 to 19 in Slot order; the five text columns 1, 4, 5, 6 and 13 match the store's
    // five text slots, and all the others are longs.
    static const Layout layout{{{1, F::Text},  {2, F::Long},  {3, F::Long},  {4, F::Text},  {5, F::Text},
                                {6, F::Text},  {7, F::Long},  {8, F::Long},  {9, F::Long},  {10, F::Long},
                                {11, F::Long}, {12, F::Long}, {13, F::Text}, {14, F::Long}, {15, F::Long},
                                {16, F::Long}, {17, F::Long}, {18, F::Long}, {19, F::Long}},
                               {},
                               false};
    return layout;
}

bool CODBCTypeInfo::Query(SQLSMALLINT dataType)
{
    return CheckReturn(SQLGetTypeInfoW(GetStatement(), dataType));
}

void CODBCTypeInfo::GetSummary(QString& text) const
{
    struct Line
    {
        const char* key;
        int slot;
    };
    // A static table in output order; each key names the slot whose value follows the equals sign.
    static const Line lines[] = {
        {"TypeName", TYPE_NAME},
        {"DataType", DATA_TYPE},
        {"ColumnSize", COLUMN_SIZE},
        {"LiteralPrefix", LITERAL_PREFIX},
        {"LiteralSuffix", LITERAL_SUFFIX},
        {"CreateParams", CREATE_PARAMS},
        {"Nullable", NULLABLE},
        {"CaseSensitive", CASE_SENSITIVE},
        {"Searchable", SEARCHABLE},
        {"UnsignedAttribute", UNSIGNED_ATTRIBUTE},
        {"FixedPrecScale", FIXED_PREC_SCALE},
        {"AutoUniqueValue", AUTO_UNIQUE_VALUE},
        {"LocalTypeName", LOCAL_TYPE_NAME},
        {"MinimumScale", MINIMUM_SCALE},
        {"MaximumScale", MAXIMUM_SCALE},
        {"SQLDataType", SQL_DATA_TYPE},
        {"SQLDateTimeSub", SQL_DATETIME_SUB},
        {"NumPrecRadix", NUM_PREC_RADIX},
        {"IntervalPrecision", INTERVAL_PRECISION},
    };
    text.clear();
    bool first = true;
    for (const Line& line : lines) {
        // A newline goes before every line but the first, so the nineteen lines are joined by
        // eighteen newlines with none at the end.
        if (!first)
            text += QLatin1Char('\n');
        first = false;
        text += QLatin1String(line.key) + QLatin1Char('=') + ValueText(line.slot);
    }
}

QString CODBCTypeInfo::GetApiDescriptor() const
{
    // Names the catalog call and the type: ODBCAPI=SQLGetTypeInfo;TypeName= followed by the
    // TYPE_NAME text.
    return QStringLiteral("ODBCAPI=SQLGetTypeInfo;TypeName=%1").arg(Text(TYPE_NAME));
}
