#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace sv {

struct TProgramOptions;

// The system-wide hot keys; the desktop's implementation is TGlobalHotKeys, tests use fakes.
class IHotKeyRegistrar
{
public:
    virtual ~IHotKeyRegistrar() = default;
    // False when the shortcut cannot be had, for example because another program holds it.
    virtual bool RegisterGlobalHotKey(std::uint16_t shortcut, int identifier) = 0;
    virtual bool UnregisterGlobalHotKey(int identifier) = 0;
};

struct THotKeySlot
{
    int Identifier;
    const char* OptionKey;
    std::uint16_t TProgramOptions::*Shortcut;
};

// The main window's hot keys, in the order they are registered.
extern const std::array<THotKeySlot, 10> MainWindowHotKeys;

// Registers every hot key whose option holds a shortcut; the result has one entry per slot, false for
// those left out or refused.
std::array<bool, 10> RegisterMainWindowHotKeys(const TProgramOptions& options, IHotKeyRegistrar& registrar);
// Releases all ten identifiers, registered or not.
void UnregisterMainWindowHotKeys(IHotKeyRegistrar& registrar);

// Hot keys grabbed on the X11 desktop; each press is reported to onHotKey from the event loop.
class TGlobalHotKeys : public IHotKeyRegistrar
{
public:
    explicit TGlobalHotKeys(std::function<void(int identifier)> onHotKey);
    ~TGlobalHotKeys() override;

    bool IsAvailable() const;
    bool RegisterGlobalHotKey(std::uint16_t shortcut, int identifier) override;
    bool UnregisterGlobalHotKey(int identifier) override;

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

} // namespace sv
