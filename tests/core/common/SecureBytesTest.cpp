#include "core/common/SecureBytes.h"
#include "tests/support/HugePageAreas.h"

#include <QFile>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(SecureBytes, ResizeAddsZerosAndKeepsTheStart)
{
    SecureBytes bytes{1, 2, 3};
    bytes.resize(1000);
    EXPECT_EQ(bytes.size(), 1000u);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_TRUE(std::all_of(bytes.begin() + 3, bytes.end(), [](std::uint8_t b) { return b == 0; }));
    bytes.resize(2);
    bytes.resize(3);
    EXPECT_EQ(bytes[2], 0) << "bytes cut off do not come back";
}

TEST(SecureBytes, AppendGrowsAcrossReallocations)
{
    SecureBytes bytes;
    for (int k = 0; k < 5000; ++k) {
        const auto b = static_cast<std::uint8_t>(k);
        bytes.append(&b, 1);
    }
    ASSERT_EQ(bytes.size(), 5000u);
    for (int k = 0; k < 5000; ++k)
        ASSERT_EQ(bytes[k], static_cast<std::uint8_t>(k));
}

TEST(SecureBytes, CopiesAreIndependentAndMovesEmptyTheSource)
{
    SecureBytes original(16, 0xAB);
    SecureBytes copy = original;
    copy[0] = 0;
    EXPECT_EQ(original[0], 0xAB);
    EXPECT_FALSE(copy == original);

    SecureBytes moved = std::move(original);
    EXPECT_EQ(moved.size(), 16u);
    EXPECT_TRUE(original.empty());
    EXPECT_EQ(original.data(), nullptr);

    copy = moved;
    EXPECT_TRUE(copy == moved);
}

TEST(SecureBytes, ClearKeepsTheStorage)
{
    SecureBytes bytes(64, 7);
    const std::uint8_t* storage = bytes.data();
    bytes.clear();
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(bytes.capacity(), 64u);
    bytes.resize(64);
    EXPECT_EQ(bytes.data(), storage);
    EXPECT_EQ(bytes[10], 0) << "cleared bytes were wiped";
}

// A text read from the front gives its first bytes back: they read as zeros, everything after
// them stays, and the buffer goes on working across several memory pages and odd offsets.
TEST(SecureBytes, ReleasedFrontReadsAsZerosAndTheRestStays)
{
    constexpr std::size_t size = 5 * 4096 + 123;
    SecureBytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 251 + 1);
    const std::size_t steps[] = {100, 50, 4096 + 7, 3 * 4096, size + 1000};
    for (const std::size_t step : steps) {
        bytes.release_front(step);
        const std::size_t released = std::min(step == 50 ? std::size_t(100) : step, size);
        for (std::size_t i = 0; i < size; ++i)
            ASSERT_EQ(bytes[i], i < released ? 0 : static_cast<std::uint8_t>(i % 251 + 1)) << step << " at " << i;
    }
    EXPECT_EQ(bytes.size(), size);
}

TEST(SecureBytes, BufferWithAReleasedFrontCanBeCutGrownAndMoved)
{
    SecureBytes bytes(3 * 4096, 0x5A);
    bytes.release_front(2 * 4096 + 10);
    bytes.resize(4096);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }));
    bytes.resize(8192);
    bytes[8191] = 7;
    SecureBytes moved = std::move(bytes);
    EXPECT_EQ(moved.size(), 8192u);
    EXPECT_EQ(moved[8191], 7);
    moved.clear();
    const std::uint8_t more[] = {1, 2, 3};
    moved.append(more, 3);
    EXPECT_EQ(moved, (SecureBytes{1, 2, 3}));
}

// A cut of megabytes gives its pages back; the kept bytes stay, and growing again reads zeros.
TEST(SecureBytes, ALargeCutKeepsTheStartAndGrowsBackIntoZeros)
{
    constexpr std::size_t kLarge = 3 << 20;
    SecureBytes bytes(kLarge, 0xAB);
    const std::uint8_t* storage = bytes.data();
    bytes.resize_for_overwrite(10);
    ASSERT_EQ(bytes.size(), 10U);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xAB; }));
    bytes.resize(kLarge);
    EXPECT_EQ(bytes.data(), storage);
    EXPECT_TRUE(std::all_of(bytes.begin() + 10, bytes.end(), [](std::uint8_t b) { return b == 0; }));
}

