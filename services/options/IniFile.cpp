/*
 * Keeps an ini file in memory as an ordered list of sections with their entries, and turns it from
 * and to bytes. The constructor reads the file once through Load, which works out the encoding and
 * fills the list; after that, reads and writes touch memory alone until UpdateFile builds the
 * text, passes it through Encode and replaces the file. Lookups go through FindSection and
 * FindEntry, which scan in file order. Comment lines, and lines that are neither a header nor an
 * entry, are not kept, so saving drops them.
 */
#include "services/options/IniFile.h"

#include "core/common/SafeFile.h"
#include "core/common/Utf8.h"
#include "platform/AnsiCodePage.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <utility>

namespace sv {
namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The span points into the array and owns nothing, so the array has to outlive it unchanged.
std::span<const std::uint8_t> AsSpan(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())};
}

// An empty result means "no number" and lets ReadInteger fall back to its default. 0xFF00000F is
// 4278190095 unsigned and becomes -16777201 as an int.
std::optional<int> ParseInteger(const QString& raw)
{
    const QString text = raw.trimmed();
    bool ok = false;
    // A bare "0x" fails the size test, and the decimal parse below then rejects it.
    if (text.size() > 2 && text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        // Hexadecimal covers the full 32 bits, so 0xFF00000F reads as the signed colour it stands for.
        const QString digits = text.mid(2);
        // More than 8 digits leave ok false, so 0x100000000 counts as no number instead of being
        // cut to 32 bits.
        const uint value = digits.size() <= 8 ? digits.toUInt(&ok, 16) : 0;
        return ok ? std::optional<int>(int(value)) : std::nullopt;
    }
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

TSVIniFile::TSVIniFile(QString fileName) : m_fileName(std::move(fileName))
{
    QFile file(m_fileName);
    if (file.open(QIODevice::ReadOnly))
        Load(file.readAll());
}

void TSVIniFile::Load(const QByteArray& bytes)
{
    QString text;
    // Signatures are tested first, then strict UTF-8; the ANSI code page is the last resort, for
    // bytes that are not valid UTF-8.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_encoding = TEncoding::Utf8WithSignature;
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        m_encoding = TEncoding::Utf16LE;
        text = QStringDecoder(QStringConverter::Utf16LE)(bytes.mid(2));
    } else if (bytes.startsWith("\xFE\xFF")) {
        m_encoding = TEncoding::Utf16BE;
        text = QStringDecoder(QStringConverter::Utf16BE)(bytes.mid(2));
    } else if (const auto utf8 = FromUtf8Strict(AsSpan(bytes))) {
        m_encoding = TEncoding::Utf8;
        text = *utf8;
    } else {
        m_encoding = TEncoding::Ansi;
        text = AnsiToString(AsSpan(bytes));
    }

    // Points into m_sections. SectionFor may reallocate that vector, but the same statement sets
    // the pointer anew; adding a section elsewhere in the loop could leave it dangling.
    TSection* current = nullptr;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        // Trimming also takes off the '\r' of a CRLF line end, which splitting at '\n' leaves
        // behind.
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A repeated header continues the section already there: [A] with x=1 and a later [a]
            // with y=2 give one section A holding both.
            current = &SectionFor(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        // The first '=' divides the line, so "k=a=b" has the key k and the value "a=b". Entries
        // before the first header belong to no section and are skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!current || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first of several equal keys wins: k=1 followed by K=2 keeps 1.
        const bool known = std::any_of(current->Entries.begin(), current->Entries.end(),
                                       [&](const TEntry& entry) { return SameName(entry.Key, key); });
        if (!known)
            current->Entries.push_back({key, line.mid(equals + 1).trimmed()});
    }
}

// The pointer returned lasts until m_sections next changes.
const TSVIniFile::TSection* TSVIniFile::FindSection(const QString& name) const
{
    const auto found = std::find_if(m_sections.begin(), m_sections.end(),
                                    [&](const TSection& section) { return SameName(section.Name, name); });
    return found == m_sections.end() ? nullptr : &*found;
}

TSVIniFile::TSection* TSVIniFile::FindSection(const QString& name)
{
    // The object itself is not const here, so the const added to share the lookup may be cast away
    // again.
    return const_cast<TSection*>(std::as_const(*this).FindSection(name));
}

TSVIniFile::TEntry* TSVIniFile::FindEntry(const QString& section, const QString& key)
{
    return const_cast<TEntry*>(std::as_const(*this).FindEntry(section, key));
}

