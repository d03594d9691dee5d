#pragma once

#include <cstddef>

// A block of memory straight from the system, for stores that grow by large blocks: its pages are
// given only when first written (uninitialised reads are never made), and all of them go back when
// it is released. Large blocks lie on huge pages where the system offers them, which saves most
// page faults of a result of millions of rows.
class CMappedMemory
{
public:
    CMappedMemory() = default;
    // Throws std::bad_alloc when the system has no memory left.
    CMappedMemory(size_t bytes, bool hugePages);
    ~CMappedMemory();
    CMappedMemory(CMappedMemory&& other) noexcept;
    CMappedMemory& operator=(CMappedMemory&& other) noexcept;
    CMappedMemory(const CMappedMemory&) = delete;
    CMappedMemory& operator=(const CMappedMemory&) = delete;

    char* Data() const { return m_data; }
    size_t Size() const { return m_size; }

private:
    void Release();

    char* m_data = nullptr;
    size_t m_size = 0;
};
