/*
 * Checks the SNTP query against a local server whose answer each test supplies as a function of
 * the request. One good answer must give the server's time, and a list of altered ones must give
 * no time at all.
 */
#include "services/net/Sntp.h"

#include "tests/services/support/LocalSntpServer.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::LocalSntpServer;
using test::Reply;

const qint64 kServerTime = 1700000000; // 14 November 2023, 22:13:20 UTC

TEST(Sntp, ReadsTheServersTransmitTime)
{
    QByteArray seenRequest;
    LocalSntpServer server([&](const QByteArray& request) {
        seenRequest = request;
        return Reply(request, kServerTime);
    });
    const std::optional<QDateTime> time = QuerySntpTime(QStringLiteral("127.0.0.1"), server.Port(), 3000);
    ASSERT_TRUE(time.has_value());
    // One second of difference is allowed, so the test does not depend on rounding.
    EXPECT_LE(std::llabs(time->toSecsSinceEpoch() - kServerTime), 1);
    ASSERT_EQ(seenRequest.size(), 48);
    // The lowest three bits of the first byte hold the mode; 3 stands for a client and 4 for a
    // server.
    EXPECT_EQ(seenRequest[0] & 0x07, 3); // client mode
}

struct BadAnswer
{
    const char* name;
    std::function<QByteArray(const QByteArray&)> answer;
};

class SntpRefuses : public ::testing::TestWithParam<BadAnswer>
{};

TEST_P(SntpRefuses, AnswersThatAreNotTheServersReplyToThisRequest)
{
    // A refused answer shows as an empty result, within a time-out of only 300 ms.
    LocalSntpServer server(GetParam().answer);
    EXPECT_FALSE(QuerySntpTime(QStringLiteral("127.0.0.1"), server.Port(), 300).has_value());
}

// Each case spoils one thing in an otherwise good reply: 47 bytes instead of 48, mode 3 instead of
// 4, or a request time that is not echoed.
INSTANTIATE_TEST_SUITE_P(
    Answers, SntpRefuses,
    ::testing::Values(BadAnswer{"NoAnswer", [](const QByteArray&) { return QByteArray(); }},
                      BadAnswer{"Short", [](const QByteArray& r) { return Reply(r, kServerTime).left(47); }},
                      BadAnswer{"ClientMode", [](const QByteArray& r) { return Reply(r, kServerTime, 3); }},
                      BadAnswer{"NotEchoed", [](const QByteArray& r) { return Reply(r, kServerTime, 4, false); }},
                      BadAnswer{"KissOfDeath",
                                [](const QByteArray& r) {
                                    QByteArray reply = Reply(r, kServerTime);
                                    // Byte 1 is the stratum. Zero marks a "kiss of death" packet,
                                    // whose time must not be used.
                                    reply[1] = 0;
                                    return reply;
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sntp, AnUnknownHostGivesNone)
{
    // The top-level name "invalid" is reserved and does not resolve.
    EXPECT_FALSE(QuerySntpTime(QStringLiteral("host.invalid"), 123, 500).has_value());
}

} // namespace
} // namespace sv
