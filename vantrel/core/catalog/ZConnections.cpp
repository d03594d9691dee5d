/*
 * Keeps the open connections and the remembered logins, both keyed by the DSN's display string, in
 * m_open and m_stored. A connect takes a remembered or given entry through Login, which chooses
 * between the own login dialog, the driver's dialog or none. Open then runs a CZDatabaseProcess
 * worker through the UI, and on success the database goes into m_open and the entry receives its
 * info. Passwords marked pending go to the keyring in SaveConnections before the file is written,
 * and LoadSecret fetches them again on demand. Every outcome is reported through m_report and
 * SendReport.
 */
#include "catalog/ZConnections.h"

#include "catalog/ZDatabaseProcess.h"
#include "config/VtlConfig.h"
#include "config/Xml.h"
#include "odbc/DBException.h"
#include "settings/OptionsManager.h"

#include <sql.h>

#include <algorithm>

// The fields not set here, such as the extra attributes, keepCatalog and the legacy password mask,
// keep the defaults of a freshly constructed object.
CZConnectOptions CZConnectOptions::FromOptions(const COptionsManager& options)
{
    CZConnectOptions result;
    result.openDB = options.m_logInOut.m_openDB;
    result.loadCursorLib = options.m_logInOut.m_loadCursorLib;
    result.loginTimeout = options.m_logInOut.m_loginTimeout;
    result.quotes = options.m_sql.m_quotes;
    result.quitConnections = options.m_logInOut.m_quitConnections;
    return result;
}

CZConnections::CZConnections(CZReportReceiver* target) : CZObject(target)
{
}

CZConnections::~CZConnections()
{
    // The keys are copied first, because Disconnect erases entries from m_open while the loop
    // runs. Connections still held are refused by Disconnect, and the clear below drops them.
    QStringList keys = GetOpenKeys();
    for (const QString& key : keys)
        Disconnect(CZDSN(key));
    // Whatever Disconnect could not take by its key (a name the display string does not parse back).
    m_open.clear();
    m_stored.clear();
}

int CZConnections::GetCount() const
{
    // Entries whose database has closed on its own stay in the map but are not counted.
    return int(std::count_if(m_open.begin(), m_open.end(), [](const auto& open) { return open.second->IsOpen(); }));
}

QStringList CZConnections::GetOpenKeys() const
{
    QStringList keys;
    for (const auto& open : m_open)
        keys.append(open.first);
    return keys;
}

CZConnectUI& CZConnections::UI()
{
    // Without a UI set, the headless implementation answers every request.
    return m_ui ? *m_ui : static_cast<CZConnectUI&>(m_headless);
}

CZDatabase* CZConnections::GetDatabase(const CZDSN& dsn) const
{
    if (!dsn.IsValid())
        return nullptr;
    // A connection closed behind the registry's back (a driver that dropped it) is no connection.
    const auto it = m_open.find(dsn.GetAsString());
    return it == m_open.end() || !it->second->IsOpen() ? nullptr : it->second.get();
}

CConnectionLease CZConnections::Lease(const CZDSN& dsn, const void* holder) const
{
    // The at() below cannot throw, since IsConnected has just found an open entry under the same
    // key.
    if (!IsConnected(dsn))
        return CConnectionLease();
    return CConnectionLease(m_open.at(dsn.GetAsString()), holder);
}

bool CZConnections::IsConnected(const CZDSN& dsn) const
{
    return GetDatabase(dsn) != nullptr;
}

CZConnectionInfo* CZConnections::GetConnectionInfo(const CZDSN& dsn) const
{
    const auto it = m_stored.find(dsn.GetAsString());
    return it == m_stored.end() ? nullptr : it->second.get();
}

void CZConnections::WarnSecret(const QString& text, const QString& error)
{
    // The keyring's message names the service, never the secret.
    if (error.isEmpty())
        m_report.SetWarning(text);
    else
        m_report.SetWarning(text + QLatin1Char(' ') + error);
    SendReport(1);
}

