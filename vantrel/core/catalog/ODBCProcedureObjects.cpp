/*
 * Defines the procedure and procedure-column readers. Each GetLayout builds one static Layout on
 * first call, and every object of the class shares it. Slot i of that layout is entry i of its
 * column list, in the order of the Slot enum. The calls run in order: the base's Open binds the
 * layout's columns, Query stores the requested names in their slots and starts the catalog call
 * through CheckReturn, and Fetch fills the slots row by row. The report methods read only slots,
 * so a cached copy answers them just as a live row does.
 */
#include "catalog/ODBCProcedureObjects.h"

#include <sqlext.h>
#include <sqlucode.h>

namespace {

using F = CZODBCObject::FieldType;

// Descriptions for the third field of property rows, shared by both classes' groups.
constexpr const char* kProcedureCatalog = "Catalog of the procedure; NULL when the data source has no catalogs.";
constexpr const char* kProcedureSchema = "Schema of the procedure; NULL when the data source has no schemas.";
constexpr const char* kProcedureName = "Name of the procedure.";
constexpr const char* kRemarks = "A description of the object, as the data source keeps it.";

}

// --- CODBCProcedures --------------------------------------------------------------------------

CODBCProcedures::CODBCProcedures(CDatabase* database, const QString& source)
    : CZODBCObject(GetLayout(), m_textStore, m_numberStore, database, source)
{
}

const CZODBCObject::Layout& CODBCProcedures::GetLayout()
{
    // Texts from result columns 1, 2, 3 and 7 and one number from column 8 fill
    // CZODBCValueStore<4, 1>, so PROCEDURE_TYPE (slot 4) reads column 8. With tableColumns false,
    // GetCatalogName, GetSchemaName and GetTableName stay empty, because columns 1 to 3 here name
    // a procedure.
    static const Layout layout{{{1, F::Text}, {2, F::Text}, {3, F::Text}, {7, F::Text}, {8, F::Long}},
                               {PROCEDURE_CAT, PROCEDURE_SCHEM, PROCEDURE_NAME},
                               false};
    return layout;
}

bool CODBCProcedures::Query(const CZCatalogFilter& filter, const QString& procedureName)
{
    // The requested name is stored first, so GetApiDescriptor, and with it every failure report,
    // names the procedure that was asked for until a fetched row overwrites the slot.
    SetText(PROCEDURE_NAME, procedureName);
    // An empty or null name becomes a null pointer, which does not limit the procedure name.
    // `name` owns the buffer that Get points into for the whole call.
    const CZCatalogArgument name(CZCatalogArgument::EmptyAsNull(procedureName));
    // Needs Open first, or GetStatement gives SQL_NULL_HSTMT. A failing call can still return
    // true, and the read then ends at the next fetch; HasFailed tells that apart from an empty
    // result.
    return CheckReturn(
        SQLProceduresW(GetStatement(), filter.Catalog(), SQL_NTS, filter.Schema(), SQL_NTS, name.Get(), SQL_NTS));
}

void CODBCProcedures::GetSummary(QString& text) const
{
    // Replaces the caller's text with one "Name=value" line per slot. The type prints in decimal,
    // so type 1 gives "ProcedureType=1".
    text.clear();
    text += QStringLiteral("ProcedureCat=%1\n").arg(Text(PROCEDURE_CAT));
    text += QStringLiteral("ProcedureSchem=%1\n").arg(Text(PROCEDURE_SCHEM));
    text += QStringLiteral("ProcedureName=%1\n").arg(Text(PROCEDURE_NAME));
    text += QStringLiteral("Remarks=%1\n").arg(Text(REMARKS));
    text += QStringLiteral("ProcedureType=%1\n").arg(Number(PROCEDURE_TYPE));
}

QString CODBCProcedures::GetApiDescriptor() const
{
    return QStringLiteral("ODBCAPI=SQLProcedures;ProcedureName=%1").arg(Text(PROCEDURE_NAME));
}

void CODBCProcedures::AddProperties(CZODBCPropertyList& list) const
{
    // Procedures carry no table names, so the class builds its own group under the base group's
    // title in place of AddBaseProperties.
    list.append(MakeGroup(QStringLiteral("Allgemeine Eigenschaften"),
                          {{"Procedure catalog identifier", PROCEDURE_CAT, kProcedureCatalog},
                           {"Procedure schema identifier", PROCEDURE_SCHEM, kProcedureSchema},
                           {"Procedure identifier", PROCEDURE_NAME, kProcedureName},
                           {"Remarks", REMARKS, kRemarks},
                           {"Procedure Type", PROCEDURE_TYPE,
                            "SQL_PT_PROCEDURE (no return value), SQL_PT_FUNCTION (returns a value) or "
                            "SQL_PT_UNKNOWN."}}));
}

