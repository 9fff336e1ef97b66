/*
 * Asks one time server over UDP for the time and turns the 64-bit timestamp of its answer into a
 * UTC QDateTime. The host is resolved first, a 48-byte request with a random transmit field goes
 * out, and datagrams are read until one passes the checks or the time is up. A failed lookup, a
 * failed send and a missing answer all give an empty optional.
 */
#include "services/net/Sntp.h"

#include "core/crypto/SecureRandom.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QUdpSocket>

#include <array>
#include <cstdint>

namespace sv {
namespace {

constexpr int kPacketSize = 48;
constexpr std::uint64_t kSecondsFrom1900To1970 = 2208988800ULL;

// Reads eight bytes, the highest first: the upper 32 bits are whole seconds, the lower 32 a binary
// fraction of a second.
std::uint64_t ReadTimestamp(const QByteArray& packet, int offset)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = (value << 8) | std::uint8_t(packet[offset + i]);
    return value;
}

qint64 TimestampToMsecs(std::uint64_t timestamp)
{
    const std::uint64_t seconds = timestamp >> 32;
    const std::uint64_t fraction = timestamp & 0xFFFFFFFFULL;
    // A fraction of 0x80000000 gives 500: times 1000, then divided by 2^32. The product stays
    // below 2^42, so it cannot overflow.
    return (qint64(seconds) - qint64(kSecondsFrom1900To1970)) * 1000 + qint64((fraction * 1000) >> 32);
}

std::optional<QHostAddress> Resolve(const QString& host)
{
    QHostAddress address;
    if (address.setAddress(host))
        return address;
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        return std::nullopt;
    return info.addresses().front();
}

} // namespace

std::optional<QDateTime> QuerySntpTime(const QString& host, quint16 port, int timeoutMs)
{
    // Started before the lookup, so a slow name server leaves less time for the answer.
    const QDeadlineTimer deadline(timeoutMs);
    const std::optional<QHostAddress> server = Resolve(host);
    if (!server)
        return std::nullopt;

    QByteArray request(kPacketSize, '\0');
    request[0] = char(0x23); // no leap warning, version 4, client mode
    // A random transmit time: the server echoes it, which tells its answer from forged ones.
    std::array<std::uint8_t, 8> nonce{};
    SecureRandomBytes(nonce.data(), qint64(nonce.size()));
    for (int i = 0; i < 8; ++i)
        request[40 + i] = char(nonce[std::size_t(i)]);

    QUdpSocket socket;
    QElapsedTimer roundTrip;
    roundTrip.start();
    if (socket.writeDatagram(request, *server, port) != kPacketSize)
        return std::nullopt;

    while (!deadline.hasExpired()) {
        if (!socket.hasPendingDatagrams() &&
            !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return std::nullopt;
        while (socket.hasPendingDatagrams()) {
            QHostAddress sender;
            quint16 senderPort = 0;
            QByteArray answer(int(std::min<qint64>(socket.pendingDatagramSize(), 512)), '\0');
            const qint64 size = socket.readDatagram(answer.data(), answer.size(), &sender, &senderPort);
            if (size < kPacketSize || senderPort != port || !sender.isEqual(*server, QHostAddress::TolerantConversion))
                continue;
            const int mode = answer[0] & 0x07;
            const int stratum = std::uint8_t(answer[1]);
            // Mode 4 is a server's answer, and stratum 0 marks a refusal without a usable time.
            // Bytes 24 to 31 must repeat the nonce sent in bytes 40 to 47.
            if (mode != 4 || stratum == 0 || answer.mid(24, 8) != request.mid(40, 8))
                continue;
            const std::uint64_t transmit = ReadTimestamp(answer, 40);
            if (transmit == 0)
                continue;
            // Takes both ways as equally long: 80 ms since the send add 40 ms.
            return QDateTime::fromMSecsSinceEpoch(TimestampToMsecs(transmit) + roundTrip.elapsed() / 2, Qt::UTC);
        }
    }
    return std::nullopt;
}

} // namespace sv
