#include "core/common/SecureBytes.h"

#include <openssl/crypto.h>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace sv {
namespace {

// A large buffer about to be written from front to back gets its pages in one call instead of one
// page fault each, which costs much more, above all in a virtual machine. Only sizes the allocator
// always maps afresh: smaller storage may be heap memory that is partly there already, and taking
// all of it at once raised the peak of an open. Where the system cannot, the pages come as they
// are first written.
void PrefaultPages([[maybe_unused]] std::uint8_t* start, [[maybe_unused]] std::size_t count) noexcept
{
#ifdef MADV_POPULATE_WRITE
    constexpr std::size_t kPrefaultAtLeast = std::size_t(32) << 20;
    if (count < kPrefaultAtLeast)
        return;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    if (page == 0)
        return;
    const auto from = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t first = (from + page - 1) / page * page;
    const std::uintptr_t last = (from + count) / page * page;
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
}

#if defined(__linux__) && __has_include(<sys/mman.h>)
#define SV_GROW_BY_REMAP 1
// Storage this large is a mapping of its own, which grows by moving its pages instead of copying
// them into fresh ones: a buffer filled piece by piece (an inflated document) touches each page once.
constexpr std::size_t kMappedAtLeast = std::size_t(1) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

bool IsMapped(std::size_t capacity) noexcept
{
    return capacity >= kMappedAtLeast;
}

std::size_t WholePages(std::size_t size) noexcept
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return page > 0 ? (size + page - 1) / page * page : size;
}

// A mapping that can hold a huge page takes its fresh pages in huge ones where the system gives them
// on request: one fault instead of 512 for a large document. A grown mapping is asked again, since it
// may have started smaller; the request stays with the pages moved by mremap.
void AskForHugePages([[maybe_unused]] void* start, [[maybe_unused]] std::size_t size) noexcept
{
#ifdef MADV_HUGEPAGE
    if (size >= kHugePage)
        madvise(start, size, MADV_HUGEPAGE);
#endif
}
#endif

// The memory a released front gives back at a time (see release_front).
[[maybe_unused]] std::uintptr_t ReleaseUnit([[maybe_unused]] std::size_t capacity) noexcept
{
#if defined(SV_GROW_BY_REMAP) && defined(MADV_HUGEPAGE)
    if (IsMapped(capacity) && capacity >= kHugePage)
        return kHugePage;
#endif
    return 1;
}

} // namespace

SecureBytes::SecureBytes(std::size_t size, std::uint8_t value)
{
    resize(size);
    if (value != 0 && size > 0)
        std::memset(m_data, value, size);
}

SecureBytes::SecureBytes(std::initializer_list<std::uint8_t> bytes)
    : SecureBytes(std::span<const std::uint8_t>(bytes.begin(), bytes.size()))
{
}

SecureBytes::SecureBytes(std::span<const std::uint8_t> bytes)
{
    append(bytes.data(), bytes.size());
}

SecureBytes::SecureBytes(const SecureBytes& other) : SecureBytes(std::span<const std::uint8_t>(other)) {}

SecureBytes::SecureBytes(SecureBytes&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)), m_wiped(std::exchange(other.m_wiped, 0))
{
}

SecureBytes& SecureBytes::operator=(const SecureBytes& other)
{
    if (this != &other) {
        clear();
        append(other.m_data, other.m_size);
    }
    return *this;
}

SecureBytes& SecureBytes::operator=(SecureBytes&& other) noexcept
{
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_wiped = std::exchange(other.m_wiped, 0);
    }
    return *this;
}

SecureBytes::~SecureBytes()
{
    Release();
}

void SecureBytes::resize(std::size_t size)
{
    const std::size_t old = m_size;
    resize_for_overwrite(size);
    if (size > old)
        std::memset(m_data + old, 0, size - old);
}

void SecureBytes::resize_for_overwrite(std::size_t size)
{
    if (size > m_capacity) {
        Reallocate(m_size == 0 ? size : std::max(size, 2 * m_capacity));
        PrefaultPages(m_data + m_size, size - m_size);
    }
    if (size < m_size) {
        const std::size_t from = std::max(size, m_wiped);
        if (from < m_size)
            OPENSSL_cleanse(m_data + from, m_size - from);
        m_wiped = std::min(m_wiped, size);
#ifdef MADV_DONTNEED
        // A buffer cut by much gives back the wiped pages it no longer uses; they read as zeros
        // when it grows into them again.
        constexpr std::size_t kGiveBackAtLeast = 1 << 20;
        if (m_size - size >= kGiveBackAtLeast) {
            const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
            const auto start = reinterpret_cast<std::uintptr_t>(m_data);
            const std::uintptr_t first = page > 0 ? (start + size + page - 1) / page * page : 0;
            const std::uintptr_t last = page > 0 ? (start + m_size) / page * page : 0;
            if (last > first)
                madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
        }
#endif
    }
    m_size = size;
}

