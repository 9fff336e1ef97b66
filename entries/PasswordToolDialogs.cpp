/*
 * Gives access to the installed password tool dialogs. The slot starts with the interface class
 * itself, whose bodies show the notice that the feature is not available; an implementation may
 * override some methods and inherit that notice for the others.
 */
#include "entries/PasswordToolDialogs.h"

#include "platform/Slot.h"

#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {
namespace {

TSlot<IPasswordToolDialogs>& Tools()
{
    static TSlot<IPasswordToolDialogs> tools{std::in_place_type<IPasswordToolDialogs>};
    return tools;
}

} // namespace

// False tells the caller that the database was not changed, so there is nothing to refresh or
// save.
bool IPasswordToolDialogs::ShowPartialPassword(QWidget*, IPasswordToolsView&)
{
    ShowFeatureNotAvailable();
    return false;
}

bool IPasswordToolDialogs::ShowCleanUp(QWidget*, IPasswordToolsView&)
{
    ShowFeatureNotAvailable();
    return false;
}

bool IPasswordToolDialogs::ShowDuplicateSearch(QWidget*, IPasswordToolsView&)
{
    ShowFeatureNotAvailable();
    return false;
}

bool IPasswordToolDialogs::ShowSecurityCheck(QWidget*, IPasswordToolsView&)
{
    ShowFeatureNotAvailable();
    return false;
}

// Has no result to report, as it takes both entries as const and only displays them.
void IPasswordToolDialogs::ShowCompareDetails(QWidget*, const TInfo2Item&, const TInfo2Item&, const IEntryIconList&,
                                              const IEntryIconList&)
{
    ShowFeatureNotAvailable();
}

IPasswordToolDialogs& PasswordToolDialogs()
{
    return Tools().Get();
}

std::unique_ptr<IPasswordToolDialogs> SetPasswordToolDialogs(std::unique_ptr<IPasswordToolDialogs> tools)
{
    return Tools().Set(std::move(tools));
}

} // namespace sv
