/*
 * Moves data through zlib between devices in pieces of at most 256 KiB, and chains that with AES
 * for enciphered content. CompressStream and TCompressWriter both drive TDeflater, while
 * DecompressStream drives TInflater under an output limit. When sealing, compression comes before
 * enciphering; opening runs the two steps in reverse through a memory stream that must be rewound
 * in between.
 */
#include "core/crypto/Compression.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/common/SecureBytes.h"
#include "core/common/StreamIO.h"
#include "core/crypto/ZlibStream.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace sv {
namespace {

constexpr qint64 kZlibBufferSize = 262144;

// Grows for the life of the thread and is not reset here, so the cost of one operation is the
// difference between two readings.
thread_local qint64 inflatedBytes = 0;

int ZlibLevel(TCompressionLevel level)
{
    switch (level) {
    case TCompressionLevel::zcNone:
        return Z_NO_COMPRESSION;
    case TCompressionLevel::zcFastest:
        return Z_BEST_SPEED;
    case TCompressionLevel::zcMax:
        return Z_BEST_COMPRESSION;
    case TCompressionLevel::zcDefault:
        break;
    }
    return Z_DEFAULT_COMPRESSION;
}

class TDeflater
{
public:
    explicit TDeflater(int level)
    {
        // deflateInit allocates zlib's state, so the choice of memory has to be made before it.
        UseWipedMemory(m_stream);
        const int code = deflateInit(&m_stream, level);
        if (code != Z_OK)
            RaiseZlibError<EZCompressionError>(m_stream, code);
    }
    ~TDeflater() { deflateEnd(&m_stream); }
    // A copy would share zlib's state, and both destructors would free it.
    TDeflater(const TDeflater&) = delete;
    TDeflater& operator=(const TDeflater&) = delete;

    // Compresses the input and writes what comes out; flush Z_FINISH ends the stream.
    void Feed(std::uint8_t* input, qint64 length, int flush, QIODevice& target, SecureBytes& output)
    {
        m_stream.next_in = input;
        m_stream.avail_in = static_cast<uInt>(length);
        int code;
        // Runs until deflate leaves room in the output, which shows that all input was taken. If
        // the output is filled exactly, another round follows; it may yield nothing and return
        // Z_BUF_ERROR, which is harmless, so only Z_STREAM_ERROR raises.
        do {
            m_stream.next_out = output.data();
            m_stream.avail_out = static_cast<uInt>(output.size());
            code = deflate(&m_stream, flush);
            if (code == Z_STREAM_ERROR)
                RaiseZlibError<EZCompressionError>(m_stream, code);
            WriteBuffer(target, output.data(), static_cast<qint64>(output.size()) - m_stream.avail_out);
        } while (m_stream.avail_out == 0 || (flush == Z_FINISH && code != Z_STREAM_END));
    }

private:
    z_stream m_stream{};
};

class TInflater
{
public:
    // Inflates the whole stream, handing each piece of output to the sink with the count of input
    // bytes inflated so far; none past maxOutput.
    template <typename Sink>
    void Run(QIODevice& source, SecureBytes& input, SecureBytes& output, qint64 maxOutput, Sink&& sink)
    {
        qint64 total = 0;
        bool readAny = false;
        int code = Z_OK;
        while (code != Z_STREAM_END) {
            if (m_stream.avail_in == 0) {
                const qint64 n = ReadFully(source, input.data(), static_cast<qint64>(input.size()));
                if (n == 0) {
                    if (!readAny)
                        return;
                    // A stream cut short must not pass for a whole one.
                    throw EZDecompressionError(QString::fromLatin1(zError(Z_BUF_ERROR)));
                }
                readAny = true;
                m_stream.next_in = input.data();
                m_stream.avail_in = static_cast<uInt>(n);
            }
            m_stream.next_out = output.data();
            m_stream.avail_out = static_cast<uInt>(output.size());
            code = inflate(&m_stream, Z_NO_FLUSH);
            // Z_BUF_ERROR only means that no progress was possible with the bytes at hand; the
            // next round reads more input, or raises if the source has ended.
            if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR)
                RaiseZlibError<EZDecompressionError>(m_stream, code);
            const qint64 produced = static_cast<qint64>(output.size()) - m_stream.avail_out;
            // Counted ahead of the limit check, so output that is then refused is included.
            CountInflatedBytes(produced);
            // Since total never exceeds maxOutput, the subtraction cannot go negative. With a
            // limit of 300000 and 262144 already out, 37856 remain, and a piece of 40000 is
            // refused before the sink sees it.
            if (produced > maxOutput - total)
                throw EInvalidFileFormat();
            total += produced;
            if (produced > 0)
                sink(output.data(), produced, static_cast<qint64>(m_stream.total_in));
        }
    }

private:
    TInflateStream<EZDecompressionError> m_zlib;
    // Declared after m_zlib because members are initialised in order and this refers into it.
    z_stream& m_stream = m_zlib.Stream;
};

