#include "tools/core/RandomSource.h"

#include "core/crypto/SecureRandom.h"

namespace sv {
namespace {

class TSecureRandomSource : public IRandomSource
{
public:
    std::uint32_t Below(std::uint32_t bound) override { return SecureRandomBelow(bound); }
    char AnsiChar(QByteArrayView alphabet) override { return SecureRandomAnsiChar(alphabet); }
};

} // namespace

IRandomSource& SecureRandomSource()
{
    static TSecureRandomSource source;
    return source;
}

} // namespace sv
