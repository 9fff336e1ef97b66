/*
 * Checks a stream whose size is declared in advance and whose bytes come from a callback that
 * writes them into a device. The tests read it as a consumer would and compare the outcome with
 * what the callback did. An exception from the callback does not come out of read but through the
 * pointer given at construction, which is looked at after the stream is destroyed.
 */
#include "core/common/ProducedStream.h"

#include "core/common/Exceptions.h"
#include "core/common/StreamIO.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace sv {
namespace {

struct TProducedCase
{
    const char* Name;
    qint64 Declared;
    qint64 Produced;
    bool Raises;
};

class ProducedStream : public ::testing::TestWithParam<TProducedCase>
{};

// Only a producer that writes exactly the size, and raises nothing, gives the reader the whole stream;
// otherwise a read fails, and what the producer raised is handed back once the stream is gone.
TEST_P(ProducedStream, GivesTheBytesOnlyWhenTheProducerWroteExactlyTheSize)
{
    const TProducedCase& c = GetParam();
    QByteArray source(static_cast<qsizetype>(c.Produced), Qt::Uninitialized);
    // The term k / 4099 shifts the pattern every 4099 bytes, so it does not just repeat every 256
    // and a misplaced piece can show in the comparison.
    for (qsizetype k = 0; k < source.size(); ++k)
        source[k] = static_cast<char>(k * 31 + k / 4099);
    // Declared outside the block because the stream is given its address and must be gone before
    // it is checked.
    std::exception_ptr failure;
    QByteArray read;
    bool failed = false;
    {
        TProducedStream stream(
            c.Declared,
            [&](QIODevice& out) {
                // Uneven writes, across the pipe's pieces.
                for (qsizetype at = 0; at < source.size(); at += 70001)
                    WriteBuffer(out, source.constData() + at, std::min<qsizetype>(70001, source.size() - at));
                if (c.Raises)
                    throw ESVException(QStringLiteral("broken"));
            },
            &failure);
        EXPECT_EQ(stream.size(), c.Declared);
        EXPECT_TRUE(stream.seek(0));
        char buffer[8192];
        // The loop ends at the declared size, so a producer that writes one byte too many, or
        // raises after its last byte, must make a read fail before that size is reached.
        while (read.size() < c.Declared) {
            const qint64 got = stream.read(buffer, sizeof buffer);
            // A plain end, 0, before the declared size leaves failed false and so breaks the check
            // below: a short producer has to show as a negative result.
            if (got <= 0) {
                failed = got < 0;
                break;
            }
            read.append(buffer, static_cast<qsizetype>(got));
        }
        if (!failed && read.size() == c.Declared)
            EXPECT_EQ(stream.read(buffer, sizeof buffer), 0);
    }
    const bool whole = c.Declared == c.Produced && !c.Raises;
    EXPECT_EQ(failed, !whole);
    if (whole)
        EXPECT_TRUE(read == source);
    // A wrong size fails the reads without any exception, so failure stays null for Short and
    // Long.
    EXPECT_EQ(failure != nullptr, c.Raises);
}

// 5 MiB goes out in 75 writes, 74 of 70001 bytes and a last one of 62806.
INSTANTIATE_TEST_SUITE_P(Sizes, ProducedStream,
                         ::testing::Values(TProducedCase{"Exact", 5 << 20, 5 << 20, false},
                                           TProducedCase{"Empty", 0, 0, false},
                                           TProducedCase{"Short", 5 << 20, (5 << 20) - 1, false},
                                           TProducedCase{"Long", 5 << 20, (5 << 20) + 1, false},
                                           TProducedCase{"Raising", 5 << 20, 3 << 20, true},
                                           TProducedCase{"RaisingAtTheEnd", 5 << 20, 5 << 20, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A reader that gives up early does not leave the producer waiting.
TEST(ProducedStream, StopsTheProducerWhenTheReaderGoes)
{
    std::exception_ptr failure;
    {
        TProducedStream stream(
            qint64{64} << 20,
            [](QIODevice& out) {
                const QByteArray piece(1 << 20, 'x');
                for (int k = 0; k < 64; ++k)
                    WriteBuffer(out, piece.constData(), piece.size());
            },
            &failure);
        char buffer[100];
        // The reader takes 100 bytes of the 64 MiB and then drops the stream at the end of the
        // block.
        EXPECT_EQ(stream.read(buffer, sizeof buffer), 100);
    }
    // Being stopped by the reader does not count as a failure of the producer.
    EXPECT_EQ(failure, nullptr);
}

} // namespace
} // namespace sv
