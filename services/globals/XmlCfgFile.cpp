/*
 * Keeps the settings as a DOM document in memory and writes it back to its file when it has
 * changed. The typed readers and writers convert to and from text and meet in ReadString and
 * WriteString, which address elements by their converted names. m_modified ties the two halves
 * together: WriteString, Clear and DeleteKey set it, a load or a completed save resets it, and
 * Save does nothing without it. Loading again drops changes that were not saved.
 */
#include "services/globals/XmlCfgFile.h"

#include "core/common/FormatSettings.h"
#include "core/common/Integers.h"
#include "core/common/SafeFile.h"
#include "services/folders/ProgramFolder.h"
#include "services/texts/DateTexts.h"

#include <QFile>
#include <QFileInfo>

namespace sv {
namespace {

// Used only when a root has to be created; a loaded file keeps the root element it has, whatever
// its name, since lookups start at documentElement().
const QString kRootName = QStringLiteral("Configuration");
constexpr int kIndent = 2;

// QChar's own letter and digit tests would also accept characters outside ASCII, such as "é".
bool IsAsciiAlphanumeric(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// What is left after the replacement is a valid element name unless it is empty or starts with a digit.
bool IsElementName(const QString& name)
{
    return !name.isEmpty() && !name.front().isDigit();
}

// Characters that XML 1.0 cannot hold would make the whole file unreadable on the next load.
bool IsXmlText(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0
        // allows.
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D)
            return false;
        if (u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

} // namespace

// completeBaseName drops only the last suffix: "/opt/app/tool" gives "/opt/app/tool.cfg", and
// "tool.v2.bin" gives "tool.v2.cfg".
TXMLCfgFile::TXMLCfgFile()
    : TXMLCfgFile(QFileInfo(ProgramFileName()).path() + QLatin1Char('/') +
                  QFileInfo(ProgramFileName()).completeBaseName() + QStringLiteral(".cfg"))
{
}

TXMLCfgFile::TXMLCfgFile(const QString& fileName)
{
    LoadFromFile(fileName);
}

TXMLCfgFile::~TXMLCfgFile()
{
    try {
        Save();
    } catch (...) {
        // Nothing may leave a destructor; a file that cannot be saved keeps its last written copy.
    }
}

// Characters are replaced one for one, so different names can share an element: "Last File" and
// "Last_File" are both stored as "Last_File".
QString TXMLCfgFile::ElementName(const QString& name)
{
    QString result = name;
    for (QChar& c : result)
        if (!IsAsciiAlphanumeric(c))
            c = QLatin1Char('_');
    return result;
}

void TXMLCfgFile::LoadFromFile(const QString& fileName)
{
    // Taken over even when the file is missing or unreadable, because Save writes to this name.
    FFileName = fileName;
    FXMLDoc = QDomDocument();
    QFile file(fileName);
    if (file.exists() && file.open(QIODevice::ReadOnly)) {
        // Content that cannot be parsed is dropped in memory only; the file stays as it is until a
        // change is saved over it.
        if (!FXMLDoc.setContent(&file))
            FXMLDoc = QDomDocument();
    }
    // Reads and writes start at the root element, so it must exist from here on. Creating it does
    // not count as a change, so merely opening a missing file does not lead to a save.
    EnsureRoot();
    m_modified = false;
}

void TXMLCfgFile::EnsureRoot()
{
    if (FXMLDoc.documentElement().isNull())
        FXMLDoc.appendChild(FXMLDoc.createElement(kRootName));
}

void TXMLCfgFile::Save()
{
    if (!m_modified)
        return;
    // The declaration names the encoding; toByteArray writes UTF-8.
    QDomDocument out = FXMLDoc.cloneNode(true).toDocument();
    // The declaration is added to a deep copy, so saving leaves FXMLDoc itself unchanged.
    QDomNode first = out.firstChild();
    // A document loaded from a file with a declaration already holds it as its first node; a
    // second one would make the XML malformed.
    if (!first.isProcessingInstruction())
        out.insertBefore(out.createProcessingInstruction(QStringLiteral("xml"),
                                                         QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")),
                         first);
    const QByteArray bytes = out.toByteArray(kIndent);
    WriteFileAtomically(
        FFileName, [&](QIODevice& device) { device.write(bytes); }, TFileAccess::Private);
    // Reached only when the write did not throw. After an exception the flag stays set, so a later
    // Save, at the latest the one in the destructor, tries again.
    m_modified = false;
}

// Removes all sections but keeps the root element, to which WriteString appends new ones. It
// counts as a change even when there was nothing to remove.
void TXMLCfgFile::Clear()
{
    QDomElement root = FXMLDoc.documentElement();
    while (!root.firstChild().isNull())
        root.removeChild(root.firstChild());
    m_modified = true;
}

// A null element stands for a missing section as well as for a missing key. If a name occurs
// twice, the first element counts.
QDomElement TXMLCfgFile::FindKey(const QString& section, const QString& key) const
{
    const QDomElement sectionElement = FXMLDoc.documentElement().firstChildElement(ElementName(section));
    if (sectionElement.isNull())
        return {};
    return sectionElement.firstChildElement(ElementName(key));
}

// Deleting a missing key is no change and causes no save. The section element stays, even when
// this was its last key.
void TXMLCfgFile::DeleteKey(const QString& section, const QString& key)
{
    QDomElement keyElement = FindKey(section, key);
    if (keyElement.isNull())
        return;
    keyElement.parentNode().removeChild(keyElement);
    m_modified = true;
}

// The default is only for a missing key: an element that exists but is empty gives an empty
// string.
QString TXMLCfgFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QDomElement keyElement = FindKey(section, key);
    return keyElement.isNull() ? defaultValue : keyElement.text();
}

// The default also replaces text that is no number: with a default of 5, both a missing key and
// "abc" give 5.
std::int32_t TXMLCfgFile::ReadInteger(const QString& section, const QString& key, std::int32_t defaultValue) const
{
    return StrToIntDef(ReadString(section, key, QString::number(defaultValue)), defaultValue);
}

// "2" gives true, but "256" gives false, since 256 & 0xFF is 0. A text that is no number gives the
// default.
bool TXMLCfgFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return (ReadInteger(section, key, defaultValue ? 1 : 0) & 0xFF) != 0;
}

double TXMLCfgFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const
{
    const QString text = ReadString(section, key, QString());
    // WriteFloat uses the same DotFormatSettings; both sides must agree on the number format.
    double value = 0;
    return TryStrToFloat(text, value, DotFormatSettings) ? value : defaultValue;
}

TDateTime TXMLCfgFile::ReadDateTime(const QString& section, const QString& key, TDateTime defaultValue) const
{
    // A missing key arrives as an empty text, so a missing and an unreadable date both end at the
    // default.
    return TryStrToDateTime(ReadString(section, key, QString())).value_or(defaultValue);
}

void TXMLCfgFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    // The names are checked in their converted form: "My Key" passes as "My_Key", while "2nd Key"
    // becomes "2nd_Key" and is refused for its leading digit.
    const QString sectionName = ElementName(section);
    const QString keyName = ElementName(key);
    // Refused like any other write error of the document: nothing is written.
    if (!IsElementName(sectionName) || !IsElementName(keyName) || !IsXmlText(value))
        return;
    QDomElement root = FXMLDoc.documentElement();
    QDomElement sectionElement = root.firstChildElement(sectionName);
    if (sectionElement.isNull()) {
        sectionElement = FXMLDoc.createElement(sectionName);
        root.appendChild(sectionElement);
    }
    QDomElement keyElement = sectionElement.firstChildElement(keyName);
    if (keyElement.isNull()) {
        keyElement = FXMLDoc.createElement(keyName);
        sectionElement.appendChild(keyElement);
    }
    // text() joins all the text below an element, so every old child must go or its text would be
    // read back together with the new value.
    while (!keyElement.firstChild().isNull())
        keyElement.removeChild(keyElement.firstChild());
    // The empty element is kept for an empty value, which lets ReadString tell it from a missing
    // key.
    if (!value.isEmpty())
        keyElement.appendChild(FXMLDoc.createTextNode(value));
    // Set without comparing old and new value, so writing the same value again also leads to a
    // save.
    m_modified = true;
}

void TXMLCfgFile::WriteInteger(const QString& section, const QString& key, std::int32_t value)
{
    WriteString(section, key, QString::number(value));
}

void TXMLCfgFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteInteger(section, key, value ? 1 : 0);
}

void TXMLCfgFile::WriteFloat(const QString& section, const QString& key, double value)
{
    WriteString(section, key, FloatToStr(value, DotFormatSettings));
}

// ReadDateTime parses this text with TryStrToDateTime, so the two must keep to the same form.
void TXMLCfgFile::WriteDateTime(const QString& section, const QString& key, TDateTime value)
{
    WriteString(section, key, DateTimeToStr(value));
}

} // namespace sv
