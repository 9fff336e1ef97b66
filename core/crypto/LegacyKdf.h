#pragma once

#include "core/common/SecureBytes.h"

#include <QStringView>

#include <array>
#include <cstdint>
#include <span>

namespace sv {

// The program's own derivation (kdfLMD): a byte sponge over a 256-byte buffer and four words,
// finished by enciphering the buffer with a small block cipher keyed from the words.
class TLegacyDerivation
{
public:
    TLegacyDerivation();
    ~TLegacyDerivation();
    TLegacyDerivation(const TLegacyDerivation&) = delete;
    TLegacyDerivation& operator=(const TLegacyDerivation&) = delete;

    void Absorb(std::span<const std::uint8_t> bytes);
    // The first min(count, 256) bytes of the enciphered buffer; the state is spent afterwards.
    SecureBytes Finish(std::size_t count);

private:
    void AbsorbByte(std::uint8_t x);

    int m_index = 0;
    std::array<std::uint8_t, 256> m_buffer;
    int m_wordByte = 0;
    std::array<std::uint32_t, 4> m_words;
};

SecureBytes LegacyDeriveBytes(std::size_t count, std::span<const std::uint8_t> bytes);

// Derives from the password's UTF-8 bytes, so that every character counts.
SecureBytes LegacyKeyFromPassword(std::size_t count, QStringView password);

} // namespace sv
