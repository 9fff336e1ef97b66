/*
 * Produces a database document in pieces: head, inner text, end marker. When sealing, the inner
 * text runs from the builder through an optional compressor, the cipher and the base64 encoder to
 * the output. For two-threaded writing, BeginFedDocument takes the head and creates a pipe, which
 * FeedInnerText then fills and closes.
 */
#include "core/document/StreamedDocument.h"

#include "core/common/ChunkPipe.h"
#include "core/common/StreamIO.h"
#include "core/common/Utf8Builder.h"
#include "core/crypto/CipherWriter.h"
#include "core/crypto/Compression.h"
#include "core/document/Base64Writer.h"
#include "core/document/BuiltDocument.h"
#include "core/document/DocumentParts.h"
#include "core/model/PassFile.h"

#include <optional>

namespace sv {
namespace {

// The inner text is passed on in chunks of about this size.
constexpr std::size_t kChunkSize = std::size_t{1} << 20;

void WriteInnerChunks(TPassFile& database, bool encrypt, QIODevice& sink)
{
    TUtf8Builder inner;
    inner.SpillTo(sink, kChunkSize);
    WriteDocumentInner(database, encrypt, inner);
    // Passes on the remainder that did not fill a chunk; without it the end of the text would be
    // missing.
    inner.Flush();
}

} // namespace

void WriteSealedChunks(QIODevice& stream, TEncryptionType cipherType, bool compressed, const TKey256& key,
                       const std::function<void(QIODevice& sink)>& writeInner)
{
    // Each stage writes into the one built before it, so the chain is set up from the output
    // backwards.
    TBase64Writer base64(stream);
    TCipherWriter cipher(cipherType, key, base64);
    std::optional<TCompressWriter> compress;
    if (compressed)
        compress.emplace(cipher, TCompressionLevel::zcFastest);
    writeInner(compress ? static_cast<QIODevice&>(*compress) : cipher);
    // Finishing runs the other way: the compressor's last bytes must reach the cipher before it
    // ends, and the cipher's must reach the encoder.
    if (compress)
        compress->Finish();
    cipher.Finish();
    base64.Finish();
}

TBuiltDocument BeginFedDocument(TPassFile& database)
{
    TBuiltDocument built;
    built.Compressed = database.Compressed;
    built.EncType = database.EncType;
    built.Head = BuildDocumentHead(database, true);
    built.InnerFeed = std::make_shared<TChunkPipe>();
    return built;
}

std::exception_ptr FeedInnerText(TPassFile& database, const TBuiltDocument& document)
{
    TChunkPipe& feed = *document.InnerFeed;
    std::exception_ptr error;
    try {
        TPipeWriter writer(feed);
        WriteInnerChunks(database, true, writer);
        writer.Flush();
    } catch (const TChunkPipe::TStopped&) {
    } catch (...) {
        error = std::current_exception();
    }
    // Reached on success, failure and a stopped reader alike, so the reading side learns of the
    // end or the error.
    feed.Close(error);
    return error;
}

// The key is kept by reference and must outlive this object. Head and settings are fixed here, but
// the inner text is read during WriteTo, so the database should not change in between.
TStreamedDocument::TStreamedDocument(TPassFile& database, const TKey256& key, bool encrypt)
    : m_database(database), m_key(key), m_encrypt(encrypt), m_compressed(database.Compressed),
      m_encType(database.EncType), m_head(BuildDocumentHead(database, encrypt))
{
}

void TStreamedDocument::WriteInner(QIODevice& sink)
{
    WriteInnerChunks(m_database, m_encrypt, sink);
}

void TStreamedDocument::WriteTo(QIODevice& stream)
{
    WriteBuffer(stream, m_head.data(), static_cast<qint64>(m_head.size()));
    if (!m_encrypt) {
        WriteInner(stream);
    } else {
        WriteSealedChunks(stream, m_encType, m_compressed, m_key, [this](QIODevice& sink) { WriteInner(sink); });
    }
    WriteBuffer(stream, kDocumentEnd.data(), static_cast<qint64>(kDocumentEnd.size()));
}

} // namespace sv
