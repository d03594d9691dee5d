/*
 * Applies the connection and deletion rules for a data source through an optional connection
 * service. Without a service, nothing counts as connected and both connecting and disconnecting
 * fail. Delete first releases the connection. It then removes a file data source directly, or
 * removes a user or system data source once its driver is found and the user has agreed.
 */
#include "catalog/DataSourceRules.h"

#include "ZDataSources.h"
#include "catalog/ConnectionService.h"
#include "engine/UserInterface.h"
#include "catalog/DSNManager.h"
#include "shell/DataSourceWriter.h"

bool CDataSourceRules::IsConnected(const CZDSN& dsn) const
{
    // A null service means this program holds no connections, so every data source reads as
    // disconnected.
    return m_connections && m_connections->Registry().IsConnected(dsn);
}

bool CDataSourceRules::Connect(const CZDSN& dsn, bool noLoginDialog) const
{
    return m_connections && m_connections->Connect(dsn, noLoginDialog);
}

bool CDataSourceRules::Disconnect(const CZDSN& dsn) const
{
    return m_connections && dsn.IsValid() && m_connections->Disconnect(dsn);
}

bool CDataSourceRules::Release(const CZDSN& dsn) const
{
    if (IsConnected(dsn))
        Disconnect(dsn);
    // The state is checked again instead of trusting Disconnect's return value. A connection that
    // is still open after the attempt makes this false.
    return !IsConnected(dsn);
}

QString CDataSourceRules::StillConnectedText(const CZDSN& dsn)
{
    return QStringLiteral("Die Datei-DSN '%1' kann nicht gelöscht werden, da noch eine Verbindung zur Datenquelle "
                          "besteht.").arg(dsn.GetDSN());
}

CDataSourceRules::Outcome CDataSourceRules::Delete(const CZDSN& dsn) const
{
    Outcome outcome;
    // An invalid descriptor returns the default outcome: Kept, with an empty error.
    if (!dsn.IsValid())
        return outcome;
    const auto failed = [&outcome](const QString& error) {
        outcome.status = Outcome::Failed;
        outcome.error = error;
        return outcome;
    };
    // While the connection stays open the data source is not touched, and the outcome carries the
    // still-connected text.
    if (!Release(dsn))
        return failed(StillConnectedText(dsn));
    if (dsn.IsFileDSN() || dsn.IsMyFileDSN()) {
        if (const QString error = DataSourceWriter::Remove(dsn); !error.isEmpty())
            return failed(error);
        // A file data source also leaves the manager's further list, so a later reload does not
        // bring it back.
        DSNManager().RemoveFurtherDSN(dsn);
        outcome.status = Outcome::Deleted;
        return outcome;
    }
    QString driver;
    if (!KELV::ODBC::GetDriverByDataSource(dsn, driver))
        return failed(QStringLiteral("Der Treiber zur Datenquelle '%1' konnte nicht ermittelt werden.").arg(dsn.GetDSN()));
    // Any answer other than yes keeps the data source and reports no error.
    if (CZUserInterface::Current().Question(DataSourceWriter::DeleteQuestion(dsn)) != CZUserInterface::AnswerYes)
        return outcome;
    if (const QString error = DataSourceWriter::Remove(dsn); !error.isEmpty())
        return failed(error);
    outcome.status = Outcome::Deleted;
    return outcome;
}
