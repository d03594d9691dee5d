/*
 * Caches a data source's catalog and keeps it in step with the driver: tables and procedures, plus
 * per-name entries of columns, indexes, primary keys, foreign keys and procedure columns. Every
 * read goes through RefreshKind, which runs the catalog query and matches each row to a cached
 * object by identity. It updates or creates that object and announces each change to the DSN
 * manager. It then removes and announces the objects the read no longer returned. Tables and
 * procedures live in vectors; the rest live in maps keyed by table or procedure name, with aliases
 * for names the driver answers in another case.
 */
#include "catalog/Schema.h"

#include "catalog/DSNManager.h"
#include "odbc/Database.h"

#include "catalog/IdentityIndex.h"

#include <sqlext.h>

#include <algorithm>

namespace {

// Indexes the second dimension of kNotifications, so Added, Updated and Removed pick the first,
// second and third function of a kind's row.
enum Event { Added, Updated, Removed };

using Notification = void (CDSNManager::*)(const CZDSN&, CZODBCObject*);

// Per kind (in the order of CZSchema::Kind) the notifications for added, updated and removed.
const Notification kNotifications[7][3] = {
    {&CDSNManager::NotifyTableAdded, &CDSNManager::NotifyTableUpdated, &CDSNManager::NotifyTableRemoved},
    {&CDSNManager::NotifyColumnAdded, &CDSNManager::NotifyColumnUpdated, &CDSNManager::NotifyColumnRemoved},
    {&CDSNManager::NotifyStatisticsAdded, &CDSNManager::NotifyStatisticsUpdated,
     &CDSNManager::NotifyStatisticsRemoved},
    {&CDSNManager::NotifyPrimaryKeyAdded, &CDSNManager::NotifyPrimaryKeyUpdated,
     &CDSNManager::NotifyPrimaryKeyRemoved},
    {&CDSNManager::NotifyForeignKeyAdded, &CDSNManager::NotifyForeignKeyUpdated,
     &CDSNManager::NotifyForeignKeyRemoved},
    {&CDSNManager::NotifyProcedureAdded, &CDSNManager::NotifyProcedureUpdated,
     &CDSNManager::NotifyProcedureRemoved},
    {&CDSNManager::NotifyProcedureColumnAdded, &CDSNManager::NotifyProcedureColumnUpdated,
     &CDSNManager::NotifyProcedureColumnRemoved},
};

// The result column that names a row's entry in the per-table maps: TABLE_NAME, PKTABLE_NAME or
// PROCEDURE_NAME, always the third.
constexpr int kKeySlot = 2;

// Copies the keys first, so a caller can refresh entries, and thereby add or remove keys, while it
// walks the list; position -1 marks the end.
QStringList KeysOf(const CZMapStringToObArray& map)
{
    QStringList keys;
    CZMapStringToObArray::Position position = map.GetFirstKeyPosition();
    while (position != -1) {
        QString key;
        map.GetNextKey(position, key);
        keys.append(key);
    }
    return keys;
}

QChar Fold(QChar c)
{
    return c.toCaseFolded();
}

}

// A % takes any run of characters, _ takes exactly one, a backslash makes the next character
// literal, and letters compare case-folded. For name ABC and pattern a%c: a matches A and %
// records a point, then c fails on B. The backtrack lets % take B, and c matches C, so the result
// is true.
bool MatchesCatalogPattern(const QString& name, const QString& pattern)
{
    // Iterative matching with one backtrack point for the last "%".
    qsizetype n = 0;
    qsizetype p = 0;
    qsizetype starPattern = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (p < pattern.size()) {
            const QChar c = pattern.at(p);
            if (c == QLatin1Char('%')) {
                starPattern = ++p;
                starName = n;
                continue;
            }
            if (c == QLatin1Char('_')) {
                ++p;
                ++n;
                continue;
            }
            // A backslash as the last pattern character has nothing to escape and is compared as
            // itself.
            const bool escaped = c == QLatin1Char('\\') && p + 1 < pattern.size();
            const QChar literal = escaped ? pattern.at(p + 1) : c;
            if (Fold(literal) == Fold(name.at(n))) {
                p += escaped ? 2 : 1;
                ++n;
                continue;
            }
        }
        // With no % seen, the name cannot match; otherwise the last % swallows one more name
        // character and matching resumes just after it.
        if (starPattern < 0)
            return false;
        p = starPattern;
        n = ++starName;
    }
    // Once the name is used up, only trailing % may remain, so the pattern % matches an empty name
    // and an empty pattern matches only an empty name.
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

