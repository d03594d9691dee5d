/*
 * Builds SQL text for a table or procedure of an open connection, and wraps a statement into a
 * VTL-SL script. Identifiers go through the database's quoting and table qualification, and each
 * value placeholder is built from the schema's type summary for that column. The static helpers
 * PlaceholderFrom, CallFrom and Script need no connection, so the member methods only gather
 * catalog data and pass it on. SaveToFile rewrites line ends to CR LF and writes the result
 * through WriteFileSafely.
 */
#include "catalog/ScriptGenerator.h"

#include "ZDSN.h"
#include "catalog/ODBCProcedureObjects.h"
#include "catalog/Schema.h"
#include "catalog/ZDatabase.h"
#include "config/SafeFile.h"
#include "settings/OptionGroups.h"

#include <sqlext.h>

namespace {

// The newline plus seven spaces puts each further column directly under the first one, which
// follows the seven characters of "SELECT ".
const QString kColumnSeparator = QStringLiteral(",\n       ");
// The first item opens with "( " and later items open with ", " at the same indent, so the items
// of a list line up.
const QString kFirstValue = QStringLiteral("\n           ( ");
const QString kNextValue = QStringLiteral("\n           , ");

// The list in parentheses that INSERT writes twice: once the columns, once their values.
QString ParenthesisedList(const QStringList& items)
{
    // For {a, b} this gives "\n           ( a\n           , b)". An empty list gives empty text
    // with no parentheses at all, so an INSERT without columns ends in a bare "VALUES".
    QString text;
    for (qsizetype i = 0; i < items.size(); ++i)
        text += (i == 0 ? kFirstValue : kNextValue) + items.at(i);
    return items.isEmpty() ? text : text + QLatin1Char(')');
}

}

// Only these seven fields are copied. The rest of both option groups plays no part in script
// generation.
CScriptOptions CScriptOptions::From(const COptionsSQL& sql, const COptionsGrid& grid)
{
    CScriptOptions options;
    options.addComments = sql.m_addComments;
    options.addHeader = sql.m_addHeader;
    options.addConnectCmd = sql.m_addConnectCmd;
    options.addDisconnectCmd = sql.m_addDisconnectCmd;
    options.addGridViewCmd = sql.m_addGridViewCmd;
    options.gridAutoShow = grid.m_autoShow;
    options.gridMaxRows = grid.m_maxRows;
    return options;
}

CScriptGenerator::CScriptGenerator(CZDatabase& database) : m_database(database)
{
}

QString CScriptGenerator::Quote(const QString& name) const
{
    return m_database.QuoteIdentifier(name);
}

// With alias "t" and columns {id, name}, this gives "SELECT t.<id>,\n       t.<name>\n  FROM
// <table> AS t", where each column name is quoted. The alias itself is written unquoted.
QString CScriptGenerator::Select(const QString& table, const QStringList& columns, const QString& alias) const
{
    QStringList list;
    for (const QString& column : columns)
        list.append(alias.isEmpty() ? Quote(column) : QStringLiteral("%1.%2").arg(alias, Quote(column)));
    // With no columns the result is a plain "*", even when an alias is given.
    const QString columnText = list.isEmpty() ? QStringLiteral("*") : list.join(kColumnSeparator);
    if (alias.isEmpty())
        return QStringLiteral("SELECT %1\n  FROM %2").arg(columnText, m_database.QualifiedTable(table));
    return QStringLiteral("SELECT %1\n  FROM %2 AS %3").arg(columnText, m_database.QualifiedTable(table), alias);
}

// Each column adds its quoted name and its placeholder at the same position, so the two lists stay
// parallel. Placeholder may read the table's columns from the data source the first time it is
// asked.
QString CScriptGenerator::Insert(const QString& table, const QStringList& columns) const
{
    QStringList names;
    QStringList values;
    for (const QString& column : columns) {
        names.append(Quote(column));
        values.append(Placeholder(table, column));
    }
    return QStringLiteral("INSERT INTO %1").arg(m_database.QualifiedTable(table)) + ParenthesisedList(names)
        + QStringLiteral("\n     VALUES") + ParenthesisedList(values);
}

QString CScriptGenerator::Update(const QString& table, const QStringList& columns) const
{
    QString text = QStringLiteral("UPDATE %1").arg(m_database.QualifiedTable(table));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // The first column opens with "SET " and each later one with ",". With no columns, only
        // the UPDATE line and the WHERE line remain.
        text += i == 0 ? QStringLiteral("\n   SET ") : QStringLiteral("\n      ,");
        text += QStringLiteral("%1 = %2").arg(Quote(columns.at(i)), Placeholder(table, columns.at(i)));
    }
    // The filter 1=0 matches no row, so the generated statement changes nothing until the user
    // writes a real condition.
    return text + QStringLiteral("\n WHERE (1=0) -- Filterbedingung angeben");
}

// No WHERE clause is written, so the statement covers every row of the table.
QString CScriptGenerator::Delete(const QString& table) const
{
    return QStringLiteral("DELETE FROM %1").arg(m_database.QualifiedTable(table));
}

QString CScriptGenerator::Placeholder(const QString& table, const QString& column) const
{
    CZSchema* schema = m_database.GetSchema();
    return PlaceholderFrom(column, schema ? schema->GetColumnTypeName(table, column) : QString());
}