// Large growth takes its pages ahead of the writes: the bytes kept, added and zeroed must be the same
// as for a small buffer, whichever call grows it.
TEST(SecureBytes, LargeGrowthKeepsEveryByte)
{
    constexpr std::size_t kLarge = 3 << 20;
    SecureBytes bytes{7, 8, 9};
    bytes.reserve(kLarge);
    EXPECT_EQ(bytes.size(), 3U);
    EXPECT_EQ(bytes[2], 9);
    SecureBytes block(kLarge, 0x5A);
    bytes.append(block.data(), block.size());
    ASSERT_EQ(bytes.size(), kLarge + 3);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_TRUE(std::all_of(bytes.begin() + 3, bytes.end(), [](std::uint8_t b) { return b == 0x5A; }));
    bytes.resize(4 * kLarge);
    EXPECT_EQ(bytes[kLarge + 2], 0x5A);
    EXPECT_TRUE(std::all_of(bytes.begin() + kLarge + 3, bytes.end(), [](std::uint8_t b) { return b == 0; }));
    std::uint8_t* room = bytes.append_space(kLarge);
    std::fill(room, room + kLarge, 0x33);
    bytes.commit_append(kLarge);
    EXPECT_EQ(bytes.size(), 5 * kLarge);
    EXPECT_EQ(bytes[4 * kLarge], 0x33);
    EXPECT_EQ(bytes[4 * kLarge - 1], 0);

    // Past the size whose pages are taken at once.
    constexpr std::size_t kHuge = std::size_t(33) << 20;
    SecureBytes huge{1, 2};
    huge.resize(kHuge);
    EXPECT_EQ(huge[1], 2);
    EXPECT_TRUE(std::all_of(huge.begin() + 2, huge.end(), [](std::uint8_t b) { return b == 0; }));
    SecureBytes reserved{3};
    reserved.reserve(kHuge);
    reserved.append(huge.data(), huge.size());
    EXPECT_EQ(reserved[0], 3);
    EXPECT_EQ(reserved[2], 2);
    EXPECT_EQ(reserved.size(), kHuge + 1);
}

// A buffer filled piece by piece, as an inflated document is, grows past a megabyte into storage of
// its own and on from there: every byte written stays, a released front reads as zeros after each
// growth, and the buffer can still be moved, cut and refilled.
TEST(SecureBytes, PiecewiseGrowthPastAMegabyteKeepsEveryByte)
{
    constexpr std::size_t kPiece = 100'000;
    constexpr int kPieces = 60;
    SecureBytes piece(kPiece);
    SecureBytes bytes;
    std::size_t released = 0;
    for (int k = 0; k < kPieces; ++k) {
        std::fill(piece.begin(), piece.end(), static_cast<std::uint8_t>(k + 1));
        bytes.append(piece.data(), piece.size());
        if (k == 15) {
            released = bytes.size() - 12345;
            bytes.release_front(released);
        }
    }
    SecureBytes moved = std::move(bytes);
    ASSERT_EQ(moved.size(), kPiece * kPieces);
    for (std::size_t i = 0; i < moved.size(); i += 997)
        ASSERT_EQ(moved[i], i < released ? 0 : static_cast<std::uint8_t>(i / kPiece + 1)) << i;
    EXPECT_EQ(moved[moved.size() - 1], kPieces);
    moved.resize(10);
    moved.resize(3 * kPiece);
    EXPECT_TRUE(std::all_of(moved.begin() + 10, moved.end(), [](std::uint8_t b) { return b == 0; }));
    moved.clear();
    moved.append(piece.data(), piece.size());
    EXPECT_EQ(moved.size(), kPiece);
    EXPECT_EQ(moved[kPiece - 1], kPieces);
}