void CZConnections::SetConnectionInfo(const CZConnectionInfo& entry)
{
    if (!entry.m_dsn.IsValid())
        return;
    const QString key = entry.m_dsn.GetAsString();
    // Whether the slot remembered its password is read before the entry overwrites it. The
    // assignment takes the password only when the new entry saves it.
    auto& slot = m_stored[key];
    const bool remembered = slot && slot->m_savePassword;
    if (!slot)
        slot = std::make_unique<CZConnectionInfo>();
    *slot = entry;
    // A saved, non-empty password is marked pending so that the next SaveConnections hands it to
    // the keyring.
    slot->m_secretPending = slot->m_savePassword && !slot->m_password.isEmpty();
    // When "remember" has just been switched off, the keyring entry is deleted. Because Remove
    // treats a missing entry as Ok, only a real failure is reported.
    if (remembered && !slot->m_savePassword) {
        QString error;
        m_report.SetSource(key);
        if (m_secrets.Remove(key, &error) == CZSecretStore::Failed)
            WarnSecret(QStringLiteral("Das gemerkte Passwort der Datenquelle '%1' konnte nicht gelöscht werden.")
                           .arg(entry.m_dsn.GetDSN()),
                       error);
    }
}

void CZConnections::OnConnected(const CZDSN& dsn)
{
    CZConnectionInfo* entry = GetConnectionInfo(dsn);
    CZDatabase* database = GetDatabase(dsn);
    if (!entry || !database)
        return;
    entry->m_state = 0;
    // The database writes its details into the entry's info, which Write then stores in the "info"
    // attribute.
    database->WriteInfo(entry->m_info);
}

bool CZConnections::LoadSecret(CZConnectionInfo& entry) const
{
    QString secret;
    // On NotFound or Failed the entry is left exactly as it was, and the caller goes on without a
    // password.
    if (m_secrets.Read(entry.m_dsn.GetAsString(), secret) != CZSecretStore::Ok) {
        ClearSecret(secret);
        return false;
    }
    ClearSecret(entry.m_password);
    entry.m_password = std::move(secret);
    return true;
}

CZConnectionInfo CZConnections::RememberedLogin(const CZDSN& dsn, bool withPassword) const
{
    // An unknown DSN gives a fresh entry that uses the configured cursor library setting.
    CZConnectionInfo entry(dsn, m_options.loadCursorLib);
    if (const CZConnectionInfo* stored = dsn.IsValid() ? GetConnectionInfo(dsn) : nullptr) {
        entry = *stored;
        // The keyring is asked only when a password is saved and none is already in memory; a
        // pending password is already there.
        if (withPassword && entry.m_savePassword && entry.m_password.isEmpty())
            LoadSecret(entry);
    }
    return entry;
}

bool CZConnections::Connect(const CZDSN& dsn, bool noLoginDialog)
{
    if (!dsn.IsValid())
        return false;
    return ConnectEntry(RememberedLogin(dsn), noLoginDialog);
}

bool CZConnections::Connect(const CZConnectionInfo& given, bool noLoginDialog)
{
    if (!given.m_dsn.IsValid())
        return false;
    // The copy drops an unsaved password, so it is put back here for this single connect.
    CZConnectionInfo entry(given);
    if (!given.m_savePassword)
        entry.m_password = given.m_password;  // used once for this connect, never stored
    return ConnectEntry(std::move(entry), noLoginDialog);
}

bool CZConnections::ConnectEntry(CZConnectionInfo entry, bool noLoginDialog)
{
    const CZDSN dsn = entry.m_dsn;
    const QString key = dsn.GetAsString();
    m_report.SetSource(key);

    auto existing = m_open.find(key);
    // An already open connection is not opened again, and this path sends no report.
    if (existing != m_open.end() && existing->second->IsOpen()) {
        entry.ClearPassword();
        return false;
    }
    // A closed database object under the same key is reused and taken out of the map, so a failed
    // attempt leaves no entry behind. The current options are applied to it again, just as
    // NewDatabase applies them to a new one.
    std::shared_ptr<CZDatabase> database = existing != m_open.end() ? std::move(existing->second) : NewDatabase(dsn);
    if (existing != m_open.end()) {
        m_open.erase(existing);
        database->SetLoginTimeout(m_options.loginTimeout);
        database->SetAlwaysQuote(m_options.quotes);
        database->SetExtraAttributes(m_options.extraAttributes);
        database->SetKeepCatalog(m_options.keepCatalog);
    }

    unsigned options = 0;
    if (!Login(entry, noLoginDialog, options)) {
        entry.ClearPassword();
        return false;
    }
    QString errorText;
    // Open returns whether the worker ran to its end; success also needs empty error text.
    const bool ended = Open(database, std::move(entry), options, errorText);
    if (ended && errorText.isEmpty()) {
        if (!database->IsOpen())
            return false;  // the driver's dialog was cancelled
        // The reference is taken before the shared pointer is moved into the map.
        CZDatabase& connection = *database;
        m_open[key] = std::move(database);
        OnConnected(dsn);
        if (m_catalogOnConnect)
            connection.RefreshCatalog();
        m_report.SetSource(key);
        m_report.SetInfo(ConnectedText());
        SendReport(1);
        return true;
    }
    if (errorText.isEmpty())
        errorText = QStringLiteral("Die Verbindung konnte nicht hergestellt werden.");
    m_report.SetSource(key);
    // The user's own cancel is no fault to be told about in an error box.
    if (errorText == CZConnectUI::CancelledText())
        m_report.SetWarning(errorText);
    else
        m_report.SetError(errorText);
    SendReport(1);
    return false;
}

