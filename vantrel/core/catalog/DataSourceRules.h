#pragma once

#include "ZDSN.h"

#include <QString>

class CConnectionService;

// What becomes of a data source when it is connected, disconnected or deleted (which one is active
// the workbench session keeps). The main window, the schema browser and the data source administrator
// all go by these rules, so that a data source is never deleted from under an open connection.
class CDataSourceRules
{
public:
    // Null: this program holds no connections (an administrator on its own).
    explicit CDataSourceRules(CConnectionService* connections) : m_connections(connections) {}

    bool IsConnected(const CZDSN& dsn) const;
    bool Connect(const CZDSN& dsn, bool noLoginDialog) const;
    // False for an invalid data source.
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
