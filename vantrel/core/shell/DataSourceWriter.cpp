/*
 * Reads, checks, writes and removes ODBC data sources; each public function returns an empty
 * string on success, else a German message. User and system data sources go through the ODBC
 * installer API on the odbc.ini that ConfigMode selects for the duration of the call. File data
 * sources are .dsn files that are read and written directly. Write runs Check first, then either
 * writes a file DSN or creates or edits the installer section, and it removes a renamed old entry
 * only after the new one is complete.
 */
#include "shell/DataSourceWriter.h"

#include "ZDataSources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <odbcinst.h>

namespace DataSourceWriter {

namespace {

// The installer works on user or system data sources by its config mode; it is put back after.
class ConfigMode
{
public:
    // Saves the current mode, or both when it cannot be read, and switches to system for
    // DSN_SYSTEM and to user for every other type.
    explicit ConfigMode(int type)
    {
        if (!SQLGetConfigMode(&m_previous))
            m_previous = ODBC_BOTH_DSN;
        SQLSetConfigMode(type == CZDSN::DSN_SYSTEM ? ODBC_SYSTEM_DSN : ODBC_USER_DSN);
    }
    // Restoring in the destructor puts the mode back on every return path of the caller.
    ~ConfigMode() { SQLSetConfigMode(m_previous); }
    ConfigMode(const ConfigMode&) = delete;
    ConfigMode& operator=(const ConfigMode&) = delete;

private:
    UWORD m_previous = ODBC_BOTH_DSN;
};

// The installer's profile calls take this name; the config mode decides whether the user or the
// system file is meant.
const char kOdbcIni[] = "odbc.ini";

bool HasLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// Appends up to eight queued installer errors to the message, joined by ';', stopping at the first
// index that reports none; with no errors the message stays as it is.
QString Installer(const QString& what)
{
    QStringList errors;
    for (WORD index = 1; index <= 8; ++index) {
        DWORD code = 0;
        char message[SQL_MAX_MESSAGE_LENGTH] = {};
        WORD length = 0;
        if (SQLInstallerError(index, &code, message, sizeof message, &length) != SQL_SUCCESS)
            break;
        errors.append(QString::fromLocal8Bit(message));
    }
    return errors.isEmpty() ? what : what + QStringLiteral(" (") + errors.join(u';') + u')';
}

QStringList SectionKeys(const QByteArray& section)
{
    QByteArray buffer(16384, '\0');
    // A null key asks for all key names of the section, each ended by a zero byte; the buffer is
    // split on the zeros and empty pieces are dropped.
    const int length = SQLGetPrivateProfileString(section.constData(), nullptr, "", buffer.data(), int(buffer.size()), kOdbcIni);
    QStringList keys;
    for (const QByteArray& key : buffer.left(qMax(length, 0)).split('\0'))
        if (!key.isEmpty())
            keys.append(QString::fromLocal8Bit(key));
    return keys;
}

QString Value(const QByteArray& section, const QString& key)
{
    QByteArray buffer(4096, '\0');
    const int length = SQLGetPrivateProfileString(section.constData(), key.toLocal8Bit().constData(), "", buffer.data(),
                                                  int(buffer.size()), kOdbcIni);
    // The length is clamped to zero and to the terminated length of the buffer, so a negative or
    // overlong return cannot read past the text.
    return QString::fromLocal8Bit(buffer.constData(), qMax(0, qMin(length, int(qstrnlen(buffer.constData(), buffer.size())))));
}

// A file the user may change: it can be written, or made in a folder that can be written.
bool MayWrite(const QString& path)
{
    const QFileInfo info(path);
    // For a missing file, the write would create it, so its folder must be writable.
    return info.exists() ? info.isWritable() : QFileInfo(info.absolutePath()).isWritable();
}

QString NoRightText(const QString& path)
{
    return QStringLiteral("Sie haben keine Berechtigung, die Datei '%1' zu ändern. Es wurde nichts geändert.").arg(path);
}

QString WriteFileDSN(const CDataSourceEntry& dataSource, const CZDSN& previous)
{
    const QString path = FileDSNPath(dataSource.name);
    if (path.isEmpty())
        return QStringLiteral("Der Ordner für Datei-DSN ist nicht bekannt.");
    if (!MayWrite(path))
        return NoRightText(path);
    // An existing file is refused unless it is the very file being edited, compared by QFileInfo,
    // so re-saving a file DSN under its own name works.
    if (!(previous.IsValid() && QFileInfo(previous.GetDSN()) == QFileInfo(path)) && QFileInfo::exists(path))
        return QStringLiteral("Die Datei-DSN '%1' gibt es schon.").arg(path);
    // Written in [ODBC] form: DRIVER first, DESCRIPTION only when set, then the attributes in list
    // order, all as UTF-8.
    QString text = QStringLiteral("[ODBC]\nDRIVER=%1\n").arg(dataSource.driver);
    if (!dataSource.description.isEmpty())
        text += QStringLiteral("DESCRIPTION=%1\n").arg(dataSource.description);
    for (const auto& [key, value] : dataSource.attributes)
        text += key + u'=' + value + u'\n';
    QSaveFile file(path);
    // QSaveFile replaces the file only on commit, so a failed write leaves any earlier file whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return QStringLiteral("Die Datei-DSN '%1' konnte nicht geschrieben werden.").arg(path);
    // On a rename the old file goes after the new one is committed; a failed removal is ignored.
    if (previous.IsValid() && QFileInfo(previous.GetDSN()) != QFileInfo(path))
        QFile::remove(previous.GetDSN());
    return QString();
}

// A key read from a data source: the driver and the description have fields of their own.
void Take(CDataSourceEntry& dataSource, const QString& key, const QString& value)
{
    // Matching ignores case, so "DRIVER" from a file DSN lands in the driver field, as does
    // "Driver" from odbc.ini.
    if (key.compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0)
        dataSource.driver = value;
    else if (key.compare(QLatin1String("Description"), Qt::CaseInsensitive) == 0)
        dataSource.description = value;
    else
        dataSource.attributes.append({key, value});
}

QString ReadFileDSN(const QString& path, CDataSourceEntry& dataSource)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("Die Datei-DSN '%1' konnte nicht gelesen werden.").arg(path);
    dataSource.type = CZDSN::DSN_FILE;
    // The file name without its last extension, e.g. "/x/Sales.dsn" gives "Sales".
    dataSource.name = QFileInfo(path).completeBaseName();
    // Section headers and lines with no key before '=' are skipped; key and value are trimmed, and
    // any further '=' stays in the value.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(u'[') || equals <= 0)
            continue;
        Take(dataSource, line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return QString();
}

}

// Starting keys for a new data source, chosen by a case-insensitive match on the driver name; any
// other driver starts with none.
QList<QPair<QString, QString>> DefaultAttributes(const QString& driver)
{
    if (driver.contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
        return {{QStringLiteral("Database"), QString()}, {QStringLiteral("StepAPI"), QStringLiteral("0")}};
    if (driver.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        return {{QStringLiteral("Servername"), QStringLiteral("localhost")},
                {QStringLiteral("Port"), QStringLiteral("5432")},
                {QStringLiteral("Database"), QString()},
                {QStringLiteral("UseDeclareFetch"), QStringLiteral("1")}};
    return {};
}

// Returns the first problem found, checking the name, then the driver and description, then each
// attribute; an empty result means the entry may be written.
QString Check(const CDataSourceEntry& dataSource)
{
    const QString name = dataSource.name.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Bitte geben Sie einen Namen für die Datenquelle an.");
    // Any of these characters in a name or key would break the line or section structure of the
    // INI text.
    static const QString kForbidden = QStringLiteral("[]=;\n\r");
    const auto breaks = [](const QString& text) {
        for (const QChar c : kForbidden)
            if (text.contains(c))
                return true;
        return false;
    };
    // A file DSN's name becomes a file name, so '/' and a leading '.' are refused too.
    if (breaks(dataSource.name) || (dataSource.type == CZDSN::DSN_FILE && (dataSource.name.contains(u'/') || dataSource.name.startsWith(u'.'))))
        return QStringLiteral("Der Name '%1' ist nicht erlaubt: Zeilenumbrüche und die Zeichen [ ] = ; "
                              "(bei Datei-DSN auch /) würden die Konfigurationsdatei zerstören.")
            .arg(dataSource.name.simplified());
    if (dataSource.name != name)
        return QStringLiteral("Der Name einer Datenquelle darf nicht mit Leerzeichen beginnen oder enden.");
    if (dataSource.driver.isEmpty())
        return QStringLiteral("Bitte wählen Sie einen ODBC-Treiber aus.");
    if (HasLineBreak(dataSource.description) || HasLineBreak(dataSource.driver))
        return QStringLiteral("Die Beschreibung darf keinen Zeilenumbruch enthalten.");
    QStringList seen;
    for (const auto& [key, value] : dataSource.attributes) {
        if (key.trimmed().isEmpty() || breaks(key) || key.trimmed() != key)
            return QStringLiteral("Der Schlüssel '%1' ist nicht erlaubt: er darf nicht leer sein und keine "
                                  "Zeilenumbrüche, Leerzeichen am Rand oder die Zeichen [ ] = ; enthalten.")
                .arg(key.simplified());
        if (HasLineBreak(value))
            return QStringLiteral("Der Wert des Schlüssels '%1' darf keinen Zeilenumbruch enthalten.").arg(key);
        // Duplicates are compared without case, e.g. "UID" after "uid" is refused.
        if (seen.contains(key, Qt::CaseInsensitive))
            return QStringLiteral("Der Schlüssel '%1' steht mehr als einmal in der Liste.").arg(key);
        seen.append(key);
        // Driver and Description come from their own fields; an attribute of either name would
        // write them twice.
        static const QStringList reserved = {QStringLiteral("Driver"), QStringLiteral("Description")};
        if (reserved.contains(key, Qt::CaseInsensitive))
            return QStringLiteral("Der Schlüssel '%1' wird über seine eigenen Felder gesetzt.").arg(key);
    }
    return QString();
}

QString IniFile(int type)
{
    if (type == CZDSN::DSN_SYSTEM) {
        // System: odbc.ini in ODBCSYSINI, else in /etc; user: ODBCINI when set, else ~/.odbc.ini.
        const QString folder = qEnvironmentVariable("ODBCSYSINI", QStringLiteral("/etc"));
        return QDir(folder).filePath(QStringLiteral("odbc.ini"));
    }
    const QString user = qEnvironmentVariable("ODBCINI");
    return user.isEmpty() ? QDir::home().filePath(QStringLiteral(".odbc.ini")) : user;
}

QString FileDSNPath(const QString& name)
{
    QString folder;
    if (!KELV::ODBC::GetFileDSNPath(folder) || folder.isEmpty())
        return QString();
    // Adds ".dsn" unless the name already ends in it, in any case; e.g. "Sales" gives
    // "<folder>/Sales.dsn".
    return QDir(folder).filePath(name.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".dsn"));
}

QString Read(const CZDSN& dsn, CDataSourceEntry& dataSource)
{
    // Reset first, so fields from an earlier entry never mix into this one.
    dataSource = CDataSourceEntry();
    if (dsn.IsFileDSN() || dsn.IsMyFileDSN())
        return ReadFileDSN(dsn.GetDSN(), dataSource);
    dataSource.type = dsn.GetType();
    dataSource.name = dsn.GetDSN();
    const ConfigMode mode(dsn.GetType());
    const QByteArray section = dsn.GetDSN().toLocal8Bit();
    // Keys are read under the DSN's own mode; a section with no keys is taken as a missing data
    // source.
    const QStringList keys = SectionKeys(section);
    if (keys.isEmpty())
        return QStringLiteral("Die Datenquelle '%1' wurde nicht gefunden.").arg(dsn.GetDSN());
    for (const QString& key : keys)
        Take(dataSource, key, Value(section, key));
    return QString();
}

QString Write(const CDataSourceEntry& dataSource, const CZDSN& previous)
{
    if (const QString refusal = Check(dataSource); !refusal.isEmpty())
        return refusal;
    if (dataSource.type == CZDSN::DSN_FILE)
        return WriteFileDSN(dataSource, previous);
    const QString file = IniFile(dataSource.type);
    if (!MayWrite(file))
        return NoRightText(file);
    const ConfigMode mode(dataSource.type);
    const QByteArray section = dataSource.name.toLocal8Bit();
    // A valid previous entry with the same name is an edit; a different name is a rename, which
    // must not land on an existing section.
    const bool renamed = previous.IsValid() && previous.GetDSN() != dataSource.name;
    if ((!previous.IsValid() || renamed) && !SectionKeys(section).isEmpty())
        return QStringLiteral("Die Datenquelle '%1' gibt es schon.").arg(dataSource.name);
    // Only an edit reads the current keys, so keys that are no longer used can be deleted
    // afterwards.
    const QStringList before = renamed || !previous.IsValid() ? QStringList() : SectionKeys(section);
    // The installer's SQLWriteDSNToIni empties a section it finds: an edit keeps the section and
    // changes its keys, so a failure half-way loses nothing that was there.
    QList<QPair<QString, QString>> pairs = dataSource.attributes;
    pairs.prepend({QStringLiteral("Description"), dataSource.description});
    // A new or renamed section is created by the installer with its driver; an edit writes Driver
    // as a plain key instead and keeps the section.
    if (before.isEmpty()) {
        if (!SQLWriteDSNToIni(section.constData(), dataSource.driver.toLocal8Bit().constData()))
            return Installer(QStringLiteral("Die Datenquelle '%1' konnte nicht geschrieben werden.").arg(dataSource.name));
    } else {
        pairs.prepend({QStringLiteral("Driver"), dataSource.driver});
    }
    // Driver counts as written in both branches, so the deletion pass below never drops it.
    QStringList written = {QStringLiteral("Driver")};
    for (const auto& [key, value] : pairs) {
        if (!SQLWritePrivateProfileString(section.constData(), key.toLocal8Bit().constData(),
                                          value.toLocal8Bit().constData(), kOdbcIni))
            return Installer(QStringLiteral("Der Schlüssel '%1' konnte nicht geschrieben werden.").arg(key));
        written.append(key);
    }
    // Keys the edit no longer has are deleted by writing a null value; failures here are not
    // reported.
    for (const QString& key : before)
        if (!written.contains(key, Qt::CaseInsensitive))
            SQLWritePrivateProfileString(section.constData(), key.toLocal8Bit().constData(), nullptr, kOdbcIni);
    // The old name goes only once the new one is complete.
    if (renamed)
        SQLRemoveDSNFromIni(previous.GetDSN().toLocal8Bit().constData());
    return QString();
}

QString DeleteQuestion(const CZDSN& dsn)
{
    QString driver;
    // The driver only fills the question text; its lookup result is not checked, so it may be
    // empty.
    KELV::ODBC::GetDriverByDataSource(dsn, driver);
    return QStringLiteral("Möchten Sie die %1-DSN '%2' (Treiber: %3) wirklich löschen?")
        .arg(dsn.IsUserDSN() ? QStringLiteral("Benutzer") : QStringLiteral("System"), dsn.GetDSN(), driver);
}

QString Remove(const CZDSN& dsn)
{
    // A file DSN is simply deleted, without the write-rights check that installer entries get.
    if (dsn.IsFileDSN() || dsn.IsMyFileDSN()) {
        if (!QFile::remove(dsn.GetDSN()))
            return QStringLiteral("Die Datei-DSN '%1' konnte nicht gelöscht werden.").arg(dsn.GetDSN());
        return QString();
    }
    const QString file = IniFile(dsn.GetType());
    if (!MayWrite(file))
        return NoRightText(file);
    const ConfigMode mode(dsn.GetType());
    // Checking for keys first gives a clear not-found message instead of an installer error.
    if (SectionKeys(dsn.GetDSN().toLocal8Bit()).isEmpty())
        return QStringLiteral("Die Datenquelle '%1' wurde nicht gefunden.").arg(dsn.GetDSN());
    if (!SQLRemoveDSNFromIni(dsn.GetDSN().toLocal8Bit().constData()))
        return Installer(QStringLiteral("Die Datenquelle '%1' konnte nicht gelöscht werden.").arg(dsn.GetDSN()));
    return QString();
}

QString UserOf(const CZDSN& dsn)
{
    CDataSourceEntry dataSource;
    if (!dsn.IsValid() || !Read(dsn, dataSource).isEmpty())
        return QString();
    // UID is preferred over Username, blank values are skipped and the result is trimmed; an
    // invalid DSN or a failed read gives an empty user.
    for (const char* key : {"UID", "Username"}) {
        for (const auto& [name, value] : std::as_const(dataSource.attributes)) {
            if (name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0 && !value.trimmed().isEmpty())
                return value.trimmed();
        }
    }
    return QString();
}

}
