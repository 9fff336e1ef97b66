#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace sv {

// The settings-file class: an ini file held in memory (sections of key=value lines), loaded when created
// and written back, atomically and 0600, only by UpdateFile. Section and key names compare without regard
// to case; a present but empty value differs from a missing one.
class TSVIniFile
{
public:
    enum class TEncoding { Utf8, Utf8WithSignature, Utf16LE, Utf16BE, Ansi };

    // A file that does not exist or cannot be read is empty.
    explicit TSVIniFile(QString fileName);

    const QString& FileName() const { return m_fileName; }
    // Taken from the file's signature bytes when it was read, and kept for writing.
    TEncoding Encoding() const { return m_encoding; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Decimal, or "0x" and up to 8 hexadecimal digits; the default when absent or no number.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // As above, and the default when the value lies outside [low, high].
    int ReadInteger(const QString& section, const QString& key, int defaultValue, int low, int high) const;
    // Any number other than 0 counts as set.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    // Line breaks in a value become blanks, so that a value can never add lines of its own.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    QStringList ReadSections() const;
    // The section's key names in file order.
    QStringList ReadSection(const QString& section) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);

    // Replaces the file with the memory image; raises EFCreateError when it cannot.
    void UpdateFile();

private:
    struct TEntry
    {
        QString Key;
        QString Value;
    };
    struct TSection
    {
        QString Name;
        std::vector<TEntry> Entries;
    };

    void Load(const QByteArray& bytes);
    QByteArray Encode(const QString& text);
    const TSection* FindSection(const QString& name) const;
    TSection* FindSection(const QString& name);
    TSection& SectionFor(const QString& name);
    const TEntry* FindEntry(const QString& section, const QString& key) const;
    TEntry* FindEntry(const QString& section, const QString& key);

    QString m_fileName;
    TEncoding m_encoding = TEncoding::Utf8;
    std::vector<TSection> m_sections;
};

} // namespace sv
