/*
 * Keeps the installed sign-in browser in one function-local static slot, built on first use, for
 * lookup and replacement alike.
 */
#include "storage/signin/SignInBrowser.h"

namespace sv {
namespace {

TSlot<ISignInBrowser>& BrowserSlot()
{
    static TSlot<ISignInBrowser> slot;
    return slot;
}

} // namespace

ISignInBrowser* SignInBrowser()
{
    return BrowserSlot().Find();
}

std::unique_ptr<ISignInBrowser> SetSignInBrowser(std::unique_ptr<ISignInBrowser> browser)
{
    return BrowserSlot().Set(std::move(browser));
}

} // namespace sv
