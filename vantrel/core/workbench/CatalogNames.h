#pragma once

#include <QStringList>

class CZDSN;

// What the editor asks of an open connection for completion and quoting: names the catalog cache
// knows and the facts the driver told at the connect. Every answer is empty (or the name as it is)
// when the data source is not connected or a running script holds the connection.
class CCatalogNames
{
public:
    virtual ~CCatalogNames() = default;

    // The driver's keywords of an open connection: lower case, blank-separated.
    virtual QString GetKeywords(const CZDSN& dsn) = 0;
    // The database system's name the connection reported when it opened; empty when unknown.
    virtual QString GetDBMSName(const CZDSN& dsn);
    // The table and view names of an open connection's catalog; empty without one.
    virtual QStringList GetTableNames(const CZDSN& dsn);
    // The column names the catalog of an open connection has read so far.
    virtual QStringList GetColumnNames(const CZDSN& dsn);
    // The column names of one table of an open connection's catalog, read on first use or, with
    // `reread`, read again; empty without one.
    virtual QStringList GetTableColumnNames(const CZDSN& dsn, const QString& table, bool reread = false);
    // The same for the table of that schema, where the catalog tells schemas apart (a driver
    // without schemas answers with the table's columns).
    virtual QStringList GetSchemaTableColumnNames(const CZDSN& dsn, const QString& schema, const QString& table);
    // Reads the table list of an open connection's catalog again.
    virtual void RereadTables(const CZDSN& dsn);
    // The name as an identifier of the open connection (in its quotes where needed); the name as it
    // is without one.
    virtual QString QuoteIdentifier(const CZDSN& dsn, const QString& name);
    // The identifier quote of the open connection; empty without one.
    virtual QString GetIdentifierQuote(const CZDSN& dsn);
};
