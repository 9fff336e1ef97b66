/*
 * Pins the exact texts that durations, byte counts, certificate errors, password strengths, field
 * kinds and colours turn into. The results depend on process-wide state, namely the default
 * QLocale, the translations and the installed password tools, so the fixtures set up what a test
 * needs and restore it afterwards. Locale and active language act separately: the first shapes the
 * numbers, the second picks the words. The password tests put a fake behind the functions and
 * record message boxes, which lets them follow an answer from the fake to the text shown.
 */
#include "services/passwordtools/DisplayTexts.h"

#include "services/texts/TranslatedTexts.h"
#include "services/texts/Translations.h"

#include "tests/services/support/FakePasswordTools.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/ScopedInstall.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace sv {
namespace {

class EnglishUS : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override
    {
        // The default locale and the translations outlive a test, so both go back here.
        // UpdateStrings runs after Reset so that it picks up the reset texts and not those a test
        // has set.
        QLocale::setDefault(QLocale::c());
        Translations().Reset();
        UpdateStrings();
    }
};

struct DurationCase
{
    double seconds;
    const char* expected;
};

class Durations : public EnglishUS, public ::testing::WithParamInterface<DurationCase>
{};

TEST_P(Durations, ReadAsEnglishText)
{
    EXPECT_EQ(SecsToString(GetParam().seconds), QString::fromUtf8(GetParam().expected));
}

// The unit is chosen before rounding, so 59.99 stays in seconds and reads 60. Upper limits belong
// to the smaller unit: 86400 is still 24 hours, 86401 is a day. Large values are cut, not rounded:
// 1.0e12 / 31536000 is about 31709.8 years and reads 31 thousand. Not-a-number falls in with the
// shortest durations, infinity reads "Never".
INSTANTIATE_TEST_SUITE_P(Seconds, Durations,
                         ::testing::Values(DurationCase{0.5, "< 1 second"}, DurationCase{1.0, "< 1 second"},
                                           DurationCase{std::numeric_limits<double>::quiet_NaN(), "< 1 second"},
                                           DurationCase{1.5, "1.5 second(s)"}, DurationCase{59.99, "60 second(s)"},
                                           DurationCase{61, "1 minute(s)"}, DurationCase{86400, "24 hour(s)"},
                                           DurationCase{86401, "1 day(s)"}, DurationCase{2592001, "1 month(s)"},
                                           DurationCase{31536000 * 2.5, "2 year(s)"},
                                           DurationCase{1.0e12, "31 thousand years"},
                                           DurationCase{1.0e20, "3,170,979 million years"},
                                           DurationCase{1.0e30, "3.17*10^22 years"},
                                           DurationCase{std::numeric_limits<double>::infinity(), "Never"}));

