/*
 * Keeps the typed custom fields of an entry, template or database and moves them between their
 * protected, plain, display and XML forms. A field reaches its entry through the list that holds
 * it, and the entry's class and hash decide which key guards the value, so reading and writing
 * plain text depend on that link. Copying, saving and loading carry the protected text as it
 * stands and need no key. Loading from XML first gathers the attribute texts, then LoadStored
 * rebuilds the whole list from them.
 */
#include "core/model/PswFields.h"

#include "core/common/Exceptions.h"
#include "core/common/Grouping.h"
#include "core/common/Integers.h"
#include "core/common/LocaleText.h"
#include "core/common/Text.h"
#include "core/common/Utf8Builder.h"
#include "core/crypto/StringCipher.h"
#include "core/model/Info2Item.h"
#include "core/model/SecondKey.h"
#include "core/xml/XmlNode.h"

#include <QDate>
#include <QLocale>

#include <vector>

namespace sv {
namespace {

// AsString shows this day number as an empty text, as it does zero and negative numbers.
constexpr qint32 kNoDate = 2147483647;

struct TStandardKind
{
    const char* Name;
    TFieldType Type;
};

// Indexed by TFieldKind, so the rows must keep the order of that enumeration. The first row has no
// name because fkCustom leaves a field's name and type alone.
constexpr TStandardKind kStandardKinds[] = {
    {nullptr, ftText},        {"USER", ftText},  {"PASS", ftPassword}, {"URL", ftURL},   {"COMMENTS", ftMemo},
    {"IMPORTANCE", ftNumber}, {"EDATE", ftDate}, {"CATEGORY", ftText}, {"TAGS", ftText},
};

// Works only for enumerations numbered from 0 without gaps. With ftProtected (11) as last, 11 is
// kept and 12 becomes ftText.
template <class E>
E EnumOrDefault(qint32 number, E last)
{
    // A number outside the enumeration, from a damaged or newer file, reads as the first member.
    return number >= 0 && number <= static_cast<qint32>(last) ? static_cast<E>(number) : static_cast<E>(0);
}

// Folder and file name of a path; both separators count, so Windows and local paths split alike.
qsizetype FileNameStart(QStringView path)
{
    // lastIndexOf gives -1 for a missing separator, so a bare name starts at 0. In "C:\docs\a.txt"
    // the last separator is at 7 and the name starts at 8.
    return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1;
}

} // namespace

void TPswField::SetKind(TFieldKind kind)
{
    // The kind indexes the table unchecked, so it must be a member of TFieldKind.
    m_kind = kind;
    const TStandardKind& standard = kStandardKinds[kind];
    if (standard.Name) {
        Name = QString::fromLatin1(standard.Name);
        Type_ = standard.Type;
    }
}

void TPswField::Assign(const TPswField& source)
{
    // A copy equals its source: the kind must not rename it.
    Name = source.Name;
    // The protected text is taken over without deciphering, so a field can be copied while its
    // entry is locked.
    Value = source.Value;
    Visible = source.Visible;
    InputId = source.InputId;
    m_kind = source.m_kind;
    Type_ = source.Type_;
}

// Returns null for a field without an owning entry, for an entry of another class, for one without
// a hash and for a locked one. Only the last sets locked, so a caller that must tell them apart
// has to look at it.
const TKey128* TPswField::ValueKey(bool& locked) const
{
    locked = false;
    const TInfo2Item* entry = m_collection ? m_collection->Owner() : nullptr;
    if (!entry || (entry->InfoClass() != icPassword && entry->InfoClass() != icCustom))
        return nullptr;
    return SecondKeyOf(entry->Hash, locked);
}

QString TPswField::GetValue() const
{
    bool locked = false;
    const TKey128* key = ValueKey(locked);
    // A locked value also has no key and takes the string cipher branch; reading does not raise as
    // SetValue does.
    return key ? UnprotectValue(Value, key) : UnprotectString(Value);
}

void TPswField::SetValue(const QString& plain)
{
    bool locked = false;
    const TKey128* key = ValueKey(locked);
    // Tested before the comparison below, so a locked field refuses even a text equal to what
    // GetValue returns.
    if (locked)
        throw ESecondKeyLocked();
    // Writing back what was read keeps the stored form, also one that could not be read.
    if (plain == GetValue())
        return;
    Value = ProtectValue(plain, key);
}

QString TPswField::AsString() const
{
    const QString plain = GetValue();
    switch (Type_) {
    case ftDate: {
        std::int32_t day = 0;
        if (!TryStrToInt(plain, day) || day <= 0 || day == kNoDate)
            return {};
        // Days count from 30 December 1899: 1 is 31 December 1899 and 45292 is 1 January 2024.
        return QLocale().toString(QDate(1899, 12, 30).addDays(day), QLocale::ShortFormat);
    }
    case ftIBAN:
        return FormatIBAN(plain);
    case ftCardNumber:
        return FormatCardNumber(plain);
    default:
        return plain;
    }
}

bool TPswField::IsThisNameExists(const QString& name) const
{
    if (!m_collection)
        return false;
    // The field itself is skipped, so its own name does not count as taken.
    for (const TPswField& other : *m_collection)
        if (&other != this && SameTextLocale(other.Name, name))
            return true;
    return false;
}

std::span<const TPublishedProperty<TPswField>> TPswField::Properties()
{
    using namespace published;
    // Kind stands before Type_ because SetKind overwrites the type: applied in this order, a
    // stored type still wins over the kind's own.
    static const TPublishedProperty<TPswField> properties[] = {
        Field<&TPswField::Name>(QLatin1StringView("Name"), {}),
        Field<&TPswField::Value>(QLatin1StringView("Value"), {}),
        Stored(Field<&TPswField::Visible>(QLatin1StringView("Visible"), true, kBooleanNames), &Never<TPswField>),
        Field<&TPswField::InputId>(QLatin1StringView("InputId"), {}),
        Accessor<&TPswField::Kind, &TPswField::SetKind>(QLatin1StringView("Kind"), fkCustom),
        Field<&TPswField::Type_>(QLatin1StringView("Type_"), ftText),
    };
    return properties;
}

TPswField* TPswFields::Add()
{
    // The field gets this list as its collection, which is how ValueKey finds the entry. Values
    // must therefore be set after the field has been added.
    return Append(std::make_unique<TPswField>(this));
}

void TPswFields::Assign(const TPswFields& source)
{
    // Without this test, Clear would empty the source before it is copied.
    if (&source == this)
        return;
    Clear();
    for (const TPswField& field : source)
        Add()->Assign(field);
}

TPswField* TPswFields::Find(const QString& name) const
{
    const qsizetype index = IndexOf(name);
    return index < 0 ? nullptr : (*this)[index];
}

qsizetype TPswFields::IndexOf(const QString& name) const
{
    // Names may repeat in a list; the first match wins, here and in the methods built on this one.
    for (qsizetype i = 0; i < Count(); ++i)
        if (SameTextLocale((*this)[i]->Name, name))
            return i;
    return -1;
}

TPswField* TPswFields::FindByInputId(const QString& inputId) const
{
    // Fields without an input id hold an empty one, so an empty search text would otherwise match
    // the first of them.
    if (inputId.isEmpty())
        return nullptr;
    for (TPswField& field : *this)
        if (field.InputId.compare(inputId, Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}

TPswField& TPswFields::GetField(const QString& name) const
{
    TPswField* field = Find(name);
    if (!field)
        throw ESVException(QStringLiteral("Field \"%1\" not found.").arg(name));
    return *field;
}

void TPswFields::SetField(const QString& name, const TPswField& field)
{
    // Assign copies the name too, so the field found under name ends up with the name of the given
    // field.
    GetField(name).Assign(field);
}

QString TPswFields::FieldNames() const
{
    QStringList names;
    for (const TPswField& field : *this)
        names << field.Name;
    return JoinLines(names);
}

QString TPswFields::GetUniqueItemName(const QString& baseName) const
{
    if (!Find(baseName))
        return baseName;
    // Numbering starts at 2: with "Login" and "Login (2)" present, "Login" gives "Login (3)".
    for (int number = 2;; ++number) {
        const QString name = QStringLiteral("%1 (%2)").arg(baseName).arg(number);
        if (!Find(name))
            return name;
    }
}

void TPswFields::AddFiles(const QString& text)
{
    Clear();
    for (const QString& line : SplitLines(Trim(text))) {
        const qsizetype start = FileNameStart(line);
        TPswField* field = Add();
        field->Name = line.mid(start);
        // The folder keeps its trailing separator, so GetFiles can join it to the name unchanged.
        field->SetValue(line.left(start));
    }
}

QString TPswFields::GetFiles() const
{
    QStringList lines;
    for (const TPswField& field : *this) {
        QString folder = field.GetValue();
        // A folder stored without a trailing separator gets one in its own style: "/home/docs"
        // gets a slash, "C:\docs" and "D:" a backslash.
        if (!folder.endsWith(u'\\') && !folder.endsWith(u'/'))
            folder += folder.contains(u'/') && !folder.contains(u'\\') ? u'/' : u'\\';
        lines << folder + field.Name;
    }
    return JoinLines(lines);
}

void TPswFields::SaveToXml(TUtf8Builder& out) const
{
    // Attributes at their default are left out below; LoadStored fills in the same defaults, so
    // the two must change together. The name is written even when empty.
    if (IsEmpty())
        return;
    auto text = [&out](const char* name, QStringView value) {
        out << name << "=\"";
        out.AppendEscaped(value) << "\" ";
    };
    auto number = [&out](const char* name, qint64 value) { out << name << "=\"" << value << "\" "; };
    out << "<customfields>";
    for (const TPswField& field : *this) {
        out << "<field ";
        text("name", field.Name);
        if (!field.Value.isEmpty())
            text("value", field.Value);
        if (!field.InputId.isEmpty())
            text("inputid", field.InputId);
        if (!field.Visible)
            number("visible", 0);
        if (field.Kind() != fkCustom)
            number("kind", field.Kind());
        if (field.Type_ != ftText)
            number("type", field.Type_);
        out << "/>";
    }
    out << "</customfields>";
}

QString TPswFields::ToXml() const
{
    TUtf8Builder out;
    SaveToXml(out);
    return QString::fromUtf8(reinterpret_cast<const char*>(out.Bytes().data()),
                             static_cast<qsizetype>(out.Bytes().size()));
}

void TPswFields::LoadFromXml(const TXmlNode& node)
{
    std::vector<TStoredField> fields;
    if (const TXmlNode* list = node.GetChildNode(u"customfields"))
        for (const auto& element : list->ChildNodes())
            fields.push_back({element->GetAttribute(u"name"), element->GetAttribute(u"value"),
                              element->GetAttribute(u"inputid"), element->GetAttribute(u"visible"),
                              element->GetAttribute(u"type"), element->GetAttribute(u"kind")});
    // Runs also when the element is missing, which leaves the list empty rather than keeping the
    // old fields.
    LoadStored(fields);
}

void TPswFields::LoadStored(std::span<TStoredField> fields)
{
    Clear();
    for (TStoredField& stored : fields) {
        TPswField* field = Add();
        field->Name = std::move(stored.Name);
        // Set directly, not through SetValue, since the text is already protected and the entry
        // may be locked.
        field->Value = std::move(stored.Value);
        field->Visible = StrToBoolDef(stored.Visible, true);
        field->InputId = std::move(stored.InputId);
        // A missing or non-numeric type reads as 0, which is ftText.
        field->Type_ = EnumOrDefault(StrToIntDef(stored.Type, 0), ftProtected);
        // Stored as it is: the kind's own name and type do not replace the stored ones.
        field->m_kind = EnumOrDefault(StrToIntDef(stored.Kind, 0), fkTags);
    }
}

} // namespace sv