// Each map gets the factory of its kind, so CreateObject makes the right class; tables and
// procedures are kept in vectors instead.
CZSchema::CZSchema(CDatabase& database, const CZDSN& dsn)
    : m_database(database), m_dsn(dsn), m_columns(std::make_unique<CZMapStringToObArray>(&CODBCColumn::CreateObject)),
      m_statistics(std::make_unique<CZMapStringToObArray>(&CODBCStatistics::CreateObject)),
      m_primaryKeys(std::make_unique<CZMapStringToObArray>(&CODBCPrimaryKey::CreateObject)),
      m_foreignKeys(std::make_unique<CZMapStringToObArray>(&CODBCForeignKey::CreateObject)),
      m_procedureColumns(std::make_unique<CZMapStringToObArray>(&CODBCProcedureColumn::CreateObject))
{
}

CZSchema::~CZSchema() = default;

void CZSchema::Clear()
{
    m_tables.clear();
    m_columns->RemoveAll();
    m_statistics->RemoveAll();
    m_primaryKeys->RemoveAll();
    m_foreignKeys->RemoveAll();
    m_procedures.clear();
    m_procedureColumns->RemoveAll();
    m_aliases.clear();
}

// Tables go first because a table that is gone also drops its columns entry, which is then not
// read again. Writing ok = call && ok runs every refresh even after one fails; the result is false
// when any of them failed.
bool CZSchema::Refresh()
{
    bool ok = RefreshTables();
    for (Kind kind : {Columns, Statistics, PrimaryKeys, ForeignKeys}) {
        for (const QString& key : KeysOf(*MapOf(kind)))
            ok = RefreshKind(kind, key) && ok;
    }
    ok = RefreshProcedures() && ok;
    for (const QString& key : KeysOf(*m_procedureColumns))
        ok = RefreshKind(ProcedureColumns, key) && ok;
    return ok;
}

bool CZSchema::RefreshTables() { return RefreshKind(Tables, QString()); }
bool CZSchema::RefreshColumns(const QString& table) { return RefreshKind(Columns, table); }
bool CZSchema::RefreshStatistics(const QString& table) { return RefreshKind(Statistics, table); }
bool CZSchema::RefreshPrimaryKeys(const QString& table) { return RefreshKind(PrimaryKeys, table); }
bool CZSchema::RefreshForeignKeys(const QString& table) { return RefreshKind(ForeignKeys, table); }
bool CZSchema::RefreshProcedures() { return RefreshKind(Procedures, QString()); }
bool CZSchema::RefreshProcedureColumns(const QString& procedure) { return RefreshKind(ProcedureColumns, procedure); }

// Returns null for Tables and Procedures, whose objects sit in vectors; FindKey and Collect
// dereference the result, so they take only the map kinds.
CZMapStringToObArray* CZSchema::MapOf(Kind kind) const
{
    switch (kind) {
    case Columns: return m_columns.get();
    case Statistics: return m_statistics.get();
    case PrimaryKeys: return m_primaryKeys.get();
    case ForeignKeys: return m_foreignKeys.get();
    case ProcedureColumns: return m_procedureColumns.get();
    case Tables:
    case Procedures: break;
    }
    return nullptr;
}

// Also makes the cached objects of the vector kinds, so a table or procedure entry is itself a
// cursor-class object bound to this database.
std::unique_ptr<CZODBCObject> CZSchema::MakeCursor(Kind kind, const QString& source) const
{
    CDatabase* database = &m_database;
    switch (kind) {
    case Tables: return std::make_unique<CODBCTable>(database, source);
    case Columns: return std::make_unique<CODBCColumn>(database, source);
    case Statistics: return std::make_unique<CODBCStatistics>(database, source);
    case PrimaryKeys: return std::make_unique<CODBCPrimaryKey>(database, source);
    case ForeignKeys: return std::make_unique<CODBCForeignKey>(database, source);
    case Procedures: return std::make_unique<CODBCProcedures>(database, source);
    case ProcedureColumns: return std::make_unique<CODBCProcedureColumn>(database, source);
    }
    return nullptr;
}

