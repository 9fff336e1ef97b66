#pragma once

#include "core/common/DateTimes.h"

#include <QDomDocument>
#include <QString>

#include <cstdint>

namespace sv {

// An ini-like settings file kept as an XML document: root "Configuration", one element per section,
// one child element per key whose text is the value. Section and key names become element names by
// turning everything but ASCII letters and digits into "_".
class TXMLCfgFile
{
public:
    // The program's own path with the extension ".cfg".
    TXMLCfgFile();
    explicit TXMLCfgFile(const QString& fileName);
    TXMLCfgFile(const TXMLCfgFile&) = delete;
    TXMLCfgFile& operator=(const TXMLCfgFile&) = delete;
    // Saves; a failure there is ignored.
    ~TXMLCfgFile();

    const QString& FileName() const noexcept { return FFileName; }

    // A missing file or one that is no XML gives an empty configuration.
    void LoadFromFile(const QString& fileName);
    // Writes the document atomically, only when it was changed since loading.
    void Save();
    void Clear();
    void DeleteKey(const QString& section, const QString& key);

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    std::int32_t ReadInteger(const QString& section, const QString& key, std::int32_t defaultValue) const;
    // True when the lowest 8 bits of the stored number are not all zero.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    double ReadFloat(const QString& section, const QString& key, double defaultValue) const;
    TDateTime ReadDateTime(const QString& section, const QString& key, TDateTime defaultValue) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, std::int32_t value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteFloat(const QString& section, const QString& key, double value);
    void WriteDateTime(const QString& section, const QString& key, TDateTime value);

    // The element name a section or key is stored under.
    static QString ElementName(const QString& name);

private:
    QDomElement FindKey(const QString& section, const QString& key) const;
    void EnsureRoot();

    QString FFileName;
    QDomDocument FXMLDoc;
    bool m_modified = false;
};

} // namespace sv
