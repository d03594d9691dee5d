/*
 * Runs a call on the thread that owns a QObject and waits for it to finish.
 */
#include "engine/CrossThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>

bool IsThreadOf(const QObject* context)
{
    return QThread::currentThread() == context->thread();
}

void RunOnThreadOf(const QObject* context, const std::function<void()>& call)
{
    // Waiting for its own thread would deadlock, so that case calls directly.
    if (IsThreadOf(context) || !QCoreApplication::instance()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(const_cast<QObject*>(context), call, Qt::BlockingQueuedConnection);
}