// The key is the table or procedure name, and tables and procedures are read without names.
// Statistics are read with SQL_INDEX_ALL, so GetStatistics filters unique ones itself. Foreign
// keys are read with the key as the primary-key table, so an entry lists the keys that reference
// it.
bool CZSchema::StartQuery(Kind kind, CZODBCObject& cursor, const QString& key) const
{
    switch (kind) {
    case Tables: return static_cast<CODBCTable&>(cursor).Query(m_filter, QString(), QString());
    case Columns: return static_cast<CODBCColumn&>(cursor).Query(m_filter, key, QString());
    case Statistics: return static_cast<CODBCStatistics&>(cursor).Query(m_filter, key, SQL_INDEX_ALL);
    case PrimaryKeys: return static_cast<CODBCPrimaryKey&>(cursor).Query(m_filter, key);
    case ForeignKeys: return static_cast<CODBCForeignKey&>(cursor).Query(m_filter, key, QString());
    case Procedures: return static_cast<CODBCProcedures&>(cursor).Query(m_filter, QString());
    case ProcedureColumns: return static_cast<CODBCProcedureColumn&>(cursor).Query(m_filter, key, QString());
    }
    return false;
}

// kind and event index kNotifications directly, so Kind's order must match the rows of that table.
void CZSchema::Announce(Kind kind, int event, CZODBCObject* object) const
{
    (DSNManager().*kNotifications[kind][event])(m_dsn, object);
}

bool CZSchema::RefreshKind(Kind kind, const QString& key)
{
    // Exactly one of array and map is set: the vector for Tables and Procedures, the map for every
    // other kind.
    Objects* array = kind == Tables ? &m_tables : kind == Procedures ? &m_procedures : nullptr;
    CZMapStringToObArray* map = MapOf(kind);
    // The objects of this read's entry by position: those cached before come first, those the
    // read makes are appended, and nothing is removed before the read ends.
    const auto at = [array, map, &key](int position) {
        return array ? (*array)[size_t(position)].get()
                     : static_cast<CZODBCObject*>(map->GetElementAt(key, position));
    };
    // Only positions below oldCount are checked for removal, since objects appended during the
    // read are all current.
    const int oldCount = array ? int(array->size()) : map->GetCount(key);

    // Each row finds its object by identity without a linear search. Objects made during this
    // read join the index too: a row that comes twice updates the object the first one made.
    CZIdentityIndex known{size_t(oldCount)};
    for (int i = 0; i < oldCount; ++i)
        known.Insert(at(i)->GetIdentityHash(), i);
    // kept marks the old objects that a row matched; the rest are removed at the end.
    std::vector<bool> kept(size_t(oldCount), false);

    // A driver that compares names without regard to case answers rows of a table spelt
    // otherwise; when they all belong to one such table, the name stands for it.
    QString spelling;
    bool ownRows = false;
    bool ambiguous = false;

    const QString source = m_dsn.GetAsString();
    std::unique_ptr<CZODBCObject> cursor = MakeCursor(kind, source);
    cursor->SetTarget(m_target);
    // If Open fails, the query is never started and the loop does not run; the failure is reported
    // below.
    const bool started = cursor->Open() && StartQuery(kind, *cursor, key);
    while (started && cursor->Fetch()) {
        // Only index rows count. Other statistics rows are skipped and never matched, so only an
        // index row can keep an old object.
        if (kind == Statistics && !static_cast<const CODBCStatistics&>(*cursor).IsIndex())
            continue;
        // Vector kinds file every row under the caller's key. Map kinds file it under the row's
        // third column, which can differ from key when the driver matches the name as a pattern or
        // without case.
        const QString& rowKey = array ? key : cursor->Text(kKeySlot);
        const bool ownEntry = array || rowKey == key;
        if (ownEntry) {
            ownRows = true;
        } else if (rowKey.compare(key, Qt::CaseInsensitive) == 0) {
            ambiguous = ambiguous || (!spelling.isNull() && spelling != rowKey);
            spelling = rowKey;
        }

        CZODBCObject* object = nullptr;
        size_t identity = 0;
        if (ownEntry) {
            identity = cursor->GetIdentityHash();
            const int position =
                known.Find(identity, [&at, &cursor](int candidate) { return at(candidate)->IsSameObject(*cursor); });
            // A match may be an object made earlier in this read, at or past oldCount; only old
            // positions are marked kept.
            if (position >= 0) {
                object = at(position);
                if (position < oldCount)
                    kept[size_t(position)] = true;
            }
        } else {
            // A name with pattern characters also matched another table: file the row there.
            const int count = map->GetCount(rowKey);
            for (int i = 0; i < count && !object; ++i) {
                auto* candidate = static_cast<CZODBCObject*>(map->GetElementAt(rowKey, i));
                if (candidate->IsSameObject(*cursor))
                    object = candidate;
            }
        }

        if (object) {
            object->CopyValues(*cursor);
            Announce(kind, Updated, object);
            continue;
        }
        // Vector kinds get a fresh cursor-class object; map objects come from the factory and must
        // be attached to the database and source.
        if (array) {
            array->push_back(MakeCursor(kind, source));
            object = array->back().get();
        } else {
            object = static_cast<CZODBCObject*>(map->CreateObject(rowKey));
            object->Attach(&m_database, source);
        }
        object->CopyValues(*cursor);
        // The new object is the last of the entry, so its position is the count minus one; a
        // repeated row later finds it through the index.
        if (ownEntry)
            known.Insert(identity, (array ? int(array->size()) : map->GetCount(key)) - 1);
        Announce(kind, Added, object);
    }
    // This covers both a query that never started and one that stopped mid-fetch; objects updated
    // or added before the failure stay cached.
    const bool failed = !started || cursor->HasFailed();
    cursor->Close();
    if (failed) {
        // A failed read proves nothing about what is gone: keep what was cached.
        return false;
    }
    if (!array) {
        // An alias is stored only when the key got no rows of its own and every row it got shares
        // one other spelling; any other outcome drops a stale alias.
        if (!ownRows && !spelling.isNull() && !ambiguous)
            m_aliases.insert({int(kind), key}, spelling);
        else
            m_aliases.remove({int(kind), key});
    }

    // Nothing needs removing when every old object was seen, including when there were none.
    if (std::find(kept.cbegin(), kept.cend(), false) == kept.cend())
        return true;
    // Removals are announced while the objects still exist, before any of them is freed.
    for (int i = 0; i < oldCount; ++i) {
        if (!kept[size_t(i)])
            Announce(kind, Removed, at(i));
    }
    if (array) {
        for (int i = 0; i < oldCount; ++i) {
            if (kept[size_t(i)])
                continue;
            // A table that is gone takes its columns entry with it; its other entries stay cached.
            if (kind == Tables)
                m_columns->RemoveKey((*array)[size_t(i)]->GetTableName());
            (*array)[size_t(i)].reset();
        }
        // Freed slots are nulled first and compacted in one pass, so the positions used above stay
        // valid while objects are freed.
        array->erase(std::remove(array->begin(), array->end(), nullptr), array->end());
    } else {
        // Back to front, so that the positions of those still to go stay valid.
        for (int i = oldCount - 1; i >= 0; --i) {
            if (!kept[size_t(i)])
                map->RemoveElementAt(key, i);
        }
    }
    return true;
}