TEST_F(EnglishUS, OtherLanguagesNameTheLargeUnits)
{
    Translations().SetText(langGerman, QStringLiteral("IDS_44"), QStringLiteral("Tausend Jahre"));
    Translations().SetText(langGerman, QStringLiteral("IDS_41"), QStringLiteral("Billionen Jahre"));
    Translations().SetActiveLanguage(langGerman);
    EXPECT_EQ(SecsToString(1.0e12), QStringLiteral("31 Tausend Jahre"));
    // 1.0e20 seconds are about 3.17 * 10^12 years. A German Billion is 10^12, so this reads 3,
    // where English counts the same span in millions.
    EXPECT_EQ(SecsToString(1.0e20), QStringLiteral("3 Billionen Jahre"));
    EXPECT_EQ(SecsToString(1.0e41), QStringLiteral("3.17*10^33 years"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Only the locale changed here, and it brings the decimal comma. The unit stays English
    // because the test gave German no text for it.
    EXPECT_EQ(SecsToString(1.5), QStringLiteral("1,5 second(s)"));
}

TEST_F(EnglishUS, ByteCountsPickTheirUnit)
{
    EXPECT_EQ(BytesToString(1023), QStringLiteral("1023 Bytes"));
    EXPECT_EQ(BytesToString(1024), QStringLiteral("1.00 KB"));
    EXPECT_EQ(BytesToString(1536), QStringLiteral("1.50 KB"));
    EXPECT_EQ(BytesToString(1048576), QStringLiteral("1.00 MB"));
    // The cast widens 5 before the shift, since 5 * 2^30 does not fit in a 32-bit int.
    EXPECT_EQ(BytesToString(std::int64_t(5) << 30), QStringLiteral("5.00 GB"));
    EXPECT_EQ(BytesToString(-5), QStringLiteral("-5 Bytes"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 1200 MB are 1200 / 1024 = 1.171875 GB, shown with two decimals and the German comma.
    EXPECT_EQ(BytesToString(1048576 * 1200), QStringLiteral("1,17 GB"));
}

TEST_F(EnglishUS, CertificateErrorsAreOneLineEachWithoutATrailingBreak)
{
    // 0x21 is 0x20 plus 0x01, so two texts are joined by one break.
    EXPECT_EQ(MsCertVerifyErrorToStr(0x21), QStringLiteral("This certificate is not time valid.\n"
                                                           "The certificate is based on an untrusted root."));
    // A value that is not zero but matches no known bit gives an empty text; the "no error"
    // sentence is kept for zero.
    EXPECT_EQ(MsCertVerifyErrorToStr(0x100), QString());
    EXPECT_EQ(MsCertVerifyErrorToStr(0), QStringLiteral("No error found for this certificate."));
    // Eight bits give eight lines, hence seven breaks between them and none at the end.
    EXPECT_EQ(MsCertVerifyErrorToStr(0xFF).count(QLatin1Char('\n')), 7);
}

TEST_F(EnglishUS, StrengthNamesFollowTheEnumOrder)
{
    EXPECT_EQ(PasswordStrengthToString(psWeak), QStringLiteral("Weak"));
    EXPECT_EQ(PasswordStrengthToString(psVeryWeak), QStringLiteral("Very weak"));
    EXPECT_EQ(PasswordStrengthToString(psVeryStrong), QStringLiteral("Very strong"));
    EXPECT_EQ(PasswordStrengthToString(9), QStringLiteral("Unknown"));
}

TEST_F(EnglishUS, FieldKindsLoseTheirColons)
{
    EXPECT_EQ(FieldKindToStr(fkUser), QStringLiteral("User name"));
    Translations().SetText(langFrench, QStringLiteral("strSColumnUserName"), QStringLiteral("Utilisateur :"));
    Translations().SetActiveLanguage(langFrench);
    // The new language reaches the field names only after this call, so it has to follow
    // SetActiveLanguage.
    UpdateStrings();
    // Only the colon goes; the space that stood before it stays.
    EXPECT_EQ(FieldKindToStr(fkUser), QStringLiteral("Utilisateur "));
    EXPECT_EQ(FieldKindToStr(42), QStringLiteral("Other"));
    EXPECT_EQ(FieldKindToImageIndex(fkPass), 100);
    EXPECT_EQ(FieldKindToImageIndex(42), -1);
    EXPECT_EQ(FieldTypeToStr(ftCardNumber), QStringLiteral("Card number"));
    EXPECT_EQ(FieldTypeToStr(-1), QStringLiteral("Other"));
}

TEST_F(EnglishUS, ColourNamesCarryBlueGreenRedValues)
{
    const std::vector<TColorBoxItem> items = ColorBoxItems();
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(ColorBoxPromptText(), QStringLiteral("Select..."));
    EXPECT_EQ(items[9].Text, QStringLiteral("Red"));
    // Colours are laid out as 0xBBGGRR, so red sits in the lowest byte. Sky Blue, 0xF0CAA6, is
    // therefore blue F0, green CA and red A6.
    EXPECT_EQ(items[9].Color, 0x0000FFu);
    EXPECT_EQ(items[20 - 3].Text, QStringLiteral("Sky Blue"));
    EXPECT_EQ(items[17].Color, 0xF0CAA6u);
}

// Adds a fake for the password tools and a recorder for message boxes to the English setup. The
// tools are installed after the base SetUp and removed before the base TearDown, the reverse
// order.
class PasswordTexts : public EnglishUS
{
protected:
    void SetUp() override
    {
        EnglishUS::SetUp();
        auto tools = std::make_unique<test::FakePasswordTools>();
        // Ownership moves on in the next statement, so the pointer is taken first. Tests use it to
        // plant answers, and it must not be used once TearDown has reset the install.
        m_tools = tools.get();
        m_toolsInstall.emplace(SetPasswordTools, std::move(tools));
    }
    void TearDown() override
    {
        m_toolsInstall.reset();
        EnglishUS::TearDown();
    }

    test::FakePasswordTools* m_tools = nullptr;
    std::optional<test::TScopedInstall<IPasswordTools>> m_toolsInstall;
    test::TRecordingMessageBoxes m_boxes;
    // Refers to the recorder's own list, so messages shown later appear in it. It must stay
    // declared after m_boxes, because members are initialised in the order of declaration.
    const std::vector<test::TShownMessage>& m_shown = m_boxes.Shown();
};

TEST_F(PasswordTexts, EstimateNamesStrengthLengthAndRoundedEntropy)
{
    m_tools->Estimates[QStringLiteral("correcthorse")] = {61.4, 0};
    // Starts at a value no estimate here returns, which proves that the call writes the score.
    int score = -1;
    EXPECT_EQ(EstimatePasswordString(QStringLiteral("correcthorse"), score),
              QStringLiteral("Good (Length: 12 chars; Entropy: 61 bits)"));
    EXPECT_EQ(score, 61);
    EXPECT_EQ(EstimatePasswordString(QString(), score), QStringLiteral("Unknown (Length: 0 chars; Entropy: 0 bits)"));
    EXPECT_EQ(score, 0);
}

TEST_F(PasswordTexts, BreachResultsAreShownUnlessSilent)
{
    const TBreachQuery query = MakeBreachQuery(QStringLiteral("password"));
    m_tools->Ranges[query.Prefix] = query.Suffix + ":42\r\n";
    EXPECT_EQ(CheckPwned(QStringLiteral("password"), false), 42);
    // No range was planted for this prefix, so the lookup counts as failed: -1 and an error box,
    // as opposed to 0 for a range that lacks the suffix.
    EXPECT_EQ(CheckPwned(QStringLiteral("unlisted prefix"), false), -1);
    m_tools->Ranges[MakeBreachQuery(QStringLiteral("clean")).Prefix] = "0000000000000000000000000000000000000:1\r\n";
    EXPECT_EQ(CheckPwned(QStringLiteral("clean"), false), 0);
    EXPECT_EQ(CheckPwned(QStringLiteral("password"), true), 42);
    // Four lookups but three boxes, because the silent one still returns 42 and shows nothing.
    ASSERT_EQ(m_shown.size(), 3u);
    EXPECT_EQ(m_shown[0].Type, mtWarning);
    EXPECT_EQ(m_shown[0].Text, QStringLiteral("Warning! Your password appeared 42 times in the current Pwned lists."));
    EXPECT_EQ(m_shown[1].Type, mtError);
    EXPECT_EQ(m_shown[1].Text, QStringLiteral("Service is currently unavailable."));
    EXPECT_EQ(m_shown[2].Type, mtInformation);
    EXPECT_EQ(m_tools->AskedPrefixes.front(), QByteArray("5BAA6"));
}

} // namespace
} // namespace sv
