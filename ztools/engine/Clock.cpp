/*
 * Measures milliseconds with the monotonic clock: StartTime stores the start tick in m_value,
 * StopTime turns it into the elapsed time, and GetAsString formats that value.
 */
#include "engine/Clock.h"

#include <ctime>

CZClock::CZClock(int start)
{
    if (start)
        StartTime();
}

uint32_t CZClock::TickCount()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
    // Only the low 32 bits are kept, so the tick wraps about every 49.7 days.
    return uint32_t(ms);
}

void CZClock::StartTime()
{
    m_value = int32_t(TickCount());
}

void CZClock::StopTime()
{
    // Unsigned subtraction survives the wrap of the counter.
    m_value = int32_t(TickCount() - uint32_t(m_value));
}

QString CZClock::GetAsString() const
{
    if (m_value < 0)
        return QString();
    const int t = m_value;
    // For example, 3723004 ms gives "01:02:03,004s".
    return QString::asprintf("%02d:%02d:%02d,%03ds", t / 3600000, t / 60000 % 60, t / 1000 % 60, t % 1000);
}
