/*
 * Reduces RTF to its text in one forward pass. Read looks at one character at a time: braces push
 * and pop group states, a backslash goes to ReadControl, which hands words to Apply and other
 * symbols to ReadSymbol, and the rest is text. Output passes through Emit or EmitUnicode, which
 * check the current group's Skip flag. Input that breaks off or nests too deep raises nothing; the
 * text gathered so far is returned.
 */
#include "core/common/RichText.h"

#include "platform/AnsiCodePage.h"

#include <cstdint>
#include <vector>

namespace sv {
namespace {

// Deeper nesting than any editor writes; the state stack never grows past it.
constexpr std::size_t kMaxDepth = 512;
// A longer run of letters is cut here, and the letters left over are read as text.
constexpr int kMaxControlWordLength = 32;
// Ten digits fit easily in 64 bits; further digits are consumed but leave the value as it is.
constexpr int kMaxParameterDigits = 10;

// Settings that end with their group: an opening brace copies the enclosing state, a closing one
// drops the copy.
struct TGroupState
{
    bool Skip = false;
    int UnicodeSkip = 1;
};

bool IsLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int HexValue(QChar c)
{
    if (IsDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

bool IsSkippedDestination(QStringView word)
{
    return word == u"fonttbl" || word == u"colortbl" || word == u"stylesheet" || word == u"info" || word == u"pict";
}

class TRtfReader
{
public:
    // The bottom state belongs to no group, so State() has an entry even before the first brace,
    // and a size of 1 means outside the document.
    explicit TRtfReader(QStringView rtf) : m_rtf(rtf) { m_groups.push_back({}); }

    QString Read()
    {
        while (m_pos < m_rtf.size()) {
            const QChar c = m_rtf[m_pos];
            if (c == u'{') {
                ++m_pos;
                // With the bottom state counted, 511 groups can be open at once; the 512th nested
                // brace ends the reading.
                if (m_groups.size() >= kMaxDepth)
                    break;
                m_groups.push_back(m_groups.back());
            } else if (c == u'}') {
                ++m_pos;
                if (m_groups.size() <= 1)
                    break;
                m_groups.pop_back();
                // The document ends with its outermost group; what follows is not part of it.
                if (m_groups.size() == 1)
                    break;
            } else if (c == u'\\') {
                ++m_pos;
                if (!ReadControl())
                    break;
            } else {
                ++m_pos;
                // Bare line breaks only lay out the source, and they do not count as fallback
                // characters either.
                if (c != u'\r' && c != u'\n')
                    Emit(c);
            }
        }
        return m_text;
    }

private:
    TGroupState& State() { return m_groups.back(); }

    void Emit(QChar c)
    {
        // Counted down before Skip is looked at, so fallbacks are used up in skipped groups too.
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        if (!State().Skip)
            m_text += c;
    }

    void EmitUnicode(char16_t unit)
    {
        if (!State().Skip)
            m_text += QChar(unit);
        m_pendingSkip = State().UnicodeSkip;
    }

    // After the backslash; false when the input ends inside the control.
    bool ReadControl()
    {
        if (m_pos >= m_rtf.size())
            return false;
        const QChar c = m_rtf[m_pos];
        if (!IsLetter(c))
            return ReadSymbol(c);

        const qsizetype start = m_pos;
        while (m_pos < m_rtf.size() && IsLetter(m_rtf[m_pos]) && m_pos - start < kMaxControlWordLength)
            ++m_pos;
        const QStringView word = m_rtf.mid(start, m_pos - start);
        bool hasParameter = false;
        bool negative = false;
        std::int64_t parameter = 0;
        if (m_pos < m_rtf.size() && m_rtf[m_pos] == u'-') {
            negative = true;
            ++m_pos;
        }
        int digits = 0;
        while (m_pos < m_rtf.size() && IsDigit(m_rtf[m_pos])) {
            if (digits < kMaxParameterDigits)
                parameter = parameter * 10 + (m_rtf[m_pos].unicode() - u'0');
            ++digits;
            ++m_pos;
        }
        hasParameter = digits > 0;
        if (negative)
            parameter = -parameter;
        // One space ends the control word and is not text; a second one would be.
        if (m_pos < m_rtf.size() && m_rtf[m_pos] == u' ')
            ++m_pos;
        Apply(word, hasParameter, parameter);
        return true;
    }

    bool ReadSymbol(QChar c)
    {
        ++m_pos;
        switch (c.unicode()) {
        case u'\'': {
            if (m_pos + 2 > m_rtf.size())
                return false;
            const int high = HexValue(m_rtf[m_pos]);
            const int low = HexValue(m_rtf[m_pos + 1]);
            if (high < 0 || low < 0)
                return false;
            m_pos += 2;
            // \'e9 gives 14 * 16 + 9 = 233. Emitted as a single character, it also counts as one
            // fallback.
            const std::uint8_t byte = static_cast<std::uint8_t>(high * 16 + low);
            const QString decoded = AnsiToString(std::span<const std::uint8_t>(&byte, 1));
            Emit(decoded.isEmpty() ? QChar(u'?') : decoded[0]);
            return true;
        }
        case u'*':
            // Drops the rest of the group, whatever word follows.
            State().Skip = true;
            return true;
        case u'~':
            Emit(QChar(0x00A0));
            return true;
        case u'_':
            Emit(QChar(u'-'));
            return true;
        case u'-':
            return true;
        case u'\r':
        case u'\n':
            Emit(QChar(u'\n'));
            return true;
        default:
            // \\, \{, \} and any other symbol stand for themselves.
            Emit(c);
            return true;
        }
    }

    void Apply(QStringView word, bool hasParameter, std::int64_t parameter)
    {
        if (IsSkippedDestination(word)) {
            State().Skip = true;
        } else if (word == u"par" || word == u"line") {
            Emit(QChar(u'\n'));
        } else if (word == u"tab") {
            Emit(QChar(u'\t'));
        } else if (word == u"uc" && hasParameter) {
            State().UnicodeSkip = parameter < 0 ? 0 : static_cast<int>(parameter > 8 ? 8 : parameter);
        } else if (word == u"u" && hasParameter) {
            // Signed 16-bit: -4064 is U+F020.
            const auto unit = static_cast<char16_t>(static_cast<std::uint16_t>(parameter & 0xFFFF));
            m_pendingSkip = 0;
            EmitUnicode(unit);
        }
    }

    QStringView m_rtf;
    qsizetype m_pos = 0;
    std::vector<TGroupState> m_groups;
    QString m_text;
    // Fallback characters still to drop after a \u.
    int m_pendingSkip = 0;
};

} // namespace

bool IsRichText(QStringView text)
{
    // Only the opening characters are tested, in this exact case; leading white space makes it
    // false.
    return text.startsWith(u"{\\rtf");
}

QString RtfToPlainText(QStringView rtf)
{
    return TRtfReader(rtf).Read();
}

} // namespace sv
