#pragma once

#include "core/common/Keys.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/StreamProgress.h"

#include <QIODevice>

namespace sv {

enum class TCompressionLevel { zcNone, zcFastest, zcDefault, zcMax };

// zlib format (window bits 15) from the source's position to its end, appended at the target's position.
void CompressStream(QIODevice& source, QIODevice& target, const TStreamProgressEvent& progress = {},
                    TCompressionLevel level = TCompressionLevel::zcDefault);

// Inflates one zlib stream from the source's position; an empty source gives nothing. Damaged or
// truncated data raises EZDecompressionError. With a progress callback the source is read twice,
// once to learn the inflated size.
void DecompressStream(QIODevice& source, QIODevice& target, const TStreamProgressEvent& progress = {});

// Container documents: stored uncompressed inside zlib, then enciphered with the database key.
void CompressEncryptStream(QIODevice& source, QIODevice& target, const TKey256& key, TEncryptionType cipherType);
void DecryptDecompressStream(QIODevice& source, QIODevice& target, const TKey256& key, TEncryptionType cipherType);

} // namespace sv
