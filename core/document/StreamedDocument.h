#pragma once

#include "core/common/Keys.h"
#include "core/common/SecureBytes.h"
#include "core/crypto/AesStreams.h"

#include <QIODevice>

#include <exception>
#include <functional>

namespace sv {

class TPassFile;
struct TBuiltDocument;

// Writes the inner text that writeInner writes to its sink compressed (when compressed), enciphered and
// encoded as base64 into stream, a chunk at a time.
void WriteSealedChunks(QIODevice& stream, TEncryptionType cipherType, bool compressed, const TKey256& key,
                       const std::function<void(QIODevice& sink)>& writeInner);

// An enciphered document whose WriteTo runs on another thread while FeedInnerText writes its inner
// text from the database's: the head and settings are taken now.
TBuiltDocument BeginFedDocument(TPassFile& database);
// Writes the inner text into the document's feed and closes it. Returns what raised meanwhile; a reader
// that went away first is no failure of the feed.
std::exception_ptr FeedInnerText(TPassFile& database, const TBuiltDocument& document);

// The database document written as it is made, the same bytes TBuiltDocument::WriteTo writes: the
// inner text is compressed, enciphered and encoded a chunk at a time, so that neither it nor the
// sealed text is ever whole in memory. The database is read on the calling thread.
class TStreamedDocument
{
public:
    TStreamedDocument(TPassFile& database, const TKey256& key, bool encrypt = true);

    void WriteTo(QIODevice& stream);

private:
    void WriteInner(QIODevice& sink);

    TPassFile& m_database;
    const TKey256& m_key;
    bool m_encrypt;
    bool m_compressed;
    TEncryptionType m_encType;
    SecureBytes m_head;
};

} // namespace sv
