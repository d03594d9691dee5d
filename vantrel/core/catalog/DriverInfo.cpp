/*
 * Reads driver facts from an ODBC connection for the driver information dialogs and turns them
 * into text. It produces the data-type records, decoded SQLGetInfo answers and the function
 * conformance table. Type records are parsed back into key/value pairs through CZRegistry. GetInfo
 * decides between text and number by a fixed list of codes. ReadConformance walks the function
 * catalogue, asks the connection about each function and counts the answers per conformance level.
 */
#include "catalog/DriverInfo.h"

#include "ZFunctions.h"
#include "catalog/Schema.h"
#include "config/Registry.h"

#include <sqlext.h>

#include <algorithm>

namespace DriverInfo {

bool TypeRecords(CZSchema& schema, QStringList& records)
{
    QStringList summaries;
    // The sort and the conversion run even when the read failed, so the records hold whatever was
    // read. Each summary's newline-separated entries become one semicolon-separated line.
    const bool read = schema.GetTypeNames(summaries, SQL_ALL_TYPES);
    std::sort(summaries.begin(), summaries.end());
    records.clear();
    for (QString& summary : summaries)
        records.append(summary.replace(u'\n', u';'));
    return read;
}

QString TypeNameOf(const QString& record)
{
    const CZRegistry store(record);
    QString value;
    // Gives the value of the record's first entry, or an empty string when the parsed record has
    // no entries.
    if (store.GetSize() > 0)
        store.GetValueAt(0, value);
    return value;
}

Properties PropertiesOf(const QString& record)
{
    const CZRegistry store(record);
    Properties properties;
    // The pairs keep the order of the entries in the record.
    for (int index = 0; index < store.GetSize(); ++index) {
        QString value;
        store.GetValueAt(index, value);
        properties.append({store.GetKeyAt(index), value});
    }
    return properties;
}

int InfoCode(const QString& text)
{
    // Takes an optional sign, then digits only. For example, " -12abc" gives "-12" and so -12.
    // "abc" or a lone "+" gives a text that toInt rejects, so 0. A run of digits too large for int
    // also fails and gives 0.
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+'))
        ++end;
    while (end < trimmed.size() && trimmed[end].isDigit())
        ++end;
    bool ok = false;
    const int code = trimmed.left(end).toInt(&ok);
    return ok ? code : 0;
}

namespace {

// The codes whose answer is text; every other code answers a 16- or 32-bit number.
bool AnswersText(int code)
{
    // A code missing from this list is decoded as a number, even if the driver answered with text.
    static const int codes[] = {
        SQL_DATA_SOURCE_NAME, SQL_DRIVER_NAME, SQL_DRIVER_VER, SQL_ODBC_VER, SQL_SERVER_NAME, SQL_SEARCH_PATTERN_ESCAPE,
        SQL_DATABASE_NAME, SQL_DBMS_NAME, SQL_DBMS_VER, SQL_ACCESSIBLE_TABLES, SQL_ACCESSIBLE_PROCEDURES,
        SQL_DATA_SOURCE_READ_ONLY, SQL_EXPRESSIONS_IN_ORDERBY, SQL_IDENTIFIER_QUOTE_CHAR, SQL_MULT_RESULT_SETS,
        SQL_MULTIPLE_ACTIVE_TXN, SQL_OUTER_JOINS, SQL_SCHEMA_TERM, SQL_PROCEDURE_TERM, SQL_CATALOG_NAME_SEPARATOR,
        SQL_CATALOG_TERM, SQL_TABLE_TERM, SQL_USER_NAME, SQL_PROCEDURES, SQL_ROW_UPDATES, SQL_DESCRIBE_PARAMETER,
        SQL_NEED_LONG_DATA_LEN, SQL_ORDER_BY_COLUMNS_IN_SELECT, SQL_LIKE_ESCAPE_CLAUSE, SQL_MAX_ROW_SIZE_INCLUDES_LONG,
        SQL_DRIVER_ODBC_VER, SQL_COLUMN_ALIAS, SQL_KEYWORDS, SQL_SPECIAL_CHARACTERS, SQL_INTEGRITY, SQL_COLLATION_SEQ,
        SQL_CATALOG_NAME, SQL_XOPEN_CLI_YEAR, SQL_DM_VER,
    };
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

QString Diagnostic(SQLHDBC connection)
{
    // Six characters: five for the SQLSTATE and one for the terminator.
    SQLWCHAR state[6] = {};
    SQLWCHAR message[SQL_MAX_MESSAGE_LENGTH] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_DBC, connection, 1, state, &native, message,
                                      SQL_MAX_MESSAGE_LENGTH, &length)))
        return QString();
    // Only the first diagnostic record is read. The reported message length is clamped to the
    // buffer, because a truncated message reports its full length.
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5) + QStringLiteral(": ")
        + QString::fromUtf16(reinterpret_cast<const char16_t*>(message), qBound<int>(0, length, SQL_MAX_MESSAGE_LENGTH - 1));
}

}

