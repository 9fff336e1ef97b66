#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace sv {

class IInstanceReceiver;

// What the program body creates in the first instance; the body itself knows no window class.
struct TProgramParts
{
    // Once the instance is ours and the application object exists, before the start delay.
    std::function<void()> ApplicationStarted;
    // The menu data module and the shared data module, in this order; kept until the main window is gone.
    std::function<std::shared_ptr<void>()> CreateDataModules;
    // The main window; it shows itself by its start mode and must not delete itself on close. Null when its
    // creation was aborted (the message was shown): the program ends with 1.
    std::function<std::unique_ptr<QWidget>()> CreateMainWindow;
    // The window's receiver of hand-overs (the window itself, as a rule).
    std::function<IInstanceReceiver*(QWidget*)> ReceiverOf;
};

// The main program from the application object to the end of its message loop: the single instance of
// this user and session, the start delay, the data modules and the main window, the hand-over server.
// A second start hands its command line or instance command to the running one and returns 0, whatever
// the answer; when the instance lock cannot be had at all, it returns 1 without a message.
int RunProgramBody(int argc, char** argv, const TProgramParts& parts);

} // namespace sv
