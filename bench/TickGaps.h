#pragma once

// How a window's thread answers: the gaps between the ticks of a 10 ms timer on it.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

struct TickGaps
{
    double median = 0;
    double ninetieth = 0;
    double longest = 0;
    size_t ticks = 0;
    qint64 milliseconds = 0;
};

// Ticks until `done` (asked with the milliseconds gone so far) holds; the gaps in milliseconds.
inline TickGaps MeasureTickGaps(const std::function<bool(qint64)>& done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    std::vector<double> gaps;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        gaps.push_back(double(now - last) / 1e6);
        last = now;
    });
    tick.start(10);
    while (!done(clock.elapsed()))
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    tick.stop();
    gaps.push_back(double(clock.nsecsElapsed() - last) / 1e6);
    std::sort(gaps.begin(), gaps.end());
    TickGaps result;
    result.median = gaps.at(gaps.size() / 2);
    result.ninetieth = gaps.at(gaps.size() * 9 / 10);
    result.longest = gaps.back();
    result.ticks = gaps.size() - 1;
    result.milliseconds = clock.elapsed();
    return result;
}
