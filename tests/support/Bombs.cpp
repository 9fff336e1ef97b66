/*
 * Builds small inputs that inflate to many MiB, as raw deflate, zlib streams, whole documents and
 * zip containers, and measures in a child process what work on them costs. One MiB is compressed
 * once and its blocks are appended as often as needed, while the checksums are combined piece by
 * piece, so the inflated whole is never held in memory. The raw runs are the base: a header and
 * Adler-32 make them zlib streams, a CRC-32 and zip records make them containers. The cache of
 * pieces is shared without a lock.
 */
#include "tests/support/Bombs.h"

#include "core/common/MemoryStream.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/Compression.h"
#include "core/document/InnerDocument.h"
#include "core/model/PassFile.h"

#include <QtEndian>

#include <zlib.h>

#include <cstring>
#include <exception>
#include <map>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sv::test {
namespace {

// Inflated length of each piece. The checksum functions pass it to zlib as the length of what they
// join, so a piece must inflate to exactly this.
constexpr int kPieceBytes = 1024 * 1024;

// Deflate blocks of the bytes that end on a byte boundary and refer to nothing before them, so
// that they can be put anywhere in a stream; final ends the stream.
QByteArray RawDeflateBlocks(const QByteArray& bytes, bool final, int level = Z_BEST_COMPRESSION)
{
    z_stream stream{};
    // Negative window bits mean raw deflate, with no header or checksum, and a 32 KiB window.
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // The 16 spare bytes leave room for the empty stored block a sync flush adds, so one deflate
    // call is enough.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int code = deflate(&stream, final ? Z_FINISH : Z_SYNC_FLUSH);
    const auto produced = static_cast<qsizetype>(stream.total_out);
    // Released before the check, so that the throw below does not leak zlib's state.
    deflateEnd(&stream);
    // A sync flush reports Z_OK and a finished stream Z_STREAM_END; input left over would mean the
    // blocks are incomplete.
    if (code != (final ? Z_STREAM_END : Z_OK) || stream.avail_in != 0)
        throw std::runtime_error("deflate");
    out.truncate(produced);
    return out;
}

// One MiB of the unit repeated.
QByteArray PieceBytes(const QByteArray& unit)
{
    // The unit must not be empty and its size has to divide 1 MiB: 16 bytes repeat 65,536 times
    // exactly, but 3 bytes give 1,048,575, one short of the length the checksums assume.
    return unit.repeated(kPieceBytes / unit.size());
}

// One MiB of the unit repeated as such blocks at the level, padded with empty stored blocks to 48-byte steps.
const QByteArray& Piece(const QByteArray& unit, int level)
{
    // Kept for the life of the program. Adding to a std::map does not move its elements, so
    // references handed out earlier stay valid.
    static std::map<std::pair<QByteArray, int>, QByteArray> pieces;
    QByteArray& piece = pieces[{unit, level}];
    if (piece.isEmpty()) {
        piece = RawDeflateBlocks(PieceBytes(unit), false, level);
        // Each round adds five bytes that inflate to nothing. As 5 and 48 share no factor, the
        // loop ends within 47 rounds: 1030 bytes need 34 of them to reach 1200. 48 is a multiple
        // of both 3 and 16, so repeated pieces keep their position relative to Base64 groups and
        // AES blocks.
        while (piece.size() % 48 != 0)
            piece.append("\x00\x00\x00\xFF\xFF", 5);
    }
    return piece;
}

// An Adler-32 starts at 1; passing an earlier result as the start continues it over the next
// bytes.
quint32 Adler32(const QByteArray& bytes, quint32 start = 1)
{
    return static_cast<quint32>(adler32_z(start, reinterpret_cast<const Bytef*>(bytes.constData()), bytes.size()));
}

// Continues start over the whole run by checksumming one piece and joining it once per MiB, so 100
// MiB take 100 cheap steps and no large buffer.
quint32 Adler32OfRun(const QByteArray& unit, int inflatedMiB, quint32 start)
{
    const quint32 piece = Adler32(PieceBytes(unit));
    uLong sum = start;
    for (int k = 0; k < inflatedMiB; ++k)
        sum = adler32_combine(sum, piece, kPieceBytes);
    return static_cast<quint32>(sum);
}

void PutLE16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// Writes the low byte first whatever the machine's order: 0x04034B50 becomes 50 4B 03 04.
void PutLE32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

QByteArray RawDeflateOfZeros(int inflatedMiB)
{
    return RawDeflateAround({}, '\0', inflatedMiB, {});
}

QByteArray RawDeflateAround(const QByteArray& prefix, char fill, int inflatedMiB, const QByteArray& suffix)
{
    return RawDeflateAround(prefix, TPadding{QByteArray(1, fill), Z_BEST_COMPRESSION}, inflatedMiB, suffix);
}

QByteArray RawDeflateAround(const QByteArray& prefix, const TPadding& padding, int inflatedMiB,
                            const QByteArray& suffix)
{
    const QByteArray& piece = Piece(padding.Unit, padding.Level);
    QByteArray stream;
    // The prefix is compressed without the end mark, so the pieces can follow it directly.
    if (!prefix.isEmpty())
        stream.append(RawDeflateBlocks(prefix, false));
    stream.reserve(stream.size() + piece.size() * inflatedMiB + suffix.size() + 16);
    for (int k = 0; k < inflatedMiB; ++k)
        stream.append(piece);
    // Written even for an empty suffix, because this block carries the end mark; without it an
    // inflater would keep waiting for input.
    stream.append(RawDeflateBlocks(suffix, true));
    return stream;
}

QByteArray ZlibOfRun(const QByteArray& prefix, char fill, int inflatedMiB, const QByteArray& suffix)
{
    return ZlibOfRun(prefix, TPadding{QByteArray(1, fill), Z_BEST_COMPRESSION}, inflatedMiB, suffix);
}

QByteArray ZlibOfRun(const QByteArray& prefix, const TPadding& padding, int inflatedMiB, const QByteArray& suffix)
{
    // The zlib header: deflate with a 32 KiB window, matching the window the blocks were made
    // with.
    QByteArray stream("\x78\x01", 2);
    stream.append(RawDeflateAround(prefix, padding, inflatedMiB, suffix));
    // Read from the inside out, this follows the stream: prefix, then the run, then the suffix.
    // Another order would give a checksum that does not match.
    const quint32 adler = Adler32(suffix, Adler32OfRun(padding.Unit, inflatedMiB, Adler32(prefix)));
    char bytes[4];
    // Zlib stores its checksum with the high byte first, unlike the zip fields below.
    qToBigEndian(adler, bytes);
    stream.append(bytes, 4);
    return stream;
}

QByteArray ZlibOfZeros(int inflatedMiB)
{
    return ZlibOfRun({}, '\0', inflatedMiB, {});
}

quint32 Crc32Around(const QByteArray& prefix, char fill, int inflatedMiB, const QByteArray& suffix)
{
    const auto crcOf = [](uLong start, const QByteArray& bytes) {
        return crc32_z(start, reinterpret_cast<const Bytef*>(bytes.constData()), bytes.size());
    };
    // The piece's checksum starts from 0, independent of the prefix, because crc32_combine joins
    // two separately computed values.
    const uLong piece = crcOf(0, QByteArray(kPieceBytes, fill));
    uLong crc = crcOf(0, prefix);
    for (int k = 0; k < inflatedMiB; ++k)
        crc = crc32_combine(crc, piece, kPieceBytes);
    return static_cast<quint32>(crcOf(crc, suffix));
}

quint32 Crc32OfZeros(int inflatedMiB)
{
    return Crc32Around({}, '\0', inflatedMiB, {});
}

QByteArray BlankPaddedDataBlock(int blankMiB)
{
    return PaddedDataBlock({QByteArray(" "), Z_BEST_COMPRESSION}, blankMiB);
}

// Takes the inner document of an empty database, opens the enclosing element before it and closes
// it only after the padding, so the padding lies inside the element.
QByteArray PaddedDataBlock(const TPadding& padding, int paddingMiB)
{
    const TPassFile database;
    TUtf8Builder inner;
    inner << "<encrypted>";
    WriteInnerDocument(database, inner);
    const SecureBytes& bytes = inner.Bytes();
    const QByteArray prefix(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    return ZlibOfRun(prefix, padding, paddingMiB, "</encrypted>");
}

namespace {

// An empty database's whole document.
QByteArray GenuineDocument(TEncryptionType cipher, bool compressed, const TKey256& key)
{
    TPassFile database;
    database.EncType = cipher;
    database.Compressed = compressed;
    database.FingerPrint = QStringLiteral("{6F1C2E0A-1B2C-4D3E-8F90-A1B2C3D4E5F6}");
    TMemoryStream genuine;
    database.SaveToStream(genuine, true, key);
    return QByteArray(reinterpret_cast<const char*>(genuine.Bytes().data()),
                      static_cast<qsizetype>(genuine.Bytes().size()));
}

} // namespace

// Saves a genuine document and swaps the text between its data tags for the given stream,
// encrypted with the same cipher and key and then Base64-encoded. The document is saved as
// compressed, to agree with the zlib data put in.
QByteArray DocumentWithDataBlock(const QByteArray& zlibStream, TEncryptionType cipher, const TKey256& key)
{
    const QByteArray document = GenuineDocument(cipher, true, key);
    TMemoryStream plain(
        std::span(reinterpret_cast<const std::uint8_t*>(zlibStream.constData()), std::size_t(zlibStream.size())));
    TMemoryStream sealed;
    AESCryptStream(cipher, plain, sealed, key, true);
    const QByteArray data(reinterpret_cast<const char*>(sealed.Bytes().data()),
                          static_cast<qsizetype>(sealed.Bytes().size()));
    // 6 is the length of the opening tag: found at 100, it puts the content at 106. Both tags have
    // to be in the document, as the search results are used unchecked.
    const qsizetype start = document.indexOf("<data>") + 6;
    const qsizetype end = document.indexOf("</data>");
    return document.left(start) + data.toBase64() + document.mid(end);
}

// Cuts right after the opening data tag, so what is put between the halves comes before the Base64
// text. Saved uncompressed, since here the container does the compressing.
TBlankPaddedDocument SplitForBlanks(const TKey256& key)
{
    const QByteArray document = GenuineDocument(etAES_GCM, false, key);
    const qsizetype start = document.indexOf("<data>") + 6;
    return {document.left(start), document.mid(start)};
}

QByteArray ContainerOfBlankPaddedMember(const TKey256& key, int blankMiB)
{
    const TBlankPaddedDocument document = SplitForBlanks(key);
    // Has to equal the inflated length of the member; two blank MiB add 2 << 20 = 2,097,152 bytes
    // to the two halves.
    const auto size = static_cast<quint32>(document.Prefix.size() + document.Suffix.size()) + (blankMiB << 20);
    return ZipOfOneDeflatedMember("_database.vltd", RawDeflateAround(document.Prefix, ' ', blankMiB, document.Suffix),
                                  Crc32Around(document.Prefix, ' ', blankMiB, document.Suffix), size);
}

// Lays out a local header, the data, a directory of one entry and the end record. The checksum and
// declared size are written as given, not compared with the data, so agreement is up to the
// caller.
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

    // The local header is 30 bytes, so with a 14-byte name and 1000 bytes of data the directory
    // starts at 1044. Its size is then 46 + 14 = 60.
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
    // Zero, because the only member begins at the start of the container.
    PutLE32(zip, 0); // offset of the local header
    zip.append(name);
    const auto directorySize = static_cast<quint32>(zip.size()) - directoryStart;

    PutLE32(zip, 0x06054B50);
    PutLE16(zip, 0);
    PutLE16(zip, 0);
    // Entries on this disk, then entries in total.
    PutLE16(zip, 1);
    PutLE16(zip, 1);
    PutLE32(zip, directorySize);
    PutLE32(zip, directoryStart);
    PutLE16(zip, 0);
    return zip;
}

// Forks because a process's reported memory peak never falls: in a child, growth can be measured
// for this work alone. The result returns through a pipe as two 8-byte counts followed by the
// error text; a failed pipe or fork gives a default result.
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
        // The fork copies the parent's count too, so only the difference belongs to the work.
        const qint64 inflatedAtStart = InflatedBytesOnThisThread();
        QByteArray error;
        try {
            work();
        } catch (const std::exception& raised) {
            error = raised.what();
            // An empty text in the report stands for no exception, so one without a message needs
            // a substitute.
            if (error.isEmpty())
                error = "(an exception without message)";
        }
        getrusage(RUSAGE_SELF, &usage);
        char counts[16];
        // Linux reports the peak in KiB, so a growth of 2048 is sent as 2,097,152 bytes.
        qToLittleEndian(static_cast<qint64>(usage.ru_maxrss - startKiB) * 1024, counts);
        qToLittleEndian(InflatedBytesOnThisThread() - inflatedAtStart, counts + 8);
        QByteArray report(counts, 16);
        report.append(error);
        const char* at = report.constData();
        qsizetype left = report.size();
        // A single write may take only part of the report, so the rest is sent in further rounds.
        while (left > 0) {
            const ssize_t written = write(channel[1], at, static_cast<std::size_t>(left));
            if (written <= 0)
                break;
            at += written;
            left -= written;
        }
        // Leaves without running exit handlers or static destructors and without flushing stdio
        // buffers copied from the parent.
        _exit(0);
    }
    // The parent's copy of the write end has to be closed, or read would never see the end and the
    // loop would hang.
    close(channel[1]);
    QByteArray report;
    char buffer[4096];
    // Reads to the end before waiting for the child; the other way round, a report larger than the
    // pipe's buffer would block both.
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
    // A child ended by a signal, or one whose report lacks the full 16 bytes of counts, does not
    // count as finished.
    if (!WIFEXITED(status) || report.size() < 16)
        return run;
    run.Finished = true;
    run.PeakGrowth = qFromLittleEndian<qint64>(report.constData());
    run.Inflated = qFromLittleEndian<qint64>(report.constData() + 8);
    run.Error = QString::fromUtf8(report.mid(16));
    return run;
}

} // namespace sv::test
