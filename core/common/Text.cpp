/*
 * Trims, compares, splits and joins text by fixed rules that depend on neither locale nor Unicode
 * tables. SplitLines accepts three kinds of line break and JoinLines adds just CR LF, so splitting
 * and joining a text makes its breaks uniform and ends its last line with one.
 */
#include "core/common/Text.h"

namespace sv {
namespace {

bool IsTrimmed(QChar c)
{
    return c.unicode() <= u' ';
}

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

QStringView TrimView(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsTrimmed(text[first]))
        ++first;
    while (last > first && IsTrimmed(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

QString Trim(QStringView text)
{
    return TrimView(text).toString();
}

bool SameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i].unicode()) != AsciiLower(b[i].unicode()))
            return false;
    return true;
}

bool SameAsciiText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(static_cast<unsigned char>(a[i])) != AsciiLower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

QString JoinLines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1StringView("\r\n");
    return text;
}

QStringList SplitLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        // CR LF counts as one break: a CR LF LF b gives a, an empty line and b.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}

QString WithStoredLineBreaks(const QString& edited, const QString& stored)
{
    // SplitLines drops the difference between a text with and without a final break, so the ends
    // are compared as well; otherwise adding or removing only that break would be lost.
    if (SplitLines(edited) == SplitLines(stored) &&
        edited.endsWith(QLatin1Char('\n')) ==
            (stored.endsWith(QLatin1Char('\n')) || stored.endsWith(QLatin1Char('\r'))))
        return stored;
    if (!stored.contains(QLatin1StringView("\r\n")))
        return edited;
    QString text = edited;
    // Breaks are reduced to LF first, or an existing CR LF would become CR CR LF.
    text.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    text.replace(QLatin1Char('\n'), QLatin1StringView("\r\n"));
    return text;
}

} // namespace sv
