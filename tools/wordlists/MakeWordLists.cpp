// Makes the shipped password dictionary and the passphrase word lists from the system's English and
// German word lists:
//   sv_make_wordlists <english list> <german list> <english copyright> <german copyright> <output folder>
// passwords.dic holds the sorted SHA-1 digests of every word as written and in lower case; words_en.txt,
// words_de.txt and words.txt the distinct lower-case words of 4 to 8 letters.
#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace {

// Splitting the whole file at newlines and trimming each piece also removes the carriage return of
// a Windows line end. Blank lines are dropped, so the newline that ends the file adds no empty
// word. Order and duplicates stay as they are in the file; the callers remove the duplicates.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw sv::EFOpenError(path, file.errorString());
    QStringList lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty())
            lines << word;
    }
    return lines;
}

// Letters a to z and the German ä, ö, ü and ß; nothing else makes a passphrase word.
bool IsPassphraseWord(const QString& word)
{
    // The size counts UTF-16 units, which here equals letters because each accepted letter is a
    // single unit. An umlaut written as a base letter plus a combining mark fails the test below.
    // Capitals fail too, so the caller has to lower the word first.
    if (word.size() < 4 || word.size() > 8)
        return false;
    return std::all_of(word.begin(), word.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || c == u'\u00e4' || c == u'\u00f6' || c == u'\u00fc' || c == u'\u00df';
    });
}

// Lowering comes before the test because German nouns are capitalised: "Haus" would fail as
// written but passes as "haus", with exactly 4 letters. If the list also holds "haus", the set
// keeps one entry. The set's order is by UTF-16 value, which puts words starting with an umlaut
// after those starting with z.
std::set<QString> PassphraseWords(const QStringList& lines)
{
    std::set<QString> words;
    for (const QString& line : lines) {
        const QString word = line.toLower();
        if (IsPassphraseWord(word))
            words.insert(word);
    }
    return words;
}

// Puts one word on each line in UTF-8, in the set's order, so the same lists give the same bytes
// again.
void WriteWords(const QString& path, const std::set<QString>& words)
{
    sv::WriteFileAtomically(
        path,
        [&words](QIODevice& out) {
            for (const QString& word : words)
                out.write(word.toUtf8() + '\n');
        },
        sv::TFileAccess::Shared);
}

// Each digest is 20 raw bytes, written with no separator or header, so record n starts at byte 20
// * n. If the lists hold both "Haus" and "haus", the loop collects three digests, two of them
// equal, and two are written.
void WriteDictionary(const QString& path, const QStringList& lines)
{
    std::vector<QByteArray> digests;
    // Two digests per word is the upper limit: the word as written and its lower-case form.
    digests.reserve(std::size_t(lines.size()) * 2);
    for (const QString& word : lines) {
        digests.push_back(QCryptographicHash::hash(word.toUtf8(), QCryptographicHash::Sha1));
        const QString lower = word.toLower();
        if (lower != word)
            digests.push_back(QCryptographicHash::hash(lower.toUtf8(), QCryptographicHash::Sha1));
    }
    // std::unique only drops equal neighbours, so the sort must come first. It also gives the file
    // its ascending byte order.
    std::sort(digests.begin(), digests.end());
    digests.erase(std::unique(digests.begin(), digests.end()), digests.end());
    sv::WriteFileAtomically(
        path,
        [&digests](QIODevice& out) {
            for (const QByteArray& digest : digests)
                out.write(digest);
        },
        sv::TFileAccess::Shared);
}

void WriteLicence(const QString& path, const QString& english, const QString& german)
{
    QFile en(english);
    QFile de(german);
    if (!en.open(QIODevice::ReadOnly))
        throw sv::EFOpenError(english, en.errorString());
    if (!de.open(QIODevice::ReadOnly))
        throw sv::EFOpenError(german, de.errorString());
    // The package names are fixed text, whatever paths the program was given; a run on lists from
    // another source needs other wording here.
    const QByteArray text = "The files passwords.dic, words.txt, words_en.txt and words_de.txt are made from\n"
                            "the Debian packages wamerican (English) and wngerman (German), under these terms:\n\n"
                            "==== wamerican ====\n\n" +
                            en.readAll() + "\n==== wngerman ====\n\n" + de.readAll();
    sv::WriteFileAtomically(
        path, [&text](QIODevice& out) { out.write(text); }, sv::TFileAccess::Shared);
}

} // namespace

// Exit codes are 2 for a wrong argument count, 1 for an error caught while working and 0 when the
// five files are written.
int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: %s <english list> <german list> <english copyright> <german copyright> "
                     "<output folder>\n",
                     argv[0]);
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[5]) + QLatin1Char('/');
        // Both lists are read before the first output, so an unreadable list stops the run with
        // the folder untouched.
        const QStringList english = ReadLines(QString::fromLocal8Bit(argv[1]));
        const QStringList german = ReadLines(QString::fromLocal8Bit(argv[2]));
        const std::set<QString> en = PassphraseWords(english);
        const std::set<QString> de = PassphraseWords(german);
        // A word found in both languages appears once in the joint list, because the union is a
        // set again.
        std::set<QString> both = en;
        both.insert(de.begin(), de.end());
        // The dictionary takes the unfiltered lines, so words too short, too long or with other
        // characters for a passphrase are still in it.
        WriteDictionary(folder + QStringLiteral("passwords.dic"), english + german);
        WriteWords(folder + QStringLiteral("words_en.txt"), en);
        WriteWords(folder + QStringLiteral("words_de.txt"), de);
        WriteWords(folder + QStringLiteral("words.txt"), both);
        WriteLicence(folder + QStringLiteral("wordlists-LICENSE.txt"), QString::fromLocal8Bit(argv[3]),
                     QString::fromLocal8Bit(argv[4]));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
        return 1;
    }
    return 0;
}
