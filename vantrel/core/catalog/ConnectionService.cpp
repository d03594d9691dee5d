/*
 * Wraps the connection registry with the checks and side effects around connecting, disconnecting,
 * testing and saving. Options are fetched from the options source before each such step. The
 * notifier is told after a successful connect or disconnect. The logins and a newly seen product
 * go to the configuration in one write. Both Connect overloads share ConnectChecked. Disconnect
 * settles an open transaction by asking the user and ending it on a worker thread.
 */
#include "catalog/ConnectionService.h"

#include "catalog/ZDatabase.h"
#include "config/VtlConfig.h"
#include "engine/ReportReceiver.h"
#include "odbc/DBException.h"
#include "engine/UserInterface.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

namespace {

CXml ProductsNode(CVtlConfig& config, bool create)
{
    // Section by section, not by path: a path finds nothing in a document without sections yet,
    // and the first connect of a new configuration would lose its product.
    CXml systems = config.GetNode(QStringLiteral("systems"), create);
    // With create false and no "systems" section, a null node comes back, and ReadProducts then
    // falls back to the default list.
    return systems.IsNull() ? CXml() : systems.GetChild(QStringLiteral("dbms"), create);
}

const QString kProducts = QStringLiteral("products");

}

CConnectionService::CConnectionService(CZConnections& registry) : m_registry(registry)
{
}

CZConnections::TestResult CConnectionService::TestConnect(const CZDSN& dsn, QString& errorText)
{
    RefreshOptions();
    const CZConnections::TestResult result = m_registry.TestConnect(dsn, errorText);
    // Only a successful connect saves, so a failed test leaves the configuration unwritten.
    if (result == CZConnections::TestConnected)
        Save();
    return result;
}

void CConnectionService::RefreshOptions()
{
    if (m_optionsSource) {
        CZConnectOptions options = m_optionsSource();
        // Read from the configuration file, not an option of the dialog.
        options.legacyPasswordMask = m_registry.GetOptions().legacyPasswordMask;
        m_registry.SetOptions(options);
    }
}

bool CConnectionService::Connect(const CZDSN& dsn, bool noLoginDialog)
{
    // The lambda captures by reference, which holds because ConnectChecked calls it before
    // returning.
    return ConnectChecked(dsn, [&] { return m_registry.Connect(dsn, noLoginDialog); });
}

bool CConnectionService::Connect(const CZConnectionInfo& entry, bool noLoginDialog)
{
    return ConnectChecked(entry.m_dsn, [&] { return m_registry.Connect(entry, noLoginDialog); });
}

bool CConnectionService::ConnectChecked(const CZDSN& dsn, const std::function<bool()>& open)
{
    m_report.SetSource(dsn.GetAsString());
    if (!dsn.IsValid()) {
        m_report.SetInfo(NoDataSourceText());
        SendReport(1);
        return false;
    }
    if (m_registry.IsConnected(dsn)) {
        m_report.SetInfo(AlreadyConnectedText(dsn.GetAsString()));
        SendReport(1);
        return false;
    }
    RefreshOptions();
    // A failed open neither notifies nor saves.
    if (!open())
        return false;
    if (m_notifier)
        m_notifier(dsn, true);
    const CZDatabase* database = m_registry.GetDatabase(dsn);
    // The new connection's product is saved with the logins. If no database is found, the empty
    // name makes SaveWith write only the logins.
    SaveWith(database ? database->GetDBMSName() : QString());
    return true;
}

bool CConnectionService::Disconnect(const CZDSN& dsn)
{
    // Returns false before any question or hook when there is nothing to disconnect.
    if (!dsn.IsValid() || !m_registry.IsConnected(dsn))
        return false;
    if (m_beforeDisconnect)
        m_beforeDisconnect(dsn);
    RefreshOptions();
    if (CZDatabase* database = m_registry.GetDatabase(dsn); database && database->HasOpenTransaction()) {
        // Closing would roll back what the user may want to keep: they decide, or keep the connection.
        const int answer = CZUserInterface::Current().QuestionYesNoCancel(OpenTransactionQuestion(dsn.GetDSN()));
        // Cancel, or any answer other than Yes or No, keeps the connection and its transaction.
        if (answer != CZUserInterface::AnswerYes && answer != CZUserInterface::AnswerNo)
            return false;
        QString error;
        if (!EndTransaction(*database, answer == CZUserInterface::AnswerYes, error)) {
            SendErrorReport(error);
            return false;
        }
    } else if (m_registry.GetOptions().quitConnections == 0
               && CZUserInterface::Current().Question(DisconnectQuestion(dsn.GetDSN())) != CZUserInterface::AnswerYes) {
        return false;
    }
    if (!m_registry.Disconnect(dsn))
        return false;
    if (m_notifier)
        m_notifier(dsn, false);
    return true;
}

bool CConnectionService::EndTransaction(CZDatabase& database, bool commit, QString& error)
{
    // The hold lasts until return, which comes after the worker has ended, so the commit or
    // rollback runs under it.
    const CDatabaseHold held(&database, &error);
    if (!held) {
        error = QStringLiteral("Die Verbindung zur Datenquelle '%1' wird gerade von einer anderen Ausführung benutzt.")
                    .arg(database.GetDSN().GetDSN());
        return false;
    }
    bool ended = false;
    // The captured references stay valid because this function does not return until the thread
    // has ended.
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            database.EndTransaction(commit);
            ended = true;
        } catch (const CDBException& exception) {
            error = exception.GetErrorText();
        }
    }));
    QEventLoop wait;
    // The queued quit is posted to this thread, so a worker that finishes before exec starts still
    // stops the loop. While it waits, the loop keeps handling this thread's events.
    QObject::connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    wait.exec();
    // Waits until the thread has fully stopped before the unique_ptr deletes it.
    worker->wait();
    return ended;
}

bool CConnectionService::OfferLogin(const CZDSN& dsn)
{
    RefreshOptions();
    // The login is offered only when the openDB option is 0, read after the options were
    // refreshed.
    if (!dsn.IsValid() || m_registry.GetOptions().openDB != 0)
        return false;
    // Also true when Connect refused because the source was already connected.
    return Connect(dsn, false) || m_registry.IsConnected(dsn);
}

void CConnectionService::Save()
{
    SaveWith(QString());
}

QStringList CConnectionService::ReadProducts(CVtlConfig& config)
{
    const CXml node = ProductsNode(config, false);
    QString products = node.IsNull() ? QString() : node.GetAttribute(kProducts);
    // An absent or empty attribute gives the default list. For example, "A;;B" splits to [A, B].
    if (products.isEmpty())
        products = DefaultProducts();
    return products.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

void CConnectionService::SaveWith(const QString& product)
{
    // A service that is not persistent skips StoreSecrets as well as the file write.
    if (!m_persistent)
        return;
    m_registry.StoreSecrets();
    CVtlConfig config(m_registry.GetConfigFile(), false);
    if (!config.Open())
        return;
    // A new product is appended and the list is written back joined by ';'. For example, adding X
    // to the defaults gives "Oracle;ACCESS;EXCEL;Microsoft SQL Server;X".
    if (!product.isEmpty()) {
        QStringList products = ReadProducts(config);
        if (!products.contains(product)) {
            products.append(product);
            ProductsNode(config, true).SetAttribute(kProducts, products.join(QLatin1Char(';')));
        }
    }
    m_registry.WriteConnections(config);
    config.SetModified(true);
    config.Close();
}
