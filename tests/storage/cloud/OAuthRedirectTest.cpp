/*
 * Checks how redirect addresses are taken apart and how a sequence of browser navigations turns
 * into the outcome of a sign-in. The plain tests cover the helpers for parameters, address
 * matching and form encoding. The parameterised suite builds one TOAuthRedirect per case, reports
 * its addresses in order through OnNavigation, and compares the result, the error text, the code
 * handed to the exchange and the answer to each navigation.
 */
#include "storage/signin/OAuthRedirect.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(RedirectParameters, AreTakenAfterTheLaterOfTheFirstQueryAndFragmentMarks)
{
    // Values keep their percent escapes, so whoever shows or uses one must decode it if needed.
    // Names match without regard to case: "State" is found as "state".
    const TRedirectParameters query = ParseRedirectParameters(QStringLiteral("https://h/r?code=a%2Fb&State=s"));
    EXPECT_EQ(RedirectValue(query, QStringLiteral("code")), QStringLiteral("a%2Fb")); // as it stood
    EXPECT_EQ(RedirectValue(query, QStringLiteral("state")), QStringLiteral("s"));
    // Here the "#" comes later, so everything before it is dropped: "code=no" does not compete
    // with "code=yes", and x is absent.
    const TRedirectParameters both =
        ParseRedirectParameters(QStringLiteral("https://h/r?code=no&x=1#code=yes&state=s"));
    EXPECT_EQ(RedirectValue(both, QStringLiteral("code")), QStringLiteral("yes"));
    EXPECT_FALSE(HasRedirectValue(both, QStringLiteral("x")));
    // A "?" inside the fragment comes later than the "#", so it wins.
    const TRedirectParameters late = ParseRedirectParameters(QStringLiteral("https://h/r#a=1?code=c"));
    // Reading starts after the "?", so the list holds only code=c and the "a=1" before it is lost.
    EXPECT_EQ(RedirectValue(late, QStringLiteral("code")), QStringLiteral("c"));
    // With neither mark the whole text is read as parameters, and a name without "=" still counts
    // as present.
    const TRedirectParameters bare = ParseRedirectParameters(QStringLiteral("code=c&state"));
    EXPECT_EQ(RedirectValue(bare, QStringLiteral("code")), QStringLiteral("c"));
    EXPECT_TRUE(HasRedirectValue(bare, QStringLiteral("state")));
}

TEST(RedirectParameters, TheRedirectAddressMatchesBySchemeHostPortAndPath)
{
    const QString google = QStringLiteral("http://127.0.0.1:25889");
    // An empty path and "/" are the same, so both spellings match an address configured without a
    // path. The three refusals that follow each change one part only: port, scheme, path.
    EXPECT_TRUE(IsRedirectAddress(QStringLiteral("http://127.0.0.1:25889/?code=1"), google));
    EXPECT_TRUE(IsRedirectAddress(QStringLiteral("http://127.0.0.1:25889?code=1"), google));
    EXPECT_FALSE(IsRedirectAddress(QStringLiteral("http://127.0.0.1:25890/?code=1"), google));
    EXPECT_FALSE(IsRedirectAddress(QStringLiteral("https://127.0.0.1:25889/?code=1"), google));
    EXPECT_FALSE(IsRedirectAddress(QStringLiteral("http://127.0.0.1:25889/other?code=1"), google));
    const QString page = QStringLiteral("https://example.com/done");
    // Scheme and host compare without regard to case, and an explicit 443 equals the default port
    // of https. Query and fragment take no part in the match.
    EXPECT_TRUE(IsRedirectAddress(QStringLiteral("HTTPS://EXAMPLE.com:443/done#code=1"), page));
    // The whole host must be equal; a comparison by prefix would accept this one, since it begins
    // with "example.com". The longer path below is refused for the same reason.
    EXPECT_FALSE(IsRedirectAddress(QStringLiteral("https://example.com.evil/done?code=1"), page));
    EXPECT_FALSE(IsRedirectAddress(QStringLiteral("https://example.com/done/more"), page));
    // An empty redirect address matches nothing, so without one no page can end a sign-in.
    EXPECT_FALSE(IsRedirectAddress(QStringLiteral("https://example.com/done"), QString()));
}

TEST(RedirectParameters, FormEncodingWritesBlanksAsPlusAndBack)
{
    EXPECT_EQ(FormEncode(QStringLiteral("a b+c/\u00e4")), QStringLiteral("a+b%2Bc%2F%C3%A4"));
    EXPECT_EQ(FormDecode(QStringLiteral("a+b%2Bc%2F%C3%A4")), QStringLiteral("a b+c/\u00e4"));
}

struct TRedirectCase
{
    const char* Name;
    std::vector<const char*> Addresses; // reported in order
    // 0 while the sign-in is still open, 1 after a successful exchange, 2 after a reported error,
    // a wrong state or a failed exchange.
    int Result;
    const char* LastError;
    const char* Code; // what reached the exchange; nullptr: it was not called
    std::vector<TNavigationAnswer> Answers;
};

