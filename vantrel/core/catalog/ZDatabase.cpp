/*
 * Opens an ODBC connection from a login entry, either through a built connect string or through
 * separate SQLConnect arguments, so that user or password text cannot add attributes; such values
 * are refused for file data sources and DSN-less connect strings. After each successful open the
 * driver's facts (DBMS name and version, ODBC version, identifier quote and case, keywords) are
 * read through SQLGetInfo. Then OnOpened creates a catalog cache, if catalog keeping is on, and
 * marks it pending until RefreshCatalog reads it. Close and the destructor clear that cache first,
 * while the handle still works. Quoting and table qualification rely on the facts read at the
 * open, and ExecuteSQL leaves its diagnostics in the object's report.
 */
#include "catalog/ZDatabase.h"

#include "odbc/Recordset.h"

#include "catalog/Schema.h"

#include "ZDataSources.h"
#include "ZReturnCheck.h"
#include "catalog/ZConnectionInfo.h"
#include "config/Registry.h"
#include "odbc/ConnectString.h"
#include "odbc/DBException.h"
#include "odbc/OdbcText.h"

#include <sqlext.h>

#include <QByteArray>

namespace {

bool IsFileSource(const CZDSN& dsn)
{
    return dsn.IsFileDSN() || dsn.IsMyFileDSN();
}

// A connect string given instead of a data source name (vtlsl --connect).
bool IsConnectString(const CZDSN& dsn)
{
    return dsn.GetType() == CZDSN::DSN_NONE;
}

// Reads a string SQLGetInfo value into a zero-filled buffer of `size` bytes and decodes it as
// UTF-8 up to the first zero byte; the returned length is not used. On failure the result is empty
// and `ok`, when given, is false.
QString GetInfoText(SQLHDBC hdbc, SQLUSMALLINT what, int size, bool* ok = nullptr)
{
    QByteArray buffer(size, '\0');
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetInfo(hdbc, what, buffer.data(), SQLSMALLINT(buffer.size()), &length);
    if (ok)
        *ok = SQL_SUCCEEDED(rc);
    if (!SQL_SUCCEEDED(rc))
        return QString();
    return QString::fromUtf8(buffer.constData());
}

}

CZDatabase::CZDatabase(const CZDSN& dsn) : m_dsn(dsn)
{
}

CZDatabase::~CZDatabase()
{
    if (IsOpen())
        OnClosing();
}

// File sources and DSN-less connect strings always answer false here, whatever their values;
// OpenEntry refuses those with awkward values instead. Only a user or system DSN whose user,
// password or name needs separate arguments goes through SQLConnect.
bool CZDatabase::UsesSeparateArguments(const CZConnectionInfo& entry)
{
    if (IsFileSource(entry.m_dsn) || IsConnectString(entry.m_dsn))
        return false;
    return CZConnectionInfo::NeedsSeparateArguments(entry.m_user)
        || CZConnectionInfo::NeedsSeparateArguments(entry.m_password)
        || CZConnectionInfo::NeedsSeparateArguments(entry.m_dsn.GetDSN());
}

// Example: system DSN "Sales", user "bob", password "x;y": UsesSeparateArguments is true, so the
// result is empty and OpenEntry calls SQLConnect. With password "xy" it is a DSN, UID and PWD
// string, each value braced only where NeedsSeparateArguments says so.
QString CZDatabase::BuildConnectString(const CZConnectionInfo& entry, const CConnectString& extra)
{
    if (UsesSeparateArguments(entry))
        return QString();
    CConnectString connect;
    const auto add = [&connect](const QString& key, const QString& value) {
        connect.Append(key, value, CZConnectionInfo::NeedsSeparateArguments(value));
    };
    if (IsConnectString(entry.m_dsn)) {
        connect = CConnectString::Parse(entry.m_dsn.GetDSN());
        if (!entry.m_user.isEmpty())
            connect.Set(QStringLiteral("UID"), entry.m_user);
        if (!entry.m_password.isEmpty()) {
            // Dropping "Password" leaves PWD as the only password key, so a password from the
            // parsed string cannot compete with the one given.
            connect.Remove(QStringLiteral("Password"));
            connect.Set(QStringLiteral("PWD"), entry.m_password);
        }
    } else {
        // A file data source outside the file-DSN folder is a file all the same: the driver
        // manager reads it only under FILEDSN.
        add(IsFileSource(entry.m_dsn) ? QStringLiteral("FILEDSN") : QStringLiteral("DSN"), entry.m_dsn.GetDSN());
        add(QStringLiteral("UID"), entry.m_user);
        add(QStringLiteral("PWD"), entry.m_password);
    }
    // The extra attributes are set last, so they replace keys of the same name from the entry or
    // the parsed string.
    for (const CConnectString::Pair& pair : extra.Pairs())
        connect.Set(pair.key, pair.value);
    QString text = connect.ToString();
    // The builder's copy of the secrets is wiped; the returned text is then the only copy, for the
    // caller to clear.
    connect.Wipe();
    return text;
}

