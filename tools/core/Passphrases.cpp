/*
 * Builds passphrases from randomly drawn words, taken from a word list file or made up from
 * syllables. GeneratePassphrase gets its list through a loader function, by default the program's
 * cache, which parses a file on first use and keeps the result. Working copies of the secret text
 * are wiped on the way out, also when a draw fails.
 */
#include "tools/core/Passphrases.h"

#include "core/common/Exceptions.h"
#include "core/crypto/Wipe.h"
#include "tools/core/GeneratorTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <functional>

namespace sv {

QString WordListFileName(int language)
{
    switch (language) {
    case plEnglish:
        return QStringLiteral("words_en.txt");
    case plGerman:
        return QStringLiteral("words_de.txt");
    case plPronounceable:
        return {};
    // Covers plMixed and any unknown language number.
    default:
        return QStringLiteral("words.txt");
    }
}

QStringList ParseWordList(QByteArrayView data)
{
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    QStringList words;
    // The set answers quickly whether a word was seen, while the list keeps the file's order.
    // Repeats must go because words are drawn by index: one listed twice would come up twice as
    // often.
    QSet<QString> seen;
    qsizetype start = 0;
    const qsizetype size = data.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        if (end > start) {
            // Decoding can leave nothing (a line of one byte-order mark), so emptiness is judged after it.
            QString word = QString::fromUtf8(data.sliced(start, end - start));
            if (!word.isEmpty() && !seen.contains(word)) {
                seen.insert(word);
                words.append(std::move(word));
            }
        }
        if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return words;
}

const QStringList& TWordListCache::Load(const QString& folder, const QString& fileName)
{
    // The folder is not part of the key, so a cache serves one folder until Clear is called.
    const QString key = fileName.toLower();
    const auto cached = m_lists.constFind(key);
    if (cached != m_lists.constEnd())
        return *cached;
    QFile file(folder + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(file.fileName(), file.errorString());
    if (file.size() > kMaxFileSize)
        throw EReadError();
    // Asks for one byte more than allowed, so that a file that has grown since the size check is
    // noticed rather than cut off.
    const QByteArray data = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || data.size() > kMaxFileSize)
        throw EReadError();
    // The reference points into the hash; do not hold it across another Load or a Clear. Parsing
    // comes before the insertion, so an error leaves no entry.
    return *m_lists.insert(key, ParseWordList(data));
}

const QStringList& LoadWordList(const QString& fileName)
{
    static TWordListCache cache;
    return cache.Load(QCoreApplication::applicationDirPath(), fileName);
}

QString MakePronounceableWord(IRandomSource& random)
{
    static constexpr char kConsonants[] = "bcdfghjklmnpqrstvwxz";
    static constexpr char kVowels[] = "aeiouy";
    QString word;
    // Each syllable is one of 20 consonants times 6 vowels, 120 in all, which makes 14,400
    // possible words.
    for (int syllable = 0; syllable < 2; ++syllable) {
        word.append(QLatin1Char(random.AnsiChar(kConsonants)));
        word.append(QLatin1Char(random.AnsiChar(kVowels)));
    }
    return word;
}

QString GeneratePassphrase(const TPassphraseOptions& options, IRandomSource& random,
                           const std::function<const QStringList&(const QString& fileName)>& loadList)
{
    const bool pronounceable = options.Language == plPronounceable;
    const QStringList* list = nullptr;
    if (!pronounceable) {
        list = &loadList(WordListFileName(options.Language));
        if (list->isEmpty())
            throw EPasswordGeneration("IDS_12");
    }
    const QString separator = options.Separator.isEmpty() ? QStringLiteral(" ") : options.Separator;
    // Counts outside 3 to 32 are moved to the nearer limit: 1 gives 3 words, 100 gives 32.
    const int count = std::clamp(options.Words, 3, 32);
    QString phrase;
    try {
        for (int i = 1; i <= count; ++i) {
            QString word = pronounceable ? MakePronounceableWord(random)
                                         : list->at(qsizetype(random.Below(std::uint32_t(list->size()))));
            if (options.Capitalize && !word.isEmpty())
                word[0] = word[0].toUpper();
            phrase += word;
            // Only a made-up or capitalized word has a buffer of its own. An unchanged list word
            // still shares its text with the loaded list, which must stay intact.
            if (pronounceable || options.Capitalize)
                WipeString(word);
            if (i < count)
                phrase += separator;
        }
    } catch (...) {
        // A failed draw must not leave the part built so far in memory.
        WipeString(phrase);
        throw;
    }
    // Copies the characters into a new buffer; a plain assignment would share the buffer that is
    // wiped next.
    QString result(phrase.constData(), phrase.size());
    WipeString(phrase);
    return result;
}

QString GeneratePassphrase(const TPassphraseOptions& options, IRandomSource& random)
{
    return GeneratePassphrase(options, random,
                              [](const QString& fileName) -> const QStringList& { return LoadWordList(fileName); });
}

} // namespace sv
