#include "services/neighbours/VirtualKeyboard.h"

#include "platform/Slot.h"

namespace sv {
namespace {

TSlot<IVirtualKeyboard>& Installed()
{
    static TSlot<IVirtualKeyboard> keyboard;
    return keyboard;
}

} // namespace

void ShowVirtualKeyboard(QWidget* dialog, QWidget* editBox)
{
    if (IVirtualKeyboard* keyboard = Installed().Find())
        keyboard->Show(dialog, editBox);
}

void CloseVirtualKeyboard()
{
    if (IVirtualKeyboard* keyboard = Installed().Find())
        keyboard->Close();
}

bool VirtualKeyboardVisible()
{
    const IVirtualKeyboard* keyboard = Installed().Find();
    return keyboard && keyboard->Visible();
}

std::unique_ptr<IVirtualKeyboard> SetVirtualKeyboard(std::unique_ptr<IVirtualKeyboard> keyboard)
{
    return Installed().Set(std::move(keyboard));
}

} // namespace sv
