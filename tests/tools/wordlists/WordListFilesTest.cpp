/*
 * Checks the generated word files themselves: the binary dictionary record by record and through
 * its own lookup, the text lists through the cache and the parser, and the licence text that goes
 * with them. The tests share only the folder and a helper that reads a whole file, so they can run
 * in any order.
 */
#include "tools/core/Dictionary.h"
#include "tools/core/Passphrases.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>

namespace sv {
namespace {

// The files the build makes beside the program from the system's word lists.
const QString kFolder = QStringLiteral(SV_WORDLIST_DIR);

// A file that can't be opened is reported but doesn't end the test, since ASSERT macros need a
// function that returns void. The caller then goes on with an empty array.
QByteArray ReadAll(const QString& name)
{
    QFile file(kFolder + QLatin1Char('/') + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

TEST(ShippedDictionary, HoldsSortedRecordsOfEveryWordAndItsLowerCase)
{
    const QByteArray records = ReadAll(QStringLiteral("passwords.dic"));
    ASSERT_GT(records.size(), 100000 * kDictionaryRecordSize);
    // A partial record at the end would make the last comparison of the loop read past the data.
    ASSERT_EQ(records.size() % kDictionaryRecordSize, 0);
    // Starts at the second record and compares each with the one before it. Strictly less rules
    // out duplicates as well as disorder.
    for (qsizetype at = kDictionaryRecordSize; at < records.size(); at += kDictionaryRecordSize)
        ASSERT_LT(std::memcmp(records.constData() + at - kDictionaryRecordSize, records.constData() + at,
                              kDictionaryRecordSize),
                  0)
            << "sorted without duplicates, record " << at / kDictionaryRecordSize;
    TPasswordDictionary dictionary;
    ASSERT_TRUE(dictionary.Open(kFolder + QStringLiteral("/passwords.dic")));
    // "Haus" and "haus" must both be found, the word as written and its lower case.
    for (const QString& word : {QStringLiteral("password"), QStringLiteral("Haus"), QStringLiteral("haus")})
        EXPECT_TRUE(dictionary.IsWord(word)) << word.toStdString();
    EXPECT_FALSE(dictionary.IsWord(QStringLiteral("qwxzkjvb")));
}

TEST(ShippedWordLists, HoldDistinctLowerCaseWordsOfFourToEightLetters)
{
    TWordListCache cache;
    const QStringList german = cache.Load(kFolder, QStringLiteral("words_de.txt"));
    EXPECT_EQ(german.count(QStringLiteral("haus")), 1);
    // Counts parsed words against line ends. Three lines of which the parser drops one would give
    // 2 against 3. The last line needs its line end too, or the words would outnumber the line
    // ends by one.
    EXPECT_EQ(ParseWordList(ReadAll(QStringLiteral("words_de.txt"))).size(),
              ReadAll(QStringLiteral("words_de.txt")).count('\n'))
        << "no line is empty or repeated";
    for (const QString& name :
         {QStringLiteral("words.txt"), QStringLiteral("words_en.txt"), QStringLiteral("words_de.txt")}) {
        const QStringList words = cache.Load(kFolder, name);
        EXPECT_GT(words.size(), 1000) << name.toStdString();
        for (const QString& word : words) {
            ASSERT_GE(word.size(), 4) << word.toStdString();
            ASSERT_LE(word.size(), 8) << word.toStdString();
            ASSERT_EQ(word, word.toLower()) << word.toStdString();
        }
    }
    // The mixed list has to hold words of both languages.
    const QStringList mixed = cache.Load(kFolder, QStringLiteral("words.txt"));
    EXPECT_TRUE(mixed.contains(QStringLiteral("haus")));
    EXPECT_TRUE(mixed.contains(QStringLiteral("house")));
    // Either word will do. It shows that letters outside ASCII survive both the build and the
    // loading.
    EXPECT_TRUE(german.contains(QStringLiteral("stra\u00dfe")) || german.contains(QStringLiteral("gr\u00fcn")));
}

TEST(ShippedWordLists, CarryTheirLicenceBesideThem)
{
    const QByteArray licence = ReadAll(QStringLiteral("wordlists-LICENSE.txt"));
    EXPECT_TRUE(licence.contains("wamerican"));
    EXPECT_TRUE(licence.contains("wngerman"));
    EXPECT_TRUE(QFileInfo::exists(kFolder + QStringLiteral("/words.txt")));
}

} // namespace
} // namespace sv
