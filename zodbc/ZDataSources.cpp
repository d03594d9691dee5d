/*
 * Answers questions about the ODBC configuration by calling the driver manager and its installer
 * directly: it lists data sources and drivers, reads a data source's odbc.ini keys, and finds or
 * sets the file-DSN directory. ListDataSources is the shared enumerator behind GetDataSources and
 * GetDriverByDataSource. ConfigModeGuard switches the installer between the user and system files
 * for single profile reads and writes. SelectDSN alone uses the chooser registered through
 * SetDSNChooser, then completes that chooser's answer by connecting once with SQLDriverConnect.
 */
#include "ZDataSources.h"

#include "OdbcHandle.h"
#include "ZDiagnostics.h"

#include <QDir>
#include <QStandardPaths>

#include <odbcinst.h>

#include <algorithm>
#include <vector>

namespace KELV::ODBC {

using Internal::COdbcHandle;
using Internal::FromNarrow;
using Internal::ToNarrow;

namespace {

// driver holds the description that SQLDataSources returns for the data source, which is its
// driver name.
struct DataSourceEntry
{
    QString name;
    QString driver;
};

// Sections of odbc.ini that hold settings, not data sources; the driver manager lists them all.
bool IsSettingsSection(const QString& name)
{
    // Compared without regard to case, so a section spelled "odbc" is skipped as well.
    return name.compare(QLatin1String("ODBC File DSN"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0;
}

// Empties entries, then fetches every section the driver manager reports. Setting both or neither
// of system and user selects SQL_FETCH_FIRST, which lists both files. Returns true when at least
// one record came back, even if the filters dropped all of them; returns false also when no
// environment could be allocated.
bool ListDataSources(std::vector<DataSourceEntry>& entries, bool system, bool user, const QString& driverFilter)
{
    entries.clear();
    COdbcHandle env;
    if (!env.AllocEnv())
        return false;

    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    if (system && !user)
        direction = SQL_FETCH_FIRST_SYSTEM;
    else if (user && !system)
        direction = SQL_FETCH_FIRST_USER;

    // Names are UTF-8 in the configuration files; room for 255 characters of any kind.
    char name[1024];
    char description[1024];
    bool any = false;
    for (;;) {
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        // Cleared before each call so a fetch that writes nothing leaves empty strings rather than
        // the previous record.
        name[0] = description[0] = '\0';
        const SQLRETURN rc = SQLDataSources(env.Get(), direction, reinterpret_cast<SQLCHAR*>(name), sizeof name,
                                            &nameLength, reinterpret_cast<SQLCHAR*>(description),
                                            sizeof description, &descriptionLength);
        // SQL_NO_DATA after the last record, or any error, ends the listing.
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        any = true;
        // Set before the filters' continue so that skipped records still advance the fetch.
        direction = SQL_FETCH_NEXT;
        // qstrnlen stops at the buffer end when a value fills the buffer without a terminator.
        DataSourceEntry entry{FromNarrow(name, qstrnlen(name, sizeof name)),
                              FromNarrow(description, qstrnlen(description, sizeof description))};
        if (IsSettingsSection(entry.name))
            continue;
        if (!driverFilter.isEmpty() && entry.driver != driverFilter)
            continue;
        entries.push_back(std::move(entry));
    }
    return any;
}

// Switches the installer's configuration mode for one lookup and back. The mode is global to
// the process, like the registry view it stands in for.
class ConfigModeGuard
{
public:
    // If the current mode cannot be read, ODBC_BOTH_DSN is what the destructor restores.
    explicit ConfigModeGuard(UWORD mode)
    {
        if (!SQLGetConfigMode(&m_previous))
            m_previous = ODBC_BOTH_DSN;
        SQLSetConfigMode(mode);
    }
    ~ConfigModeGuard() { SQLSetConfigMode(m_previous); }
    ConfigModeGuard(const ConfigModeGuard&) = delete;
    ConfigModeGuard& operator=(const ConfigModeGuard&) = delete;

private:
    UWORD m_previous = ODBC_BOTH_DSN;
};

const char* const kFileDsnSection = "ODBC File DSN";
const char* const kFileDsnKey = "DefaultDSNDir";

QString ReadProfileString(const char* section, const char* key, const char* file)
{
    char value[4096] = {};
    // The empty default makes a missing key come back with length 0, and so as an empty string.
    const int length = SQLGetPrivateProfileString(section, key, "", value, int(sizeof value), file);
    if (length <= 0)
        return QString();
    return FromNarrow(value, qstrnlen(value, sizeof value));
}

// Not owned; SetDSNChooser and GetDSNChooser write and read it without any locking.
CZDSNChooser* g_chooser = nullptr;

}

bool GetDataSources(QList<CZDSN>& dataSources, const QString& driver)
{
    std::vector<DataSourceEntry> entries;
    // Return values are not checked, so a failed listing adds nothing. ListDataSources clears
    // entries, so the same vector is reused for the system pass.
    ListDataSources(entries, false, true, driver);
    for (const DataSourceEntry& entry : entries)
        dataSources.append(USER_DSN(entry.name));
    ListDataSources(entries, true, false, driver);
    for (const DataSourceEntry& entry : entries)
        dataSources.append(SYSTEM_DSN(entry.name));
    QStringList files;
    GetFileDSN(files);
    for (const QString& file : std::as_const(files))
        dataSources.append(CZDSN(file, CZDSN::DSN_FILE));
    return true;
}

bool GetDriverNames(QStringList& drivers)
{
    // Passing two bytes less than the buffer size keeps its last two bytes zero, so the list
    // always ends in a double null even when the installer fills its part.
    std::vector<char> buffer(16384, '\0');
    WORD length = 0;
    if (!SQLGetInstalledDrivers(buffer.data(), WORD(buffer.size() - 2), &length))
        return false;
    // A sequence of null-terminated names ended by an empty one.
    const char* end = buffer.data() + buffer.size() - 2;
    // For "A\0B\0\0" the names A and B are appended; the loop stops at the empty name or at the
    // reserved tail.
    for (const char* name = buffer.data(); name < end && *name;) {
        const qsizetype size = qstrnlen(name, size_t(end - name));
        drivers.append(FromNarrow(name, size));
        name += size + 1;
    }
    return true;
}

bool GetDriverInfo(const QString& driver, QStringList& attributes)
{
    COdbcHandle env;
    // The environment is set to ODBC 3 before SQLDrivers is called.
    if (!env.AllocEnv() || !SQL_SUCCEEDED(env.SetOdbc3()))
        return false;

    std::vector<char> description(4096);
    std::vector<char> pairs(16384);
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLSMALLINT descriptionLength = 0;
        SQLSMALLINT pairsLength = 0;
        // Zeroed on every round so a shorter attribute list does not end in the previous driver's
        // pairs.
        std::fill(pairs.begin(), pairs.end(), '\0');
        description[0] = '\0';
        const SQLRETURN rc = SQLDrivers(env.Get(), direction, reinterpret_cast<SQLCHAR*>(description.data()),
                                        SQLSMALLINT(description.size()), &descriptionLength,
                                        reinterpret_cast<SQLCHAR*>(pairs.data()), SQLSMALLINT(pairs.size() - 2),
                                        &pairsLength);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        direction = SQL_FETCH_NEXT;
        // The loop goes on after a hit, so every driver whose description equals driver adds its
        // attributes.
        if (FromNarrow(description.data(), qstrnlen(description.data(), description.size())) != driver)
            continue;
        const char* end = pairs.data() + pairs.size() - 2;
        for (const char* pair = pairs.data(); pair < end && *pair;) {
            const qsizetype size = qstrnlen(pair, size_t(end - pair));
            attributes.append(FromNarrow(pair, size));
            pair += size + 1;
        }
    }
    return true;
}

bool GetDriverByDataSource(const CZDSN& dataSource, QString& driver)
{
    std::vector<DataSourceEntry> entries;
    // A system descriptor lists only system sources and a user one only user sources; any other
    // type sets neither flag and so lists both.
    ListDataSources(entries, dataSource.IsSystemDSN(), dataSource.IsUserDSN(), QString());
    // Cleared before the search, so on false the driver string is empty.
    driver.clear();
    for (const DataSourceEntry& entry : entries) {
        // The first match in listing order wins.
        if (entry.name.compare(dataSource.GetDSN(), Qt::CaseInsensitive) == 0) {
            driver = entry.driver;
            return true;
        }
    }
    return false;
}

QString GetDataSourceAttribute(const CZDSN& dataSource, const QString& key)
{
    if (dataSource.IsFileDSN() || dataSource.GetDSN().isEmpty())
        return QString();
    // The guard holds until the return, so the read sees only the chosen file; descriptors of
    // other types use ODBC_BOTH_DSN.
    const ConfigModeGuard mode(dataSource.IsSystemDSN() ? ODBC_SYSTEM_DSN
                                                        : (dataSource.IsUserDSN() ? ODBC_USER_DSN : ODBC_BOTH_DSN));
    return ReadProfileString(dataSource.GetDSN().toLocal8Bit().constData(), key.toLocal8Bit().constData(), "odbc.ini");
}

bool GetFileDSN(QStringList& paths)
{
    QString folder;
    // An unknown directory counts as an empty directory, not as a failure.
    if (!GetFileDSNPath(folder))
        return true;
    QDir dir(folder);
    // Only what unixODBC can open: regular files whose names end in ".dsn" exactly (it answers
    // IM002 for "x.DSN"; a folder is no data source).
    dir.setNameFilters({QStringLiteral("*.dsn")});
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive | QDir::NoDotAndDotDot);
    // Unsorted: entries arrive in the directory's own order.
    dir.setSorting(QDir::Unsorted);
    for (const QString& name : dir.entryList())
        paths.append(dir.filePath(name));
    return true;
}

bool GetFileDSNPath(QString& path)
{
    {
        // Braced so that the user mode is restored before odbcinst.ini is read.
        ConfigModeGuard userMode(ODBC_USER_DSN);
        const QString user = ReadProfileString(kFileDsnSection, kFileDsnKey, "odbc.ini");
        if (!user.isEmpty()) {
            path = user;
            return true;
        }
    }
    const QString machine = ReadProfileString("ODBC", "FileDSNPath", "odbcinst.ini");
    if (!machine.isEmpty()) {
        path = machine;
        return true;
    }
    // Last resort; an empty answer means no documents folder is known.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return false;
    path = documents;
    return true;
}

bool SetFileDSNPath(const QString& path)
{
    if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
        return false;
    // The write goes to the user's odbc.ini only.
    ConfigModeGuard userMode(ODBC_USER_DSN);
    return SQLWritePrivateProfileString(kFileDsnSection, kFileDsnKey, ToNarrow(path).constData(), "odbc.ini");
}

void SetDSNChooser(CZDSNChooser* chooser)
{
    g_chooser = chooser;
}

CZDSNChooser* GetDSNChooser()
{
    return g_chooser;
}

bool SelectDSN(QObject* owner, QString& connectString, QStringList* errors)
{
    // Read once, so the chooser used is the one registered when the call started.
    CZDSNChooser* chooser = g_chooser;
    if (!chooser)
        return false;
    QString chosen;
    if (!chooser->ChooseDataSource(owner, connectString, chosen))
        return false;

    COdbcHandle env;
    COdbcHandle dbc;
    // Fresh handles for each call; the connection exists only to let the driver complete the
    // string.
    if (!env.AllocEnv3() || !dbc.AllocConnection(env.Get()))
        return false;

    // The narrow call: the wide one refuses FILEDSN= here, and the locale's text is what the
    // configuration files hold.
    const QByteArray in = ToNarrow(chosen);
    // Drivers give back long connection strings; when one fills the buffer it may have been
    // cut, so connect again with room enough.
    for (SQLSMALLINT capacity = 1024;; capacity = SQLSMALLINT(std::min(2 * int(capacity), 32767))) {
        // One byte more than the size passed to the driver, so a full buffer still ends in a null.
        std::vector<char> out(size_t(capacity) + 1, '\0');
        SQLSMALLINT outLength = 0;
        // No window handle and SQL_DRIVER_NOPROMPT: the driver must not show a dialog, since the
        // chooser has already asked the user.
        const SQLRETURN rc = SQLDriverConnect(dbc.Get(), nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(in.constData())),
                                              SQL_NTS, reinterpret_cast<SQLCHAR*>(out.data()), capacity, &outLength,
                                              SQL_DRIVER_NOPROMPT);
        // On failure connectString is left unchanged, and errors receives the connection handle's
        // diagnostics.
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            if (errors)
                Error(SQL_HANDLE_DBC, dbc.Get(), *errors);
            return false;
        }
        dbc.SetConnected(true);
        const qsizetype got = qstrnlen(out.data(), out.size());
        // A result shorter than capacity - 1 cannot have been cut. E.g. at capacity 1024, 1023
        // characters count as full and the loop reconnects at 2048; capacities grow 1024, 2048 and
        // so on up to 16384, then 32767, where any result is taken.
        if (got < capacity - 1 || capacity == 32767) {
            connectString = FromNarrow(out.data(), got);
            return true;
        }
        // Disconnects before the next attempt reconnects on the same handle.
        dbc.Disconnect();
    }
}

}
