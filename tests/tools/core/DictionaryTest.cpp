/*
 * Tests the lookup of words in a file of sorted SHA-1 digests and, on top of it, the search for a
 * dictionary word inside a password. The DictionaryFile tests write a real file, open it and then
 * query, shorten, replace or delete it. The LongestWord tests use a dictionary in memory that
 * records each question, so the order and number of candidates can be checked. The two levels
 * treat errors differently: IsWord raises EReadError when an opened file can no longer be read,
 * while FindDictionaryWord answers false and empties the word.
 */
#include "tools/core/Dictionary.h"

#include "core/common/Exceptions.h"
#include "tests/support/TempDir.h"
#include "tests/tools/core/DictionaryFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

namespace sv {
namespace {

// Computed just as the fixture computes its records, so sorting words by it gives their order in
// the file.
QByteArray Digest(const QString& word)
{
    return QCryptographicHash::hash(word.toUtf8(), QCryptographicHash::Sha1);
}

class DictionaryFile : public ::testing::Test
{
protected:
    // Writes the records, with tail appended unsorted after them, and opens the result. The
    // dictionary returned is the member itself, so a test may ignore the return value.
    TPasswordDictionary& Open(const QStringList& words, const QByteArray& tail = {})
    {
        const QString path = m_dir.Write(QStringLiteral("passwords.dic"), test::DictionaryRecords(words) + tail);
        EXPECT_TRUE(m_dictionary.Open(path));
        return m_dictionary;
    }

    // Declared before the dictionary and therefore destroyed after it.
    test::TempDir m_dir;
    TPasswordDictionary m_dictionary;
};

const QStringList kWords{QStringLiteral("haus"),  QStringLiteral("password"), QStringLiteral("secret"),
                         QStringLiteral("sonne"), QStringLiteral("abc"),      QStringLiteral("\u00e4rger")};

TEST_F(DictionaryFile, FindsEveryWordFromTheFirstRecordToTheLast)
{
    Open(kWords);
    for (const QString& word : kWords)
        EXPECT_TRUE(m_dictionary.IsWord(word)) << word.toStdString();
    // The records are sorted, so the smallest and the largest digest are the first and the last.
    QStringList sorted = kWords;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return Digest(a) < Digest(b); });
    EXPECT_TRUE(m_dictionary.IsWord(sorted.front()));
    EXPECT_TRUE(m_dictionary.IsWord(sorted.back()));
    EXPECT_FALSE(m_dictionary.IsWord(QStringLiteral("house")));
    // The empty word is not among the records, so it is absent like any other missing word.
    EXPECT_FALSE(m_dictionary.IsWord(QString()));
}

TEST_F(DictionaryFile, SearchesALargeFileFromEndToEnd)
{
    // Several thousand records: the search reads single records first and the last stretch at once.
    QStringList words;
    // 5000 records of 20 bytes make a file of 100,000 bytes.
    for (int i = 0; i < 5000; ++i)
        words << QStringLiteral("word%1").arg(i);
    Open(words);
    // A step of 37 samples 136 words; since digests scatter, these lie all over the file.
    for (int i = 0; i < 5000; i += 37)
        ASSERT_TRUE(m_dictionary.IsWord(words.at(i))) << i;
    QStringList sorted = words;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return Digest(a) < Digest(b); });
    EXPECT_TRUE(m_dictionary.IsWord(sorted.front()));
    EXPECT_TRUE(m_dictionary.IsWord(sorted.back()));
    for (int i = 0; i < 100; ++i)
        ASSERT_FALSE(m_dictionary.IsWord(QStringLiteral("other%1").arg(i))) << i;
}

// The lookup compares digests of the UTF-8 bytes, so a capital, a trailing space or a decomposed
// umlaut gives quite another record.
TEST_F(DictionaryFile, MatchesTheExactSpellingOnly)
{
    Open(kWords);
    EXPECT_FALSE(m_dictionary.IsWord(QStringLiteral("Haus")));
    EXPECT_FALSE(m_dictionary.IsWord(QStringLiteral("haus ")));
    EXPECT_FALSE(m_dictionary.IsWord(QStringLiteral("a\u0308rger"))) << "no normalisation";
}

TEST_F(DictionaryFile, LooksUpTheEmptyWordLikeAnyOther)
{
    // Zero bytes have a SHA-1 digest of the usual 20 bytes, so the empty word can be stored and
    // found.
    Open({QString(), QStringLiteral("haus")});
    EXPECT_TRUE(m_dictionary.IsWord(QString()));
}

