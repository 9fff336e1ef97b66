#pragma once

#include "core/common/Keys.h"
#include "core/common/SecureBytes.h"
#include "core/common/WriteOnlyDevice.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/StreamProgress.h"

#include <QIODevice>

#include <functional>
#include <memory>

namespace sv {

class TMemoryStream;

enum class TCompressionLevel { zcNone, zcFastest, zcDefault, zcMax };

// zlib format (window bits 15) from the source's position to its end, appended at the target's position.
void CompressStream(QIODevice& source, QIODevice& target, const TStreamProgressEvent& progress = {},
                    TCompressionLevel level = TCompressionLevel::zcDefault);

// Compresses what is written to it into one zlib stream (window bits 15) passed on to the target as it
// comes, the same bytes CompressStream makes of the same text; Finish ends the stream.
class TCompressWriter : public TWriteOnlyDevice
{
public:
    TCompressWriter(QIODevice& target, TCompressionLevel level);
    ~TCompressWriter() override;

    void Finish();

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

// Deflate's own ceiling: no genuine stream inflates to more than this many times its size.
inline constexpr qint64 kMaxDeflateRatio = 1032;
// Nothing read from outside inflates past this, whatever it claims.
inline constexpr qint64 kMaxInflatedSize = qint64{4} << 30;

// The most that compressed data of this size may inflate to when nothing tighter is known.
qint64 InflateLimit(qint64 compressedSize);

// A database's data block holds its inner document, which comes to a few times its zlib stream:
// 2.3 for a realistic database of 100 000 entries, 1.3 for one of long notes, 27 when every entry
// keeps twenty unchanged versions. A stream that inflates past this ratio is no database; a small
// one may still reach the allowance, and nothing reaches the cap.
inline constexpr qint64 kMaxDataBlockRatio = 64;
inline constexpr qint64 kDataBlockAllowance = qint64{16} << 20;
inline constexpr qint64 kMaxDataBlockSize = qint64{1} << 30;

// The most a data block whose zlib stream has this size may inflate to.
qint64 DataBlockInflateLimit(qint64 compressedSize);

// Besides its size, a data block's text is XML of entries, where user text and Base64 alternate:
// no genuine one holds a run of one byte, or of blanks, this long, nor a span of kDataBlockSpan
// bytes that deflate shrank by more than kMaxDataBlockSpanRatio (deflate's best is 1032; the
// Base64 of an attachment of zeros, the most compressible genuine text, comes to about 380).
inline constexpr qint64 kMaxDataBlockRun = qint64{4} << 20;
inline constexpr qint64 kDataBlockSpan = qint64{8} << 20;
inline constexpr qint64 kMaxDataBlockSpanRatio = 768;
// A span that is mostly markup, a tag at least every kDataBlockMarkupSpacing bytes, repeats no more
// than entries that keep unchanged versions: no genuine one shrank by more than kMaxDataBlockMarkupRatio.
// Long values (notes, the Base64 of attachments) hold no tags and are left to the bound above.
inline constexpr qint64 kDataBlockMarkupSpacing = 64;
inline constexpr qint64 kMaxDataBlockMarkupRatio = 128;

// Bytes inflated on the calling thread so far, by DecompressStream and by reads of compressed
// archive members: what outside data made the reader produce, whatever became of it.
qint64 InflatedBytesOnThisThread() noexcept;
void CountInflatedBytes(qint64 count) noexcept;

// Inflates one zlib stream from the source's position; an empty source gives nothing. Damaged or
// truncated data raises EZDecompressionError; output beyond maxOutput raises EInvalidFileFormat
// before it reaches the target, so a small hostile stream cannot fill the memory. With a progress
// callback the source is read twice, once to learn the inflated size.
void DecompressStream(QIODevice& source, QIODevice& target, qint64 maxOutput,
                      const TStreamProgressEvent& progress = {});

// Inflates a data block's zlib stream, from the source's position to its end, to the target's
// position as DecompressStream does, to at most maxOutput and its DataBlockInflateLimit, and
// refuses with EInvalidFileFormat, as soon as it comes, text that no data block holds: a small
// hostile stream is refused before much of it is inflated, and before what it inflated to fills
// the target.
void DecompressDataBlock(TMemoryStream& source, TMemoryStream& target, qint64 maxOutput);

// Container documents: stored uncompressed inside zlib, then enciphered with the database key.
void CompressEncryptStream(QIODevice& source, QIODevice& target, const TKey256& key, TEncryptionType cipherType);
void DecryptDecompressStream(QIODevice& source, QIODevice& target, const TKey256& key, TEncryptionType cipherType,
                             qint64 maxOutput);
// The same for sealed bytes it takes over: besides the target, at most one other copy is held at a time.
void DecryptDecompressBytes(SecureBytes sealed, QIODevice& target, const TKey256& key, TEncryptionType cipherType,
                            qint64 maxOutput);

// Deciphers sealed bytes it takes over and hands their plain form to use, positioned at its start. AES-GCM
// deciphers where the bytes lie, its tag checked first; the other forms let go of the sealed bytes before
// use runs. Either way only one copy of the content is held while use runs.
void DecipherSealedBytes(TEncryptionType cipherType, SecureBytes sealed, const TKey256& key,
                         const std::function<void(TMemoryStream& plain)>& use);

} // namespace sv
