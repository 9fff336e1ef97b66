#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace sv {

// Where every generated character comes from. The program uses the operating system's generator; tests
// give a deterministic one. Animations and random waits have their own seeded generator and never this.
class IRandomSource
{
public:
    virtual ~IRandomSource() = default;
    // Uniform in 0 .. bound - 1.
    virtual std::uint32_t Below(std::uint32_t bound) = 0;
    // One member of the alphabet, each equally likely.
    virtual char AnsiChar(QByteArrayView alphabet) = 0;
};

// The secure source: the operating system's generator (SecureRandomBytes), uniform as SecureRandomBelow
// and SecureRandomAnsiChar are; failures raise ESecureRandom. User-interface thread only.
IRandomSource& SecureRandomSource();

// The base of a tool the program installs behind one of its interfaces, drawing from the source it is
// given.
template <class Interface>
class TDrawsFromRandomSource : public Interface
{
public:
    explicit TDrawsFromRandomSource(IRandomSource& random) : m_random(random) {}

protected:
    IRandomSource& m_random;
};

} // namespace sv