// Finds or appends; an existing section keeps the spelling it was first given.
TSVIniFile::TSection& TSVIniFile::SectionFor(const QString& name)
{
    if (TSection* existing = FindSection(name))
        return *existing;
    m_sections.push_back({name, {}});
    return m_sections.back();
}

const TSVIniFile::TEntry* TSVIniFile::FindEntry(const QString& section, const QString& key) const
{
    const TSection* found = FindSection(section);
    if (!found)
        return nullptr;
    const auto entry = std::find_if(found->Entries.begin(), found->Entries.end(),
                                    [&](const TEntry& candidate) { return SameName(candidate.Key, key); });
    return entry == found->Entries.end() ? nullptr : &*entry;
}

QString TSVIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const TEntry* entry = FindEntry(section, key);
    return entry ? entry->Value : defaultValue;
}

int TSVIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    const TEntry* entry = FindEntry(section, key);
    return entry ? ParseInteger(entry->Value).value_or(defaultValue) : defaultValue;
}

int TSVIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue, int low, int high) const
{
    // The default is not held to the range: with 0 to 2 and a default of 5, a missing key gives 5.
    const int value = ReadInteger(section, key, defaultValue);
    return value < low || value > high ? defaultValue : value;
}

bool TSVIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Words are no numbers to ReadInteger, so "true" gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TSVIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    QString line = value;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // An update leaves the entry's place and the spelling of its key alone; a new key goes to the
    // end of its section, which is created if need be.
    if (TEntry* entry = FindEntry(section, key)) {
        entry->Value = line;
        return;
    }
    SectionFor(section).Entries.push_back({key, line});
}

void TSVIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    // Decimal even if the value was read as hexadecimal: 0xFF00000F is written back as -16777201.
    WriteString(section, key, QString::number(value));
}

void TSVIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TSVIniFile::ReadSections() const
{
    QStringList names;
    for (const TSection& section : m_sections)
        names << section.Name;
    return names;
}

QStringList TSVIniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    if (const TSection* found = FindSection(section)) {
        for (const TEntry& entry : found->Entries)
            keys << entry.Key;
    }
    return keys;
}

bool TSVIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool TSVIniFile::ValueExists(const QString& section, const QString& key) const
{
    return FindEntry(section, key) != nullptr;
}

void TSVIniFile::EraseSection(const QString& section)
{
    std::erase_if(m_sections, [&](const TSection& candidate) { return SameName(candidate.Name, section); });
}

void TSVIniFile::DeleteKey(const QString& section, const QString& key)
{
    // The section stays even when its last key goes, so SectionExists still reports it.
    if (TSection* found = FindSection(section))
        std::erase_if(found->Entries, [&](const TEntry& entry) { return SameName(entry.Key, key); });
}

// A text the code page cannot hold is written as UTF-8 instead of losing characters to '?'.
QByteArray TSVIniFile::Encode(const QString& text)
{
    if (m_encoding == TEncoding::Ansi) {
        const QByteArray ansi = StringToAnsi(text);
        // Converting back is the test for loss: if the text does not return unchanged, the code
        // page could not hold it.
        if (AnsiToString(AsSpan(ansi)) == text)
            return ansi;
        // The change lasts, so later saves of this object are UTF-8 too.
        m_encoding = TEncoding::Utf8;
    }
    switch (m_encoding) {
    case TEncoding::Utf8WithSignature:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TEncoding::Utf16LE:
        // The encoder writes no signature by default; it is put in front here so that Load
        // recognises the encoding next time.
        return QByteArray("\xFF\xFE") + QStringEncoder(QStringConverter::Utf16LE)(text);
    case TEncoding::Utf16BE:
        return QByteArray("\xFE\xFF") + QStringEncoder(QStringConverter::Utf16BE)(text);
    default:
        return text.toUtf8();
    }
}

void TSVIniFile::UpdateFile()
{
    QString text;
    for (const TSection& section : m_sections) {
        // Lines end in '\n' alone, whatever line ends the file had when it was read.
        text += QLatin1Char('[') + section.Name + QStringLiteral("]\n");
        for (const TEntry& entry : section.Entries)
            text += entry.Key + QLatin1Char('=') + entry.Value + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    const QByteArray bytes = Encode(text);
    WriteFileAtomically(m_fileName, [&](QIODevice& file) { file.write(bytes); });
}

} // namespace sv
