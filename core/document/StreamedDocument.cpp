#include "core/document/StreamedDocument.h"

#include "core/common/Base64.h"
#include "core/common/StreamIO.h"
#include "core/common/Utf8Builder.h"
#include "core/common/WriteOnlyDevice.h"
#include "core/crypto/CipherWriter.h"
#include "core/crypto/Compression.h"
#include "core/document/Base64Writer.h"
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

} // namespace

TStreamedDocument::TStreamedDocument(TPassFile& database, const TKey256& key, bool encrypt)
    : m_database(database), m_key(key), m_encrypt(encrypt), m_compressed(database.Compressed),
      m_encType(database.EncType), m_head(BuildDocumentHead(database, encrypt))
{
}

void TStreamedDocument::WriteInner(QIODevice& sink)
{
    TUtf8Builder inner;
    inner.SpillTo(sink, kPieceSize);
    WriteDocumentInner(m_database, m_encrypt, inner);
    inner.Flush();
}

qint64 TStreamedDocument::Size()
{
    TCountingDevice counter;
    if (m_encrypt && m_compressed) {
        TCompressWriter compress(counter, TCompressionLevel::zcFastest);
        WriteInner(compress);
        compress.Finish();
    } else {
        WriteInner(counter);
    }
    qint64 body = counter.Count();
    if (m_encrypt)
        body = static_cast<qint64>(Base64EncodedSize(static_cast<std::size_t>(AESSealedSize(m_encType, body))));
    return static_cast<qint64>(m_head.size()) + body + static_cast<qint64>(kDocumentEnd.size());
}

void TStreamedDocument::WriteTo(QIODevice& stream)
{
    WriteBuffer(stream, m_head.data(), static_cast<qint64>(m_head.size()));
    if (!m_encrypt) {
        WriteInner(stream);
    } else {
        TBase64Writer base64(stream);
        TCipherWriter cipher(m_encType, m_key, base64);
        std::optional<TCompressWriter> compress;
        if (m_compressed)
            compress.emplace(cipher, TCompressionLevel::zcFastest);
        WriteInner(compress ? static_cast<QIODevice&>(*compress) : cipher);
        if (compress)
            compress->Finish();
        cipher.Finish();
        base64.Finish();
    }
    WriteBuffer(stream, kDocumentEnd.data(), static_cast<qint64>(kDocumentEnd.size()));
}

} // namespace sv
