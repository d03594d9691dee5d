#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Positions of catalog objects by identity hash, for a refresh that looks up every fetched row.
// Open addressing over one array of eight-byte entries: no allocation per entry, and a catalog of
// thousands of tables costs a few pages, not one node per table.
class CZIdentityIndex
{
public:
    explicit CZIdentityIndex(size_t expected) { Resize(Capacity(expected)); }

    // Calls `same(position)` for each position filed under the hash until it answers true;
    // returns that position, or -1.
    template <typename Same>
    int Find(size_t hash, Same&& same) const
    {
        const std::uint32_t key = Key(hash);
        for (size_t i = key & m_mask;; i = (i + 1) & m_mask) {
            const Entry& entry = m_entries[i];
            if (entry.position < 0)
                return -1;
            if (entry.hash == key && same(entry.position))
                return entry.position;
        }
    }

    void Insert(size_t hash, int position)
    {
        // At most three quarters full, so that a probe ends soon.
        if ((m_count + 1) * 4 > m_entries.size() * 3)
            Resize(m_entries.size() * 2);
        Place(Entry{Key(hash), position});
        ++m_count;
    }

private:
    struct Entry
    {
        std::uint32_t hash = 0;
        int position = -1;
    };

    static std::uint32_t Key(size_t hash) { return std::uint32_t(hash ^ (std::uint64_t(hash) >> 32)); }

    static size_t Capacity(size_t expected)
    {
        size_t capacity = 16;
        while (capacity * 3 < expected * 4)
            capacity *= 2;
        return capacity;
    }

    void Resize(size_t capacity)
    {
        std::vector<Entry> entries(capacity);
        entries.swap(m_entries);
        m_mask = capacity - 1;
        for (const Entry& entry : entries) {
            if (entry.position >= 0)
                Place(entry);
        }
    }

    void Place(const Entry& entry)
    {
        size_t i = entry.hash & m_mask;
        while (m_entries[i].position >= 0)
            i = (i + 1) & m_mask;
        m_entries[i] = entry;
    }

    std::vector<Entry> m_entries;
    size_t m_mask = 0;
    size_t m_count = 0;
};
