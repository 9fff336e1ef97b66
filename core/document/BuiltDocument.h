#pragma once

#include "core/common/Keys.h"
#include "core/common/SecureBytes.h"
#include "core/crypto/AesStreams.h"

#include <QIODevice>

#include <memory>

namespace sv {

class TChunkPipe;

// A database document taken from the database but not yet sealed: the readable head and the
// inner document's text. It holds no reference to the database, so it can be compressed,
// enciphered and written on another thread while the database stays with its owner.
struct TBuiltDocument
{
    SecureBytes Head;
    SecureBytes Inner;
    bool Encrypt = true;
    bool Compressed = false;
    TEncryptionType EncType = etAES_ECB;
    // When set, the inner text is not held but arrives through the pipe while WriteTo writes, a
    // chunk at a time, from the thread that reads the database.
    std::shared_ptr<TChunkPipe> InnerFeed;

    // Compresses and enciphers the inner text as the head announced and writes the whole document.
    void WriteTo(QIODevice& stream, const TKey256& key) const;
};

} // namespace sv
