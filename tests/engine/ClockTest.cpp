/*
 * Checks CZClock in two ways. First, elapsed milliseconds set by hand must read as
 * hours:minutes:seconds,milliseconds followed by "s", with hours not wrapping at 24 and a negative
 * value giving empty text. Second, real timing between construction with 1 and StopTime is bounded
 * by a QElapsedTimer started before it and read after it.
 */
#include "engine/Clock.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

namespace {

TEST(Clock, TextForm)
{
    const struct
    {
        int ms;
        const char* text;
    } cases[] = {
        {0, "00:00:00,000s"},          {59999, "00:00:59,999s"}, {3723004, "01:02:03,004s"},
        {90000000, "25:00:00,000s"},   {-1, ""},
    };
    for (const auto& c : cases) {
        CZClock clock;
        clock.SetElapsedTime(c.ms);
        EXPECT_EQ(clock.GetAsString(), QString::fromLatin1(c.text)) << c.ms;
    }
}

TEST(Clock, MeasuresElapsedTime)
{
    // Against a clock around it: at least the time slept, at most the time outside.
    QElapsedTimer outside;
    outside.start();
    CZClock clock(1);
    QThread::msleep(30); // the time to measure
    clock.StopTime();
    const qint64 outer = outside.elapsed();
    // 25 rather than 30 leaves room for sleep and timer granularity. outer + 1 allows for rounding
    // between the two clocks.
    EXPECT_GE(clock.GetElapsedTime(), 25);
    EXPECT_LE(clock.GetElapsedTime(), outer + 1);
    clock.Reset();
    EXPECT_EQ(clock.GetElapsedTime(), 0);
    EXPECT_EQ(CZClock(0).GetElapsedTime(), 0);
}

}