QString CZDatabase::ConnectStringRefusal()
{
    return QStringLiteral("Benutzer oder Passwort enthalten ';', '{', '}', '=' oder Leerzeichen am Anfang oder Ende. "
                          "Solche Werte können in einer Verbindungszeichenfolge nicht sicher an jeden Treiber "
                          "weitergegeben werden; bitte eine Benutzer- oder System-DSN verwenden.");
}

QString CZDatabase::FileSourceRefusal()
{
    return QStringLiteral("Benutzer oder Passwort enthalten ';', '{', '}', '=' oder Leerzeichen am Anfang oder Ende. "
                          "Solche Werte kann der ODBC-Treibermanager an eine Datei-DSN nicht sicher weitergeben; "
                          "bitte eine Benutzer- oder System-DSN verwenden.");
}

// The facts are cleared first, so a failed or cancelled open leaves none from an earlier
// connection. Facts and the cache hook follow only a successful open; a CDBException from the base
// class passes through.
bool CZDatabase::OpenEx(const QString& connectString, unsigned options)
{
    ClearFacts();
    m_options = options;
    if (!CDatabase::OpenEx(connectString, options))
        return false;
    ReadFacts();
    OnOpened();
    return true;
}

// The filters are set before the open so that OnOpened builds the cache with them. Every path,
// including each throw, clears the entry's password.
bool CZDatabase::OpenEntry(CZConnectionInfo& entry, unsigned options)
{
    SetFilters(entry.m_schema, entry.m_catalog);
    if (UsesSeparateArguments(entry)) {
        ClearFacts();
        m_options = options;
        // The catch clears the password before rethrowing, so the entry does not keep it after a
        // failed SQLConnect.
        try {
            CDatabase::Open(entry.m_dsn.GetDSN(), entry.m_user, entry.m_password, options);
        } catch (...) {
            entry.ClearPassword();
            throw;
        }
        entry.ClearPassword();
        ReadFacts();
        OnOpened();
        return true;
    }
    if (IsFileSource(entry.m_dsn)
        && (CZConnectionInfo::NeedsSeparateArguments(entry.m_user)
            || CZConnectionInfo::NeedsSeparateArguments(entry.m_password))) {
        // unixODBC rebuilds the connect string of a file data source from the file and the
        // caller's attributes and drops the braces on the way: such a value would either break
        // the string or add attributes of its own. Refuse rather than pass it on.
        entry.ClearPassword();
        throw CDBException(SQL_ERROR, FileSourceRefusal());
    }
    if (IsConnectString(entry.m_dsn)
        && (CZConnectionInfo::NeedsSeparateArguments(entry.m_user)
            || CZConnectionInfo::NeedsSeparateArguments(entry.m_password))) {
        // The SQLite driver, for one, does not honour braces: such a value could add attributes.
        entry.ClearPassword();
        throw CDBException(SQL_ERROR, ConnectStringRefusal());
    }
    QString connect = BuildConnectString(entry, m_extraAttributes);
    const CSecretScope clear(connect);
    // From here on only the connect string, held by the CSecretScope, carries the password.
    entry.ClearPassword();
    return OpenEx(connect, options);
}

