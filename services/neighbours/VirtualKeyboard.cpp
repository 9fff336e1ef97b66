#include "services/neighbours/VirtualKeyboard.h"

#include "platform/Slot.h"

namespace sv {
namespace {

TSlot<IVirtualKeyboard>& InstalledVirtualKeyboard()
{
    static TSlot<IVirtualKeyboard> keyboard;
    return keyboard;
}

} // namespace

void ShowVirtualKeyboard(QWidget* dialog, QWidget* editBox)
{
    if (IVirtualKeyboard* keyboard = InstalledVirtualKeyboard().Find())
        keyboard->Show(dialog, editBox);
}

void CloseVirtualKeyboard()
{
    if (IVirtualKeyboard* keyboard = InstalledVirtualKeyboard().Find())
        keyboard->Close();
}

bool VirtualKeyboardVisible()
{
    const IVirtualKeyboard* keyboard = InstalledVirtualKeyboard().Find();
    return keyboard && keyboard->Visible();
}

std::unique_ptr<IVirtualKeyboard> SetVirtualKeyboard(std::unique_ptr<IVirtualKeyboard> keyboard)
{
    return InstalledVirtualKeyboard().Set(std::move(keyboard));
}

} // namespace sv
