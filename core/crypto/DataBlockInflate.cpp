// A data block's inflate, checked piece by piece against what no data block holds. Output that may
// end in a refusal is inflated ahead into one small buffer instead of the document: a bomb is
// refused without paging in the memory it would fill, which costs far more than the inflate.
#include "core/crypto/Compression.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/common/SecureBytes.h"
#include "core/crypto/ZlibStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace sv {
namespace {

constexpr qint64 kBlockPiece = 262144;
// A piece that inflated past this many times its input is what the rules below may go on to
// refuse; a genuine document's pieces stay far below it.
constexpr qint64 kSuspectRatio = kMaxDataBlockMarkupRatio;

// One zlib stream read where it lies in memory, so that a copy of the state taken at any point
// (inflateCopy) can inflate the same output again.
class TBlockInflater
{
public:
    TBlockInflater(const std::uint8_t* input, qint64 size) : m_end(input + size)
    {
        m_stream.next_in = const_cast<std::uint8_t*>(input); // zlib reads its input without changing it
    }
    TBlockInflater(const TBlockInflater&) = delete;
    TBlockInflater& operator=(const TBlockInflater&) = delete;

    std::unique_ptr<TBlockInflater> Copy() const
    {
        return std::unique_ptr<TBlockInflater>(new TBlockInflater(*this, TCopied{}));
    }

    // Inflates at most room bytes into out and returns how many came; finished at the stream's end.
    qint64 Inflate(std::uint8_t* out, qint64 room, bool& finished)
    {
        // A copy that inflated the same output again may have reached the end before the original did.
        finished = m_finished;
        if (m_finished)
            return 0;
        if (m_stream.avail_in == 0) {
            const auto left = static_cast<std::size_t>(m_end - m_stream.next_in);
            // A stream cut short must not pass for a whole one.
            if (left == 0)
                throw EZDecompressionError(QString::fromLatin1(zError(Z_BUF_ERROR)));
            m_stream.avail_in = static_cast<uInt>(std::min<std::size_t>(left, std::size_t{1} << 30));
        }
        m_stream.next_out = out;
        m_stream.avail_out = static_cast<uInt>(room);
        const int code = inflate(&m_stream, Z_NO_FLUSH);
        if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR)
            RaiseZlibError<EZDecompressionError>(m_stream, code);
        finished = m_finished = code == Z_STREAM_END;
        return room - static_cast<qint64>(m_stream.avail_out);
    }

    qint64 Consumed() const { return static_cast<qint64>(m_stream.total_in); }

private:
    struct TCopied
    {};
    TBlockInflater(const TBlockInflater& other, TCopied)
        : m_zlib(TInflateStream<EZDecompressionError>::TCopyOf{other.m_zlib}), m_end(other.m_end),
          m_finished(other.m_finished)
    {
    }

    TInflateStream<EZDecompressionError> m_zlib;
    z_stream& m_stream = m_zlib.Stream;
    const std::uint8_t* m_end;
    bool m_finished = false;
};

// A 64-bit word of one byte repeated.
constexpr std::uint64_t Broadcast(std::uint8_t byte)
{
    return 0x0101010101010101ULL * byte;
}

// 0x80 in each byte of the word that equals the byte, nothing elsewhere.
constexpr std::uint64_t EqualBytes(std::uint64_t word, std::uint8_t byte)
{
    constexpr std::uint64_t low = 0x7F7F7F7F7F7F7F7FULL;
    const std::uint64_t t = word ^ Broadcast(byte);
    return ~(((t & low) + low) | t | low);
}

constexpr std::uint64_t kAllBytes = 0x8080808080808080ULL;

// How many of the first bytes continue a run that last ended, eight at a time: a bomb's pieces are
// runs from end to end.
template <typename Run>
qint64 RunLead(std::uint8_t last, const std::uint8_t* data, qint64 n)
{
    if (!Run::Continues(last, last))
        return 0;
    qint64 k = 0;
    for (; k + 8 <= n; k += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + k, 8);
        if (Run::Matches(last, word) != kAllBytes)
            break;
    }
    while (k < n && Run::Continues(last, data[k]))
        ++k;
    return k;
}

struct TSameByte
{
    static bool Continues(std::uint8_t a, std::uint8_t b) { return a == b; }
    static std::uint64_t Matches(std::uint8_t last, std::uint64_t word) { return EqualBytes(word, last); }
};

