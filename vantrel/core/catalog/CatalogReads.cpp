/*
 * Runs catalog refreshes on worker threads, keeping at most one Read per data source, keyed by its
 * string form. Begin leases the connection and starts a thread. The thread's finished signal is
 * queued to this object's thread, where Finish joins the thread, drops the lease, calls the done
 * callback and emits finished. First reads that came back Busy wait in m_waiting, and the timer
 * retries them until they start or have nothing to do.
 */
#include "catalog/CatalogReads.h"

#include "catalog/ConnectionLease.h"
#include "catalog/ZConnections.h"
#include "catalog/ZDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace {
// How often a first read that found its connection held looks again; a holder does not say when
// it lets go.
constexpr int kRetryMilliseconds = 100;
}

struct CCatalogReads::Read
{
    CZDSN dsn;
    CConnectionLease lease;
    std::unique_ptr<QThread> thread;
    std::function<void()> done;
    bool ok = false;
};

CCatalogReads::CCatalogReads(const CZConnections& owner, QObject* parent) : QObject(parent), m_owner(owner)
{
    m_retry.setInterval(kRetryMilliseconds);
    connect(&m_retry, &QTimer::timeout, this, &CCatalogReads::RetryWaiting);
}

CCatalogReads::~CCatalogReads()
{
    m_retry.stop();
    // The reads are moved out first, so a Finish delivered during the wait below finds nothing and
    // emits nothing.
    const std::map<QString, std::unique_ptr<Read>> reads = std::move(m_reads);
    m_reads.clear();
    // Each thread is joined before the local map goes out of scope and frees its Read, lease and
    // thread object.
    for (const auto& entry : reads) {
        QThread& thread = *entry.second->thread;
        // A read waits on this thread for each announcement it makes: deliver them while waiting.
        while (!thread.wait(QDeadlineTimer(20)))
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
}

void CCatalogReads::ReadNew(const CZDSN& dsn)
{
    if (Begin(dsn, true, {}) == Busy) {
        // A busy first read is remembered by key; a second ReadNew for the same source overwrites
        // the entry.
        m_waiting[dsn.GetAsString()] = dsn;
        m_retry.start();
    }
}

CCatalogReads::Start CCatalogReads::Refresh(const CZDSN& dsn, std::function<void()> done)
{
    const Start start = Begin(dsn, false, std::move(done));
    // A started refresh does what a waiting first read would, so the waiting entry is dropped.
    if (start == Started)
        m_waiting.erase(dsn.GetAsString());
    return start;
}

bool CCatalogReads::IsReading(const CZDSN& dsn) const
{
    return m_reads.count(dsn.GetAsString()) > 0;
}

void CCatalogReads::Wait(const CZDSN& dsn)
{
    // Without a running read, no finished signal would end the loop below.
    if (!IsReading(dsn))
        return;
    QEventLoop wait;
    // Only the finished signal for this data source ends the loop; reads of other sources finish
    // unnoticed.
    const QMetaObject::Connection ended = connect(this, &CCatalogReads::finished, &wait, [&wait, &dsn](const CZDSN& read) {
        if (read == dsn)
            wait.quit();
    });
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    disconnect(ended);
}

CCatalogReads::Start CCatalogReads::Begin(const CZDSN& dsn, bool onlyPending, std::function<void()> done)
{
    const QString key = dsn.GetAsString();
    // A second request for a source that is already being read is Busy.
    if (m_reads.count(key))
        return Busy;
    if (const CZDatabase* connected = m_owner.GetDatabase(dsn); !connected || !connected->GetSchema())
        return Nothing;
    auto read = std::make_unique<Read>();
    read->dsn = dsn;
    read->done = std::move(done);
    read->lease = m_owner.Lease(dsn, read.get());
    if (read->lease.IsBusy())
        return Busy;
    CZDatabase* database = read->lease.Get();
    // A first read needs the catalog still pending. Returning here destroys the Read, and with it
    // the lease.
    if (!database || (onlyPending && !database->IsCatalogPending()))
        return Nothing;
    Read* running = read.get();
    // The thread writes only ok; Finish reads it after wait, which orders the write before the
    // read.
    read->thread.reset(QThread::create([running, database] { running->ok = database->RefreshCatalog(); }));
    // The call is queued with the key rather than the pointer, so Finish looks the read up again
    // and ignores it once the destructor has taken the map.
    connect(read->thread.get(), &QThread::finished, this, [this, key] { Finish(key); }, Qt::QueuedConnection);
    read->thread->start();
    // Storing the read after start is enough, since the queued Finish cannot run on this thread
    // before this function returns.
    m_reads[key] = std::move(read);
    return Started;
}

void CCatalogReads::Finish(const QString& key)
{
    const auto it = m_reads.find(key);
    if (it == m_reads.end())
        return;
    std::unique_ptr<Read> read = std::move(it->second);
    m_reads.erase(it);
    read->thread->wait();
    // The lease is released before done and finished, so their receivers find the connection free.
    read->lease = CConnectionLease();
    if (read->done)
        read->done();
    emit finished(read->dsn, read->ok);
}

void CCatalogReads::RetryWaiting()
{
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        // Started or Nothing both end the wait for that source; only Busy keeps it.
        if (Begin(it->second, true, {}) == Busy)
            ++it;
        else
            it = m_waiting.erase(it);
    }
    if (m_waiting.empty())
        m_retry.stop();
}

void CCatalogReads::RunAside(const std::function<void()>& read)
{
    const QCoreApplication* application = QCoreApplication::instance();
    // Off the application's thread, or with no application, the read runs inline.
    if (!application || QThread::currentThread() != application->thread()) {
        read();
        return;
    }
    const std::unique_ptr<QThread> worker(QThread::create(read));
    QEventLoop wait;
    // The call is queued, so quit is posted to this loop even when the worker ends before exec
    // starts.
    QObject::connect(worker.get(), &QThread::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // The thread is joined after the loop, so it has ended before the thread object is destroyed.
    worker->wait();
}
