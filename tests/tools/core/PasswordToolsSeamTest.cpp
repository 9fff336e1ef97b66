/*
 * Runs the password tools end to end: the tools in the seam and the free functions of
 * QualityEstimate all work on one program-wide dictionary, which the fixture opens on a two-word
 * temporary file. The tests move that dictionary from open, to open with its file deleted, to
 * closed, and compare the scores, errors and empty answers that come back.
 */
#include "core/common/Exceptions.h"
#include "services/passwordtools/DisplayTexts.h"
#include "services/passwordtools/PasswordTools.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TempDir.h"
#include "tests/tools/core/DictionaryFixture.h"
#include "tools/core/Dictionary.h"
#include "tools/core/QualityEstimate.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The program's dictionary on a fixture file and the real tools in the seam, as the start-up installs them.
class InstalledPasswordTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_path = m_dir.Write(QStringLiteral("passwords.dic"),
                             test::DictionaryRecords({QStringLiteral("password"), QStringLiteral("sunshine")}));
        ASSERT_TRUE(ProgramDictionary().Open(m_path));
    }
    // The dictionary outlives the fixture, so one left open would reach into the next test.
    void TearDown() override { ProgramDictionary().Close(); }

    test::TempDir m_dir;
    QString m_path;
    test::TScopedInstall<IPasswordTools> m_tools{SetPasswordTools, CreatePasswordTools()};
};

TEST_F(InstalledPasswordTools, ShowTheRealEstimateOfADictionaryWord)
{
    const TPasswordQuality quality = PasswordTools().EstimatePasswordQuality(QStringLiteral("password"));
    EXPECT_EQ(quality.DictionaryShare, 100);
    // As plain lower-case letters the word is worth 8 x 4.70 = 37.6 bits, but the dictionary
    // covers all of it, so the score drops to 1.
    EXPECT_EQ(quality.Score, 1);
    int score = -1;
    EXPECT_EQ(EstimatePasswordString(QStringLiteral("password"), score),
              PasswordStrengthToString(psVeryWeak) + QStringLiteral(" (Length: 8 chars; Entropy: 38 bits)"));
    EXPECT_EQ(score, 1);
    EXPECT_EQ(PasswordTools().FindDictionaryWord(QStringLiteral("sunshine12")), QStringLiteral("sunshine"));
    EXPECT_EQ(PasswordTools().FindDictionaryWord(QStringLiteral("qwxzkjvb")), QString());
    EXPECT_EQ(PasswordTools().GetBreachCount(QStringLiteral("password")), -1);
}

TEST_F(InstalledPasswordTools, PassAVanishedDictionaryToTheEstimatesCaller)
{
    // The dictionary is already open, yet a lookup still needs the file, so removing it now makes
    // the next read fail.
    ASSERT_TRUE(QFile::remove(m_path));
    EXPECT_THROW(PasswordTools().EstimatePasswordQuality(QStringLiteral("password")), EReadError);
    int score = -1;
    EXPECT_THROW(EstimatePasswordString(QStringLiteral("password"), score), EReadError);
    // The lookups that return a word turn the read error into no answer, while the estimates and
    // IsDictionaryWord let it through.
    EXPECT_EQ(PasswordTools().FindDictionaryWord(QStringLiteral("password")), QString());
    EXPECT_THROW(IsDictionaryWord(QStringLiteral("password")), EReadError);
    QString word;
    EXPECT_FALSE(FindDictionaryWord(QStringLiteral("password"), word));
}

TEST_F(InstalledPasswordTools, WorkWithoutADictionary)
{
    ProgramDictionary().Close();
    double bits = 0;
    double share = -1;
    TPasswordStrength strength = psVeryStrong;
    // With no dictionary share to reduce it, the score is the rounded entropy, 37.6 to 38.
    EXPECT_EQ(EstimatePasswordQuality(QStringLiteral("password"), bits, share, strength), 38);
    EXPECT_EQ(share, 0);
    EXPECT_EQ(strength, psWeak);
    // An empty password leaves the strength as it was.
    EXPECT_EQ(EstimatePasswordQuality(QString(), bits, share, strength), 0);
    EXPECT_EQ(share, 100);
    EXPECT_EQ(strength, psWeak);
}

} // namespace
} // namespace sv