void SecureBytes::reserve(std::size_t capacity)
{
    if (capacity > m_capacity) {
        Reallocate(capacity);
        PrefaultPages(m_data + m_size, capacity - m_size);
    }
}

void SecureBytes::clear() noexcept
{
    if (m_size > m_wiped)
        OPENSSL_cleanse(m_data + m_wiped, m_size - m_wiped);
    m_size = 0;
    m_wiped = 0;
}

void SecureBytes::release_front(std::size_t count) noexcept
{
    count = std::min(count, m_size);
    if (count <= m_wiped)
        return;
    OPENSSL_cleanse(m_data + m_wiped, count - m_wiped);
#ifdef MADV_DONTNEED
    // Only pages that hold nothing but this buffer's wiped bytes. A mapping of its own gives them
    // back in whole huge pages: part of one would split it, which costs more than the pages are
    // worth and slows every later read of the buffer. Each call starts where the last one stopped.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t unit = page > 0 ? std::max(page, ReleaseUnit(m_capacity)) : 0;
    const auto start = reinterpret_cast<std::uintptr_t>(m_data);
    const std::uintptr_t first =
        unit > 0 ? std::max((start + page - 1) / page * page, (start + m_wiped) / unit * unit) : 0;
    const std::uintptr_t last = unit > 0 ? (start + count) / unit * unit : 0;
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#endif
    m_wiped = count;
}

void SecureBytes::append(const std::uint8_t* bytes, std::size_t count)
{
    if (count == 0)
        return;
    if (m_size + count > m_capacity) {
        Reallocate(std::max(m_size + count, 2 * m_capacity));
        PrefaultPages(m_data + m_size, count);
    }
    std::memcpy(m_data + m_size, bytes, count);
    m_size += count;
}

std::uint8_t* SecureBytes::append_space(std::size_t count)
{
    if (m_size + count > m_capacity) {
        Reallocate(std::max(m_size + count, 2 * m_capacity));
        PrefaultPages(m_data + m_size, count);
    }
    return m_data + m_size;
}

bool operator==(const SecureBytes& a, const SecureBytes& b) noexcept
{
    return a.m_size == b.m_size && (a.m_size == 0 || std::memcmp(a.m_data, b.m_data, a.m_size) == 0);
}

void SecureBytes::Reallocate(std::size_t capacity)
{
#ifdef SV_GROW_BY_REMAP
    if (IsMapped(capacity)) {
        const std::size_t mapped = WholePages(capacity);
        // Moved, not copied: no page of the old storage is left behind to wipe.
        void* fresh = IsMapped(m_capacity)
                          ? mremap(m_data, m_capacity, mapped, MREMAP_MAYMOVE)
                          : mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (fresh == MAP_FAILED)
            throw std::bad_alloc();
        AskForHugePages(fresh, mapped);
        if (!IsMapped(m_capacity)) {
            if (m_size > 0)
                std::memcpy(fresh, m_data, m_size);
            Release();
        }
        m_data = static_cast<std::uint8_t*>(fresh);
        m_capacity = mapped;
        return;
    }
#endif
    auto* fresh = static_cast<std::uint8_t*>(::operator new(capacity));
    if (m_size > 0)
        std::memcpy(fresh, m_data, m_size);
    Release();
    m_data = fresh;
    m_capacity = capacity;
}

// Bytes past the size were never written or have been wiped already.
void SecureBytes::Release() noexcept
{
    if (m_data) {
        if (m_size > m_wiped)
            OPENSSL_cleanse(m_data + m_wiped, m_size - m_wiped);
#ifdef SV_GROW_BY_REMAP
        if (IsMapped(m_capacity))
            munmap(m_data, m_capacity);
        else
#endif
            ::operator delete(m_data);
    }
    m_data = nullptr;
    m_capacity = 0;
    m_wiped = 0;
}

} // namespace sv