std::shared_ptr<CZDatabase> CZConnections::NewDatabase(const CZDSN& dsn) const
{
    auto database = std::make_shared<CZDatabase>(dsn);
    database->SetLoginTimeout(m_options.loginTimeout);
    database->SetAlwaysQuote(m_options.quotes);
    database->SetExtraAttributes(m_options.extraAttributes);
    database->SetKeepCatalog(m_options.keepCatalog);
    return database;
}

bool CZConnections::Login(CZConnectionInfo& entry, bool noLoginDialog, unsigned& options)
{
    options = 0;
    if (!noLoginDialog) {
        // openDB 1 forces the driver's dialog, 2 suppresses it, and any other value shows the own
        // login dialog. Cancelling that dialog aborts the connect.
        switch (m_options.openDB) {
        case 1:
            options = CDatabase::forceOdbcDialog;
            break;
        case 2:
            options = CDatabase::noOdbcDialog;
            break;
        default:
            if (!UI().EditLogin(entry))
                return false;
            // The edited entry is stored at once, so a password that is to be remembered becomes
            // pending.
            SetConnectionInfo(entry);
            options = CDatabase::noOdbcDialog;
            break;
        }
    } else {
        // Without the login dialog the driver's dialog is suppressed, and with openDB 1 the force
        // flag is added as well.
        options = CDatabase::noOdbcDialog;
        if (m_options.openDB == 1)
            options |= CDatabase::forceOdbcDialog;
    }
    if (m_options.loadCursorLib)
        options |= CDatabase::useCursorLib;
    return true;
}

bool CZConnections::Open(const std::shared_ptr<CZDatabase>& database, CZConnectionInfo entry, unsigned options,
                         QString& errorText)
{
    errorText.clear();
    try {
        const QString name = database->GetDSN().GetDSN();
        // The entry, password included, is moved into the worker and leaves this scope.
        auto worker = std::make_unique<CZDatabaseProcess>(database, std::move(entry), options);
        return UI().RunWorker(std::move(worker), QStringLiteral("Verbindungsaufbau..."),
                              QStringLiteral("Stelle Verbindung mit Datenquelle '%1' her. Bitte warten.").arg(name),
                              m_options.loginTimeout, errorText);
    } catch (const CDBException& exception) {
        errorText = exception.GetErrorText();
    }
    return false;
}

CZConnections::TestResult CZConnections::TestConnect(const CZDSN& dsn, QString& errorText)
{
    errorText.clear();
    if (!dsn.IsValid())
        return TestFailed;
    // A successful test is closed again and never stored in m_open.
    CZConnectionInfo entry = RememberedLogin(dsn);
    const bool remembered = entry.m_savePassword && !entry.m_password.isEmpty();
    // A copy of an entry keeps the password only when it is remembered: the login goes as it is.
    const auto attempt = [this, &dsn, &errorText](const CZConnectionInfo& entry, unsigned options) {
        // Copying the entry would drop an unsaved password, so the password is set explicitly.
        CZConnectionInfo login(entry);
        login.m_password = entry.m_password;
        const std::shared_ptr<CZDatabase> database = NewDatabase(dsn);
        const bool ended = Open(database, std::move(login), options, errorText);
        if (ended && errorText.isEmpty()) {
            if (!database->IsOpen())
                return TestCancelled;  // the driver's dialog was cancelled
            try {
                database->Close();
            } catch (const CDBException&) {
                // Connected is what the test asked; a failing close changes nothing of that.
            }
            return TestConnected;
        }
        if (errorText == CZConnectUI::CancelledText())
            return TestCancelled;
        if (errorText.isEmpty())
            errorText = QStringLiteral("Die Verbindung konnte nicht hergestellt werden.");
        return TestFailed;
    };
    unsigned options = 0;
    // With noLoginDialog set, Login always succeeds, so its result needs no check.
    Login(entry, true, options);
    TestResult result = attempt(entry, options);
    // A retry with the own login dialog happens only when the first attempt failed, no remembered
    // password was used, and openDB selects that dialog. Login then also stores the edited entry.
    if (result == TestFailed && !remembered && m_options.openDB == 0) {
        // Refused as the data source stands: most often it wants a password.
        if (!Login(entry, false, options)) {
            entry.ClearPassword();
            errorText.clear();
            return TestCancelled;
        }
        result = attempt(entry, options);
    }
    entry.ClearPassword();
    return result;
}