QString CODBCProcedures::GetMacroValue(const QString& macroName) const
{
    // Any other macro, table macros included, yields an empty string without asking the base.
    if (macroName == QLatin1String("$(.ProcedureName)"))
        return Text(PROCEDURE_NAME);
    return QString();
}

// --- CODBCProcedureColumn ---------------------------------------------------------------------

CODBCProcedureColumn::CODBCProcedureColumn(CDatabase* database, const QString& source)
    : CZODBCObject(GetLayout(), m_textStore, m_numberStore, database, source)
{
}

const CZODBCObject::Layout& CODBCProcedureColumn::GetLayout()
{
    // Eight texts (columns 1 to 4, 7, 13, 14, 19) and eleven numbers fill CZODBCValueStore<8, 11>.
    // The key is only the column name and the COLUMN_TYPE number. A numeric column that came back
    // NULL reads -1, so it stays apart from a real 0 such as ORDINAL_POSITION 0 of a return value.
    static const Layout layout{{{1, F::Text},  {2, F::Text},  {3, F::Text},  {4, F::Text},  {5, F::Long},
                                {6, F::Long},  {7, F::Text},  {8, F::Long},  {9, F::Long},  {10, F::Long},
                                {11, F::Long}, {12, F::Long}, {13, F::Text}, {14, F::Text}, {15, F::Long},
                                {16, F::Long}, {17, F::Long}, {18, F::Long}, {19, F::Text}},
                               {COLUMN_NAME, COLUMN_TYPE},
                               false,
                               -1};
    return layout;
}

bool CODBCProcedureColumn::Query(const CZCatalogFilter& filter, const QString& procedureName,
                                 const QString& columnName)
{
    SetText(PROCEDURE_NAME, procedureName);
    SetText(COLUMN_NAME, columnName);
    // No EmptyAsNull here: a null QString goes as a null pointer, and an empty non-null one goes
    // as an empty string.
    const CZCatalogArgument procedure(procedureName);
    const CZCatalogArgument column(columnName);
    return CheckReturn(SQLProcedureColumnsW(GetStatement(), filter.Catalog(), SQL_NTS, filter.Schema(), SQL_NTS,
                                            procedure.Get(), SQL_NTS, column.Get(), SQL_NTS));
}

QString CODBCProcedureColumn::GetApiDescriptor() const
{
    return QStringLiteral("ODBCAPI=SQLProcedureColumns;ProcedureName=%1").arg(Text(PROCEDURE_NAME));
}

// Also builds its own general group. COLUMN_TYPE and NUM_PREC_RADIX are kept in slots but get no
// row.
void CODBCProcedureColumn::AddProperties(CZODBCPropertyList& list) const
{
    list.append(MakeGroup(
        QStringLiteral("Allgemeine Eigenschaften"),
        {{"Procedure catalog identifier", PROCEDURE_CAT, kProcedureCatalog},
         {"Procedure schema identifier", PROCEDURE_SCHEM, kProcedureSchema},
         {"Procedure identifier", PROCEDURE_NAME, kProcedureName},
         {"Column name", COLUMN_NAME, "Name of the parameter or result column; empty when it has none."},
         {"m_nDataType", DATA_TYPE, "SQL data type of the parameter or column."},
         {"Type name", TYPE_NAME, "Name of the data type as the data source calls it."},
         {"Remarks", REMARKS, kRemarks},
         {"ColumnSize", COLUMN_SIZE, "Characters, digits or length of the text form, by data type."},
         {"BufferLength", BUFFER_LENGTH, "Bytes a value takes when transferred in its default C type."},
         {"DecimalDigits", DECIMAL_DIGITS, "Digits to the right of the decimal point; NULL where it does not apply."},
         {"Nullable", NULLABLE, "Whether the parameter or column accepts NULL: 0 no, 1 yes, 2 unknown."},
         {"ColumnDef", COLUMN_DEF, "Default value of the parameter; NULL when none is given."},
         {"SQLDataType", SQL_DATA_TYPE, "SQL data type as it appears in the descriptor."},
         {"SQLDateTimeSub", SQL_DATETIME_SUB, "Subtype code for datetime and interval types."},
         {"CharOctetLength", CHAR_OCTET_LENGTH, "Maximum length in bytes of a character or binary value."},
         {"OrdinalPosition", ORDINAL_POSITION,
          "Position among the parameters starting with 1, or among the result columns; 0 for a return value."},
         {"IsNullable", IS_NULLABLE, "\"NO\" when NULL is not allowed, \"YES\" when it may be, empty when unknown."}}));
}