// Work buffers for inflating the rest of the source to at most maxOutput bytes. A small stream (an
// icon's picture) gets buffers of its own size: the full work buffers are cleared and wiped each
// time, which cost more than the inflation of a few kilobytes.
struct TInflateBuffers
{
    // A sequential device cannot tell how much is left, so it gets the full input buffer.
    TInflateBuffers(QIODevice& source, qint64 maxOutput)
        : Input(BufferSize(source.isSequential() ? kZlibBufferSize : source.size() - source.pos())),
          Output(BufferSize(maxOutput))
    {
    }

    static std::size_t BufferSize(qint64 wanted)
    {
        // At least one byte, even for a limit of 0: inflate needs room to show that a stream
        // yields too much. A wanted 5000 stays 5000, while 1000000 becomes 262144.
        return static_cast<std::size_t>(std::clamp<qint64>(wanted, 1, kZlibBufferSize));
    }

    SecureBytes Input;
    SecureBytes Output;
};

} // namespace

void CompressStream(QIODevice& source, QIODevice& target, const TStreamProgressEvent& progress, TCompressionLevel level)
{
    const qint64 total = source.size();
    SecureBytes input(kZlibBufferSize);
    SecureBytes output(kZlibBufferSize);
    TDeflater deflater(ZlibLevel(level));
    qint64 done = 0;
    for (;;) {
        const qint64 n = ReadFully(source, input.data(), kZlibBufferSize);
        // The read that returns nothing ends the stream, so even an empty source produces a
        // complete zlib stream.
        deflater.Feed(input.data(), n, n == 0 ? Z_FINISH : Z_NO_FLUSH, target, output);
        done += n;
        ReportProgress(progress, done, total);
        if (n == 0)
            break;
    }
}

struct TCompressWriter::TState
{
    TState(QIODevice& target, int level) : Target(target), Deflater(level), Output(kZlibBufferSize) {}
    QIODevice& Target;
    TDeflater Deflater;
    SecureBytes Output;
};

TCompressWriter::TCompressWriter(QIODevice& target, TCompressionLevel level)
    : m_state(std::make_unique<TState>(target, ZlibLevel(level)))
{
}

TCompressWriter::~TCompressWriter() = default;

qint64 TCompressWriter::writeData(const char* data, qint64 size)
{
    // zlib reads the input without changing it.
    auto* input = reinterpret_cast<std::uint8_t*>(const_cast<char*>(data));
    for (qint64 done = 0; done < size;) {
        // Pieces also keep the length within zlib's 32-bit avail_in, whatever size the caller
        // writes.
        const qint64 piece = std::min(size - done, kZlibBufferSize);
        m_state->Deflater.Feed(input + done, piece, Z_NO_FLUSH, m_state->Target, m_state->Output);
        done += piece;
    }
    return size;
}

void TCompressWriter::Finish()
{
    // Deflate holds back output until told to finish; the destructor only frees its state, so
    // without this call the target is left with a truncated stream.
    m_state->Deflater.Feed(nullptr, 0, Z_FINISH, m_state->Target, m_state->Output);
}

qint64 InflateLimit(qint64 compressedSize)
{
    if (compressedSize <= 0)
        return 0;
    // Dividing the cap first avoids overflow in the product. 1000 bytes may give 1032000; from
    // 4161791 bytes on, the 4 GiB cap applies.
    return compressedSize > kMaxInflatedSize / kMaxDeflateRatio ? kMaxInflatedSize : compressedSize * kMaxDeflateRatio;
}

