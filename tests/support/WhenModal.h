#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>

namespace vtltest {

// Does something with the next modal dialog of type T as soon as it shows, for as long as the
// returned watch lives (at most 10 s).
template <typename T>
inline std::unique_ptr<QTimer> WhenModal(std::function<void(T*)> act)
{
    auto timer = std::make_unique<QTimer>();
    QTimer* watch = timer.get();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(watch, &QTimer::timeout, watch, [watch, clock, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog && clock->elapsed() < 10000)
            return;
        watch->stop();
        if (dialog)
            act(dialog);
    });
    watch->start(10);
    return timer;
}

}
