#include "core/document/StreamedDocument.h"

#include "core/common/Base64.h"
#include "core/common/ChunkPipe.h"
#include "core/common/StreamIO.h"
#include "core/common/Utf8Builder.h"
#include "core/common/WriteOnlyDevice.h"
#include "core/crypto/CipherWriter.h"
#include "core/crypto/Compression.h"
#include "core/document/Base64Writer.h"
#include "core/document/BuiltDocument.h"
#include "core/document/DocumentParts.h"
#include "core/model/PassFile.h"

#include <optional>

namespace sv {
namespace {

// The inner text is passed on in pieces of about this size.
constexpr std::size_t kPieceSize = std::size_t{1} << 20;

// Counts what is written to it and keeps nothing.
class TCountingDevice : public TWriteOnlyDevice
{
public:
    qint64 Count() const noexcept { return m_count; }

protected:
    qint64 writeData(const char*, qint64 size) override
    {
        m_count += size;
        return size;
    }

private:
    qint64 m_count = 0;
};

// The document's size with the inner text that writeInner writes, counted as it is made.
qint64 CountedSize(std::size_t headSize, bool encrypt, bool compressed, TEncryptionType encType,
                   const std::function<void(QIODevice& sink)>& writeInner)
{
    TCountingDevice counter;
    if (encrypt && compressed) {
        TCompressWriter compress(counter, TCompressionLevel::zcFastest);
        writeInner(compress);
        compress.Finish();
    } else {
        writeInner(counter);
    }
    qint64 body = counter.Count();
    if (encrypt)
        body = static_cast<qint64>(Base64EncodedSize(static_cast<std::size_t>(AESSealedSize(encType, body))));
    return static_cast<qint64>(headSize) + body + static_cast<qint64>(kDocumentEnd.size());
}

void WriteInnerPieces(TPassFile& database, bool encrypt, QIODevice& sink)
{
    TUtf8Builder inner;
    inner.SpillTo(sink, kPieceSize);
    WriteDocumentInner(database, encrypt, inner);
    inner.Flush();
}

} // namespace

void WriteSealedPieces(QIODevice& stream, TEncryptionType cipherType, bool compressed, const TKey256& key,
                       const std::function<void(QIODevice& sink)>& writeInner)
{
    TBase64Writer base64(stream);
    TCipherWriter cipher(cipherType, key, base64);
    std::optional<TCompressWriter> compress;
    if (compressed)
        compress.emplace(cipher, TCompressionLevel::zcFastest);
    writeInner(compress ? static_cast<QIODevice&>(*compress) : cipher);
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
        WriteInnerPieces(database, true, writer);
        writer.Flush();
    } catch (const TChunkPipe::TStopped&) {
    } catch (...) {
        error = std::current_exception();
    }
    feed.Close(error);
    return error;
}

qint64 FedDocumentSize(TPassFile& database, const TBuiltDocument& document)
{
    return CountedSize(document.Head.size(), true, document.Compressed, document.EncType,
                       [&database](QIODevice& sink) { WriteInnerPieces(database, true, sink); });
}

TStreamedDocument::TStreamedDocument(TPassFile& database, const TKey256& key, bool encrypt)
    : m_database(database), m_key(key), m_encrypt(encrypt), m_compressed(database.Compressed),
      m_encType(database.EncType), m_head(BuildDocumentHead(database, encrypt))
{
}

void TStreamedDocument::WriteInner(QIODevice& sink)
{
    WriteInnerPieces(m_database, m_encrypt, sink);
}

qint64 TStreamedDocument::Size()
{
    return CountedSize(m_head.size(), m_encrypt, m_compressed, m_encType,
                       [this](QIODevice& sink) { WriteInner(sink); });
}

void TStreamedDocument::WriteTo(QIODevice& stream)
{
    WriteBuffer(stream, m_head.data(), static_cast<qint64>(m_head.size()));
    if (!m_encrypt) {
        WriteInner(stream);
    } else {
        WriteSealedPieces(stream, m_encType, m_compressed, m_key, [this](QIODevice& sink) { WriteInner(sink); });
    }
    WriteBuffer(stream, kDocumentEnd.data(), static_cast<qint64>(kDocumentEnd.size()));
}

} // namespace sv