// OnClosing runs before the base close, while the handle can still serve the cache.
void CZDatabase::Close()
{
    if (IsOpen())
        OnClosing();
    CDatabase::Close();
}

void CZDatabase::ClearFacts()
{
    m_dbmsName.clear();
    m_dbmsVersion.clear();
    m_odbcVersion.clear();
    m_keywords.clear();
    m_identifierQuote.clear();
    m_identifierCase = 0;
}

// The DBMS version is asked only when the name call succeeded. Keywords are read into 10000 bytes,
// with commas turned into blanks and everything lower-cased: "ASSERTION,DOMAIN" becomes "assertion
// domain". When the identifier-case call fails, the case stays 0, which FoldsCase treats as no
// folding.
void CZDatabase::ReadFacts()
{
    ClearFacts();
    bool ok = false;
    m_dbmsName = GetInfoText(GetHDBC(), SQL_DBMS_NAME, 128, &ok);
    if (ok)
        m_dbmsVersion = GetInfoText(GetHDBC(), SQL_DBMS_VER, 128);
    m_odbcVersion = GetInfoText(GetHDBC(), SQL_ODBC_VER, 128);
    m_identifierQuote = GetInfoText(GetHDBC(), SQL_IDENTIFIER_QUOTE_CHAR, 128);
    // A blank means the driver has no identifier quote.
    if (m_identifierQuote.trimmed().isEmpty())
        m_identifierQuote.clear();
    m_keywords = GetInfoText(GetHDBC(), SQL_KEYWORDS, 10000).replace(QLatin1Char(','), QLatin1Char(' ')).toLower();
    SQLUSMALLINT identifierCase = 0;
    if (SQL_SUCCEEDED(SQLGetInfo(GetHDBC(), SQL_IDENTIFIER_CASE, &identifierCase, sizeof identifierCase, nullptr)))
        m_identifierCase = identifierCase;
}

// An empty but non-null string becomes a null QString, so both count as no filter.
void CZDatabase::SetFilters(const QString& schema, const QString& catalog)
{
    m_schema = schema.isEmpty() ? QString() : schema;
    m_catalog = catalog.isEmpty() ? QString() : catalog;
}

bool CZDatabase::ExecuteSQL(const QString& sql, long& rowCount)
{
    CRecordset statement(this);
    return ExecuteSQL(sql, statement, rowCount);
}

// rowCount starts at -1 and the report at ok. A closed connection or a CDBException from Execute
// ends with an error in the report and false.
bool CZDatabase::ExecuteSQL(const QString& sql, CRecordset& statement, long& rowCount)
{
    rowCount = -1;
    m_report.SetOk();
    if (!IsOpen()) {
        m_report.SetError(QStringLiteral("Keine Verbindung zur Datenquelle."));
        return false;
    }
    SQLRETURN rc = SQL_ERROR;
    try {
        rc = statement.Execute(sql);
    } catch (const CDBException& exception) {
        m_report.SetError(exception.GetErrorText());
        return false;
    }
    CZReturnCheck check(CZReturnCheck::DatabaseObject);
    check.SetStatement(statement.GetHSTMT());
    const auto apply = [this](const CZReturnCheck::Result& result) {
        for (const QString& text : result.texts) {
            if (result.kind == CZReturnCheck::KindError)
                m_report.SetError(text);
            else
                m_report.SetInfo(text);
        }
        return result.ok;
    };
    // When the check rejects the return code, the statement is closed in every case, so the
    // caller's statement holds no result afterwards; only SQL_NO_DATA still counts as success.
    if (!apply(check.Check(rc))) {
        // A statement that touched no row (SQL_NO_DATA) still ran.
        statement.Close();
        if (rc != SQL_NO_DATA)
            return false;
        rowCount = 0;
        return true;
    }
    rowCount = long(statement.GetRowCount());
    return true;
}

