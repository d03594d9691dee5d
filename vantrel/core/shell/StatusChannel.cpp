/*
 * Passes status updates to one program-wide receiver held in an atomic pointer. On the
 * application's thread, or without an application object, the call goes straight to the receiver;
 * from another thread it is queued into the application's thread and the sender blocks until it
 * has run. A receiver's destructor clears the pointer only while it is still the registered one.
 */
#include "shell/StatusChannel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <functional>

namespace {
// Atomic because threads other than the main one read it while the main thread sets it.
std::atomic<CStatusReceiver*> g_receiver{nullptr};

void Deliver(const std::function<void(CStatusReceiver&)>& call)
{
    CStatusReceiver* receiver = g_receiver.load();
    if (!receiver)
        return;
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no event loop to queue into, so the call is made
    // directly.
    if (!application || QThread::currentThread() == application->thread()) {
        call(*receiver);
        return;
    }
    // Capturing call by reference holds up because BlockingQueuedConnection keeps Deliver waiting
    // until the lambda has run; the receiver is loaded again there since it may have been cleared
    // meanwhile.
    QMetaObject::invokeMethod(
        application,
        [&call] {
            if (CStatusReceiver* current = g_receiver.load())
                call(*current);
        },
        Qt::BlockingQueuedConnection);
}
}

CStatusReceiver::~CStatusReceiver()
{
    CStatusReceiver* self = this;
    // compare_exchange leaves the pointer alone when another receiver has been registered since.
    g_receiver.compare_exchange_strong(self, nullptr);
}

void SetMainStatusReceiver(CStatusReceiver* receiver)
{
    g_receiver.store(receiver);
}

CStatusReceiver* GetMainStatusReceiver()
{
    return g_receiver.load();
}

void SetStatusText(const QString& text)
{
    // The text is captured by reference, which holds because Deliver returns only after the call
    // ran.
    Deliver([&text](CStatusReceiver& receiver) { receiver.OnStatusText(text); });
}

void SetStatusProgress(int value)
{
    Deliver([value](CStatusReceiver& receiver) { receiver.OnStatusProgress(value); });
}

void SetStatusInfo(const QString& text)
{
    Deliver([&text](CStatusReceiver& receiver) { receiver.OnStatusInfo(text); });
}

void SetStatusContext(const QString& text)
{
    Deliver([&text](CStatusReceiver& receiver) { receiver.OnStatusContext(text); });
}
