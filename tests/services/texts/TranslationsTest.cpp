/*
 * Checks the lookup of translated texts, the loading of language files, the switch of language and
 * the filling of placeholders. Translations() is one shared store, and TranslatedTexts holds texts
 * taken from it that UpdateStrings renews. A change therefore goes store first, UpdateStrings
 * second, and the fixture resets both in that order after each test.
 */
#include "services/texts/Translations.h"
#include "services/texts/FormatText.h"
#include "services/texts/TranslatedTexts.h"

#include "tests/support/TempDir.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace sv {
namespace {

class TranslationsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The store must be reset before UpdateStrings, which would otherwise fetch the test's own
        // texts again.
        Translations().Reset();
        UpdateStrings();
    }
    test::TempDir m_dir;
};

TEST_F(TranslationsTest, AnUnknownIdentifierGivesItself)
{
    EXPECT_EQ(GetTranslatedText(QStringLiteral("IDS_NoSuchText")), QStringLiteral("IDS_NoSuchText"));
    EXPECT_EQ(GetTranslatedText(QStringLiteral("IDS_CardCode")), QStringLiteral("CVV/CVC"));
    EXPECT_EQ(GetTranslatedText(QStringLiteral("ids_Abort")), QStringLiteral("Cancel"));
}

TEST_F(TranslationsTest, ALanguageFileAddsLanguagesAndMissingTextsStayEnglish)
{
    // A line holds language number, identifier and text, separated by tabs. In the file,
    // backslash-n stands for a line break and a double backslash for a single one. Both line
    // endings and an empty last line are accepted.
    const QString file = m_dir.Write(QStringLiteral("SentrovaVault.sib"),
                                     "2\tstrsNever\tNie\r\n2\tIDS_62\tZeile 1\\nZeile 2 \\\\ Ende\n\n");
    ASSERT_TRUE(Translations().LoadFromFile(file));
    ASSERT_TRUE(Translations().SetActiveLanguage(langGerman));
    EXPECT_EQ(GetTranslatedText(QStringLiteral("strsNever")), QStringLiteral("Nie"));
    EXPECT_EQ(GetTranslatedText(QStringLiteral("IDS_62")), QStringLiteral("Zeile 1\nZeile 2 \\ Ende"));
    EXPECT_EQ(GetTranslatedText(QStringLiteral("strsOther")), QStringLiteral("Other"));
}

TEST_F(TranslationsTest, AMalformedLanguageFileChangesNothing)
{
    // The first line is valid, but language 9 in the second spoils the file, so nothing of it may
    // be kept.
    const QString file = m_dir.Write(QStringLiteral("bad.sib"), "2\tstrsNever\tNie\n9\tstrsOther\tX\n");
    EXPECT_FALSE(Translations().LoadFromFile(file));
    EXPECT_FALSE(Translations().LoadFromFile(m_dir.File(QStringLiteral("missing.sib"))));
    // German is activated because a wrongly kept "Nie" would only show there.
    Translations().SetActiveLanguage(langGerman);
    EXPECT_EQ(GetTranslatedText(QStringLiteral("strsNever")), QStringLiteral("Never"));
}

TEST_F(TranslationsTest, ALanguageOutsideTheFiveIsRefused)
{
    EXPECT_FALSE(Translations().SetActiveLanguage(0));
    EXPECT_FALSE(Translations().SetActiveLanguage(6));
    EXPECT_EQ(Translations().ActiveLanguage(), langEnglish);
}

TEST_F(TranslationsTest, UpdateStringsRefreshesTheProgramWideTexts)
{
    EXPECT_EQ(TranslatedTexts.strsMasterPasswordCaps, QStringLiteral("  - UPPERCASE letters (A-Z)"));
    EXPECT_TRUE(TranslatedTexts.strsMasterPasswordMeetCompexity.contains(QChar(0x00A7)));
    Translations().SetText(langDutch, QStringLiteral("strsNever"), QStringLiteral("Nooit"));
    bool notified = false;
    Translations().OnChangeLanguage([&] { notified = true; });
    Translations().SetActiveLanguage(langDutch);
    UpdateStrings();
    EXPECT_TRUE(notified);
    EXPECT_EQ(TranslatedTexts.strsNever, QStringLiteral("Nooit"));
    // This identifier got no Dutch text, so the English one stays.
    EXPECT_EQ(TranslatedTexts.strsRarely, QStringLiteral("Rarely"));
}

TEST(FormatTextTest, FillsPlaceholdersInOrder)
{
    // The German locale gives the decimal comma; %f writes two decimals and no thousands
    // separator, and %% becomes one percent sign.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatText(u"%s is %d%% of %f", {QStringLiteral("x"), std::int64_t(5), 1234.5}),
              QStringLiteral("x is 5% of 1234,50"));
    // A failed EXPECT_EQ does not leave the test, so the locale is put back in that case too.
    QLocale::setDefault(QLocale::c());
    // A mismatched or missing argument leaves the placeholder.
    EXPECT_EQ(FormatText(u"%d and %s", {QStringLiteral("t")}), QStringLiteral("%d and t"));
    // Here the only argument is used up by the first %s. In the line above, the mismatched %d did
    // not consume it, so the %s after it still got the text.
    EXPECT_EQ(FormatText(u"%s, %s", {QStringLiteral("t")}), QStringLiteral("t, %s"));
}

} // namespace
} // namespace sv