// The kernel's count of this process's resident memory, in KiB: "VmRSS" now, "VmHWM" its peak.
long ResidentKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Growing by doubling once held the old storage and its copy at once: twice the buffer, for an
// inflated document of hundreds of megabytes.
TEST(SecureBytes, GrowingPieceByPieceHoldsTheBufferOnce)
{
    constexpr std::size_t kPiece = 256 << 10;
    constexpr std::size_t kFinal = (std::size_t(32) << 20) + 4 * kPiece;
#if defined(__SANITIZE_ADDRESS__) || defined(SV_FUZZ)
    GTEST_SKIP() << "the address sanitizer's shadow and quarantine count as resident";
#endif
    const SecureBytes piece(kPiece, 0x42);
    QFile peak(QStringLiteral("/proc/self/clear_refs"));
    if (!peak.open(QIODevice::WriteOnly) || peak.write("5") != 1)
        GTEST_SKIP() << "the peak of resident memory cannot be reset here";
    peak.close();
    const long before = ResidentKiB("VmRSS");
    ASSERT_GT(before, 0);
    SecureBytes bytes;
    while (bytes.size() < kFinal)
        bytes.append(piece.data(), piece.size());
    const long added = ResidentKiB("VmHWM") - before;
    EXPECT_LT(added, static_cast<long>(kFinal / 1024 * 5 / 4)) << "KiB above the start while growing";
    EXPECT_EQ(bytes[kFinal - 1], 0x42);
}

// Large storage takes its fresh pages in huge ones where the system gives them on request, also after it
// grew past the size of one from less; small storage stays as it is.
TEST(SecureBytes, LargeStorageAsksForHugePages)
{
    if (!test::HugePagesOnRequest())
        GTEST_SKIP() << "the system gives huge pages always or never, not on request";
    const SecureBytes large(std::size_t(8) << 20, 0x42);
    EXPECT_TRUE(test::MarkedForHugePages(large.data()));
    SecureBytes grown(std::size_t(1) << 20, 0x42);
    EXPECT_FALSE(test::MarkedForHugePages(grown.data()));
    grown.resize(std::size_t(5) << 20);
    EXPECT_TRUE(test::MarkedForHugePages(grown.data()));
    EXPECT_EQ(grown[(std::size_t(1) << 20) - 1], 0x42);
    EXPECT_EQ(grown[(std::size_t(5) << 20) - 1], 0);
}

// Whether the memory page at the address is resident, as the kernel reports it.
bool Resident(const std::uint8_t* address)
{
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char state = 0;
    const auto at = reinterpret_cast<std::uintptr_t>(address) / page * page;
    return mincore(reinterpret_cast<void*>(at), page, &state) == 0 && (state & 1) != 0;
}

// A text read front to back in steps that end inside a huge page gives back only whole huge pages of
// large storage: giving back part of one splits it. What it has given back stays given back.
TEST(SecureBytes, ReleasedFrontOfLargeStorageGivesBackWholeHugePages)
{
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    SecureBytes bytes(std::size_t(12) << 20, 0x42);
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    // The first huge-page boundary of the storage, and a step ending 1 MiB past the next one.
    const std::uintptr_t boundary = (start + kHuge - 1) / kHuge * kHuge;
    const std::size_t first = boundary + kHuge + (kHuge / 2) - start;
    bytes.release_front(first);
    EXPECT_FALSE(Resident(bytes.data())) << "the front before the first huge page";
    EXPECT_FALSE(Resident(bytes.data() + (boundary + kHuge - 1 - start))) << "a whole huge page";
    EXPECT_TRUE(Resident(bytes.data() + (boundary + kHuge - start))) << "the huge page the step ends in";
    EXPECT_TRUE(Resident(bytes.data() + first - 1));
    EXPECT_EQ(bytes[first - 1], 0) << "wiped all the same";
    EXPECT_EQ(bytes[first], 0x42);
    bytes.release_front(first + kHuge);
    EXPECT_FALSE(Resident(bytes.data() + (boundary + kHuge - start))) << "given back once the step passed it";
    EXPECT_TRUE(Resident(bytes.data() + first + kHuge - 1));
    EXPECT_EQ(bytes[first + kHuge], 0x42);
}

} // namespace
} // namespace sv