// For the column "name" and the summary
// "TypeName=VARCHAR\nColumnSize=255\nLiteralPrefix='\nLiteralSuffix='", the result is "'<name,
// VARCHAR, 255>'". A key that is missing contributes empty text. When a key appears twice, the
// later line wins, because QHash::insert replaces the earlier value.
QString CScriptGenerator::PlaceholderFrom(const QString& column, const QString& typeSummary)
{
    if (typeSummary.isEmpty())
        return QStringLiteral("???");
    // Split at the first "=" only: a literal prefix may itself be "=" or hold ";".
    QHash<QString, QString> values;
    for (const QString& line : typeSummary.split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line without "=", or one that starts with "=", has no key and is skipped.
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1));
    }
    // The multi-argument arg() fills all five markers in one pass, so a value that itself holds
    // "%1" is not substituted again.
    return QStringLiteral("%1<%2, %3, %4>%5")
        .arg(values.value(QStringLiteral("LiteralPrefix")), column, values.value(QStringLiteral("TypeName")),
             values.value(QStringLiteral("ColumnSize")), values.value(QStringLiteral("LiteralSuffix")));
}

// Without a schema the parameter list stays empty and the result is "{ CALL p() }".
QString CScriptGenerator::Call(const QString& procedure) const
{
    QList<CODBCProcedureColumn*> columns;
    if (CZSchema* schema = m_database.GetSchema())
        schema->GetProcedureColumns(columns, procedure);
    return CallFrom(procedure, columns);
}

QString CScriptGenerator::CallFrom(const QString& procedure, const QList<CODBCProcedureColumn*>& columns)
{
    QStringList arguments;
    for (const CODBCProcedureColumn* column : columns) {
        // Only input and output parameters become arguments. Result-set columns and the return
        // value are not passed in a CALL.
        const int type = column->Number(CODBCProcedureColumn::COLUMN_TYPE);
        if (type == SQL_RESULT_COL || type == SQL_RETURN_VALUE)
            continue;
        // The first arg() fills %1 and %2, and the second fills the lowest marker left, %3. A
        // parameter id INTEGER of size 10 becomes "<id, INTEGER, 10>".
        arguments.append(QStringLiteral("<%1, %2, %3>")
                             .arg(column->Text(CODBCProcedureColumn::COLUMN_NAME),
                                  column->Text(CODBCProcedureColumn::TYPE_NAME))
                             .arg(column->Number(CODBCProcedureColumn::COLUMN_SIZE)));
    }
    // The procedure name is inserted exactly as given, without any quoting.
    return QStringLiteral("{ CALL %1(%2) }").arg(procedure, arguments.join(QStringLiteral(", ")));
}

QString CScriptGenerator::Script(const CZDSN& dsn, const QString& select, const CScriptOptions& options,
                                 const QString& user, const QDateTime& now)
{
    // A line of 53 dashes frames each part of the header.
    const QString dashes = QString(53, QLatin1Char('-')) + QLatin1Char('\n');
    QString text;
    if (options.addHeader) {
        // The author's name is cut to 260 characters. The time is written as day.month.year
        // followed by hours:minutes:seconds.
        text += dashes + QStringLiteral("-- VTL-SL Skript: \n") + QStringLiteral("--   <Kurze Beschreibung einfügen ...> \n")
            + dashes + QStringLiteral("-- Autor.....: %1 \n").arg(user.left(260))
            + QStringLiteral("-- Datum/Zeit: %1 \n").arg(now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))) + dashes
            + QStringLiteral("-- Hinweis: Die Code-Generierung kann in den Optionen\n")
            + QStringLiteral("--          konfiguriert werden.\n") + dashes + QLatin1Char('\n');
    }
    // This writes a comment line before a block only when comments are switched on. Its captures
    // tie it to this call's text and options.
    const auto comment = [&options, &text](const char* line) {
        if (options.addComments)
            text += QStringLiteral("-- ") + QString::fromUtf8(line) + QLatin1Char('\n');
    };
    if (options.addConnectCmd) {
        comment("Verbindung direkt aufbauen");
        text += dsn.GetAsVTLSLCmd(true) + QStringLiteral(";\n\n");
    }
    if (options.addGridViewCmd) {
        comment("Ausgabe anpassen");
        // The automatic display switch is written first, then the row limit, for example "GRIDVIEW
        // MAXROWS 150;".
        text += QStringLiteral("GRIDVIEW %1;\n").arg(options.gridAutoShow ? QStringLiteral("ON") : QStringLiteral("OFF"));
        text += QStringLiteral("GRIDVIEW MAXROWS %1;\n\n").arg(options.gridMaxRows);
    }
    comment("Datenbank-Operation");
    // The statement is always written, with ";" appended, whatever the options say.
    text += select + QStringLiteral(";\n\n");
    if (options.addDisconnectCmd) {
        comment("Verbindung wieder beenden");
        text += dsn.GetAsVTLSLCmd(false) + QStringLiteral(";\n\n");
    }
    return text;
}

bool CScriptGenerator::SaveToFile(const QString& path, const QString& text, QString& error)
{
    QString lines = text;
    // CR LF is first reduced to LF so that the next replace cannot turn it into CR CR LF. For
    // example, "a\r\nb\n" becomes "a\nb\n" and then "a\r\nb\r\n". A lone CR is left as it is.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return WriteFileSafely(path, lines.toUtf8(), error, {}, FileAccess::Shared);
}
