#include "engine/Clock.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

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
    CZClock clock(1);
    QThread::msleep(30);
    clock.StopTime();
    EXPECT_GE(clock.GetElapsedTime(), 25);
    EXPECT_LT(clock.GetElapsedTime(), 5000);
    clock.Reset();
    EXPECT_EQ(clock.GetElapsedTime(), 0);
    EXPECT_EQ(CZClock(0).GetElapsedTime(), 0);
}

}
