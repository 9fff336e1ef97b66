#include "tests/support/Bombs.h"

#include <QtEndian>

#include <zlib.h>

#include <cstring>
#include <exception>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sv::test {
namespace {

constexpr int kPieceBytes = 1024 * 1024;

// One MiB of zeros as non-final deflate blocks that end on a byte boundary and refer to nothing
// before them, so the piece can be repeated; padded with empty stored blocks to 48-byte steps.
const QByteArray& Piece()
{
    static const QByteArray piece = [] {
        z_stream stream{};
        if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflateInit2");
        QByteArray zeros(kPieceBytes, '\0');
        QByteArray out(kPieceBytes, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
        stream.avail_in = static_cast<uInt>(zeros.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        const int code = deflate(&stream, Z_SYNC_FLUSH);
        const auto produced = static_cast<qsizetype>(stream.total_out);
        deflateEnd(&stream);
        if (code != Z_OK || stream.avail_in != 0)
            throw std::runtime_error("deflate");
        out.truncate(produced);
        while (out.size() % 48 != 0)
            out.append("\x00\x00\x00\xFF\xFF", 5);
        return out;
    }();
    return piece;
}

void PutLE16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void PutLE32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray RawDeflateOfZeros(int inflatedMiB)
{
    QByteArray stream;
    stream.reserve(Piece().size() * inflatedMiB + 2);
    for (int k = 0; k < inflatedMiB; ++k)
        stream.append(Piece());
    stream.append("\x03\x00", 2); // the final block, empty
    return stream;
}

QByteArray ZlibOfZeros(int inflatedMiB)
{
    QByteArray stream("\x78\x01", 2);
    stream.append(RawDeflateOfZeros(inflatedMiB));
    // Adler-32 of n zeros: the low sum stays 1, the high sum is n.
    const auto length = static_cast<quint64>(inflatedMiB) * kPieceBytes;
    char adler[4];
    qToBigEndian(static_cast<quint32>(((length % 65521) << 16) | 1), adler);
    stream.append(adler, 4);
    return stream;
}

quint32 Crc32OfZeros(int inflatedMiB)
{
    const QByteArray zeros(kPieceBytes, '\0');
    const uLong piece = crc32_z(0, reinterpret_cast<const Bytef*>(zeros.constData()), zeros.size());
    uLong crc = 0;
    for (int k = 0; k < inflatedMiB; ++k)
        crc = crc32_combine(crc, piece, kPieceBytes);
    return static_cast<quint32>(crc);
}

QByteArray ZipOfOneDeflatedMember(const QByteArray& name, const QByteArray& rawDeflate, quint32 crc,
                                  quint32 declaredSize)
{
    const auto nameLength = static_cast<quint16>(name.size());
    const auto compressed = static_cast<quint32>(rawDeflate.size());
    QByteArray zip;
    PutLE32(zip, 0x04034B50);
    PutLE16(zip, 20); // version needed
    PutLE16(zip, 0);  // flags
    PutLE16(zip, 8);  // deflated
    PutLE32(zip, 0);  // time and date
    PutLE32(zip, crc);
    PutLE32(zip, compressed);
    PutLE32(zip, declaredSize);
    PutLE16(zip, nameLength);
    PutLE16(zip, 0);
    zip.append(name);
    zip.append(rawDeflate);

    const auto directoryStart = static_cast<quint32>(zip.size());
    PutLE32(zip, 0x02014B50);
    PutLE16(zip, 20); // made by
    PutLE16(zip, 20); // needed
    PutLE16(zip, 0);
    PutLE16(zip, 8);
    PutLE32(zip, 0);
    PutLE32(zip, crc);
    PutLE32(zip, compressed);
    PutLE32(zip, declaredSize);
    PutLE16(zip, nameLength);
    PutLE16(zip, 0); // extra
    PutLE16(zip, 0); // comment
    PutLE16(zip, 0); // disk
    PutLE16(zip, 0); // internal attributes
    PutLE32(zip, 0); // external attributes
    PutLE32(zip, 0); // offset of the local header
    zip.append(name);
    const auto directorySize = static_cast<quint32>(zip.size()) - directoryStart;

    PutLE32(zip, 0x06054B50);
    PutLE16(zip, 0);
    PutLE16(zip, 0);
    PutLE16(zip, 1);
    PutLE16(zip, 1);
    PutLE32(zip, directorySize);
    PutLE32(zip, directoryStart);
    PutLE16(zip, 0);
    return zip;
}

TChildRun RunInChild(const std::function<void()>& work)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child < 0)
        return {};
    if (child == 0) {
        close(channel[0]);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const long startKiB = usage.ru_maxrss;
        QByteArray error;
        try {
            work();
        } catch (const std::exception& raised) {
            error = raised.what();
            if (error.isEmpty())
                error = "(an exception without message)";
        }
        getrusage(RUSAGE_SELF, &usage);
        char growth[8];
        qToLittleEndian(static_cast<qint64>(usage.ru_maxrss - startKiB) * 1024, growth);
        QByteArray report(growth, 8);
        report.append(error);
        const char* at = report.constData();
        qsizetype left = report.size();
        while (left > 0) {
            const ssize_t written = write(channel[1], at, static_cast<std::size_t>(left));
            if (written <= 0)
                break;
            at += written;
            left -= written;
        }
        _exit(0);
    }
    close(channel[1]);
    QByteArray report;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(channel[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        report.append(buffer, got);
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    TChildRun run;
    if (!WIFEXITED(status) || report.size() < 8)
        return run;
    run.Finished = true;
    run.PeakGrowth = qFromLittleEndian<qint64>(report.constData());
    run.Error = QString::fromUtf8(report.mid(8));
    return run;
}

} // namespace sv::test