TEST_F(DictionaryFile, IgnoresATailShorterThanARecord)
{
    // 41 bytes: two records and one byte more.
    Open({QStringLiteral("haus"), QStringLiteral("sonne")}, QByteArray(1, '\xff'));
    // Confirms the layout first: 2 * 20 + 1 = 41. The odd byte must neither count as a record nor
    // shift the search.
    ASSERT_EQ(QFile(m_dictionary.Path()).size(), 41);
    EXPECT_TRUE(m_dictionary.IsWord(QStringLiteral("haus")));
    EXPECT_TRUE(m_dictionary.IsWord(QStringLiteral("sonne")));
    EXPECT_FALSE(m_dictionary.IsWord(QStringLiteral("secret")));
}

TEST_F(DictionaryFile, AnEmptyFileIsAvailableAndFindsNothing)
{
    Open({});
    EXPECT_TRUE(m_dictionary.Available());
    EXPECT_FALSE(m_dictionary.IsWord(QStringLiteral("haus")));
    // Starts with a value so that the check below proves the search clears it even when nothing is
    // found.
    QString word = QStringLiteral("stale");
    EXPECT_FALSE(FindDictionaryWord(QStringLiteral("haus"), word, m_dictionary));
    EXPECT_TRUE(word.isEmpty());
}

TEST_F(DictionaryFile, ABatchAnswersAsSingleLookupsDoAndKeepsTheFileOnlyWhileItLasts)
{
    QStringList words;
    for (int i = 0; i < 5000; ++i)
        words << QStringLiteral("word%1").arg(i);
    Open(words);
    {
        const TLookupBatch batch(m_dictionary);
        // Batches may overlap on one dictionary; both end at the closing brace, the inner one
        // first.
        const TLookupBatch nested(m_dictionary);
        // The same probes again and again: the remembered records must not change an answer.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 5000; i += 7)
                ASSERT_TRUE(m_dictionary.IsWord(words.at(i))) << i;
            // Absent words matter as much as present ones, since a wrongly remembered record could
            // lead the search astray either way.
            for (int i = 0; i < 300; ++i)
                ASSERT_FALSE(m_dictionary.IsWord(QStringLiteral("other%1").arg(i))) << i;
        }
        // The batch reads the file it opened, even once the name is gone.
        ASSERT_TRUE(QFile::remove(m_dictionary.Path()));
        // Works only while the batch keeps the file open: the system must let an open file be
        // removed and read on.
        EXPECT_TRUE(m_dictionary.IsWord(words.at(1)));
    }
    // Once the batch ends nothing is held: the next lookup finds the file gone.
    EXPECT_THROW(m_dictionary.IsWord(words.at(1)), EReadError);
}

TEST_F(DictionaryFile, ABatchWhoseFileIsGoneRaisesOnEveryLookup)
{
    Open(kWords);
    ASSERT_TRUE(QFile::remove(m_dictionary.Path()));
    // Creating the batch does not throw although the file is gone; the error is left to the
    // lookups.
    const TLookupBatch batch(m_dictionary);
    EXPECT_THROW(m_dictionary.IsWord(QStringLiteral("haus")), EReadError);
    // Asked twice so that the first failure is not remembered as a plain no.
    EXPECT_THROW(m_dictionary.IsWord(QStringLiteral("haus")), EReadError);
}

TEST_F(DictionaryFile, AMissingFileLeavesItUnavailableWithoutErrors)
{
    // Here Open itself fails, and IsWord then answers false. That differs from a file lost after a
    // successful Open, where IsWord raises.
    EXPECT_FALSE(m_dictionary.Open(m_dir.File(QStringLiteral("passwords.dic"))));
    EXPECT_FALSE(m_dictionary.Available());
    EXPECT_FALSE(m_dictionary.IsWord(QStringLiteral("haus")));
    QString word;
    EXPECT_FALSE(FindDictionaryWord(QStringLiteral("haus"), word, m_dictionary));
    // A file that comes later is not noticed.
    m_dir.Write(QStringLiteral("passwords.dic"), test::DictionaryRecords({QStringLiteral("haus")}));
    EXPECT_FALSE(m_dictionary.IsWord(QStringLiteral("haus")));
}

TEST_F(DictionaryFile, AFileDeletedAfterStartRaisesOnlyInTheExactTest)
{
    Open(kWords);
    ASSERT_TRUE(QFile::remove(m_dictionary.Path()));
    EXPECT_THROW(m_dictionary.IsWord(QStringLiteral("haus")), EReadError);
    QString word = QStringLiteral("stale");
    // The same lost file that made IsWord throw is reported here as no word found.
    EXPECT_FALSE(FindDictionaryWord(QStringLiteral("haus"), word, m_dictionary));
    EXPECT_TRUE(word.isEmpty());
}

TEST_F(DictionaryFile, AnUnreadableFileRaisesAReadError)
{
    Open(kWords);
    // A folder in the file's place opens but cannot be read.
    ASSERT_TRUE(QFile::remove(m_dictionary.Path()));
    // Taking the old path makes the failure one of reading, not of a missing name.
    ASSERT_TRUE(QDir().mkdir(m_dictionary.Path()));
    EXPECT_THROW(m_dictionary.IsWord(QStringLiteral("haus")), EReadError);
}

