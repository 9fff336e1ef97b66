#pragma once

#include <QString>

namespace sv {

// What the running instance does with a second start: implemented by the main window, called on the
// user-interface thread by the hand-over server.
class IInstanceReceiver
{
public:
    virtual ~IInstanceReceiver() = default;
    // The second start's arguments, each followed by CR LF. False when refused (a modal dialog is open):
    // the second start is answered 0.
    virtual bool ReceiveCommandLine(const QString& text) = 0;
    // 0 restore, 1 lock all, 2 unlock (which only restores).
    virtual void ReceiveInstanceCommand(int command) = 0;
};

} // namespace sv
