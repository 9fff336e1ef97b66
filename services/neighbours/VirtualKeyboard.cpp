#include "services/neighbours/VirtualKeyboard.h"

namespace sv {
namespace {

std::unique_ptr<IVirtualKeyboard>& Installed()
{
    static std::unique_ptr<IVirtualKeyboard> keyboard;
    return keyboard;
}

} // namespace

void ShowVirtualKeyboard(QWidget* dialog, QWidget* editBox)
{
    if (Installed())
        Installed()->Show(dialog, editBox);
}

void CloseVirtualKeyboard()
{
    if (Installed())
        Installed()->Close();
}

std::unique_ptr<IVirtualKeyboard> SetVirtualKeyboard(std::unique_ptr<IVirtualKeyboard> keyboard)
{
    std::swap(Installed(), keyboard);
    return keyboard;
}

} // namespace sv
