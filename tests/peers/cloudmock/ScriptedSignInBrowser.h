#pragma once

#include "storage/signin/SignInBrowser.h"

#include <QString>

#include <memory>
#include <vector>

namespace sv::test {

// What the scripted windows saw, kept after the browser is installed.
struct TScriptedSignInLog
{
    std::vector<TSignInWindowOptions> Windows;
    std::vector<QString> Addresses; // every navigation reported, in order
    std::vector<QString> Loaded;    // those that were fetched
};

// A sign-in browser without a window: reports each address to the handler, fetches the address the
// handler lets proceed and follows its 302 replies the same way; a page that does not redirect ends as a
// window the user closed (0). A cancelled navigation also ends there.
class TScriptedSignInBrowser : public ISignInBrowser
{
public:
    explicit TScriptedSignInBrowser(std::shared_ptr<TScriptedSignInLog> log) : m_log(std::move(log)) {}
    std::unique_ptr<ISignInWindow> CreateWindow(const TSignInWindowOptions& options) override;

private:
    std::shared_ptr<TScriptedSignInLog> m_log;
};

} // namespace sv::test