bool GetInfo(SQLHDBC connection, int code, QString& text)
{
    // Zeroed and larger than any number, so a short answer reads as that number.
    SQLWCHAR buffer[2048] = {};
    SQLSMALLINT length = 0;
    // The size passed leaves out the last character, so even a truncated text answer keeps the
    // zero terminator the initializer put there. The length comes back in bytes.
    const SQLRETURN rc = SQLGetInfoW(connection, SQLUSMALLINT(code), buffer, SQLSMALLINT(sizeof buffer - sizeof(SQLWCHAR)), &length);
    if (!SQL_SUCCEEDED(rc)) {
        text = QStringLiteral("#ERROR %1#").arg(Diagnostic(connection));
        return false;
    }
    if (AnswersText(code)) {
        // Bytes become characters. For example, 10 bytes give 5 characters, and a truncated answer
        // is capped at 2047 characters.
        const int characters = qBound<int>(0, length / int(sizeof(SQLWCHAR)), int(std::size(buffer)) - 1);
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), characters);
        return true;
    }
    quint32 number = 0;
    // A two-byte answer is read as 16 bits, and any other length as 32 bits. For example, 31 with
    // length 2 prints "31 (0x001f)", and with length 4 it prints "31 (0x0000001f)".
    if (length == 2) {
        SQLUSMALLINT value = 0;
        memcpy(&value, buffer, sizeof value);
        number = value;
    } else {
        SQLUINTEGER value = 0;
        memcpy(&value, buffer, sizeof value);
        number = value;
    }
    text = QStringLiteral("%1 (0x%2)").arg(number).arg(number, length == 2 ? 4 : 8, 16, QLatin1Char('0'));
    return true;
}

int LevelIndex(const QString& level)
{
    // These are substring tests in this order, so a text containing "Core" counts as core whatever
    // else it says.
    if (level.contains(QLatin1String("Core")))
        return 0;
    if (level.contains(QLatin1String("Level 1")))
        return 1;
    if (level.contains(QLatin1String("Level 2")))
        return 2;
    return -1;
}

Conformance ReadConformance(SQLHDBC connection)
{
    Conformance result;
    // A null connection gives no rows and all counts zero.
    if (connection == SQL_NULL_HDBC)
        return result;
    QList<unsigned int> ids;
    KELV::ODBC::Functions::GetODBCFunctionIDs(ids);
    for (const unsigned id : ids) {
        FunctionRow row;
        row.id = id;
        KELV::ODBC::Functions::GetODBCFunctionName(id, row.standard, row.name, row.level);
        row.supported = KELV::ODBC::Functions::IsSupported(connection, SQLUSMALLINT(id));
        // A function whose level text matches none of the three still gets a row but counts in no
        // total.
        if (const int level = LevelIndex(row.level); level >= 0) {
            ++result.total[level];
            result.supported[level] += row.supported ? 1 : 0;
        }
        result.rows.append(row);
    }
    return result;
}

}
