#pragma once

#include "core/common/SecureBytes.h"
#include "core/common/WriteOnlyDevice.h"
#include "core/crypto/AesProvider.h"
#include "core/crypto/AesStreams.h"

#include <memory>
#include <span>

namespace sv {

// Enciphers what is written to it in the stored form of the cipher type, passing the result on to the
// target a chunk at a time: the same layout AESCryptStream writes for the same bytes. Finish writes
// the final block or the tag; nothing of the plain bytes stays behind unwiped.
class TCipherWriter : public TWriteOnlyDevice
{
public:
    TCipherWriter(TEncryptionType cipherType, std::span<const std::uint8_t> key, QIODevice& target);
    ~TCipherWriter() override;

    void Finish();

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Enciphers and passes on the whole blocks held, keeping the bytes of a block not yet complete.
    void Pass(bool all);

    TEncryptionType m_type;
    QIODevice& m_target;
    std::unique_ptr<TAESKeyObject> m_key;
    SecureBytes m_pending;
};

} // namespace sv
