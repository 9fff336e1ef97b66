#pragma once

#include <memory>
#include <stdexcept>
#include <utility>

namespace sv {

// The one place where a lower layer reaches an implementation that a higher layer (or a test) installs:
// the message boxes the services show, the dialogs the view opens, the volumes the files ask about.
// A slot is the right tool only for reaching across layers; a window gets its collaborators through its
// constructor instead (as TMainWindowServices does), and code of one layer calls its own layer directly.
// Installed and read on the user-interface thread, like the objects installed in it; a stand-in made
// at once (Eager) is safe to read from a worker as long as nothing is installed meanwhile.
//
// Owns what it holds. Set() returns what it replaces, so that whoever installs for a while can put the
// previous one back (tests use TScopedInstall for that). A slot with a stand-in falls back to it when
// nothing is installed; a slot without one is empty until something is installed, and callers Find().
template <class Interface>
class TSlot
{
public:
    enum TStandInCreation { Eager, OnFirstUse };

    TSlot() = default;

    // Eager: the stand-in exists from the start (for stand-ins that are cheap and have no side effects).
    // OnFirstUse: it is made by the first Get(), so that installing a replacement never makes it (for the
    // system's own implementations that open displays or settings files).
    template <class StandIn>
    explicit TSlot(std::in_place_type_t<StandIn>, TStandInCreation creation = Eager)
        : m_makeStandIn([]() -> std::unique_ptr<Interface> { return std::make_unique<StandIn>(); }),
          m_creation(creation)
    {
        if (m_creation == Eager)
            m_installed = m_makeStandIn();
    }

    TSlot(const TSlot&) = delete;
    TSlot& operator=(const TSlot&) = delete;

    // The installed one, or the stand-in; a slot without a stand-in must have one installed.
    Interface& Get()
    {
        if (!m_installed && m_makeStandIn)
            m_installed = m_makeStandIn();
        if (!m_installed)
            throw std::logic_error("Nothing is installed in this slot.");
        return *m_installed;
    }

    // The installed one (or the stand-in already made); nullptr when the slot is empty.
    Interface* Find() const noexcept { return m_installed.get(); }

    // Installs replacement (nullptr: back to the stand-in, or empty) and returns the one it replaces.
    std::unique_ptr<Interface> Set(std::unique_ptr<Interface> replacement)
    {
        if (!replacement && m_makeStandIn && m_creation == Eager)
            replacement = m_makeStandIn();
        std::swap(m_installed, replacement);
        return replacement;
    }

private:
    std::unique_ptr<Interface> (*m_makeStandIn)() = nullptr;
    TStandInCreation m_creation = Eager;
    std::unique_ptr<Interface> m_installed;
};

// A slot for an object that owns itself (a window, a client with a life of its own): it registers itself
// and must take itself out again before it goes.
template <class Interface>
class TBorrowedSlot
{
public:
    Interface* Find() const noexcept { return m_registered; }

    // Registers replacement (nullptr: none) and returns the one it replaces.
    Interface* Set(Interface* replacement) noexcept { return std::exchange(m_registered, replacement); }

private:
    Interface* m_registered = nullptr;
};

} // namespace sv
