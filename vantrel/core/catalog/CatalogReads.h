#pragma once

#include "ZDSN.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class CZConnections;

// Reads the catalog caches of open connections on worker threads, so that the thread that owns the
// windows never waits for a driver's catalog calls. A read leases its connection from the owner
// from its start to its end: nobody closes or uses it meanwhile. The cache announces what it finds
// through the DSN manager, whose observers hear it on their own thread. Lives on the thread that
// owns the windows; every call comes from there.
class CCatalogReads : public QObject
{
    Q_OBJECT
public:
    // Reads take their connections from the owner as leases.
    explicit CCatalogReads(const CZConnections& owner, QObject* parent = nullptr);
    // Waits for the reads still running.
    ~CCatalogReads() override;
    CCatalogReads(const CCatalogReads&) = delete;
    CCatalogReads& operator=(const CCatalogReads&) = delete;

    enum Start { Started, Busy, Nothing };

    // The first read of a connection's catalog. While somebody else holds the connection (a running
    // script), it is tried again once the connection is free; nothing is read when the catalog has
    // been read meanwhile or the connection is gone.
    void ReadNew(const CZDSN& dsn);
    // Reads the catalog again; `done` is called when the read has ended. Busy: somebody else
    // holds the connection and nothing is started. Nothing: no open connection with a catalog.
    Start Refresh(const CZDSN& dsn, std::function<void()> done = {});
    bool IsReading(const CZDSN& dsn) const;
    // Until the read of the data source has ended; meanwhile this thread handles every event but
    // the user's input. For a disconnect, which must not find its connection held by a read.
    void Wait(const CZDSN& dsn);

    // Runs a short catalog read that a window waits for (a folder opened, the columns of a table)
    // on a worker thread; meanwhile this thread handles every event but the user's input. On any
    // other thread than the application's the read runs at once. The caller holds the connection.
    static void RunAside(const std::function<void()>& read);

signals:
    void finished(const CZDSN& dsn, bool ok);

private:
    struct Read;
    Start Begin(const CZDSN& dsn, bool onlyPending, std::function<void()> done);
    void Finish(const QString& key);
    void RetryWaiting();

    const CZConnections& m_owner;
    std::map<QString, std::unique_ptr<Read>> m_reads;
    // First reads that found the connection held, by data source.
    std::map<QString, CZDSN> m_waiting;
    QTimer m_retry;
};
