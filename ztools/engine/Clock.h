#pragma once

#include <QString>

#include <cstdint>

// Millisecond stopwatch: the value is the start tick until StopTime makes it the elapsed time.
class CZClock
{
public:
    explicit CZClock(int start = 0);

    void Reset() { m_value = 0; }
    void StartTime();
    void StopTime();
    int GetElapsedTime() const { return m_value; }
    void SetElapsedTime(int ms) { m_value = ms; }
    // "hh:mm:ss,mmms"; empty for a negative value.
    QString GetAsString() const;

    // The 32-bit wrapping millisecond counter since the system started.
    static uint32_t TickCount();

private:
    int32_t m_value = 0;
};
