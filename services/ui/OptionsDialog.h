#pragma once

#include <memory>

class QWidget;

namespace sv {

// The program's options dialog, which lives above the services. The options work registers the real one;
// tests register fakes.
class IOptionsDialog
{
public:
    virtual ~IOptionsDialog() = default;
    // Opens on the page given (0: the first); true when the user confirmed the changed options.
    virtual bool Execute(QWidget* owner, int page) = 0;
};

// Until the real dialog is registered, tells the user that the feature is not available yet and returns
// false.
bool ShowOptionsDialog(QWidget* owner, int page = 0);

// Installs a replacement (nullptr: the stand-in) and returns the one it replaces.
std::unique_ptr<IOptionsDialog> SetOptionsDialog(std::unique_ptr<IOptionsDialog> dialog);

} // namespace sv