qint64 DataBlockInflateLimit(qint64 compressedSize)
{
    if (compressedSize <= 0)
        return 0;
    if (compressedSize > kMaxDataBlockSize / kMaxDataBlockRatio)
        return kMaxDataBlockSize;
    // Up to 256 KiB compressed, the 16 MiB allowance is the larger; 1 MiB may give 64 MiB, and
    // anything above 16 MiB was already held to the 1 GiB cap.
    return std::max(kDataBlockAllowance, compressedSize * kMaxDataBlockRatio);
}

qint64 InflatedBytesOnThisThread() noexcept
{
    return inflatedBytes;
}

void CountInflatedBytes(qint64 count) noexcept
{
    inflatedBytes += count;
}

void DecompressStream(QIODevice& source, QIODevice& target, qint64 maxOutput, const TStreamProgressEvent& progress)
{
    maxOutput = std::min(maxOutput, kMaxInflatedSize);
    TInflateBuffers buffers(source, maxOutput);

    qint64 total = 0;
    // The first pass only adds up the output, but it inflates the whole stream, so damaged or
    // oversized data raises before the target receives a byte. The source must be seekable for the
    // second pass, and both passes count towards the thread's inflated bytes.
    if (progress) {
        const qint64 start = source.pos();
        TInflater().Run(source, buffers.Input, buffers.Output, maxOutput,
                        [&](const std::uint8_t*, qint64 n, qint64) { total += n; });
        source.seek(start);
    }

    qint64 done = 0;
    TInflater().Run(source, buffers.Input, buffers.Output, maxOutput, [&](const std::uint8_t* data, qint64 n, qint64) {
        WriteBuffer(target, data, n);
        done += n;
        ReportProgress(progress, done, total);
    });
    // An empty source never reaches the sink, so this is then the only report.
    ReportProgress(progress, done, total);
}

void CompressEncryptStream(QIODevice& source, QIODevice& target, const TKey256& key, TEncryptionType cipherType)
{
    TMemoryStream compressed;
    CompressStream(source, compressed, {}, TCompressionLevel::zcNone);
    // Writing left the position at the end, and the cipher reads from the current position.
    compressed.seek(0);
    AESCryptStream(cipherType, compressed, target, key, true);
}

void DecryptDecompressStream(QIODevice& source, QIODevice& target, const TKey256& key, TEncryptionType cipherType,
                             qint64 maxOutput)
{
    TMemoryStream compressed;
    AESCryptStream(cipherType, source, compressed, key, false);
    compressed.seek(0);
    DecompressStream(compressed, target, maxOutput);
}

void DecryptDecompressBytes(SecureBytes sealed, QIODevice& target, const TKey256& key, TEncryptionType cipherType,
                            qint64 maxOutput)
{
    // The sealed bytes are moved along, not copied, which keeps a large content from being held
    // twice.
    DecipherSealedBytes(cipherType, std::move(sealed), key,
                        [&](TMemoryStream& compressed) { DecompressStream(compressed, target, maxOutput); });
}

void DecipherSealedBytes(TEncryptionType cipherType, SecureBytes sealed, const TKey256& key,
                         const std::function<void(TMemoryStream& plain)>& use)
{
    // No cipher form gives back more bytes than it was given.
    const std::size_t room = sealed.size();
    TMemoryStream source(std::move(sealed));
    if (cipherType == etAES_GCM) {
        SecureBytes& bytes = source.Bytes();
        const std::span<std::uint8_t> plain = AESDecipherGCMInPlace(std::span(bytes.data(), bytes.size()), key);
        // The plain bytes lie inside the sealed buffer, so their offset is found by pointer
        // difference. If they start at 12 and number 100, the stream is cut to 112 and positioned
        // at 12; use must therefore read from the current position, not from 0.
        const auto start = static_cast<qint64>(plain.data() - bytes.data());
        source.SetSize(start + static_cast<qint64>(plain.size()));
        source.seek(start);
        use(source);
        return;
    }
    TMemoryStream plain;
    // Reserving the upper bound up front spares the buffer from growing, which would briefly hold
    // old and new copies together.
    plain.Bytes().reserve(room);
    AESCryptStream(cipherType, source, plain, key, false);
    // Replaces the sealed bytes with an empty buffer before use runs, so the two forms are not
    // held together during it.
    source.Bytes() = SecureBytes();
    plain.seek(0);
    use(plain);
}

} // namespace sv
