/*
 * Works out what each navigation of a sign-in means: whether it has reached the redirect address
 * and, if so, whether it brings an error, a code or neither. OnNavigation compares the address
 * first and takes its parameters apart only on a match, then leaves the outcome in Result and the
 * text in the caller's lastError. Parameter values stay encoded as they stood in the address; only
 * the error text is decoded.
 */
#include "storage/signin/OAuthRedirect.h"

#include <QUrl>

namespace sv {
namespace {

int PortOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

QString PathOf(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

} // namespace

QString FormEncode(const QString& text)
{
    // Blanks are left out of the percent-encoding so that they can become "+"; a real "+" is
    // already "%2B" by then.
    QByteArray encoded = QUrl::toPercentEncoding(text, " ");
    encoded.replace(' ', '+');
    return QString::fromLatin1(encoded);
}

QString FormDecode(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // This has to come before the percent-decoding, or a "%2B" would end up as a blank instead of
    // "+".
    bytes.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(bytes));
}

TRedirectParameters ParseRedirectParameters(const QString& address)
{
    const qsizetype query = address.indexOf(QLatin1Char('?'));
    const qsizetype fragment = address.indexOf(QLatin1Char('#'));
    // A missing sign gives -1 and loses to any found one; of "cb?x=1#code=2" only "code=2" is
    // read.
    const qsizetype at = std::max(query, fragment);
    const QString text = at < 0 ? address : address.mid(at + 1);
    TRedirectParameters parameters;
    for (const QString& pair : text.split(QLatin1Char('&'))) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        if (equals < 0)
            parameters.append({pair, QString()});
        else
            parameters.append({pair.left(equals), pair.mid(equals + 1)});
    }
    return parameters;
}

QString RedirectValue(const TRedirectParameters& parameters, const QString& name)
{
    for (const auto& [key, value] : parameters)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool HasRedirectValue(const TRedirectParameters& parameters, const QString& name)
{
    for (const auto& pair : parameters)
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool IsRedirectAddress(const QString& address, const QString& redirectUri)
{
    const QUrl seen(address);
    const QUrl expected(redirectUri);
    if (!seen.isValid() || !expected.isValid() || expected.host().isEmpty())
        return false;
    return seen.scheme().compare(expected.scheme(), Qt::CaseInsensitive) == 0 &&
           seen.host().compare(expected.host(), Qt::CaseInsensitive) == 0 && PortOf(seen) == PortOf(expected) &&
           PathOf(seen) == PathOf(expected);
}

TOAuthRedirect::TOAuthRedirect(QString redirectUri, QString state, TExchange exchange, QString& lastError)
    : m_redirectUri(std::move(redirectUri)), m_state(std::move(state)), m_exchange(std::move(exchange)),
      m_lastError(lastError)
{
}

TNavigationAnswer TOAuthRedirect::OnNavigation(const QString& address)
{
    // Once the code is handed over, later navigations pass without overwriting what lastError
    // holds.
    if (m_detached)
        return TNavigationAnswer::Proceed;
    m_lastError = QStringLiteral("Error opening \"%1\"").arg(address);
    // A provider's own pages may carry "error" (a wrong password) or even "code"; only the redirect ends
    // the sign-in.
    if (!IsRedirectAddress(address, m_redirectUri))
        return TNavigationAnswer::Proceed;
    const TRedirectParameters parameters = ParseRedirectParameters(address);
    const QString error = RedirectValue(parameters, QStringLiteral("error"));
    if (!error.isEmpty()) {
        const QString description = RedirectValue(parameters, QStringLiteral("error_description"));
        const QString message = RedirectValue(parameters, QStringLiteral("message"));
        m_lastError = FormDecode(!description.isEmpty() ? description : !message.isEmpty() ? message : error);
        m_result = 2;
    } else if (HasRedirectValue(parameters, QStringLiteral("code"))) {
        // An absent state fails even when the expected one is empty, and the value is compared
        // without decoding.
        if (!HasRedirectValue(parameters, QStringLiteral("state")) ||
            RedirectValue(parameters, QStringLiteral("state")) != m_state) {
            m_lastError = QStringLiteral("Invalid state parameter (possible CSRF attack)");
            m_result = 2;
        } else {
            // Set before the exchange runs, so that a navigation arriving meanwhile cannot start a
            // second one.
            m_detached = true;
            m_result = m_exchange(RedirectValue(parameters, QStringLiteral("code"))) ? 1 : 2;
        }
    }
    // A redirect with neither an error nor a code is cancelled too, with the result still 0.
    return TNavigationAnswer::Cancel;
}

} // namespace sv
