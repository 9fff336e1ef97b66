#pragma once

#include <memory>
#include <type_traits>

namespace sv::test {

// Installs a replacement through a seam's setter for one scope and puts the previous one back when it
// goes:  TScopedInstall boxes(SetMessageBoxes, std::make_unique<FakeBoxes>());
// Works for the owning setters (unique_ptr in, the previous unique_ptr out) and for the registrations of
// objects that own themselves (pointer in, the previous pointer out).
template <class Interface>
class TScopedInstall
{
public:
    using TOwned = std::unique_ptr<Interface>;

    TScopedInstall(TOwned (*set)(TOwned), std::type_identity_t<TOwned> replacement)
        : m_setOwned(set), m_previousOwned(set(std::move(replacement)))
    {
    }

    TScopedInstall(Interface* (*set)(Interface*), std::type_identity_t<Interface*> replacement)
        : m_setBorrowed(set), m_previousBorrowed(set(replacement))
    {
    }

    TScopedInstall(const TScopedInstall&) = delete;
    TScopedInstall& operator=(const TScopedInstall&) = delete;

    ~TScopedInstall()
    {
        if (m_setOwned)
            m_setOwned(std::move(m_previousOwned));
        else
            m_setBorrowed(m_previousBorrowed);
    }

private:
    TOwned (*m_setOwned)(TOwned) = nullptr;
    TOwned m_previousOwned;
    Interface* (*m_setBorrowed)(Interface*) = nullptr;
    Interface* m_previousBorrowed = nullptr;
};

} // namespace sv::test
