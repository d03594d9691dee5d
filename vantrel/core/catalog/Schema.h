#pragma once

#include "ZDSN.h"
#include "catalog/ODBCObject.h"
#include "catalog/ODBCProcedureObjects.h"
#include "catalog/ODBCTableObjects.h"
#include "catalog/ODBCTypeInfo.h"
#include "config/MapStringToObArray.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CDatabase;
class CZReportReceiver;

// The catalog cache of one open connection. Tables and procedures are read with every refresh;
// columns, indexes and keys are read per table on first use and re-read by a refresh only for
// tables read before. Changes are announced through the DSN manager with the connection's data
// source. The cache owns every object in it; pointers handed out stay valid until a refresh finds
// the object gone or the cache is cleared.
class CZSchema
{
public:
    CZSchema(CDatabase& database, const CZDSN& dsn);
    ~CZSchema();
    CZSchema(const CZSchema&) = delete;
    CZSchema& operator=(const CZSchema&) = delete;

    CDatabase& GetDatabase() const { return m_database; }
    const CZDSN& GetDSN() const { return m_dsn; }
    void SetDSN(const CZDSN& dsn) { m_dsn = dsn; }

    // The catalog is limited to this schema and catalog; empty means all. Takes effect with the
    // next read.
    void SetSchemaFilter(const QString& schema) { m_filter.schema = schema; }
    void SetCatalogFilter(const QString& catalog) { m_filter.catalog = catalog; }
    const QString& GetSchemaFilter() const { return m_filter.schema; }
    const QString& GetCatalogFilter() const { return m_filter.catalog; }

    // Where the catalog calls' diagnostics go; none by default.
    void SetTarget(CZReportReceiver* target) { m_target = target; }

    // Tables and procedures, then what was read before per table and procedure. False when a
    // catalog call failed; what that call had cached stays.
    bool Refresh();
    // Deletes every object without announcing it.
    void Clear();

    // Tables whose name equals `name` without regard to case, or all for a null name.
    int GetTables(QList<CODBCTable*>& tables, const QString& name = QString()) const;
    int GetTableNames(QStringList& names, const QString& name = QString()) const;

    // Columns of a table of exactly this name (or of the one table the driver answers it with, for a
    // driver that compares names without regard to case), optionally only those whose name matches
    // the pattern `column` ("%" any text, "_" one character, "\" escapes; without regard to case).
    int GetColumns(QList<CODBCColumn*>& columns, const QString& table, const QString& column = QString(),
                   bool force = false);
    int GetColumnNames(QStringList& names, const QString& table, const QString& column = QString(),
                       bool force = false);
    // The column names of every table whose columns have been read, without asking the data source.
    int GetKnownColumnNames(QStringList& names) const;
    // Indexes of a table; `unique` keeps those that allow no duplicates.
    int GetStatistics(QList<CODBCStatistics*>& indexes, const QString& table, bool unique = false,
                      bool force = false);
    int GetPrimaryKeys(QList<CODBCPrimaryKey*>& keys, const QString& table, bool force = false);
    // Foreign-key columns of other tables that reference the table.
    int GetForeignKeys(QList<CODBCForeignKey*>& keys, const QString& table, bool force = false);
    int GetProcedures(QList<CODBCProcedures*>& procedures, const QString& name = QString()) const;
    int GetProcedureColumns(QList<CODBCProcedureColumn*>& columns, const QString& procedure,
                            const QString& column = QString(), bool force = false);

    // The SQL data type of the one column that matches; SQL_UNKNOWN_TYPE (0) when none or several do.
    int GetColumnDataType(const QString& table, const QString& column);
    // The summary of every type information row of the data type (not cached). False when the
    // read failed.
    bool GetTypeNames(QStringList& summaries, int dataType);
    // The first type information row's summary for the column's data type, or empty.
    QString GetColumnTypeName(const QString& table, const QString& column);

    // Re-reads one kind for one table or procedure; false when the catalog call failed.
    bool RefreshTables();
    bool RefreshColumns(const QString& table);
    bool RefreshStatistics(const QString& table);
    bool RefreshPrimaryKeys(const QString& table);
    bool RefreshForeignKeys(const QString& table);
    bool RefreshProcedures();
    bool RefreshProcedureColumns(const QString& procedure);

private:
    enum Kind { Tables, Columns, Statistics, PrimaryKeys, ForeignKeys, Procedures, ProcedureColumns };
    using Objects = std::vector<std::unique_ptr<CZODBCObject>>;

    bool RefreshKind(Kind kind, const QString& key);
    std::unique_ptr<CZODBCObject> MakeCursor(Kind kind, const QString& source) const;
    bool StartQuery(Kind kind, CZODBCObject& cursor, const QString& key) const;
    CZMapStringToObArray* MapOf(Kind kind) const;
    void Announce(Kind kind, int event, CZODBCObject* object) const;
    // The key of the entry for `name`: the name itself, or the spelling the driver answered it with
    // (see m_aliases); null when nothing is cached for it.
    QString FindKey(Kind kind, const QString& name) const;
    template <typename Class>
    int Collect(QList<Class*>& out, Kind kind, const QString& name, bool force);

    CDatabase& m_database;
    CZDSN m_dsn;
    CZCatalogFilter m_filter;
    CZReportReceiver* m_target = nullptr;
    Objects m_tables;
    std::unique_ptr<CZMapStringToObArray> m_columns;
    std::unique_ptr<CZMapStringToObArray> m_statistics;
    std::unique_ptr<CZMapStringToObArray> m_primaryKeys;
    std::unique_ptr<CZMapStringToObArray> m_foreignKeys;
    Objects m_procedures;
    std::unique_ptr<CZMapStringToObArray> m_procedureColumns;
    // Per kind, a name asked for whose rows the driver filed under one other spelling of it only
    // (a driver that compares names without regard to case): the name stands for that entry.
    QHash<QPair<int, QString>, QString> m_aliases;
};

// Whether `name` matches a catalog search pattern, without regard to case.
bool MatchesCatalogPattern(const QString& name, const QString& pattern);
