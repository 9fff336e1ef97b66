#pragma once

#include "tools/core/RandomSource.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

namespace sv {

enum TPassphraseLanguage { plMixed, plEnglish, plGerman, plPronounceable };

// "words.txt", "words_en.txt" or "words_de.txt"; empty for the pronounceable words.
QString WordListFileName(int language);

// The words of a UTF-8 list: a byte-order mark skipped, one word per line (CR LF, LF or CR), a final
// line break adding no line; empty and repeated lines are dropped.
QStringList ParseWordList(QByteArrayView data);

// Word lists loaded once per run and kept, keyed by file name without regard to case; a failed load
// keeps nothing.
class TWordListCache
{
public:
    // Raises EFOpenError when the file cannot be opened, EReadError when it cannot be read.
    const QStringList& Load(const QString& folder, const QString& fileName);
    void Clear() { m_lists.clear(); }

    // Larger files are refused as unreadable rather than loaded.
    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

private:
    QHash<QString, QStringList> m_lists;
};

// The program's cache, reading the lists beside the executable.
const QStringList& LoadWordList(const QString& fileName);

// Consonant, vowel, consonant, vowel, all lower case.
QString MakePronounceableWord(IRandomSource& random);

struct TPassphraseOptions
{
    int Words = 5;
    QString Separator = QStringLiteral("-");
    int Language = plMixed;
    bool Capitalize = false;
};

// The words joined by the separator (one blank when it is empty); raises EPasswordGeneration (IDS_12) for
// an empty list and the file errors of the list.
QString GeneratePassphrase(const TPassphraseOptions& options, IRandomSource& random,
                           const std::function<const QStringList&(const QString& fileName)>& loadList);
QString GeneratePassphrase(const TPassphraseOptions& options, IRandomSource& random = SecureRandomSource());

} // namespace sv
