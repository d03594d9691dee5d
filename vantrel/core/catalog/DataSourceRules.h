#pragma once

#include "ZDSN.h"

#include <QString>

class CConnectionService;

// Which data source is the active one, and what becomes of a data source when it is connected,
// disconnected or deleted. The main window, the schema browser and the data source administrator
// all go by these rules, so that a data source is never deleted from under an open connection.
class CDataSourceRules
{
public:
    // Null: this program holds no connections (an administrator on its own).
    explicit CDataSourceRules(CConnectionService* connections) : m_connections(connections) {}

    // The data source of $(.ActiveDSN), invalid when there is none.
    static CZDSN GetActive();
    // The data source becomes the active one, with the database system of its open connection.
    bool Select(const CZDSN& dsn) const;

    bool IsConnected(const CZDSN& dsn) const;
    bool Connect(const CZDSN& dsn, bool noLoginDialog) const;
    // An invalid data source means the active one.
    bool Disconnect(const CZDSN& dsn) const;
    // Disconnects the data source (asking first) before it is changed; false when it stays open.
    bool Release(const CZDSN& dsn) const;

    struct Outcome
    {
        enum Status { Deleted, Kept, Failed };
        Status status = Kept;
        // A German message when it failed.
        QString error;
    };
    // Closes the data source's connection first, then removes it: a file data source at once, a
    // user or system data source after the user agreed. A refused disconnect keeps it.
    Outcome Delete(const CZDSN& dsn) const;

    static QString StillConnectedText(const CZDSN& dsn);

private:
    CConnectionService* m_connections;
};
