/*
 * Plays the user's part in a sign-in by walking through redirects in a loop instead of showing
 * pages. Each address is logged, offered to the navigation handler and, if allowed, fetched with
 * RunTransfer; the Location of the reply becomes the next address. All windows write to the one
 * log shared with the browser that made them.
 */
#include "tests/peers/cloudmock/ScriptedSignInBrowser.h"

#include "services/net/TransferRunner.h"

#include <QUrl>

namespace sv::test {
namespace {

class TScriptedSignInWindow : public ISignInWindow
{
public:
    explicit TScriptedSignInWindow(std::shared_ptr<TScriptedSignInLog> log) : m_log(std::move(log)) {}

    int Execute(const QString& address, TOnNavigation onNavigation) override
    {
        QString current = address;
        // The limit ends a redirect loop as a closed window instead of hanging the test.
        for (int hop = 0; hop < 20; ++hop) {
            m_log->Addresses.push_back(current);
            const TNavigationAnswer answer = onNavigation(current);
            // The handler may call EndModal from inside onNavigation. This check comes before the
            // one for Cancel, or a handler that does both would lose its result to 0.
            if (m_ended)
                return m_result;
            if (answer == TNavigationAnswer::Cancel)
                return 0;
            m_log->Loaded.push_back(current);
            TTransferRequest request;
            request.Url = current;
            const TTransferReply reply = RunTransfer(request);
            const QByteArray location = reply.Header("Location");
            if (reply.Status < 300 || reply.Status > 399 || location.isEmpty())
                return 0;
            // Location may be relative, so it is resolved against the address just fetched.
            current = QUrl(current).resolved(QUrl::fromEncoded(location)).toString(QUrl::FullyEncoded);
            // QUrl drops nothing of the fragment, so a fragment redirect reaches the handler whole.
            if (location.contains('#') && !current.contains(QLatin1Char('#')))
                current += QString::fromUtf8(location.mid(location.indexOf('#')));
        }
        return 0;
    }
    void EndModal(int result) override
    {
        m_ended = true;
        m_result = result;
    }
    void ShowModeless(const QString& address) override { m_log->Addresses.push_back(address); }

private:
    std::shared_ptr<TScriptedSignInLog> m_log;
    bool m_ended = false;
    int m_result = 0;
};

} // namespace

std::unique_ptr<ISignInWindow> TScriptedSignInBrowser::CreateWindow(const TSignInWindowOptions& options)
{
    m_log->Windows.push_back(options);
    return std::make_unique<TScriptedSignInWindow>(m_log);
}

} // namespace sv::test
