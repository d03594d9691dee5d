/*
 * Stores, reads and deletes passwords under one service name in the desktop keyring through
 * QtKeychain. Each call builds one job for its key and runs it synchronously in RunJob, which
 * turns the job's outcome into a Result. RunJob spins a local event loop until the job's finished
 * signal arrives or the time limit passes. Read receives the secret through a callback that runs
 * only on success, and Remove counts a missing entry as deleted.
 */
#include "catalog/SecretStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// Runs a keychain job to its end or to the time limit. A job that is still running at the limit
// is left to delete itself when it ends.
template <typename Job>
CZSecretStore::Result RunJob(std::unique_ptr<Job> job, int timeoutMs, QString* error,
                             const std::function<void(Job&)>& onSuccess = {})
{
    // A QEventLoop needs an application instance, so without one the job cannot be waited for at
    // all.
    if (!QCoreApplication::instance()) {
        if (error)
            *error = QStringLiteral("Keine Anwendung für den Schlüsselbund vorhanden.");
        return CZSecretStore::Failed;
    }
    // While the job is waited for, the unique_ptr owns it, so the job must not also delete itself
    // once it finishes.
    job->setAutoDelete(false);
    // When no keyring service is reachable, the job fails instead of storing the secret in a plain
    // file.
    job->setInsecureFallback(false);
    QEventLoop loop;
    // The flag tells a quit caused by the finished signal apart from a quit caused by the timer.
    bool finished = false;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // The job may already have finished inside start(). In that case no loop is entered, because
    // the finished signal will not come again.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!finished) {
        // The late finished signal must not reach the loop or the flag, both of which live on this
        // stack frame and are about to go.
        QObject::disconnect(job.get(), nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        job.release();  // deletes itself when the service finally answers
        if (error)
            *error = QStringLiteral("Der Schlüsselbund hat nicht rechtzeitig geantwortet.");
        return CZSecretStore::Failed;
    }
    // A missing entry is its own result and sets no error text.
    if (job->error() == QKeychain::EntryNotFound)
        return CZSecretStore::NotFound;
    if (job->error() != QKeychain::NoError) {
        if (error)
            *error = job->errorString();
        return CZSecretStore::Failed;
    }
    if (onSuccess)
        onSuccess(*job);
    return CZSecretStore::Ok;
}

}

CZSecretStore::CZSecretStore(const QString& service, int timeoutMs) : m_service(service), m_timeoutMs(timeoutMs)
{
}

CZSecretStore::Result CZSecretStore::Write(const QString& key, const QString& secret, QString* error) const
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    job->setKey(key);
    job->setTextData(secret);
    return RunJob(std::move(job), m_timeoutMs, error);
}

CZSecretStore::Result CZSecretStore::Read(const QString& key, QString& secret, QString* error) const
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    job->setKey(key);
    return RunJob<QKeychain::ReadPasswordJob>(std::move(job), m_timeoutMs, error,
                                              [&secret](QKeychain::ReadPasswordJob& done) {
                                                  secret = done.textData();
                                              });
}

CZSecretStore::Result CZSecretStore::Remove(const QString& key, QString* error) const
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    job->setKey(key);
    const Result result = RunJob(std::move(job), m_timeoutMs, error);
    // Deleting an entry that does not exist leaves the same state as a successful delete.
    return result == NotFound ? Ok : result;
}
