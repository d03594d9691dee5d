#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace vtltest {

// Lets the event loop run until `done` holds or the time is up; the last answer of `done`. The
// limit is for a state that never comes: generous, since a loaded machine may be slow to reach it.
inline bool WaitFor(const std::function<bool()>& done, int milliseconds = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QTest::qWait(10);
    return done();
}

}
