#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <span>

namespace sv {

// A byte buffer for secrets: every buffer it lets go of, on growth, clear or release, is wiped first.
// Bytes added by resize are zero.
class SecureBytes
{
public:
    using value_type = std::uint8_t;
    using size_type = std::size_t;
    using iterator = std::uint8_t*;
    using const_iterator = const std::uint8_t*;

    SecureBytes() noexcept = default;
    explicit SecureBytes(std::size_t size, std::uint8_t value = 0);
    SecureBytes(std::initializer_list<std::uint8_t> bytes);
    explicit SecureBytes(std::span<const std::uint8_t> bytes);
    template <std::contiguous_iterator It>
    SecureBytes(It first, It last)
        : SecureBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(std::to_address(first)),
                                                    static_cast<std::size_t>(last - first)))
    {
        static_assert(sizeof(*first) == 1);
    }
    SecureBytes(const SecureBytes& other);
    SecureBytes(SecureBytes&& other) noexcept;
    SecureBytes& operator=(const SecureBytes& other);
    SecureBytes& operator=(SecureBytes&& other) noexcept;
    ~SecureBytes();

    std::uint8_t* data() noexcept { return m_data; }
    const std::uint8_t* data() const noexcept { return m_data; }
    std::size_t size() const noexcept { return m_size; }
    std::size_t capacity() const noexcept { return m_capacity; }
    bool empty() const noexcept { return m_size == 0; }
    iterator begin() noexcept { return m_data; }
    iterator end() noexcept { return m_data + m_size; }
    const_iterator begin() const noexcept { return m_data; }
    const_iterator end() const noexcept { return m_data + m_size; }
    std::uint8_t& operator[](std::size_t index) noexcept { return m_data[index]; }
    std::uint8_t operator[](std::size_t index) const noexcept { return m_data[index]; }
    operator std::span<const std::uint8_t>() const noexcept { return {m_data, m_size}; }
    operator std::span<std::uint8_t>() noexcept { return {m_data, m_size}; }

    void resize(std::size_t size);
    // Like resize, but leaves added bytes as they are, for a caller that writes them at once.
    void resize_for_overwrite(std::size_t size);
    void reserve(std::size_t capacity);
    // Wipes the bytes and keeps the storage.
    void clear() noexcept;
    void append(const std::uint8_t* bytes, std::size_t count);
    // Room for up to count bytes past the end, growing as append does, for a writer that fills
    // some of it and then adds exactly the bytes it wrote with commit_append.
    std::uint8_t* append_space(std::size_t count);
    void commit_append(std::size_t count) noexcept { m_size += count; }
    // Wipes the first count bytes, for a large text read once from front to back, and gives the
    // memory pages they fill wholly back to the system, which reads them as zeros from then on.
    void release_front(std::size_t count) noexcept;

    friend bool operator==(const SecureBytes& a, const SecureBytes& b) noexcept;

private:
    void Reallocate(std::size_t capacity);
    void Release() noexcept;

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
    // The first bytes, wiped already by release_front.
    std::size_t m_wiped = 0;
};

inline std::span<const std::uint8_t> AsBytes(const char* text, std::size_t length)
{
    return {reinterpret_cast<const std::uint8_t*>(text), length};
}

} // namespace sv
