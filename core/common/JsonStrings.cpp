/*
 * Scans one JSON object and copies out just the string members the caller names, without building
 * a tree of the rest. ReadObject drives a TJsonReader whose cursor only moves forward; a wanted
 * string is decoded into a TDecoded and handed on to its member, and other values are skipped. If
 * the scan fails, ReadJsonStringMembers clears the members already filled, so the caller gets a
 * complete result or none.
 */
#include "core/common/JsonStrings.h"

#include <QString>

#include <openssl/crypto.h>

#include <utility>

namespace sv {
namespace {

// Nesting deeper than this is refused, so that hostile text cannot exhaust the stack.
constexpr int kMaxJsonDepth = 64;

// Holds a view, so the text must outlive the reader. A failed read does not restore the cursor;
// the whole scan is then given up.
class TJsonReader
{
public:
    explicit TJsonReader(QStringView text) : m_text(text) {}

    bool AtEnd()
    {
        SkipSpace();
        return m_at == m_text.size();
    }
    // On a mismatch only white space is consumed, so the caller can go on to try another token.
    bool Take(char16_t c)
    {
        SkipSpace();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool AtString()
    {
        SkipSpace();
        return m_at < m_text.size() && m_text[m_at] == u'"';
    }

    // A string at the position, decoded into out (reserved once, so that it never moves) or skipped.
    bool ReadString(QString* out)
    {
        if (!AtString())
            return false;
        // Finds the closing quote before decoding. A backslash takes the next character with it,
        // so an escaped quote does not end the string; raw control characters are refused.
        qsizetype end = m_at + 1;
        while (end < m_text.size() && m_text[end] != u'"') {
            if (m_text[end] < u' ')
                return false;
            end += m_text[end] == u'\\' ? 2 : 1;
        }
        // Also catches a backslash as the last character, which moves end past the text.
        if (end >= m_text.size())
            return false;
        const qsizetype first = m_at + 1;
        m_at = end + 1;
        if (out == nullptr)
            return true;
        // Decoding never lengthens the text, as an escape of two or six characters becomes one.
        // This room is therefore enough, and no reallocation leaves part of a secret behind in a
        // freed buffer.
        out->reserve(end - first);
        for (qsizetype k = first; k < end; ++k) {
            char16_t c = m_text[k].unicode();
            if (c == u'\\') {
                // Stays before end, because the scan above stepped over each backslash together
                // with its successor.
                const char16_t escape = m_text[++k].unicode();
                switch (escape) {
                case u'"':
                case u'\\':
                case u'/':
                    c = escape;
                    break;
                case u'b':
                    c = u'\b';
                    break;
                case u'f':
                    c = u'\f';
                    break;
                case u'n':
                    c = u'\n';
                    break;
                case u'r':
                    c = u'\r';
                    break;
                case u't':
                    c = u'\t';
                    break;
                case u'u': {
                    if (k + 4 >= end)
                        return false;
                    c = 0;
                    for (const QChar digit : m_text.mid(k + 1, 4)) {
                        const int value = QStringView(u"0123456789abcdef").indexOf(digit, 0, Qt::CaseInsensitive);
                        if (value < 0)
                            return false;
                        c = char16_t(c * 16 + value);
                    }
                    k += 4;
                    break;
                }
                default:
                    return false;
                }
            }
            out->append(QChar(c));
        }
        return true;
    }

    // The cap on depth bounds the recursion; each nested object or array adds one level.
    bool SkipValue(int depth)
    {
        if (depth > kMaxJsonDepth)
            return false;
        if (AtString())
            return ReadString(nullptr);
        if (Take(u'{')) {
            // The empty object is handled apart because the loop demands a member after "{" and
            // after each comma, which also refuses a trailing comma.
            if (Take(u'}'))
                return true;
            do {
                if (!ReadString(nullptr) || !Take(u':') || !SkipValue(depth + 1))
                    return false;
            } while (Take(u','));
            return Take(u'}');
        }
        if (Take(u'[')) {
            if (Take(u']'))
                return true;
            do {
                if (!SkipValue(depth + 1))
                    return false;
            } while (Take(u','));
            return Take(u']');
        }
        for (const QStringView word : {QStringView(u"true"), QStringView(u"false"), QStringView(u"null")})
            if (m_text.mid(m_at).startsWith(word)) {
                m_at += word.size();
                return true;
            }
        const qsizetype start = m_at;
        while (m_at < m_text.size() && QStringView(u"0123456789+-.eE").contains(m_text[m_at]))
            ++m_at;
        // At least one character must have been taken, so a stray symbol or the end of the text
        // fails.
        return m_at > start;
    }

private:
    void SkipSpace()
    {
        while (m_at < m_text.size() && QStringView(u" \t\r\n").contains(m_text[m_at]))
            ++m_at;
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

// A value decoded into storage that is wiped however the reading ends.
struct TDecoded
{
    QString Text;
    ~TDecoded()
    {
        // OPENSSL_cleanse is used because a plain memset on a buffer about to be freed may be
        // optimized away.
        if (!Text.isEmpty())
            OPENSSL_cleanse(Text.data(), std::size_t(Text.size()) * sizeof(QChar));
    }
};

// A wanted name that the object lacks leaves its entry as the caller passed it, so Found should
// start out false.
bool ReadObject(TJsonReader& reader, std::span<TJsonStringMember> wanted)
{
    if (!reader.Take(u'{'))
        return false;
    if (reader.Take(u'}'))
        return reader.AtEnd();
    do {
        QString name;
        if (!reader.ReadString(&name) || !reader.Take(u':'))
            return false;
        TJsonStringMember* member = nullptr;
        for (TJsonStringMember& candidate : wanted)
            if (candidate.Name == name)
                member = &candidate;
        if (member != nullptr && reader.AtString()) {
            TDecoded value;
            if (!reader.ReadString(&value.Text))
                return false;
            // The exchange moves the buffer out and leaves value.Text empty, so the destructor has
            // nothing left to wipe.
            member->Value->Assign(std::exchange(value.Text, QString()));
            member->Found = true;
        } else {
            if (!reader.SkipValue(1))
                return false;
            // The last value of a repeated name counts, whatever its kind.
            if (member != nullptr) {
                member->Value->Wipe();
                member->Found = false;
            }
        }
    } while (reader.Take(u','));
    // Anything but white space after the closing brace makes the whole text invalid.
    return reader.Take(u'}') && reader.AtEnd();
}

} // namespace

bool ReadJsonStringMembers(QStringView json, std::span<TJsonStringMember> wanted)
{
    TJsonReader reader(json);
    if (ReadObject(reader, wanted))
        return true;
    for (TJsonStringMember& member : wanted) {
        member.Value->Wipe();
        member.Found = false;
    }
    return false;
}

} // namespace sv
