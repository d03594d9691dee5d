#pragma once

#include "ZDSN.h"
#include "engine/Report.h"
#include "odbc/ConnectString.h"
#include "odbc/Database.h"

#include <QString>

#include <memory>

class CRecordset;
class CZConnectionInfo;
class CZRegistry;
class CZSchema;

// One open connection of the program to one data source, with the facts its driver told at the
// open. The catalog cache of the connection hangs from it (see the hooks below).
class CZDatabase : public CDatabase
{
public:
    explicit CZDatabase(const CZDSN& dsn);
    ~CZDatabase() override;

    // Opens with a connect string. False when a driver prompt was cancelled; a failure of the
    // driver throws CDBException with the diagnostic text.
    bool OpenEx(const QString& connectString, unsigned options);
    // Opens with the login of an entry so that nothing in the user name or password can add
    // attributes to the connection: plain values go into the connect string, others reach a user
    // or system data source as separate SQLConnect arguments. A file data source with such values
    // is refused (FileSourceRefusal): the driver manager here unwraps the braces of its connect
    // string. The entry's password is cleared afterwards. Same results as OpenEx.
    bool OpenEntry(CZConnectionInfo& entry, unsigned options);
    void Close() override;

    // Runs one statement without a result set. rowCount is -1 unless the driver counted rows.
    // On failure the report holds the last diagnostic as "SQL-State %s: %s (Database)".
    using CDatabase::ExecuteSQL;
    bool ExecuteSQL(const QString& sql, long& rowCount);
    // The same on the caller's statement, which stays on the executed statement on success so
    // that a result it may have (GetResultColumnCount) can be read.
    bool ExecuteSQL(const QString& sql, CRecordset& statement, long& rowCount);

    // The name in identifier quotes when it needs them (a blank or "-" in it, or letters the data
    // source would fold to its case when unquoted), or always when SetAlwaysQuote is on.
    QString QuoteIdentifier(const QString& name) const;
    // A table of the catalog cache as a statement names it: where the catalog filter names
    // another database than the connection works in, with that catalog, each name quoted.
    QString QualifiedTable(const QString& table) const;
    // "DBMS", "DBMS Version", "ODBC Treiber", "ODBC Version".
    void WriteInfo(CZRegistry& info) const;

    const CZDSN& GetDSN() const { return m_dsn; }
    const QString& GetDBMSName() const { return m_dbmsName; }
    const QString& GetDBMSVersion() const { return m_dbmsVersion; }
    const QString& GetODBCVersion() const { return m_odbcVersion; }
    // Lower case, blank-separated.
    const QString& GetKeywords() const { return m_keywords; }
    const QString& GetIdentifierQuote() const { return m_identifierQuote; }
    const CZReport& GetReport() const { return m_report; }
    unsigned GetOpenOptions() const { return m_options; }

    // The option "Quotes".
    void SetAlwaysQuote(bool always) { m_alwaysQuote = always; }
    // Added to the connect string of OpenEntry, over the data source's own values.
    void SetExtraAttributes(const CConnectString& attributes) { m_extraAttributes = attributes; }
    // Without a catalog cache GetSchema stays null and RefreshCatalog reads nothing.
    void SetKeepCatalog(bool keep) { m_keepCatalog = keep; }

    // ODBC schema and catalog filters for catalog calls; an empty filter is none (null).
    void SetFilters(const QString& schema, const QString& catalog);
    QString GetSchemaFilter() const { return m_schema; }
    QString GetCatalogFilter() const { return m_catalog; }
    // The database a catalog-per-database driver works in; empty for drivers without such catalogs.
    QString WorkingCatalog() const;

    // Connect string of an entry for SQLDriverConnect ("%s;UID=%s;PWD=%s"), values that need it
    // in braces with "}" doubled, then the extra attributes. Empty when the entry must go through
    // SQLConnect instead. A data source of type DSN_NONE is a driver connect string itself
    // ("DRIVER=...;DATABASE=..."): its pairs come first, a user or password given replaces theirs.
    static QString BuildConnectString(const CZConnectionInfo& entry, const CConnectString& extra = CConnectString());
    static bool UsesSeparateArguments(const CZConnectionInfo& entry);
    static QString FileSourceRefusal();
    static QString ConnectStringRefusal();

    // The catalog cache of the open connection (null while closed). It is created with the
    // connection's filters when the connection opens, but read only by RefreshCatalog: the open
    // runs on the connect worker, and the cache announces what it reads to the windows.
    CZSchema* GetSchema() const { return m_cache.get(); }
    bool RefreshCatalog();
    // A catalog cache that nobody has read since the connection opened; asked by a holder.
    bool IsCatalogPending() const { return m_cache && m_catalogPending; }

protected:
    // Called on the opening thread right after a successful open and the reading of the facts.
    virtual void OnOpened();
    // Called before the connection closes (Close, and the destructor), while it is still usable.
    virtual void OnClosing();

private:
    void ReadFacts();
    bool FoldsCase(const QString& name) const;
    void ClearFacts();

    CZDSN m_dsn;
    QString m_dbmsName;
    QString m_dbmsVersion;
    QString m_odbcVersion;
    QString m_keywords;
    QString m_identifierQuote;
    // SQLGetInfo SQL_IDENTIFIER_CASE: how the data source stores unquoted names.
    int m_identifierCase = 0;
    QString m_schema;
    QString m_catalog;
    CZReport m_report{CZReport::KindInformation};
    unsigned m_options = 0;
    bool m_alwaysQuote = true;
    CConnectString m_extraAttributes;
    std::unique_ptr<CZSchema> m_cache;
    bool m_keepCatalog = true;
    bool m_catalogPending = false;
};
