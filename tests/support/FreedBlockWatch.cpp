#include "tests/support/FreedBlockWatch.h"

#include <malloc.h>

#include <atomic>
#include <cstring>

// The sanitizer tree leaves the test code itself uninstrumented, so its own flag tells it apart.
#if defined(__SANITIZE_ADDRESS__) || defined(SV_FUZZ)
#define SV_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SV_OWN_ALLOCATOR 1
#endif
#endif

namespace {

struct TWatchedText
{
    const QByteArray* Latin1;
    const QByteArray* Utf16;
    std::atomic<bool> Seen{false};
};

std::atomic<TWatchedText*> g_watched{nullptr};

bool BlockHolds(const void* block, std::size_t size, const QByteArray& text)
{
    return !text.isEmpty() && memmem(block, size, text.constData(), std::size_t(text.size())) != nullptr;
}

} // namespace

#ifndef SV_OWN_ALLOCATOR
extern "C" void __libc_free(void* block);

// Every free of the program passes here first; the C library's own calls inside it do not.
extern "C" void free(void* block)
{
    if (TWatchedText* watched = g_watched.load(std::memory_order_acquire); watched != nullptr && block != nullptr) {
        const std::size_t size = malloc_usable_size(block);
        if (BlockHolds(block, size, *watched->Latin1) || BlockHolds(block, size, *watched->Utf16))
            watched->Seen.store(true);
    }
    __libc_free(block);
}
#endif

namespace sv::test {
namespace {

TWatchedText* g_current = nullptr;

} // namespace

TFreedBlockWatch::TFreedBlockWatch(const QString& text)
    : m_latin1(text.toLatin1()),
      m_utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)))
{
    g_current = new TWatchedText{&m_latin1, &m_utf16};
    g_watched.store(g_current, std::memory_order_release);
}

TFreedBlockWatch::~TFreedBlockWatch()
{
    g_watched.store(nullptr, std::memory_order_release);
    delete g_current;
    g_current = nullptr;
}

bool TFreedBlockWatch::Available()
{
#ifdef SV_OWN_ALLOCATOR
    return false;
#else
    return true;
#endif
}

bool TFreedBlockWatch::Seen() const
{
    return g_current != nullptr && g_current->Seen.load();
}

} // namespace sv::test
