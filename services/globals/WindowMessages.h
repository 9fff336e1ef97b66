#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>

namespace sv {

// The program's private messages between its windows. Each is a QEvent type of its own, numbered
// QEvent::User + the message number, so that the numbers stay recognisable in traces. Posted messages
// to a window that is destroyed meanwhile are dropped with it.
inline constexpr int WM_VKBD_STATE = 0x070F;
// Sent to the on-screen keyboard by the stand-alone keyboard program: come to the front.
inline constexpr int WM_VIRTUAL_KEYBOARD_ACTIVATE = 0x080F;
inline constexpr int WM_SYNC_EDIT_ACTION = 0x04B2;
inline constexpr int WM_APPBAR_NOTIFY = 0x0EC1;
inline constexpr int WM_DEFERRED_START = 0x1610;
inline constexpr int WM_INSTANCE_COMMAND = 0x1630;
inline constexpr int WM_ITEM_ACTIVATE = 0x1654;
inline constexpr int WM_IDLE_ACTION = 0x1656;
inline constexpr int WM_AFTER_LOAD = 0x1663;
inline constexpr int WM_ADD_WEBFORM = 0x1671;
inline constexpr int WM_UPDATE_STATUS = 0x1707;
inline constexpr int WM_HOTKEY_ACTION = 0x1708;
inline constexpr int WM_REBUILD_LOCATIONS = 0x1710;
inline constexpr int WM_FOLDER_CLICK = 0x1712;
// wParam a tab index (0: the current tab).
inline constexpr int WM_CLOSE_TAB = 0x1713;
inline constexpr int WM_SELECT_LOCATION = 0x1714;
inline constexpr int WM_REFRESH_LOCATION = 0x1715;
inline constexpr int WM_SHOW_VIRTUAL_KEYBOARD = 0x1716;
inline constexpr int WM_PROMPT_SHOWN = 0x1717;
inline constexpr int WM_SERVER_MODE_CHANGED = 0x1720;
inline constexpr int WM_SERVER_ERROR = 0x1722;
inline constexpr int WM_LOCATE_START_ENTRY = 0x1723;

constexpr QEvent::Type MessageEventType(int message)
{
    return static_cast<QEvent::Type>(QEvent::User + message);
}

// No message names an object: its parameters are numbers, and a receiver that needs an object finds
// it itself (a tab by its index, an item by its fingerprint). A message to a window that no longer
// exists never arrives.
class TMessageEvent : public QEvent
{
public:
    TMessageEvent(int message, std::uintptr_t wParam = 0, std::uintptr_t lParam = 0)
        : QEvent(MessageEventType(message)), m_message(message), m_wParam(wParam), m_lParam(lParam)
    {
    }

    int Message() const { return m_message; }
    std::uintptr_t WParam() const { return m_wParam; }
    std::uintptr_t LParam() const { return m_lParam; }

    // What the receiver answers to a sent message.
    std::intptr_t Result = 0;

private:
    int m_message;
    std::uintptr_t m_wParam;
    std::uintptr_t m_lParam;
};

// The message number of a private message event, or 0 for any other event.
int MessageOf(const QEvent* event);

// Asynchronous: delivered by the event loop after the current event.
void PostMessage(QObject* receiver, int message, std::uintptr_t wParam = 0, std::uintptr_t lParam = 0);
// Synchronous: handled before it returns; gives the receiver's answer (0 without a receiver).
std::intptr_t SendMessage(QObject* receiver, int message, std::uintptr_t wParam = 0, std::uintptr_t lParam = 0);

} // namespace sv
