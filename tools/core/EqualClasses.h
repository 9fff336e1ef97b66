#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sv {

// No value: in no class.
constexpr int kNoClass = -1;

// For every value i, the first index whose value equals it (i itself for the first of its kind), or kNoClass
// where present[i] is false. The classes are found on the flat hashes first; equal(a, b), a < b, then
// confirms each value against the first one with its hash, and sorts out the values whose hashes collide.
// prefetch(a, b) is told the pair that is confirmed a few steps later, so that the values' memory can be
// asked for ahead: a large database does not fit in the cache, and one value after the other would wait for
// each in turn.
template <typename Equal, typename Prefetch>
std::vector<int> EqualClasses(const std::vector<std::uint64_t>& hashes, const std::vector<bool>& present, Equal equal,
                              Prefetch prefetch)
{
    constexpr std::size_t kAhead = 8;
    const std::size_t count = hashes.size();
    // First the first index of each hash alone, on the flat hashes.
    std::vector<int> first(count, kNoClass);
    std::size_t size = 16;
    while (size < count * 2)
        size *= 2;
    const std::size_t mask = size - 1;
    std::vector<int> table(size, kNoClass);
    for (std::size_t i = 0; i < count; ++i) {
        if (!present[i])
            continue;
        for (std::size_t slot = std::size_t(hashes[i]) & mask;; slot = (slot + 1) & mask) {
            const int head = table[slot];
            if (head == kNoClass) {
                table[slot] = int(i);
                first[i] = int(i);
                break;
            }
            if (hashes[std::size_t(head)] == hashes[i]) {
                first[i] = head;
                break;
            }
        }
    }
    // Then each value against the first one with its hash.
    for (std::size_t i = 0; i < count; ++i) {
        if (const std::size_t ahead = i + kAhead;
            ahead < count && first[ahead] != kNoClass && std::size_t(first[ahead]) != ahead)
            prefetch(first[ahead], int(ahead));
        const int head = first[i];
        if (head == kNoClass || std::size_t(head) == i || equal(head, int(i)))
            continue;
        // Another value with the same hash: the first earlier one of its kind that is equal, if any.
        first[i] = int(i);
        for (std::size_t k = std::size_t(head) + 1; k < i; ++k)
            if (hashes[k] == hashes[i] && first[k] == int(k) && equal(int(k), int(i))) {
                first[i] = int(k);
                break;
            }
    }
    return first;
}

} // namespace sv