TEST(LongestWord, IsNotSearchedBelowThreeCharacters)
{
    test::RecordingDictionary dictionary;
    dictionary.Words = {QString(), QStringLiteral("a"), QStringLiteral("ab")};
    for (const QString& password : {QString(), QStringLiteral("a"), QStringLiteral("ab")}) {
        QString word = QStringLiteral("stale");
        EXPECT_FALSE(FindDictionaryWord(password, word, dictionary));
        EXPECT_TRUE(word.isEmpty());
    }
    // The length is checked before the dictionary is asked, so even words it does know are not
    // found.
    EXPECT_TRUE(dictionary.Asked.empty());
}

// A length L fits into a password of n characters at n - L + 1 places. For n = 5 the lengths 5, 4
// and 3 give 1 + 2 + 3 = 6 candidates; from n = 6 on there are four lengths, 1 + 2 + 3 + 4 = 10,
// however long the password is.
struct CandidateCase
{
    int length;
    std::size_t candidates;
};

class LongestWordCandidates : public ::testing::TestWithParam<CandidateCase>
{};

TEST_P(LongestWordCandidates, RunFromTheWholePasswordDownToThreeLess)
{
    test::RecordingDictionary dictionary;
    // No letter repeats, so indexOf below gives the one place each candidate came from. The
    // alphabet limits the length to 26.
    const QString password = QStringLiteral("abcdefghijklmnopqrstuvwxyz").left(GetParam().length);
    QString word;
    // The dictionary knows no words, so no hit ends the search early and all candidates are
    // recorded.
    EXPECT_FALSE(FindDictionaryWord(password, word, dictionary));
    // Must stop the test on a mismatch, because front() needs at least one element.
    ASSERT_EQ(dictionary.Asked.size(), GetParam().candidates);
    EXPECT_EQ(dictionary.Asked.front(), password);
    // Within a length the right-most comes first, and lengths shrink.
    for (std::size_t i = 1; i < dictionary.Asked.size(); ++i) {
        const QString& before = dictionary.Asked[i - 1];
        const QString& now = dictionary.Asked[i];
        ASSERT_GE(before.size(), now.size());
        if (before.size() == now.size()) {
            EXPECT_GT(password.indexOf(before), password.indexOf(now));
        }
        // The shortest candidate is three below the whole length but never under three: 17 for 20
        // characters, 3 for 4.
        EXPECT_GE(now.size(), std::max<qsizetype>(password.size() - 3, 3));
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongestWordCandidates,
                         ::testing::Values(CandidateCase{3, 1}, CandidateCase{4, 3}, CandidateCase{5, 6},
                                           CandidateCase{6, 10}, CandidateCase{20, 10}));

TEST(LongestWord, FindsAThreeLetterPasswordWhole)
{
    test::RecordingDictionary dictionary;
    dictionary.Words = {QStringLiteral("cat")};
    QString word;
    EXPECT_TRUE(FindDictionaryWord(QStringLiteral("cat"), word, dictionary));
    EXPECT_EQ(word, QStringLiteral("cat"));
}

TEST(LongestWord, PrefersTheRightMostOfOneLength)
{
    test::RecordingDictionary dictionary;
    // The first seven characters form one word, the last seven another.
    dictionary.Words = {QStringLiteral("letmein"), QStringLiteral("mein345")};
    QString word;
    EXPECT_TRUE(FindDictionaryWord(QStringLiteral("letmein345"), word, dictionary));
    EXPECT_EQ(word, QStringLiteral("mein345"));
}

TEST(LongestWord, TriesOnlyTheLengthsNearTheWholePassword)
{
    test::RecordingDictionary dictionary;
    // Six letters inside ten characters: the search stops at 10 - 3 = 7, so this word is never
    // asked for, while the seven letters added below are.
    dictionary.Words = {QStringLiteral("secret")};
    QString word;
    EXPECT_FALSE(FindDictionaryWord(QStringLiteral("qxsecretzz"), word, dictionary));
    dictionary.Words.insert(QStringLiteral("xsecret"));
    EXPECT_TRUE(FindDictionaryWord(QStringLiteral("qxsecretzz"), word, dictionary));
    EXPECT_EQ(word, QStringLiteral("xsecret"));
}

TEST(LongestWord, TurnsAReadErrorIntoNoWord)
{
    test::RecordingDictionary dictionary;
    // The very first lookup throws, which the search must catch, so a password check goes on as if
    // there were no word.
    dictionary.Fails = true;
    QString word = QStringLiteral("stale");
    EXPECT_FALSE(FindDictionaryWord(QStringLiteral("password"), word, dictionary));
    EXPECT_TRUE(word.isEmpty());
}

} // namespace
} // namespace sv
