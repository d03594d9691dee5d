#pragma once

#include "catalog/ConnectUI.h"
#include "catalog/ConnectionLease.h"
#include "catalog/SecretStore.h"
#include "catalog/ZConnectionInfo.h"
#include "catalog/ZDatabase.h"
#include "engine/ZObject.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>

class COptionsManager;
class CVtlConfig;

// The options a connect follows.
struct CZConnectOptions
{
    // "OpenDB": 0 login dialog, 1 driver dialog, 2 no dialog.
    int openDB = 0;
    // "LoadCursorLib"
    bool loadCursorLib = true;
    // "LoginTimeout", seconds.
    int loginTimeout = 15;
    // "Quotes"
    bool quotes = true;
    // "QuitConnections": 0 asks before a disconnect, 1 does not.
    int quitConnections = 0;
    // Scramble mask of the "pwd" attribute that configuration files of older versions carry; it
    // must be the mask of the version that wrote them. An attribute "pwdmask" (decimal) of the
    // "connections" element overrides it for files written with another one.
    std::uint8_t legacyPasswordMask = 0x5A;
    // Attributes every connect adds to its connect string, over what the data source says
    // (vtlsl asks the drivers to stream results so). A login that goes through SQLConnect with
    // separate arguments cannot carry them.
    CConnectString extraAttributes;
    // The desktop keeps a catalog cache per connection for its tree and the editor, read when the
    // connection opens and after statements that change the catalog; vtlsl has no use for one.
    bool keepCatalog = true;

    static CZConnectOptions FromOptions(const COptionsManager& options);
};

// The open database objects and the remembered logins of the program, both keyed by the display
// string of the data source. Remembered passwords live in the keyring (CZSecretStore) only.
class CZConnections : public CZObject
{
public:
    explicit CZConnections(CZReportReceiver* target = nullptr);
    // Disconnects every open database object, each with its report.
    ~CZConnections() override;
    CZConnections(const CZConnections&) = delete;
    CZConnections& operator=(const CZConnections&) = delete;

    void SetOptions(const CZConnectOptions& options) { m_options = options; }
    const CZConnectOptions& GetOptions() const { return m_options; }
    // Not owned; null: the headless form (no login dialog, the worker runs while events are handled).
    void SetConnectUI(CZConnectUI* ui) { m_ui = ui; }
    // The headless form gives up a connect when this control is cancelled (vtlsl's Ctrl+C).
    void SetCancelSource(const CRunControl* control) { m_headless.SetCancelSource(control); }
    // Empty: the configuration file in the configuration directory.
    void SetConfigFile(const QString& file) { m_configFile = file; }
    const QString& GetConfigFile() const { return m_configFile; }
    void SetSecretStore(const CZSecretStore& store) { m_secrets = store; }
    // Whether a connect reads the new connection's catalog before it returns, on the connecting
    // thread. The desktop reads it on a worker instead (CCatalogReads); until then the connection
    // reports its catalog pending.
    void SetCatalogOnConnect(bool read) { m_catalogOnConnect = read; }

    // The open database object (null unless connected), for what it learnt at the open (product,
    // keywords, filters) and what its catalog cache holds. Driver work and catalog reads take a
    // lease instead.
    CZDatabase* GetDatabase(const CZDSN& dsn) const;
    // The connection of a data source for `holder` (see CConnectionLease): the only way to work
    // on it. Empty when it is not connected, busy when somebody else holds it.
    CConnectionLease Lease(const CZDSN& dsn, const void* holder) const;
    // Whether the data source has an open connection; every "connected?" of the program asks this.
    bool IsConnected(const CZDSN& dsn) const;
    CZConnectionInfo* GetConnectionInfo(const CZDSN& dsn) const;
    // The login a connect of the data source starts from: the remembered entry with, when it
    // remembers one and `withPassword`, its password from the keyring; otherwise the data source
    // alone with the cursor-library option.
    CZConnectionInfo RememberedLogin(const CZDSN& dsn, bool withPassword = true) const;
    // Stores a copy under the entry's display string; the password only when it is to be
    // remembered, and then only until the next save hands it to the keyring. Clearing
    // "Passwort merken" deletes the remembered secret.
    void SetConnectionInfo(const CZConnectionInfo& entry);
    void OnConnected(const CZDSN& dsn);
    // The connected data sources (IsConnected).
    int GetCount() const;
    QStringList GetOpenKeys() const;

    // Connects a data source (the login dialog by option unless noLoginDialog). Starts from the
    // remembered entry with its remembered password when there is one.
    bool Connect(const CZDSN& dsn, bool noLoginDialog);
    // Connects with the given login (user, password, filters); the password is used once and
    // not kept unless the entry remembers it (then it is stored for the next save).
    bool Connect(const CZConnectionInfo& entry, bool noLoginDialog);
    bool Disconnect(const CZDSN& dsn);

    // "Verbindung testen": opens a connection of its own the way Connect does and closes it at
    // once; nothing is registered and no message is sent. First with the remembered login (and
    // its remembered password) or the data source alone; when that is refused and nothing was
    // remembered, the login dialog is offered (login option "Standard") and the test repeated
    // with what the user typed, which is kept as Connect keeps it.
    enum TestResult { TestConnected, TestFailed, TestCancelled };
    TestResult TestConnect(const CZDSN& dsn, QString& errorText);

    void LoadConnections();
    // StoreSecrets, then the "connections" section in a write of its own.
    void SaveConnections();
    // Hands the passwords waiting for it to the keyring.
    void StoreSecrets();
    // Rewrites the "connections" section of an open, writable document.
    void WriteConnections(CVtlConfig& config) const;

    // Reads the remembered password of the entry's data source from the keyring into the entry.
    // False when there is none or the keyring cannot be asked.
    bool LoadSecret(CZConnectionInfo& entry) const;

    // The texts of the registry's messages.
    static QString ConnectedText() { return QStringLiteral("Verbindung erfolgreich hergestellt."); }
    static QString DisconnectedText() { return QStringLiteral("Verbindung erfolgreich beendet."); }
    // Why a connection that a running script holds cannot be closed now.
    static QString InUseText(const CZDSN& dsn)
    {
        return QStringLiteral("Die Verbindung zur Datenquelle '%1' wird gerade von einem laufenden Skript benutzt. "
                              "Brechen Sie die Ausführung ab oder warten Sie, bis sie beendet ist.")
            .arg(dsn.GetDSN());
    }

private:
    bool ConnectEntry(CZConnectionInfo entry, bool noLoginDialog);
    // The login step by option: the login dialog or the driver's. False: the user cancelled.
    bool Login(CZConnectionInfo& entry, bool noLoginDialog, unsigned& options);
    std::shared_ptr<CZDatabase> NewDatabase(const CZDSN& dsn) const;
    // Runs the connect worker; false when the wait ended without its result. The error text is
    // empty on success.
    bool Open(const std::shared_ptr<CZDatabase>& database, CZConnectionInfo entry, unsigned options, QString& errorText);
    CZConnectUI& UI();
    void WarnSecret(const QString& text, const QString& error);

    // Shared only with a connect in progress, which may be given up while the driver still works.
    std::map<QString, std::shared_ptr<CZDatabase>> m_open;
    std::map<QString, std::unique_ptr<CZConnectionInfo>> m_stored;
    CZConnectOptions m_options;
    CZConnectUI* m_ui = nullptr;
    CZHeadlessConnectUI m_headless;
    QString m_configFile;
    CZSecretStore m_secrets;
    bool m_catalogOnConnect = true;
};
