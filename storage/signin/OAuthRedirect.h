#pragma once

#include "storage/signin/SignInBrowser.h"

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace sv {

// Percent-encoding of a query value over its UTF-8 bytes, a blank as "+"; and back.
QString FormEncode(const QString& text);
QString FormDecode(const QString& text);

using TRedirectParameters = QList<QPair<QString, QString>>;
// The name=value pairs after the later of the first "?" and the first "#" (the whole address without
// either), split at "&", values as they stand.
TRedirectParameters ParseRedirectParameters(const QString& address);
// The first value of that name, compared without case; empty when there is none.
QString RedirectValue(const TRedirectParameters& parameters, const QString& name);
bool HasRedirectValue(const TRedirectParameters& parameters, const QString& name);
// Scheme, host, port and path equal (an empty path counts as "/").
bool IsRedirectAddress(const QString& address, const QString& redirectUri);

// Follows the navigations of one sign-in: only the redirect address is examined for "error" and "code",
// and it is never loaded; a code with the expected state goes to exchange once, after which navigations
// are no longer examined.
class TOAuthRedirect
{
public:
    using TExchange = std::function<bool(const QString& code)>;
    TOAuthRedirect(QString redirectUri, QString state, TExchange exchange, QString& lastError);

    TNavigationAnswer OnNavigation(const QString& address);
    // 0 while there is no outcome, 1 for success, 2 for failure.
    int Result() const { return m_result; }

private:
    QString m_redirectUri;
    QString m_state;
    TExchange m_exchange;
    QString& m_lastError;
    bool m_detached = false;
    int m_result = 0;
};

} // namespace sv
