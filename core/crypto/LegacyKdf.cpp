/*
 * Derives up to 256 bytes from input of any length. Each byte is XORed into a 256-byte ring and
 * also into four words, which are mixed after every eighth byte; at the end the words key a block
 * cipher that enciphers the ring in place. Input may be absorbed in pieces, and where it is split
 * makes no difference. Finish comes once and last, because it pads and enciphers the state it
 * returns.
 */
#include "core/crypto/LegacyKdf.h"

#include "core/common/Utf8.h"
#include "core/crypto/LegacyTables.h"

#include <openssl/crypto.h>

#include <algorithm>

namespace sv {
namespace {

using Word = std::uint32_t;

// clang-format off
void Mix(Word& a, Word& b, Word& c, Word& d)
{
    a += d; d += a; a ^= a >> 7;
    b += a; a += b; b ^= b << 13;
    c += b; b += c; c ^= c >> 17;
    d += c; c += d; d ^= d << 9;
    a += d; d += a; a ^= a >> 3;
    b += a; a += b; b ^= b << 7;
    c += b; b += c; c ^= d >> 15; // the shift is of d: stored keys depend on it
    d += c; c += d; d ^= d << 11;
}

void IsaacMix(std::array<Word, 8>& w)
{
    auto& [a, b, c, d, e, f, g, h] = w;
    a ^= b << 11; d += a; b += c;
    b ^= c >> 2;  e += b; c += d;
    c ^= d << 8;  f += c; d += e;
    d ^= e >> 16; g += d; e += f;
    e ^= f << 10; h += e; f += g;
    f ^= g >> 4;  a += f; g += h;
    g ^= h << 8;  b += g; h += a;
    h ^= a >> 9;  c += h; a += b;
}
// clang-format on

Word LoadWord(const std::uint8_t* p)
{
    return Word(p[0]) | Word(p[1]) << 8 | Word(p[2]) << 16 | Word(p[3]) << 24;
}

void StoreWord(std::uint8_t* p, Word w)
{
    for (int k = 0; k < 4; ++k)
        p[k] = static_cast<std::uint8_t>(w >> (8 * k));
}

using TSchedule = std::array<Word, 16>;

// Each half of the 16 subkeys starts as the four key words interleaved with one round constant and
// is stirred eight times. EncryptBlock uses two per round: s[0] and s[1] first, s[14] and s[15]
// last.
TSchedule KeySchedule(const std::array<Word, 4>& key)
{
    TSchedule subkeys{};
    const Word constants[2] = {legacy::kRoundConstant0, legacy::kRoundConstant1};
    for (int t = 0; t < 2; ++t) {
        const Word ct = constants[t];
        std::array<Word, 8> w{key[0], ct, key[1], ct, key[2], ct, key[3], ct};
        for (int round = 0; round < 8; ++round)
            IsaacMix(w);
        std::copy(w.begin(), w.end(), subkeys.begin() + 8 * t);
        // An ordinary fill of memory about to go out of use may be optimised away; OPENSSL_cleanse
        // is not.
        OPENSSL_cleanse(w.data(), sizeof w);
    }
    return subkeys;
}

// A Feistel network of eight rounds: q and two subkeys go through Mix, the result is XORed into p,
// and the halves change places.
void EncryptBlock(std::uint8_t* block, const TSchedule& s)
{
    Word q0 = LoadWord(block), q1 = LoadWord(block + 4);
    Word p0 = LoadWord(block + 8), p1 = LoadWord(block + 12);
    for (int r = 0; r < 8; ++r) {
        Word a = q0, b = s[2 * r], c = q1, d = s[2 * r + 1];
        Mix(a, b, c, d);
        std::swap(a, c);
        std::swap(b, d);
        Mix(a, b, c, d);
        const Word n0 = p0 ^ a ^ b, n1 = p1 ^ c ^ d;
        p0 = q0;
        p1 = q1;
        q0 = n0;
        q1 = n1;
    }
    // Storing p first undoes the swap of the last round.
    StoreWord(block, p0);
    StoreWord(block + 4, p1);
    StoreWord(block + 8, q0);
    StoreWord(block + 12, q1);
}

} // namespace

TLegacyDerivation::TLegacyDerivation() : m_buffer(legacy::kSeedTable)
{
    m_words.fill(legacy::kInitialWord);
}

TLegacyDerivation::~TLegacyDerivation()
{
    OPENSSL_cleanse(m_buffer.data(), sizeof m_buffer);
    OPENSSL_cleanse(m_words.data(), sizeof m_words);
}

void TLegacyDerivation::AbsorbByte(std::uint8_t x)
{
    m_buffer[m_index] ^= x;
    // The ring wraps, so byte 256 of the input is XORed onto the place of byte 0.
    m_index = (m_index + 1) % 256;
    // m_wordByte runs from 0 to 7, so input reaches words 0 and 1 only: at 5 it goes into word 1,
    // shifted by 8.
    m_words[m_wordByte / 4] ^= Word(x) << (8 * (m_wordByte % 4));
    if (++m_wordByte == 8) {
        // Loading in reverse and storing in order turns the words round: the pair just fed ends in
        // slots 2 and 3, and the next eight bytes go into the other pair.
        Word a = m_words[3], b = m_words[2], c = m_words[1], d = m_words[0];
        for (int k = 0; k < 4; ++k)
            Mix(a, b, c, d);
        m_words = {a, b, c, d};
        m_wordByte = 0;
    }
}

void TLegacyDerivation::Absorb(std::span<const std::uint8_t> bytes)
{
    for (std::uint8_t x : bytes)
        AbsorbByte(x);
}

SecureBytes TLegacyDerivation::Finish(std::size_t count)
{
    constexpr std::array<std::uint8_t, 8> padding{1, 0, 0, 0, 0, 0, 0, 0};
    // Adds 1 to 8 bytes, a one and then zeros, which always completes a group and sets off a last
    // mixing. After 13 bytes, m_wordByte is 5 and 1, 0, 0 follow.
    Absorb(std::span(padding).first(8 - m_wordByte));

    // The words, read as 16 little-endian bytes, key the cipher: the same four words.
    TSchedule schedule = KeySchedule(m_words);
    for (std::size_t offset = 0; offset < m_buffer.size(); offset += 16)
        EncryptBlock(m_buffer.data() + offset, schedule);
    OPENSSL_cleanse(schedule.data(), sizeof schedule);

    const std::size_t n = std::min(count, m_buffer.size());
    return SecureBytes(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(n));
}

// Empty input still gives bytes, since Finish then absorbs eight bytes of padding.
SecureBytes LegacyDeriveBytes(std::size_t count, std::span<const std::uint8_t> bytes)
{
    TLegacyDerivation derivation;
    derivation.Absorb(bytes);
    return derivation.Finish(count);
}

SecureBytes LegacyKeyFromPassword(std::size_t count, QStringView password)
{
    return LegacyDeriveBytes(count, ToUtf8(password));
}

} // namespace sv
