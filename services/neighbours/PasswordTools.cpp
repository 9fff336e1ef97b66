#include "services/neighbours/PasswordTools.h"

#include "platform/Slot.h"

#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {
namespace {

TSlot<IPasswordTools>& Tools()
{
    // The slot starts with a plain IPasswordTools, so that class has to stay instantiable: a pure
    // virtual method added to it would break this line.
    static TSlot<IPasswordTools> tools{std::in_place_type<IPasswordTools>};
    return tools;
}

} // namespace

bool IPasswordTools::ShowPartialPassword(QWidget*, IPasswordToolsView&)
{
    ShowFeatureNotAvailable();
    return false;
}

bool IPasswordTools::ShowCleanUp(QWidget*, IPasswordToolsView&)
{
    ShowFeatureNotAvailable();
    return false;
}

bool IPasswordTools::ShowSecurityCheck(QWidget*, IPasswordToolsView&)
{
    ShowFeatureNotAvailable();
    return false;
}

IPasswordTools& PasswordTools()
{
    return Tools().Get();
}

std::unique_ptr<IPasswordTools> SetPasswordTools(std::unique_ptr<IPasswordTools> tools)
{
    return Tools().Set(std::move(tools));
}

} // namespace sv
