// Navigations of a sign-in from arbitrary text: the parser splits any address, and the redirect logic
// reaches the exchange only with the expected state on the redirect address.
#include "fuzz/support/FuzzSupport.h"
#include "storage/signin/OAuthRedirect.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(sv::fuzz::ToByteArray({data, size}));
    (void)sv::ParseRedirectParameters(text);
    (void)sv::FormDecode(text);
    const QString redirectUri = QStringLiteral("https://app.example/done");
    const QString state = QStringLiteral("0123456789abcdef0123456789abcdef");
    QString lastError;
    sv::TOAuthRedirect redirect(
        redirectUri, state,
        [&](const QString&) {
            if (!sv::IsRedirectAddress(text, redirectUri))
                std::abort();
            const sv::TRedirectParameters parameters = sv::ParseRedirectParameters(text);
            if (sv::RedirectValue(parameters, QStringLiteral("state")) != state)
                std::abort();
            return true;
        },
        lastError);
    const sv::TNavigationAnswer answer = redirect.OnNavigation(text);
    // The redirect address is never loaded; every other address is.
    if ((answer == sv::TNavigationAnswer::Cancel) != sv::IsRedirectAddress(text, redirectUri))
        std::abort();
    if (redirect.Result() < 0 || redirect.Result() > 2)
        std::abort();
    return 0;
}
