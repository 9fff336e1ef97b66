#pragma once

#include <memory>

class QWidget;

namespace sv {

// The program's one on-screen keyboard. It reports being shown or hidden to its dialog with
// WM_VKBD_STATE (wParam 1 or 0).
class IVirtualKeyboard
{
public:
    virtual ~IVirtualKeyboard() = default;
    virtual void Show(QWidget* dialog, QWidget* editBox) = 0;
    virtual void Close() = 0;
    // Whether it is on the screen now, for whichever dialog.
    virtual bool Visible() const { return false; }
};

// Until a keyboard is installed both do nothing.
void ShowVirtualKeyboard(QWidget* dialog, QWidget* editBox);
void CloseVirtualKeyboard();
bool VirtualKeyboardVisible();
// Installs a replacement (nullptr: none) and returns the one it replaces.
std::unique_ptr<IVirtualKeyboard> SetVirtualKeyboard(std::unique_ptr<IVirtualKeyboard> keyboard);

} // namespace sv
