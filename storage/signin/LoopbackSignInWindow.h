#pragma once

#include "storage/signin/SignInBrowser.h"

#include <functional>
#include <memory>

class QEventLoop;

namespace sv {

// The small window shown while the sign-in runs in the system's browser; Cancel calls onCancel.
class ISignInPrompt
{
public:
    virtual ~ISignInPrompt() = default;
    virtual void Show(const QString& caption, const QString& text, std::function<void()> onCancel) = 0;
    virtual void Close() = 0;
};

// A sign-in in the system's browser: opens the address with the desktop's handler and, while its prompt
// is up, listens on the redirect address's port of 127.0.0.1 only for one GET of the redirect's path, which
// it reports as a navigation and answers with a page that the tab may be closed. Any other request gets
// 404. Execute raises Exception when the port is in use.
class TLoopbackSignInWindow : public ISignInWindow
{
public:
    TLoopbackSignInWindow(TSignInWindowOptions options, std::unique_ptr<ISignInPrompt> prompt);
    ~TLoopbackSignInWindow() override;

    int Execute(const QString& address, TOnNavigation onNavigation) override;
    void EndModal(int result) override;
    void ShowModeless(const QString& address) override;

private:
    TSignInWindowOptions m_options;
    std::unique_ptr<ISignInPrompt> m_prompt;
    QEventLoop* m_loop = nullptr;
    bool m_ended = false;
    int m_result = 0;
};

} // namespace sv