// Returns name itself when it has an entry, else the stored alias when that has one, else a null
// string; it works only for the map kinds.
QString CZSchema::FindKey(Kind kind, const QString& name) const
{
    const CZMapStringToObArray& map = *MapOf(kind);
    if (map.GetCount(name) > 0)
        return name;
    const QString alias = m_aliases.value({int(kind), name});
    return !alias.isEmpty() && map.GetCount(alias) > 0 ? alias : QString();
}

// Queries only when forced or when neither the name nor its alias has an entry, so a table whose
// read returned no rows is queried again on each call. Returns how many objects were collected.
template <typename Class>
int CZSchema::Collect(QList<Class*>& out, Kind kind, const QString& name, bool force)
{
    out.clear();
    CZMapStringToObArray* map = MapOf(kind);
    if (force || FindKey(kind, name).isNull())
        RefreshKind(kind, name);
    // Only the entry of exactly this name: two tables whose names differ in case are two tables.
    const QString key = FindKey(kind, name);
    if (key.isNull())
        return 0;
    const int count = map->GetCount(key);
    for (int i = 0; i < count; ++i)
        out.append(static_cast<Class*>(map->GetElementAt(key, i)));
    return int(out.size());
}

// Never queries. A null name returns every cached table; any other name returns the tables equal
// to it ignoring case, with no pattern matching.
int CZSchema::GetTables(QList<CODBCTable*>& tables, const QString& name) const
{
    tables.clear();
    if (name.isNull())
        tables.reserve(qsizetype(m_tables.size()));
    for (const auto& object : m_tables) {
        if (name.isNull() || object->GetTableName().compare(name, Qt::CaseInsensitive) == 0)
            tables.append(static_cast<CODBCTable*>(object.get()));
    }
    return int(tables.size());
}

int CZSchema::GetTableNames(QStringList& names, const QString& name) const
{
    QList<CODBCTable*> tables;
    GetTables(tables, name);
    names.clear();
    names.reserve(tables.size());
    for (const CODBCTable* table : std::as_const(tables))
        names.append(table->GetTableName());
    return int(names.size());
}