struct TBothBlank
{
    static bool IsBlank(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    static bool Continues(std::uint8_t a, std::uint8_t b) { return IsBlank(a) && IsBlank(b); }
    static std::uint64_t Matches(std::uint8_t, std::uint64_t word)
    {
        return EqualBytes(word, ' ') | EqualBytes(word, '\t') | EqualBytes(word, '\r') | EqualBytes(word, '\n');
    }
};

// The run of bytes that continue one another up to the end of what was inflated so far. Only a
// run's ends are scanned in each piece: a run longer than a piece touches a piece's end, and the
// scan of ordinary text stops at its first byte.
template <typename Run>
class TRunGuard
{
public:
    void Take(const std::uint8_t* data, qint64 n)
    {
        const qint64 lead = m_last >= 0 ? RunLead<Run>(std::uint8_t(m_last), data, n) : 0;
        m_length += lead;
        if (lead < n) {
            Refuse();
            qint64 trail = 1;
            while (trail < n && Run::Continues(data[n - 1], data[n - 1 - trail]))
                ++trail;
            m_length = trail;
        }
        m_last = data[n - 1];
        Refuse();
    }

private:
    void Refuse() const
    {
        if (m_length > kMaxDataBlockRun)
            throw EInvalidFileFormat();
    }

    qint64 m_length = 0;
    int m_last = -1;
};

// Checks a data block's text piece by piece as it is inflated (see kMaxDataBlockRun).
class TDataBlockGuard
{
public:
    void Take(const std::uint8_t* data, qint64 n, qint64 consumed)
    {
        m_sameByte.Take(data, n);
        m_blanks.Take(data, n);
        // Text is escaped, so each '<' opens a tag.
        m_spanTags += std::count(data, data + n, std::uint8_t('<'));
        m_inflated += n;
        const qint64 span = m_inflated - m_spanInflated;
        if (span < kDataBlockSpan)
            return;
        const qint64 shrunk = consumed - m_spanConsumed;
        if (shrunk * kMaxDataBlockSpanRatio < span)
            throw EInvalidFileFormat();
        if (m_spanTags * kDataBlockMarkupSpacing >= span && shrunk * kMaxDataBlockMarkupRatio < span)
            throw EInvalidFileFormat();
        m_spanInflated = m_inflated;
        m_spanConsumed = consumed;
        m_spanTags = 0;
    }

private:
    TRunGuard<TSameByte> m_sameByte;
    TRunGuard<TBothBlank> m_blanks;
    qint64 m_inflated = 0;
    qint64 m_spanInflated = 0;
    qint64 m_spanConsumed = 0;
    qint64 m_spanTags = 0;
};

// Inflates count bytes again, from a copy of the state taken before they first came, to the target.
void Replay(TBlockInflater& inflater, qint64 count, SecureBytes& target)
{
    while (count > 0) {
        const qint64 room = std::min(count, kBlockPiece);
        bool finished = false;
        const qint64 produced = inflater.Inflate(target.append_space(static_cast<std::size_t>(room)), room, finished);
        CountInflatedBytes(produced);
        target.commit_append(static_cast<std::size_t>(produced));
        count -= produced;
        if (produced == 0 && count > 0 && finished)
            throw EZDecompressionError(QString::fromLatin1(zError(Z_DATA_ERROR)));
    }
}

} // namespace

void DecompressDataBlock(TMemoryStream& source, TMemoryStream& target, qint64 maxOutput)
{
    const qint64 available = source.size() - source.pos();
    if (available <= 0)
        return;
    maxOutput = std::min({maxOutput, kMaxInflatedSize, DataBlockInflateLimit(available)});
    target.SetSize(target.pos());
    SecureBytes& out = target.Bytes();
    auto inflater = std::make_unique<TBlockInflater>(source.Take(available), available);
    TDataBlockGuard guard;
    // While the pieces look like a bomb, they are inflated ahead into the look-ahead buffer and only
    // checked; the copy of the state from before them inflates them to the target once they pass.
    std::unique_ptr<TBlockInflater> before;
    SecureBytes ahead;
    qint64 total = 0;
    qint64 deferred = 0;
    bool suspect = false;
    for (bool finished = false; !finished;) {
        if (suspect && !before) {
            before = inflater->Copy();
            deferred = 0;
            if (ahead.empty())
                ahead.resize_for_overwrite(static_cast<std::size_t>(kBlockPiece));
        }
        std::uint8_t* piece = before ? ahead.data() : out.append_space(static_cast<std::size_t>(kBlockPiece));
        const qint64 consumed = inflater->Consumed();
        const qint64 produced = inflater->Inflate(piece, kBlockPiece, finished);
        CountInflatedBytes(produced);
        if (produced > maxOutput - total)
            throw EInvalidFileFormat();
        total += produced;
        if (produced > 0)
            guard.Take(piece, produced, inflater->Consumed());
        suspect = produced > (inflater->Consumed() - consumed) * kSuspectRatio;
        if (!before) {
            out.commit_append(static_cast<std::size_t>(produced));
            continue;
        }
        deferred += produced;
        if (suspect && !finished)
            continue;
        Replay(*before, deferred, out);
        inflater = std::move(before);
    }
    target.seek(target.size());
}

} // namespace sv
