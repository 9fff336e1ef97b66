/*
 * Registers the main window's hot keys from the options and delivers their presses through the Qt
 * event loop. One table drives both registering and releasing, against any IHotKeyRegistrar.
 * TGlobalHotKeys is the X11 one: a socket notifier wakes Dispatch, which drains the pending events
 * and calls the handler with the identifier of the key pressed.
 */
#include "services/desktop/GlobalHotKeys.h"

#include "platform/x11/X11HotKeys.h"
#include "services/options/ProgramOptions.h"

#include <QSocketNotifier>

namespace sv {

// The position here is also the index in the result of RegisterMainWindowHotKeys: entry 4 tells
// about identifier 219. The identifiers do not run in order, so look slots up by value rather than
// by counting.
const std::array<THotKeySlot, 10> MainWindowHotKeys{{
    {214, "GlobalHotkey", &TProgramOptions::GlobalHotkey},
    {215, "GlobalTopbar", &TProgramOptions::GlobalTopbar},
    {216, "GlobalUser", &TProgramOptions::GlobalUser},
    {217, "GlobalPass", &TProgramOptions::GlobalPass},
    {219, "GlobalTOTP", &TProgramOptions::GlobalTOTP},
    {218, "GlobalAuto", &TProgramOptions::GlobalAuto},
    {226, "GlobalUserSelected", &TProgramOptions::GlobalUserSelected},
    {227, "GlobalPassSelected", &TProgramOptions::GlobalPassSelected},
    {229, "GlobalTOTPSelected", &TProgramOptions::GlobalTOTPSelected},
    {228, "GlobalAutoSelected", &TProgramOptions::GlobalAutoSelected},
}};

// A shortcut of 0 means none is set, and the registrar is not asked. A refusal does not stop the
// slots after it.
std::array<bool, 10> RegisterMainWindowHotKeys(const TProgramOptions& options, IHotKeyRegistrar& registrar)
{
    std::array<bool, 10> registered{};
    for (std::size_t i = 0; i < MainWindowHotKeys.size(); ++i) {
        const std::uint16_t shortcut = options.*MainWindowHotKeys[i].Shortcut;
        registered[i] = shortcut != 0 && registrar.RegisterGlobalHotKey(shortcut, MainWindowHotKeys[i].Identifier);
    }
    return registered;
}

void UnregisterMainWindowHotKeys(IHotKeyRegistrar& registrar)
{
    for (const THotKeySlot& slot : MainWindowHotKeys)
        registrar.UnregisterGlobalHotKey(slot.Identifier);
}

// Notifier comes last so that it is destroyed first, before HotKeys, whose socket it watches.
struct TGlobalHotKeys::TState
{
    x11::TX11HotKeys HotKeys;
    std::function<void(int)> OnHotKey;
    std::unique_ptr<QSocketNotifier> Notifier;

    void Dispatch()
    {
        HotKeys.DispatchPending([this](int identifier) {
            if (OnHotKey)
                OnHotKey(identifier);
        });
    }
};

TGlobalHotKeys::TGlobalHotKeys(std::function<void(int identifier)> onHotKey) : m_state(std::make_unique<TState>())
{
    m_state->OnHotKey = std::move(onHotKey);
    if (!m_state->HotKeys.IsAvailable())
        return;
    // The state lives on the heap and owns the notifier, so the raw pointer in the handler stays
    // valid as long as the notifier can fire.
    m_state->Notifier = std::make_unique<QSocketNotifier>(m_state->HotKeys.Socket(), QSocketNotifier::Read);
    QObject::connect(m_state->Notifier.get(), &QSocketNotifier::activated,
                     [state = m_state.get()] { state->Dispatch(); });
}

TGlobalHotKeys::~TGlobalHotKeys() = default;

bool TGlobalHotKeys::IsAvailable() const
{
    return m_state->HotKeys.IsAvailable();
}

// Pending presses are dispatched before this returns, so onHotKey can run inside the call.
bool TGlobalHotKeys::RegisterGlobalHotKey(std::uint16_t shortcut, int identifier)
{
    const bool registered = m_state->HotKeys.Register(identifier, shortcut);
    // Xlib may have read events into its queue while it waited for the answer; the socket no longer shows them.
    m_state->Dispatch();
    return registered;
}

bool TGlobalHotKeys::UnregisterGlobalHotKey(int identifier)
{
    const bool released = m_state->HotKeys.Unregister(identifier);
    // Delivers events that were queued during the call, as in RegisterGlobalHotKey.
    m_state->Dispatch();
    return released;
}

} // namespace sv
