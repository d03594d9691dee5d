#include "HeapTuning.h"

#include "engine/AddressSanitizer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

bool TuneProgramHeap()
{
    const char* off = std::getenv("VTL_NO_HEAP_TUNING");
    if (off && *off && std::strcmp(off, "0") != 0)
        return false;
#ifdef VTL_ADDRESS_SANITIZER
    return false;
#else
    constexpr std::size_t hugePage = std::size_t(2) << 20;
    constexpr std::size_t reserve = std::size_t(64) << 20;
    // The heap grows by the reserve at once, and freed room at its top stays: a heap that shrank
    // and grew again would get a fresh mapping without the huge-page advice.
    mallopt(M_TOP_PAD, int(reserve));
    mallopt(M_TRIM_THRESHOLD, int(reserve * 2));
    // Make the heap grow now, by the reserve: blocks below the size that gets a mapping of its own
    // until the top moves.
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    void* blocks[64] = {};
    int count = 0;
    while (count < 64) {
        blocks[count] = std::malloc(std::size_t(100) << 10);
        if (!blocks[count])
            break;
        ++count;
        if (reinterpret_cast<std::uintptr_t>(sbrk(0)) != before)
            break;
    }
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    for (int i = 0; i < count; ++i)
        std::free(blocks[i]);
    if (before == std::uintptr_t(-1) || top <= before)
        return true;
    // Whole huge pages of the new room; the advice merely asks.
    const std::uintptr_t from = (before + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t to = top & ~(hugePage - 1);
    if (from < to)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    return true;
#endif
}
