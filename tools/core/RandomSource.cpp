#include "tools/core/RandomSource.h"

#include "core/common/Exceptions.h"
#include "core/crypto/SecureRandom.h"

#include <array>
#include <cstring>

namespace sv {
namespace {

// The operating system's generator, fetched a few kilobytes at a time: one call per character would
// cost more than everything else a generation does. Each value is overwritten once it is taken.
class TSecureRandomSource : public IRandomSource
{
public:
    ~TSecureRandomSource() override { Wipe(); }

    std::uint32_t Below(std::uint32_t bound) override
    {
        return UniformBelow(bound, [this] { return Next(); });
    }

    char AnsiChar(QByteArrayView alphabet) override
    {
        if (alphabet.isEmpty())
            throw ESecureRandom(QStringLiteral("SecureRandomAnsiChar: empty alphabet"));
        return alphabet[Below(static_cast<std::uint32_t>(alphabet.size()))];
    }

private:
    std::uint32_t Next()
    {
        if (m_used == m_values.size()) {
            SecureRandomBytes(m_values.data(), qint64(sizeof m_values));
            m_used = 0;
        }
        std::uint32_t& slot = m_values[m_used++];
        const std::uint32_t value = slot;
        slot = 0;
        return value;
    }

    void Wipe()
    {
        volatile std::uint32_t* values = m_values.data();
        for (std::size_t i = 0; i < m_values.size(); ++i)
            values[i] = 0;
        m_used = m_values.size();
    }

    std::array<std::uint32_t, 1024> m_values{};
    std::size_t m_used = m_values.size();
};

} // namespace

IRandomSource& SecureRandomSource()
{
    static TSecureRandomSource source;
    return source;
}

} // namespace sv
