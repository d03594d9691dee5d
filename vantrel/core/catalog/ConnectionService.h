#pragma once

#include "catalog/ZConnections.h"
#include "engine/ZObject.h"

#include <QString>

#include <functional>

class CVtlConfig;

// The rules of connecting and disconnecting, the same for the program's commands, a script's
// CONNECT and DISCONNECT and vtlsl: a connected data source is not connected again, a disconnect
// asks first unless the option says not to (through the user-interface service, so vtlsl answers
// it like any other question), the database product of a new connection is remembered and the
// remembered logins are saved, both in one write of the configuration.
class CConnectionService : public CZObject
{
public:
    explicit CConnectionService(CZConnections& registry);

    CZConnections& Registry() const { return m_registry; }

    // The options as they are now; asked before every connect and disconnect, so that a change in
    // the options dialog counts at once. Without one the registry keeps the options it has.
    void SetOptionsSource(std::function<CZConnectOptions()> source) { m_optionsSource = std::move(source); }
    // False: nothing is written to the configuration (vtlsl).
    void SetPersistent(bool persistent) { m_persistent = persistent; }
    // Told after each connect (true) and disconnect (false); set once by whoever builds the
    // service (the desktop tells its windows, vtlsl has nobody to tell).
    void SetNotifier(std::function<void(const CZDSN&, bool)> notifier) { m_notifier = std::move(notifier); }
    // Called before a disconnect looks at the connection (the desktop waits there for a catalog
    // read that holds it).
    void SetBeforeDisconnect(std::function<void(const CZDSN&)> wait) { m_beforeDisconnect = std::move(wait); }

    // Refuses an invalid or already connected data source with a message.
    bool Connect(const CZDSN& dsn, bool noLoginDialog);
    // Connects with the login the user gave (user, password, filters), without asking again.
    bool Connect(const CZConnectionInfo& entry, bool noLoginDialog);
    // Asks first unless the option "QuitConnections" says not to. False when not connected, not
    // confirmed, or the connection could not be closed.
    bool Disconnect(const CZDSN& dsn);
    // A statement needs a data source that is not connected: with the login option "Standard" the
    // login dialog is offered. True when it is connected afterwards.
    bool OfferLogin(const CZDSN& dsn);
    // "Verbindung testen" with the options as they are now; a login typed for it is kept and
    // saved as a connect keeps it.
    CZConnections::TestResult TestConnect(const CZDSN& dsn, QString& errorText);
    // The remembered logins, written at exit.
    void Save();
    // Hands the options as they are now to the registry.
    void RefreshOptions();

    // The product list of the configuration ("systems;dbms", attribute "products").
    static QStringList ReadProducts(CVtlConfig& config);
    static QString DefaultProducts() { return QStringLiteral("Oracle;ACCESS;EXCEL;Microsoft SQL Server"); }

    static QString DisconnectQuestion(const QString& dsn)
    {
        return QStringLiteral("Möchten Sie die Verbindung zur Datenquelle '%1' nun trennen?").arg(dsn);
    }
    // Yes commits, No rolls back, Cancel keeps the connection and its transaction.
    static QString OpenTransactionQuestion(const QString& dsn)
    {
        return QStringLiteral("Auf der Verbindung zur Datenquelle '%1' ist eine Transaktion offen. Möchten Sie sie "
                              "bestätigen?\n\nJa: bestätigen, Nein: zurücksetzen, Abbrechen: nichts tun.")
            .arg(dsn);
    }
    // Commits or rolls back the connection's transaction on a thread of its own while the caller
    // waits; false (with `error`) when the driver refused or another run holds the connection.
    static bool EndTransaction(CZDatabase& database, bool commit, QString& error);
    static QString AlreadyConnectedText(const QString& dsn)
    {
        return QStringLiteral("Es besteht bereits eine Verbindung zur Datenquelle '%1'.").arg(dsn);
    }
    static QString NoDataSourceText() { return QStringLiteral("Es ist keine Datenquelle angegeben."); }

private:
    bool ConnectChecked(const CZDSN& dsn, const std::function<bool()>& open);
    // The logins and, when it is new, the product of the connection, in one write.
    void SaveWith(const QString& product);

    CZConnections& m_registry;
    std::function<CZConnectOptions()> m_optionsSource;
    std::function<void(const CZDSN&, bool)> m_notifier;
    std::function<void(const CZDSN&)> m_beforeDisconnect;
    bool m_persistent = true;
};