// Without a quote character nothing is ever quoted, not even under SetAlwaysQuote. Example: on an
// upper-case data source, with always-quote off, "Orders" differs from "ORDERS" and is quoted,
// while "ORDERS" is returned as it is.
QString CZDatabase::QuoteIdentifier(const QString& name) const
{
    if (m_identifierQuote.isEmpty())
        return name;
    if (m_alwaysQuote || name.contains(QLatin1Char('-')) || name.contains(QLatin1Char(' ')) || FoldsCase(name))
        return m_identifierQuote + name + m_identifierQuote;
    return name;
}

// The catalog is added only when there is a filter, the connection is open, and the working
// catalog is known and differs from it. Example: filter "sales", working "shop", separator ".",
// start location: sales.Orders, each part quoted as QuoteIdentifier decides.
QString CZDatabase::QualifiedTable(const QString& table) const
{
    const QString name = QuoteIdentifier(table);
    if (m_catalog.isEmpty() || !IsOpen())
        return name;
    const QString working = WorkingCatalog();
    if (working.isEmpty() || working == m_catalog)
        return name;
    QString separator = GetInfoText(GetHDBC(), SQL_CATALOG_NAME_SEPARATOR, 16);
    if (separator.isEmpty())
        separator = QStringLiteral(".");
    SQLUSMALLINT location = SQL_CL_START;
    // The result is not checked: location stays SQL_CL_START when the call fails.
    SQLGetInfo(GetHDBC(), SQL_CATALOG_LOCATION, &location, sizeof location, nullptr);
    const QString catalog = QuoteIdentifier(m_catalog);
    return location == SQL_CL_END ? name + separator + catalog : catalog + separator + name;
}

bool CZDatabase::FoldsCase(const QString& name) const
{
    // A data source that stores unquoted names in one case would look for another table.
    switch (m_identifierCase) {
    case SQL_IC_LOWER:
        return name != name.toLower();
    case SQL_IC_UPPER:
        return name != name.toUpper();
    default:
        return false;
    }
}

// The driver shows as "N/A" when it cannot be found for the data source.
void CZDatabase::WriteInfo(CZRegistry& info) const
{
    QString driver;
    if (!KELV::ODBC::GetDriverByDataSource(m_dsn, driver))
        driver = QStringLiteral("N/A");
    info.SetValue(QStringLiteral("DBMS"), m_dbmsName);
    info.SetValue(QStringLiteral("DBMS Version"), m_dbmsVersion);
    info.SetValue(QStringLiteral("ODBC Treiber"), driver);
    info.SetValue(QStringLiteral("ODBC Version"), m_odbcVersion);
}

// The cache filters by the user's catalog or, without one, by the working catalog, and stays
// pending until RefreshCatalog.
void CZDatabase::OnOpened()
{
    if (!m_keepCatalog)
        return;
    m_cache = std::make_unique<CZSchema>(*this, m_dsn);
    m_cache->SetSchemaFilter(m_schema);
    m_cache->SetCatalogFilter(m_catalog.isEmpty() ? WorkingCatalog() : m_catalog);
    m_catalogPending = true;
}

QString CZDatabase::WorkingCatalog() const
{
    // Where catalogs are the server's databases (MariaDB, MySQL), an empty catalog means every
    // database: the system tables and same-named tables of other databases would fill the cache.
    // Without a filter of the user's it keeps to the database the connection works in.
    SQLUINTEGER usage = 0;
    // Catalogs count as per-database only when the driver allows them in DML statements;
    // otherwise, or when the call fails, the result is empty.
    if (!SQL_SUCCEEDED(SQLGetInfo(GetHDBC(), SQL_CATALOG_USAGE, &usage, sizeof usage, nullptr))
        || !(usage & SQL_CU_DML_STATEMENTS))
        return QString();
    return GetInfoText(GetHDBC(), SQL_DATABASE_NAME, 512);
}

void CZDatabase::OnClosing()
{
    if (m_cache)
        m_cache->Clear();
    m_cache.reset();
}

// The pending flag is cleared even when there is no cache or the refresh fails, so a holder sees
// the catalog as pending only until the first attempt.
bool CZDatabase::RefreshCatalog()
{
    m_catalogPending = false;
    return m_cache && m_cache->Refresh();
}