// The table name selects the entry; the column argument is then applied as a pattern to the cached
// objects, and a null column keeps them all.
int CZSchema::GetColumns(QList<CODBCColumn*>& columns, const QString& table, const QString& column, bool force)
{
    Collect(columns, Columns, table, force);
    if (!column.isNull()) {
        columns.erase(std::remove_if(columns.begin(), columns.end(),
                                     [&column](const CODBCColumn* c) {
                                         return !MatchesCatalogPattern(c->GetColumnName(), column);
                                     }),
                      columns.end());
    }
    return int(columns.size());
}

int CZSchema::GetColumnNames(QStringList& names, const QString& table, const QString& column, bool force)
{
    QList<CODBCColumn*> columns;
    GetColumns(columns, table, column, force);
    names.clear();
    for (const CODBCColumn* c : std::as_const(columns))
        names.append(c->GetColumnName());
    return int(names.size());
}

// Reads only what is cached, across all tables, and keeps each name once even when several tables
// have it.
int CZSchema::GetKnownColumnNames(QStringList& names) const
{
    names.clear();
    for (const QString& key : KeysOf(*m_columns)) {
        const int count = m_columns->GetCount(key);
        for (int i = 0; i < count; ++i)
            names.append(static_cast<const CODBCColumn*>(m_columns->GetElementAt(key, i))->GetColumnName());
    }
    names.removeDuplicates();
    return int(names.size());
}

int CZSchema::GetStatistics(QList<CODBCStatistics*>& indexes, const QString& table, bool unique, bool force)
{
    Collect(indexes, Statistics, table, force);
    // Keeps only rows whose NON_UNIQUE is SQL_FALSE, the columns of unique indexes.
    if (unique) {
        indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                                     [](const CODBCStatistics* index) {
                                         return index->Number(CODBCStatistics::NON_UNIQUE) != SQL_FALSE;
                                     }),
                      indexes.end());
    }
    return int(indexes.size());
}

int CZSchema::GetPrimaryKeys(QList<CODBCPrimaryKey*>& keys, const QString& table, bool force)
{
    return Collect(keys, PrimaryKeys, table, force);
}

int CZSchema::GetForeignKeys(QList<CODBCForeignKey*>& keys, const QString& table, bool force)
{
    return Collect(keys, ForeignKeys, table, force);
}

// Like GetTables, this reads only the cache and compares names ignoring case.
int CZSchema::GetProcedures(QList<CODBCProcedures*>& procedures, const QString& name) const
{
    procedures.clear();
    for (const auto& object : m_procedures) {
        auto* procedure = static_cast<CODBCProcedures*>(object.get());
        if (name.isNull() || procedure->GetProcedureName().compare(name, Qt::CaseInsensitive) == 0)
            procedures.append(procedure);
    }
    return int(procedures.size());
}

int CZSchema::GetProcedureColumns(QList<CODBCProcedureColumn*>& columns, const QString& procedure,
                                  const QString& column, bool force)
{
    Collect(columns, ProcedureColumns, procedure, force);
    if (!column.isNull()) {
        columns.erase(std::remove_if(columns.begin(), columns.end(),
                                     [&column](const CODBCProcedureColumn* c) {
                                         return !MatchesCatalogPattern(c->GetColumnName(), column);
                                     }),
                      columns.end());
    }
    return int(columns.size());
}

// Needs exactly one column. A pattern such as id% that matches id and idx gives two, and both two
// and zero give SQL_UNKNOWN_TYPE.
int CZSchema::GetColumnDataType(const QString& table, const QString& column)
{
    QList<CODBCColumn*> columns;
    if (GetColumns(columns, table, column) != 1)
        return SQL_UNKNOWN_TYPE;
    return columns.first()->GetDataType();
}

// Appends to summaries without clearing it. A fetch that fails mid-way keeps the rows already
// appended but returns false.
bool CZSchema::GetTypeNames(QStringList& summaries, int dataType)
{
    CODBCTypeInfo cursor(&m_database, m_dsn.GetAsString());
    cursor.SetTarget(m_target);
    if (!cursor.Open() || !cursor.Query(SQLSMALLINT(dataType)))
        return false;
    QString summary;
    while (cursor.Fetch()) {
        cursor.GetSummary(summary);
        summaries.append(summary);
    }
    const bool failed = cursor.HasFailed();
    cursor.Close();
    return !failed;
}

// Gives the first type description the driver returns for the code, or a null string when the
// column type is unknown or the read returned nothing.
QString CZSchema::GetColumnTypeName(const QString& table, const QString& column)
{
    const int dataType = GetColumnDataType(table, column);
    if (dataType == SQL_UNKNOWN_TYPE)
        return QString();
    QStringList summaries;
    GetTypeNames(summaries, dataType);
    return summaries.isEmpty() ? QString() : summaries.first();
}
