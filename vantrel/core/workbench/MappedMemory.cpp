/*
 * Hands out anonymous private memory mappings, rounded up to and aligned on huge-page boundaries
 * when asked, and unmaps the whole block on release. Address sanitizer builds take the block from
 * malloc instead and ignore the huge-page request. Moves pass pointer and size over and leave the
 * source empty, so only one object releases a block.
 */
#include "workbench/MappedMemory.h"

#include "engine/AddressSanitizer.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>


namespace {
// 2 shifted left by 20 bits, so 2 MiB.
constexpr size_t HugePage = size_t(2) << 20;

void* Map(size_t bytes)
{
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return memory;
}
}

CMappedMemory::CMappedMemory(size_t bytes, bool hugePages)
{
    if (bytes == 0)
        return;
#if defined(VTL_ADDRESS_SANITIZER)
    (void)hugePages;
    m_data = static_cast<char*>(std::malloc(bytes));
    if (!m_data)
        throw std::bad_alloc();
    m_size = bytes;
    return;
#endif
    if (!hugePages) {
        m_size = bytes;
        m_data = static_cast<char*>(Map(bytes));
        return;
    }
    // A huge page needs an address aligned to its size: map one more, then give back both ends.
    m_size = (bytes + HugePage - 1) / HugePage * HugePage;
    // Example: 3 MiB asked gives m_size 4 MiB and a 6 MiB mapping; if it starts 4 KiB past a 2 MiB
    // boundary, the first 2 MiB minus 4 KiB and the last 4 KiB are unmapped.
    char* mapped = static_cast<char*>(Map(m_size + HugePage));
    const uintptr_t address = reinterpret_cast<uintptr_t>(mapped);
    char* aligned = mapped + ((HugePage - address % HugePage) % HugePage);
    if (aligned > mapped)
        munmap(mapped, size_t(aligned - mapped));
    const size_t tail = size_t(mapped + m_size + HugePage - (aligned + m_size));
    if (tail > 0)
        munmap(aligned + m_size, tail);
    m_data = aligned;
    // Only advice: if the kernel declines, the block stays on ordinary pages.
    madvise(m_data, m_size, MADV_HUGEPAGE);
}

CMappedMemory::~CMappedMemory()
{
    Release();
}

CMappedMemory::CMappedMemory(CMappedMemory&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

CMappedMemory& CMappedMemory::operator=(CMappedMemory&& other) noexcept
{
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void CMappedMemory::Release()
{
#if defined(VTL_ADDRESS_SANITIZER)
    std::free(m_data);
#else
    // m_size is the rounded size, which is exactly what stays mapped after the ends were trimmed.
    if (m_data)
        munmap(m_data, m_size);
#endif
    m_data = nullptr;
    m_size = 0;
}
