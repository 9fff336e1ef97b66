#pragma once

#include "core/crypto/AesProvider.h"
#include "core/crypto/StreamProgress.h"

#include <QIODevice>

#include <cstdint>
#include <span>

namespace sv {

enum TEncryptionType { etAES_ECB = 0, etAES_CBC = 1, etAES_GCM = 2 };

// The stored cipher forms. Each works from the source's position to its end and writes at the
// target's position; the key is 16 or 32 bytes. Damaged or mis-sized input raises ECipherException
// "Invalid file format.", a user abort EAbort; the target keeps what was written before.
//
// ECB: blocks, then a final block of the r remaining bytes, zeros, and r in its last byte.
void AESCryptStreamECB(QIODevice& source, QIODevice& target, std::span<const std::uint8_t> key, bool encrypt,
                       const TStreamProgressEvent& progress = {});
// The same with a key object made by the caller; its direction decides.
void AESCryptStreamECB(TAESKeyObject& keyObject, QIODevice& source, QIODevice& target,
                       const TStreamProgressEvent& progress = {});
// CBC: a random 16-byte IV first, then the ECB layout chained.
void AESCryptStreamCBC(QIODevice& source, QIODevice& target, std::span<const std::uint8_t> key, bool encrypt,
                       const TStreamProgressEvent& progress = {});
// GCM: a random 12-byte nonce, the ciphertext, the 16-byte tag; no additional data. Deciphered
// bytes reach the target only after the tag has been checked.
void AESCryptStreamGCM(QIODevice& source, QIODevice& target, std::span<const std::uint8_t> key, bool encrypt,
                       const TStreamProgressEvent& progress = {});

// The GCM form deciphered where it lies: the plain bytes overwrite the ciphertext, and their span
// (after the nonce) is returned once the tag holds. Raises as AESCryptStreamGCM does; a failed
// tag leaves the ciphertext's place wiped.
std::span<std::uint8_t> AESDecipherGCMInPlace(std::span<std::uint8_t> sealed, std::span<const std::uint8_t> key);

// What the form makes of plainSize bytes when enciphering, so that the output can be reserved at
// once; plainSize for an unknown type.
qint64 AESSealedSize(TEncryptionType cipherType, qint64 plainSize);

// Picks the form by cipher type; any other type raises "Unsupported cipher type".
void AESCryptStream(TEncryptionType cipherType, QIODevice& source, QIODevice& target, std::span<const std::uint8_t> key,
                    bool encrypt, const TStreamProgressEvent& progress = {});

} // namespace sv
