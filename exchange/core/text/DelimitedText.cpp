/*
 * Cuts decoded text into lines and lines into values. TCsvLineReader hands out views of the lines,
 * SplitDelimited copies the values out of one, and THeaderNames finds a value in the result by its
 * column's name. Reader and splitter need the same quote character, or they disagree on whether a
 * line feed or delimiter lies inside a value.
 */
#include "exchange/core/text/DelimitedText.h"

namespace sv {
namespace {

bool IsControlOrBlank(QChar c)
{
    // A NUL counts too: it is no end of the line here, and an unquoted value must not stop on it forever.
    return c.unicode() <= 32;
}

} // namespace

TCsvLineReader::TCsvLineReader(QStringView text, std::optional<QChar> quote) : m_text(text), m_quote(quote) {}

QStringView TCsvLineReader::NextRaw()
{
    const qsizetype start = m_position;
    const qsizetype size = m_text.size();
    bool quoted = false;
    qsizetype i = start;
    for (; i < size; ++i) {
        const QChar c = m_text[i];
        // A doubled quote switches twice and so changes nothing. A quote that is never closed
        // makes the rest of the text one line.
        if (m_quote && c == *m_quote)
            quoted = !quoted;
        else if (c == u'\n' && !quoted)
            break;
    }
    qsizetype end = i;
    m_position = i < size ? i + 1 : size;
    // In "ab\r\ncd" the line feed is at 3: the line is "ab" and reading goes on at 4. Comparing
    // with start keeps an empty line from looking at the character before it.
    if (i < size && end > start && m_text[end - 1] == u'\r')
        --end;
    return m_text.sliced(start, end - start);
}

std::optional<QStringView> TCsvLineReader::Next()
{
    // NextRaw moves on by at least one character while text remains, so skipping blank lines comes
    // to an end.
    while (m_position < m_text.size()) {
        const QStringView line = NextRaw();
        if (!IsBlankLine(line))
            return line;
    }
    return std::nullopt;
}

bool IsBlankLine(QStringView line)
{
    for (const QChar c : line) {
        if (c != u' ' && c != u'\t' && c != u'\r')
            return false;
    }
    return true;
}

QStringList SplitDelimited(QStringView line, const TDelimitedSettings& settings, qsizetype maxValues,
                           qsizetype maxValueLength)
{
    QStringList values;
    const qsizetype size = line.size();
    const bool strict = settings.Strict;
    const QChar delimiter = settings.Delimiter;
    qsizetype p = 0;
    const auto skipBlanks = [&] {
        if (!strict) {
            while (p < size && IsControlOrBlank(line[p]))
                ++p;
        }
    };
    const auto allow = [&](qsizetype length) {
        if (length > maxValueLength)
            throw EValueTooLong(maxValueLength);
    };
    const auto add = [&](QString value) {
        // Checked before appending, so exactly maxValues values are allowed.
        if (values.size() >= maxValues)
            throw EInvalidFileFormat();
        values.append(std::move(value));
    };
    skipBlanks();
    while (p < size) {
        // A quote opens a quoted value only as the first character of the value; in a"b it is
        // ordinary text.
        if (settings.Quote && line[p] == *settings.Quote) {
            const QChar quote = *settings.Quote;
            QString value;
            ++p;
            // Marks the start of the piece not yet copied. In "a""b" the piece a is copied at the
            // second quote, one quote is added, and run restarts at b, giving a"b.
            qsizetype run = p;
            while (p < size) {
                if (line[p] != quote) {
                    ++p;
                    continue;
                }
                allow(value.size() + (p - run));
                value += line.sliced(run, p - run);
                if (p + 1 < size && line[p + 1] == quote) {
                    value += quote;
                    p += 2;
                    run = p;
                    continue;
                }
                ++p;
                // Tells the check below that the closing quote was found and nothing is left to
                // copy.
                run = -1;
                break;
            }
            if (run >= 0) {
                allow(value.size() + (p - run));
                value += line.sliced(run, p - run);
            }
            add(std::move(value));
        } else {
            // Standing on a delimiter gives an empty value, so a;;b has three values.
            const qsizetype start = p;
            while (p < size && line[p] != delimiter && (strict || !IsControlOrBlank(line[p])))
                ++p;
            allow(p - start);
            add(line.sliced(start, p - start).toString());
        }
        skipBlanks();
        if (p < size && line[p] == delimiter) {
            // The loop would end after this delimiter, so the empty value behind it is added now:
            // a;b; gives a, b and an empty one.
            if (p + 1 == size)
                add(QString());
            ++p;
            skipBlanks();
        }
    }
    return values;
}

QStringView TrimmedValue(QStringView value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    // When every character is trimmed, begin meets end and the result is an empty view.
    while (begin < end && value[begin].unicode() <= 32)
        ++begin;
    while (end > begin && value[end - 1].unicode() <= 32)
        --end;
    return value.sliced(begin, end - begin);
}

qsizetype THeaderNames::IndexOf(QStringView name) const
{
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        if (QStringView(m_names[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString THeaderNames::Value(const QStringList& values, QStringView name) const
{
    const qsizetype index = IndexOf(name);
    return index >= 0 && index < values.size() ? values[index] : QString();
}

} // namespace sv
