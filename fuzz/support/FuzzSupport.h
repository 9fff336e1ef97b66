#pragma once

#include "core/common/Keys.h"
#include "core/crypto/AesStreams.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

namespace sv::fuzz {

// The master password of the fixtures under tests/data, and so of the seeds made from them.
inline constexpr char16_t kFixturePassword[] = u"Fixture pass 1";

// Every target's LLVMFuzzerInitialize, shared. Qt builds some tables once on first use and never frees them (the
// collator, the system locale, the time zone); built here before the first input so that they cannot show as leaks.
// Also caps the cost of every key derivation, so that parameters read from an input stay cheap.
void PrepareProcess();

// The key of the fixed password under the legacy derivation, derived once.
const TKey256& FixtureKey();

QByteArray ToByteArray(std::span<const std::uint8_t> bytes);

// The bytes enciphered with the fixture key under the cipher, deflated first when compressed and not
// deflated yet, as base64: the text of a stored file's data element.
QByteArray Sealed(std::span<const std::uint8_t> plain, TEncryptionType cipher, bool compressed, bool deflated = false);
// A whole stored database: a valid header for the cipher and compression, and the inner document sealed;
// with deflated, the inner document is already the data block's zlib stream.
QByteArray WrappedDocument(std::span<const std::uint8_t> inner, TEncryptionType cipher, bool compressed,
                           bool deflated = false);

// A file in a private folder of the process, replaced by each write: for readers that take a name.
QString WriteInputFile(std::span<const std::uint8_t> bytes);

} // namespace sv::fuzz
