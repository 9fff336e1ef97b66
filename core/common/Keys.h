/*
 * Holds key bytes in an array whose length is part of the type, so a 16-byte key passed where a
 * 32-byte one is expected does not compile.
 */
#pragma once

#include <openssl/crypto.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sv {

// A raw AES key that wipes itself when it goes out of scope.
template <std::size_t N>
class TFixedKey
{
public:
    static constexpr std::size_t Size = N;

    TFixedKey() noexcept { m_bytes.fill(0); }
    // Shorter input is padded with zeros and longer input is cut: 20 bytes in a TKey256 leave the
    // last 12 at zero.
    explicit TFixedKey(std::span<const std::uint8_t> bytes) noexcept
    {
        m_bytes.fill(0);
        std::copy_n(bytes.begin(), std::min(bytes.size(), N), m_bytes.begin());
    }
    // A copy has its own bytes and wipes them in its own destructor.
    TFixedKey(const TFixedKey&) noexcept = default;
    TFixedKey& operator=(const TFixedKey&) noexcept = default;
    ~TFixedKey() { OPENSSL_cleanse(m_bytes.data(), N); }

    std::uint8_t* data() noexcept { return m_bytes.data(); }
    const std::uint8_t* data() const noexcept { return m_bytes.data(); }
    static constexpr std::size_t size() noexcept { return N; }
    std::uint8_t& operator[](std::size_t index) noexcept { return m_bytes[index]; }
    std::uint8_t operator[](std::size_t index) const noexcept { return m_bytes[index]; }

    // A view, not a copy: it must not outlive the key.
    operator std::span<const std::uint8_t>() const noexcept { return {m_bytes.data(), N}; }

    bool IsZero() const noexcept
    {
        return std::all_of(m_bytes.begin(), m_bytes.end(), [](std::uint8_t b) { return b == 0; });
    }

    friend bool operator==(const TFixedKey& a, const TFixedKey& b) noexcept
    {
        // CRYPTO_memcmp takes the same time wherever the bytes differ.
        return CRYPTO_memcmp(a.data(), b.data(), N) == 0;
    }

private:
    std::array<std::uint8_t, N> m_bytes;
};

using TKey256 = TFixedKey<32>;
using TKey128 = TFixedKey<16>;

} // namespace sv