class OAuthRedirectLogic : public testing::TestWithParam<TRedirectCase>
{};

TEST_P(OAuthRedirectLogic, EndsOnlyOnTheRedirectAndChecksTheState)
{
    QString lastError;
    // Optional, so that an exchange called with an empty code can be told from one that was never
    // called.
    std::optional<QString> exchanged;
    // The callback plays the token exchange: it records the code and fails for an empty one and
    // for "bad". The redirect writes its texts into lastError, which is declared earlier and so
    // outlives it.
    TOAuthRedirect redirect(
        QStringLiteral("https://app.example/done"), QStringLiteral("s1"),
        [&](const QString& code) {
            exchanged = code;
            return !code.isEmpty() && code != QLatin1String("bad");
        },
        lastError);
    std::vector<TNavigationAnswer> answers;
    for (const char* address : GetParam().Addresses)
        answers.push_back(redirect.OnNavigation(QString::fromUtf8(address)));
    EXPECT_EQ(redirect.Result(), GetParam().Result);
    EXPECT_EQ(lastError, QString::fromUtf8(GetParam().LastError));
    // A null Code in the table demands that the exchange was not reached. Otherwise value_or turns
    // a missing call into a plain mismatch instead of an exception.
    if (GetParam().Code == nullptr)
        EXPECT_FALSE(exchanged.has_value());
    else
        EXPECT_EQ(exchanged.value_or(QStringLiteral("<none>")), QString::fromUtf8(GetParam().Code));
    EXPECT_EQ(answers, GetParam().Answers);
}

using enum TNavigationAnswer;

// An "Error opening" text stands even after success, so callers must go by the result, not by the
// text. A non-empty error ends the sign-in before code or state are looked at; its text comes from
// error_description, then message, then the error itself, with "+" and escapes decoded. The state
// is checked before the exchange, and the code is passed on undecoded, as "c%2B1". Addresses
// elsewhere are let through even with an error or code in them. The redirect address itself is
// cancelled even when it settles nothing and the result stays 0.
INSTANTIATE_TEST_SUITE_P(
    Navigations, OAuthRedirectLogic,
    testing::Values(
        TRedirectCase{"CodeAfterQuery",
                      {"https://app.example/done?code=c%2B1&state=s1"},
                      1,
                      "Error opening \"https://app.example/done?code=c%2B1&state=s1\"",
                      "c%2B1",
                      {Cancel}},
        TRedirectCase{"CodeAfterFragment",
                      {"https://app.example/done?x=1#code=c&state=s1"},
                      1,
                      "Error opening \"https://app.example/done?x=1#code=c&state=s1\"",
                      "c",
                      {Cancel}},
        TRedirectCase{"ErrorWithDescription",
                      {"https://app.example/done?error=access_denied&error_description=The+user+said+no"},
                      2,
                      "The user said no",
                      nullptr,
                      {Cancel}},
        TRedirectCase{"ErrorWithMessage",
                      {"https://app.example/done?error=e&message=Try%20later"},
                      2,
                      "Try later",
                      nullptr,
                      {Cancel}},
        TRedirectCase{
            "ErrorAlone", {"https://app.example/done?error=server_error"}, 2, "server_error", nullptr, {Cancel}},
        TRedirectCase{"EmptyErrorIsNone",
                      {"https://app.example/done?error=&code=c&state=s1"},
                      1,
                      "Error opening \"https://app.example/done?error=&code=c&state=s1\"",
                      "c",
                      {Cancel}},
        TRedirectCase{"WrongState",
                      {"https://app.example/done?code=c&state=s2"},
                      2,
                      "Invalid state parameter (possible CSRF attack)",
                      nullptr,
                      {Cancel}},
        TRedirectCase{"NoState",
                      {"https://app.example/done?code=c"},
                      2,
                      "Invalid state parameter (possible CSRF attack)",
                      nullptr,
                      {Cancel}},
        TRedirectCase{"EmptyCodeFailsInTheExchange",
                      {"https://app.example/done?code=&state=s1"},
                      2,
                      "Error opening \"https://app.example/done?code=&state=s1\"",
                      "",
                      {Cancel}},
        TRedirectCase{
            "ProviderPagesDoNotEnd",
            {"https://provider.example/login?error=wrong_password", "https://provider.example/consent?code=c&state=s1"},
            0,
            "Error opening \"https://provider.example/consent?code=c&state=s1\"",
            nullptr,
            {Proceed, Proceed}},
        TRedirectCase{"RedirectWithoutOutcomeKeepsTheWindow",
                      {"https://app.example/done?hello=1"},
                      0,
                      "Error opening \"https://app.example/done?hello=1\"",
                      nullptr,
                      {Cancel}},
        TRedirectCase{"AfterTheCodeNothingIsExamined",
                      {"https://app.example/done?code=bad&state=s1", "https://app.example/done?error=late"},
                      2,
                      "Error opening \"https://app.example/done?code=bad&state=s1\"",
                      "bad",
                      {Cancel, Proceed}}),
    [](const testing::TestParamInfo<TRedirectCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
