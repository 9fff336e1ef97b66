#pragma once

#include "tools/core/RandomSource.h"

#include <QChar>
#include <QString>

#include <array>

namespace sv {

// The two look-alike substitutes of a letter; a null character means none.
struct TLeet
{
    QChar Leet1;
    QChar Leet2;
    bool operator==(const TLeet&) const = default;
};

// A to Z.
using TLeetTable = std::array<TLeet, 26>;

enum TConversionStyle { csRandomLeets, csLeet1, csLeet2, csOriginal };

TLeetTable BuiltInLeetTable();

// "leets.cfg" in the data folder.
QString LeetTableFileName();
// A missing key keeps the built-in value; a key with an empty text means none. A missing or unreadable
// file gives the built-in table.
TLeetTable LoadLeetTable(const QString& fileName);
// All 52 keys in order; the file is written (atomically) only when its content changed.
void SaveLeetTable(const TLeetTable& table, const QString& fileName);

// The first character of the text without leading and trailing blanks and control characters, or none.
QChar LeetOfText(const QString& text);

struct TConvertedPhrase
{
    QString Password;
    // One letter per password character: O original, G upper case, k lower case, 1 Leet 1, 2 Leet 2.
    QString Template;
};

// The first characters of the phrase's words, converted in the style; words that begin with anything but
// a digit or a letter a to z add nothing.
TConvertedPhrase ConvertPhraseToPassword(const QString& phrase, int style, const TLeetTable& table,
                                         IRandomSource& random = SecureRandomSource());

} // namespace sv
