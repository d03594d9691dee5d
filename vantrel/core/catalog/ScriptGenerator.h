#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class CODBCProcedureColumn;
class COptionsGrid;
class COptionsSQL;
class CZDatabase;
class CZDSN;

// What the VTL-SL script around a generated SELECT holds.
struct CScriptOptions
{
    bool addComments = true;
    bool addHeader = true;
    bool addConnectCmd = true;
    bool addDisconnectCmd = false;
    bool addGridViewCmd = true;
    bool gridAutoShow = true;
    int gridMaxRows = 150;

    static CScriptOptions From(const COptionsSQL& sql, const COptionsGrid& grid);
};

// The SQL written from a table or a procedure of an open connection: names go through the
// connection's identifier quoting, value placeholders show the column's type as the driver's
// type information gives it ("???" without any).
class CScriptGenerator
{
public:
    explicit CScriptGenerator(CZDatabase& database);

    // An empty column list selects "*"; with an alias every column is written "alias.column".
    QString Select(const QString& table, const QStringList& columns, const QString& alias = QString()) const;
    QString Insert(const QString& table, const QStringList& columns) const;
    QString Update(const QString& table, const QStringList& columns) const;
    QString Delete(const QString& table) const;
    // "prefix<column, type, size>suffix", or "???" when the driver lists no type for the column.
    QString Placeholder(const QString& table, const QString& column) const;
    // The CALL escape of a procedure with its parameters (result columns and the return value left out).
    QString Call(const QString& procedure) const;

    // The placeholder from a type information summary ("Key=Value" lines); "???" for an empty one.
    static QString PlaceholderFrom(const QString& column, const QString& typeSummary);
    static QString CallFrom(const QString& procedure, const QList<CODBCProcedureColumn*>& columns);
    // The SELECT as a whole VTL-SL script for the data source: header, CONNECT, GRIDVIEW, the
    // statement and DISCONNECT, as the options say.
    static QString Script(const CZDSN& dsn, const QString& select, const CScriptOptions& options,
                          const QString& user, const QDateTime& now);

    // Writes a script as UTF-8 with CR LF line ends, through a temporary file that replaces the
    // target only when complete. False with a German reason in error.
    static bool SaveToFile(const QString& path, const QString& text, QString& error);

private:
    QString Quote(const QString& name) const;

    CZDatabase& m_database;
};
