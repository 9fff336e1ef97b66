/*
 * Turns a phrase into a password made of its words' first characters, optionally replaced by
 * look-alikes, and keeps the table of those look-alikes in a configuration file. Loading starts
 * from the built-in table and lets the file override single entries; saving writes every entry,
 * empty ones included. Both build their keys with KeyOf, so the two stay in step.
 */
#include "tools/core/LeetConversion.h"

#include "services/folders/DataFolder.h"
#include "services/globals/XmlCfgFile.h"

#include <QDir>

namespace sv {
namespace {

const QString kSection = QStringLiteral("LEETS");

// Letter 0 with which 1 gives "A1", letter 25 with which 2 gives "Z2".
QString KeyOf(int letter, int which)
{
    return QString(QChar(u'A' + letter)) + QString::number(which);
}

// Cuts everything up to and including the blank, U+0020, from both ends. QString::trimmed differs:
// it would also remove a no-break space, which stays here.
QString TrimControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= u' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace

TLeetTable BuiltInLeetTable()
{
    // Letter by letter: Leet 1 and Leet 2, a blank for none.
    static const char16_t kBuiltIn[26][3] = {
        u"4@", u"8 ", u"[<", u") ", u"3&", u"  ", u"69", u"# ", u"!1", u"  ", u"X ", u"1 ", u"  ",
        u"  ", u"0 ", u"  ", u"  ", u"2 ", u"5$", u"7+", u"  ", u"  ", u"  ", u"% ", u"  ", u"2 ",
    };
    TLeetTable table;
    for (int i = 0; i < 26; ++i) {
        // A blank in the table becomes a null character, the mark for no substitute: "8 " gives B
        // the 8 and no second one.
        table[i].Leet1 = kBuiltIn[i][0] == u' ' ? QChar() : QChar(kBuiltIn[i][0]);
        table[i].Leet2 = kBuiltIn[i][1] == u' ' ? QChar() : QChar(kBuiltIn[i][1]);
    }
    return table;
}

QString LeetTableFileName()
{
    return QDir(DataFolder).filePath(QStringLiteral("leets.cfg"));
}

QChar LeetOfText(const QString& text)
{
    const QString trimmed = TrimControls(text);
    return trimmed.isEmpty() ? QChar() : trimmed[0];
}

TLeetTable LoadLeetTable(const QString& fileName)
{
    TLeetTable table = BuiltInLeetTable();
    const TXMLCfgFile file(fileName);
    // No text of a file can be this one: it tells a missing key from an empty one.
    const QString missing(QChar(0xFFFF));
    for (int letter = 0; letter < 26; ++letter) {
        for (int which = 1; which <= 2; ++which) {
            const QString value = file.ReadString(kSection, KeyOf(letter, which), missing);
            if (value == missing)
                continue;
            (which == 1 ? table[letter].Leet1 : table[letter].Leet2) = LeetOfText(value);
        }
    }
    return table;
}

void SaveLeetTable(const TLeetTable& table, const QString& fileName)
{
    TXMLCfgFile file(fileName);
    for (int letter = 0; letter < 26; ++letter) {
        const QChar leets[] = {table[letter].Leet1, table[letter].Leet2};
        for (int which = 1; which <= 2; ++which) {
            const QChar leet = leets[which - 1];
            // A letter without a substitute is written as an empty text, not left out: a missing
            // key would bring the built-in character back on the next load.
            file.WriteString(kSection, KeyOf(letter, which), leet.isNull() ? QString() : QString(leet));
        }
    }
    file.Save();
}

// With the built-in table, "Send all 9" gives "549" with the template "11O" in style csLeet1, and
// "$@9" with "22O" in csLeet2.
TConvertedPhrase ConvertPhraseToPassword(const QString& phrase, int style, const TLeetTable& table,
                                         IRandomSource& random)
{
    TConvertedPhrase result;
    QString words = phrase;
    // Blanks and carriage returns become line feeds so that one split finds all words. Runs of
    // them, such as CR LF, yield empty pieces that are skipped below.
    words.replace(QLatin1Char(' '), QLatin1Char('\n'));
    words.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Password and Template grow only through this helper, which keeps them equally long and
    // matched by position.
    const auto append = [&result](QChar c, char letter) {
        result.Password.append(c);
        result.Template.append(QLatin1Char(letter));
    };
    for (const QString& line : words.split(QLatin1Char('\n'))) {
        const QString word = TrimControls(line);
        if (word.isEmpty())
            continue;
        const QChar c = word[0];
        const char16_t code = c.unicode();
        // Folds only a to z; a letter such as "ä" stays as it is and is dropped by the range check
        // below.
        const QChar u = code >= u'a' && code <= u'z' ? QChar(char16_t(code - u'a' + u'A')) : c;
        const char16_t upper = u.unicode();
        // Digits are kept in each style and draw no random number.
        if (upper >= u'0' && upper <= u'9') {
            append(u, 'O');
            continue;
        }
        if (upper < u'A' || upper > u'Z')
            continue;
        const QChar lower(char16_t(upper - u'A' + u'a'));
        const TLeet& leet = table[upper - u'A'];
        switch (style) {
        case csRandomLeets:
            // A Leet 2 without a Leet 1 is never used here: the letter counts as having no substitutes.
            if (leet.Leet1.isNull()) {
                // Each letter takes one draw between two equally likely forms. With no substitute
                // these are upper and lower case, with one they are lower case and the substitute,
                // and with two they are the substitutes alone.
                if (random.Below(2) == 0)
                    append(u, 'G');
                else
                    append(lower, 'k');
            } else if (leet.Leet2.isNull()) {
                if (random.Below(2) == 0)
                    append(lower, 'k');
                else
                    append(leet.Leet1, '1');
            } else {
                if (random.Below(2) == 0)
                    append(leet.Leet1, '1');
                else
                    append(leet.Leet2, '2');
            }
            break;
        case csLeet1:
            if (!leet.Leet1.isNull())
                append(leet.Leet1, '1');
            else
                append(c, 'O');
            // Without a substitute the character keeps the case it has in the phrase, hence c and
            // not u.
            break;
        case csLeet2:
            if (!leet.Leet2.isNull())
                append(leet.Leet2, '2');
            else
                append(c, 'O');
            break;
        // Covers csOriginal and any number outside the enumeration.
        default:
            append(c, 'O');
            break;
        }
    }
    return result;
}

} // namespace sv