bool CZConnections::Disconnect(const CZDSN& dsn)
{
    const QString key = dsn.GetAsString();
    const auto it = m_open.find(key);
    if (!dsn.IsValid() || it == m_open.end())
        return false;
    m_report.SetSource(key);
    // A connection still held through a lease stays open and in the map.
    if (it->second->IsHeld()) {
        m_report.SetError(InUseText(dsn));
        SendReport(1);
        return false;
    }
    // A failing close is reported as an error, but the entry is erased all the same and the call
    // returns true.
    try {
        it->second->Close();
        m_report.SetInfo(DisconnectedText());
    } catch (const CDBException& exception) {
        m_report.SetError(exception.GetErrorText());
    }
    SendReport(1);
    m_open.erase(it);
    return true;
}

void CZConnections::LoadConnections()
{
    CVtlConfig config(m_configFile, true);
    if (!config.Open())
        return;
    CXml section = config.GetNode(QStringLiteral("connections"), false);
    if (section.IsNull())
        return;
    // A "pwdmask" attribute on the section overrides the configured mask, and only its low byte is
    // used.
    std::uint8_t mask = m_options.legacyPasswordMask;
    if (section.HasAttribute(QStringLiteral("pwdmask")))
        mask = std::uint8_t(section.GetAttributeInt(QStringLiteral("pwdmask"), mask) & 0xFF);
    // Every child element becomes an entry, even one that Read rejects. When two entries share a
    // key, the later one replaces the earlier.
    for (CXml element : section.GetChildren()) {
        auto entry = std::make_unique<CZConnectionInfo>();
        entry->SetLegacyPasswordMask(mask);
        entry->Read(element);
        const QString key = entry->m_dsn.GetAsString();
        m_stored[key] = std::move(entry);
    }
}

void CZConnections::SaveConnections()
{
    // Secrets are stored first so that Write sees cleared pending flags and drops the legacy
    // attributes. They are stored even when the file cannot be opened.
    StoreSecrets();
    CVtlConfig config(m_configFile, false);
    if (!config.Open())
        return;
    WriteConnections(config);
    config.SetModified(true);
    config.Close();
}

void CZConnections::StoreSecrets()
{
    // Passwords go to the keyring first; a legacy one stays in the file until the keyring has it.
    for (auto& stored : m_stored) {
        CZConnectionInfo& entry = *stored.second;
        // Only saved passwords that are not yet in the keyring are written.
        if (!entry.m_savePassword || !entry.m_secretPending)
            continue;
        QString error;
        if (m_secrets.Write(stored.first, entry.m_password, &error) == CZSecretStore::Ok) {
            // Once the keyring holds the password, it no longer waits in memory, and the next
            // Write removes any legacy attribute.
            entry.ClearPassword();
            continue;
        }
        // "Passwort merken" stays as the user set it, and the password waits for the next save.
        m_report.SetSource(stored.first);
        WarnSecret(QStringLiteral("Das Passwort der Datenquelle '%1' kann nicht gemerkt werden: "
                                  "kein Schlüsselbund erreichbar.")
                       .arg(entry.m_dsn.GetDSN()),
                   error);
    }
}

void CZConnections::WriteConnections(CVtlConfig& config) const
{
    CXml section = config.GetNode(QStringLiteral("connections"), true);
    // All children are removed first, so the section lists exactly the entries of m_stored.
    section.RemoveChildren();
    for (const auto& stored : m_stored) {
        CXml element = section.AppendChild(QStringLiteral("dsn"));
        stored.second->Write(element);
    }
}
