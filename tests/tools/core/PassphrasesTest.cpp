/*
 * Covers the way from a word-list file to a finished passphrase. ParseWordList splits the bytes
 * into distinct words, TWordListCache keeps each loaded list under its name, and WordListFileName
 * picks the file for a language. GeneratePassphrase asks a loader for that list, draws one index
 * per word and joins the words; pronounceable words are built letter by letter and need no list.
 * The draws come from ScriptedRandom, which follows a script where one is set, so exact phrases
 * can be expected.
 */
#include "tools/core/Passphrases.h"

#include "core/common/Exceptions.h"
#include "tests/support/TempDir.h"
#include "tests/tools/core/ScriptedRandom.h"
#include "tools/core/GeneratorTexts.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The name becomes part of the test's name, where googletest accepts only letters, digits and
// underscores, and each name once.
struct ParseCase
{
    const char* name;
    QByteArray data;
    QStringList words;
};

class WordListFiles : public ::testing::TestWithParam<ParseCase>
{};

TEST_P(WordListFiles, GiveOneWordPerNonEmptyLineOnce)
{
    EXPECT_EQ(ParseWordList(GetParam().data), GetParam().words);
}

const QStringList kThree{QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")};

// CR, LF and CR LF each end a line. Empty lines give no word, and neither does a line that holds
// nothing but a byte order mark. A repeated word keeps its first place, while blanks and case
// count, so " eins" and "Eins" are words of their own. In the "bom" case the literal is split
// because the e of "eins" is a hex digit and would be read as part of the escape before it.
INSTANTIATE_TEST_SUITE_P(
    Formats, WordListFiles,
    ::testing::Values(ParseCase{"lf", "eins\nzwei\ndrei", kThree},
                      ParseCase{"crlf", "eins\r\nzwei\r\ndrei\r\n", kThree},
                      ParseCase{"cr", "eins\rzwei\rdrei\r", kThree}, ParseCase{"mixed", "eins\r\nzwei\rdrei\n", kThree},
                      ParseCase{"bom",
                                "\xEF\xBB\xBF"
                                "eins\nzwei\ndrei\n",
                                kThree},
                      ParseCase{"blank_and_repeated", "\n\neins\r\n\r\nzwei\neins\n\rdrei\n\n", kThree},
                      ParseCase{"kept_as_written",
                                " eins\nEins\n\xC3\xA4rger",
                                {QStringLiteral(" eins"), QStringLiteral("Eins"), QStringLiteral("\u00e4rger")}},
                      ParseCase{"only_breaks", "\r\n\n\r\r\n", {}},
                      ParseCase{"inner_marks", "eins\n\xEF\xBB\xBF\nzwei\r\xEF\xBB\xBF\r\ndrei", kThree},
                      ParseCase{"empty", "", {}}, ParseCase{"only_bom", "\xEF\xBB\xBF", {}}),
    [](const auto& info) { return std::string(info.param.name); });

class WordListCache : public ::testing::Test
{
protected:
    test::TempDir m_dir;
    TWordListCache m_cache;
};

TEST_F(WordListCache, LoadsEachListOnceIgnoringTheCaseOfItsName)
{
    m_dir.Write(QStringLiteral("words_en.txt"), "one\ntwo\n");
    EXPECT_EQ(m_cache.Load(m_dir.Path(), QStringLiteral("words_en.txt")).size(), 2);
    // The file grows to three words, so a size of 2 proves that the list came from the cache. On a
    // case-sensitive file system there is no file with the upper-case name, so that answer too can
    // only be the cached one.
    m_dir.Write(QStringLiteral("words_en.txt"), "one\ntwo\nthree\n");
    EXPECT_EQ(m_cache.Load(m_dir.Path(), QStringLiteral("words_en.txt")).size(), 2) << "changes are not seen";
    EXPECT_EQ(m_cache.Load(m_dir.Path(), QStringLiteral("WORDS_EN.TXT")).size(), 2);
}

// If the failed load left an empty list behind, the second call would return it instead of reading
// the file that now exists.
TEST_F(WordListCache, KeepsNothingOfAFailedLoad)
{
    EXPECT_THROW(m_cache.Load(m_dir.Path(), QStringLiteral("words_de.txt")), EFOpenError);
    m_dir.Write(QStringLiteral("words_de.txt"), "haus\n");
    EXPECT_EQ(m_cache.Load(m_dir.Path(), QStringLiteral("words_de.txt")), QStringList{QStringLiteral("haus")});
}

TEST(WordListNames, FollowTheLanguage)
{
    EXPECT_EQ(WordListFileName(plMixed), QStringLiteral("words.txt"));
    EXPECT_EQ(WordListFileName(plEnglish), QStringLiteral("words_en.txt"));
    EXPECT_EQ(WordListFileName(plGerman), QStringLiteral("words_de.txt"));
    // An unknown language number gets the mixed list. Only pronounceable words have an empty name,
    // since they use no file.
    EXPECT_EQ(WordListFileName(7), QStringLiteral("words.txt"));
    EXPECT_TRUE(WordListFileName(plPronounceable).isEmpty());
}

class PassphraseGeneration : public ::testing::Test
{
protected:
    QString Generate(const TPassphraseOptions& options)
    {
        // The loader notes each name asked for, so tests can tell which list was wanted or that
        // none was. The return type is spelled out to hand over m_list itself; without it the
        // lambda would return a copy.
        return GeneratePassphrase(options, m_random, [this](const QString& fileName) -> const QStringList& {
            m_asked << fileName;
            return m_list;
        });
    }

    test::ScriptedRandom m_random;
    QStringList m_list{QStringLiteral("apfel"), QStringLiteral("birne"), QStringLiteral("\u00e4rger"),
                       QStringLiteral("stra\u00dfe")};
    QStringList m_asked;
};

TEST_F(PassphraseGeneration, JoinsTheDrawnWordsWithTheSeparator)
{
    TPassphraseOptions options;
    options.Words = 3;
    options.Language = plEnglish;
    // The draws are positions in m_list: 2, 0, 3 pick ärger, apfel, straße. Each bound must be 4,
    // the size of the list, so that every word can be drawn.
    m_random.Script = {2, 0, 3};
    EXPECT_EQ(Generate(options), QStringLiteral("\u00e4rger-apfel-stra\u00dfe"));
    EXPECT_EQ(m_asked, QStringList{QStringLiteral("words_en.txt")});
    EXPECT_EQ(m_random.Bounds, (std::vector<std::uint32_t>{4, 4, 4}));
}

TEST_F(PassphraseGeneration, AnEmptySeparatorIsOneBlank)
{
    TPassphraseOptions options;
    options.Words = 4;
    options.Separator.clear();
    EXPECT_EQ(Generate(options), QStringLiteral("apfel birne \u00e4rger stra\u00dfe"));
}

TEST_F(PassphraseGeneration, CapitalisesWithTheSystemsUpperCase)
{
    TPassphraseOptions options;
    options.Words = 3;
    options.Capitalize = true;
    options.Separator = QStringLiteral("+");
    m_random.Script = {2, 3, 1};
    EXPECT_EQ(Generate(options), QStringLiteral("\u00c4rger+Stra\u00dfe+Birne"));
    EXPECT_EQ(m_list.at(2), QStringLiteral("\u00e4rger")) << "the list keeps its words";
}

TEST_F(PassphraseGeneration, AnEmptyListFails)
{
    m_list.clear();
    try {
        // FAIL() returns from the test and does not throw, so the handler sees only the
        // generator's own error.
        Generate({});
        FAIL() << "no error";
    } catch (const EPasswordGeneration& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Could not generate password under the current conditions."));
    }
    // A list of blank lines is as empty.
    EXPECT_TRUE(ParseWordList("\n\r\n\n").isEmpty());
}

// The blank lines leave just foo and bar. An empty word would show up as two separators in a row
// or as one at either end.
TEST_F(PassphraseGeneration, NeverDrawsAnEmptyWordFromBlankLines)
{
    m_list = ParseWordList("\n\nfoo\n\n\nfoo\nbar\n\n");
    TPassphraseOptions options;
    options.Words = 32;
    const QString phrase = Generate(options);
    EXPECT_FALSE(phrase.contains(QStringLiteral("--")));
    EXPECT_FALSE(phrase.startsWith(u'-'));
    EXPECT_FALSE(phrase.endsWith(u'-'));
    EXPECT_EQ(phrase.split(u'-').size(), 32);
}

TEST_F(PassphraseGeneration, PronounceableWordsAlternateConsonantsAndVowels)
{
    TPassphraseOptions options;
    options.Words = 4;
    options.Language = plPronounceable;
    const QString phrase = Generate(options);
    EXPECT_TRUE(m_asked.isEmpty()) << "no list is loaded";
    const QRegularExpression word(QStringLiteral("^([bcdfghjklmnpqrstvwxz][aeiouy]){2}$"));
    const QStringList words = phrase.split(u'-');
    ASSERT_EQ(words.size(), 4);
    for (const QString& w : words)
        EXPECT_TRUE(word.match(w).hasMatch()) << w.toStdString();
    // Four words of four letters each make 16 picks.
    EXPECT_EQ(m_random.AnsiCalls, 16) << "every letter from the random source";

    options.Capitalize = true;
    const QRegularExpression capital(QStringLiteral("^[BCDFGHJKLMNPQRSTVWXZ][aeiouy][bcdfghjklmnpqrstvwxz][aeiouy]$"));
    for (const QString& w : Generate(options).split(u'-'))
        EXPECT_TRUE(capital.match(w).hasMatch()) << w.toStdString();
}

TEST(PronounceableWords, UseAllTwentyConsonantsAndSixVowels)
{
    test::ScriptedRandom random;
    // Each pair picks a consonant and a vowel by position, and 20 pairs fill ten words of four
    // letters. i visits all 20 consonants once, and i % 6 reaches each vowel at least three times.
    for (std::uint32_t i = 0; i < 20; ++i)
        random.Picks.insert(random.Picks.end(), {i, i % 6});
    QString letters;
    for (int i = 0; i < 10; ++i)
        letters += MakePronounceableWord(random);
    for (const QChar c : QStringLiteral("bcdfghjklmnpqrstvwxzaeiouy"))
        EXPECT_TRUE(letters.contains(c)) << char(c.unicode());
}

} // namespace
} // namespace sv
