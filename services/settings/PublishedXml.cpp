/*
 * Turns objects with published properties into XML and back, by walking their property tables
 * recursively. A collection becomes ci elements, a string list li elements, and any other object p
 * elements that carry the property's name and kind. The writer leaves out defaults and the reader
 * leaves alone what it does not find, so the two rely on the constructor having set the defaults.
 * Both work in one of two forms: settings, where secret strings are enciphered and marked, and
 * entries, where protected text passes through the entry's accessors in plain.
 */
#include "services/settings/PublishedXml.h"

#include "core/common/Escaping.h"
#include "core/common/Exceptions.h"
#include "core/common/FormatSettings.h"
#include "core/common/Integers.h"
#include "core/common/StreamIO.h"
#include "core/common/Text.h"
#include "core/crypto/StringCipher.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PswFields.h"
#include "core/xml/XmlNode.h"
#include "core/xml/XmlParser.h"

#include <cmath>

namespace sv {
namespace {

// Every nested object takes two element levels; far deeper documents are hostile and would
// exhaust the stack of the recursive reader.
constexpr int kMaxDepth = 1024;

// Besides the treatment of secrets, the form decides whether the export filter applies (Entries)
// and whether a malformed integer raises (Settings) or counts as 0 (Entries).
enum class TForm { Settings, Entries };

// The kinds for which a declared default counts. tkInt64 is not among them: such a value is left
// out when it is 0.
bool IsOrdinal(TTypeKind kind)
{
    return kind == TTypeKind::tkInteger || kind == TTypeKind::tkChar || kind == TTypeKind::tkEnumeration ||
           kind == TTypeKind::tkSet || kind == TTypeKind::tkWChar;
}

bool IsText(TTypeKind kind)
{
    return kind == TTypeKind::tkString || kind == TTypeKind::tkLString || kind == TTypeKind::tkWString ||
           kind == TTypeKind::tkUString;
}

// The entry form reads and writes these through the entry's accessors, in plain text.
enum class TProtectedText { None, Pass, Login, URL, Comment, FieldValue, PlainValue };

// Chooses by object type first, then by property name. A Value on anything but a TPswField is
// PlainValue: the writer takes the property as it stands, and the reader's SetText passes over it.
TProtectedText ProtectedTextOf(const TObjectRef& object, QStringView name)
{
    if (object.As<TInfo2Item>()) {
        if (SameText(name, u"Pass"))
            return TProtectedText::Pass;
        if (SameText(name, u"Login"))
            return TProtectedText::Login;
        if (SameText(name, u"URL"))
            return TProtectedText::URL;
        if (SameText(name, u"Comment"))
            return TProtectedText::Comment;
        return TProtectedText::None;
    }
    if (SameText(name, u"Value"))
        return object.As<TPswField>() ? TProtectedText::FieldValue : TProtectedText::PlainValue;
    return TProtectedText::None;
}

// The casts are not checked, so which must come from ProtectedTextOf for this same object; only
// then is the object known to be of the type the accessor needs.
QString ReadProtectedText(const TObjectRef& object, TProtectedText which)
{
    switch (which) {
    case TProtectedText::Pass:
        return object.As<TInfo2Item>()->GetPass();
    case TProtectedText::Login:
        return object.As<TInfo2Item>()->GetLogin();
    case TProtectedText::URL:
        return object.As<TInfo2Item>()->GetURL();
    case TProtectedText::Comment:
        return object.As<TInfo2Item>()->GetComment();
    case TProtectedText::FieldValue:
        return object.As<TPswField>()->GetValue();
    default:
        return {};
    }
}

// Needs the same pairing of object and which as ReadProtectedText. The setters receive plain text,
// so any protecting is left to the entry.
void WriteProtectedText(const TObjectRef& object, TProtectedText which, const QString& plain)
{
    switch (which) {
    case TProtectedText::Pass:
        object.As<TInfo2Item>()->SetPass(plain);
        break;
    case TProtectedText::Login:
        object.As<TInfo2Item>()->SetLogin(plain);
        break;
    case TProtectedText::URL:
        object.As<TInfo2Item>()->SetURL(plain);
        break;
    case TProtectedText::Comment:
        object.As<TInfo2Item>()->SetComment(plain);
        break;
    case TProtectedText::FieldValue:
        object.As<TPswField>()->SetValue(plain);
        break;
    default:
        break;
    }
}

// An ordinal without a name is written as its number. With three names, 1 gives the second name
// and 7 gives "7", which matches no name on reading and so leaves the constructor's value.
QString EnumText(const TPropertyInfo& property, qint64 ordinal)
{
    if (ordinal >= 0 && ordinal < qint64(property.EnumNames.size()))
        return QString(property.EnumNames[std::size_t(ordinal)]);
    return QString::number(ordinal);
}

// With the names A, B and C, the bits 5 (1 + 4) give "A,C". Bits beyond the names are dropped, and
// the limit of 64 keeps the shift within the width of the integer.
QString SetText(const TPropertyInfo& property, qint64 bits)
{
    QStringList members;
    for (std::size_t bit = 0; bit < property.EnumNames.size() && bit < 64; ++bit)
        if (bits & (qint64(1) << bit))
            members.append(QString(property.EnumNames[bit]));
    return members.join(u',');
}

// Returns -1 for an unknown name, which SetOrdinal refuses for an enumeration and SetBits skips.
qint64 EnumIndex(const TPropertyInfo& property, QStringView name)
{
    for (std::size_t i = 0; i < property.EnumNames.size(); ++i)
        if (SameText(QString(property.EnumNames[i]), name))
            return qint64(i);
    return -1;
}

// Borrows the sink, the filter and the sender, so all three must outlive the writer.
class TPublishedWriter
{
public:
    TPublishedWriter(QIODevice& sink, TForm form, const TOnExportItemEvent& filter, const TInfo2Items* sender)
        : m_sink(sink), m_form(form), m_filter(filter), m_sender(sender)
    {
    }

    // Writes only what goes inside the object's element; the element around it comes from the
    // caller, which is this method itself for items, WriteProperty for held objects and the
    // outside code for the root.
    void WriteContent(const TObjectRef& object)
    {
        const TObjectOps& ops = object.Ops();
        switch (object.Kind()) {
        case TObjectKind::okCollection:
            for (qsizetype i = 0; i < ops.Count(object.Object()); ++i) {
                const TObjectRef item = ops.Item(object.Object(), i);
                // A refused entry disappears with everything nested in it, because its element is
                // never opened.
                if (!Allowed(item))
                    continue;
                Write(u"<ci>");
                WriteContent(item);
                Write(u"</ci>");
            }
            break;
        case TObjectKind::okStrings:
            for (const QString& line : ops.Lines(object.Object())) {
                Write(u"<li>");
                Write(EscapeXmlText(line));
                Write(u"</li>");
            }
            break;
        case TObjectKind::okPersistent:
            for (qsizetype i = 0; i < ops.PropertyCount(); ++i)
                WriteProperty(object, i);
            break;
        }
    }

private:
    bool Allowed(const TObjectRef& item) const
    {
        // The filter receives this flag to change, so an entry it does not touch is exported.
        // Items that are not entries are not put to it, and the sender it sees is the outermost
        // list even for an entry in a nested collection.
        bool allow = true;
        if (m_form == TForm::Entries && m_filter && m_sender)
            if (const TInfo2Item* entry = item.As<TInfo2Item>())
                m_filter(m_sender, *entry, allow);
        return allow;
    }

    void WriteProperty(const TObjectRef& object, qsizetype index)
    {
        const TObjectOps& ops = object.Ops();
        const TPropertyInfo& property = ops.Property(index);
        // The reader ignores properties that are not writable, so writing them would serve
        // nothing.
        if (!IsWritten(property.Kind) || !ops.IsWritable(index) || !ops.IsStored(object.Object(), index))
            return;

        if (property.Kind == TTypeKind::tkClass) {
            const TObjectRef held = ops.GetObject(object.Object(), index);
            WriteStart(property, false);
            // A property that holds no object still gets an empty element, which on reading
            // changes nothing unless the target holds a collection or string list, which is then
            // emptied.
            if (held)
                WriteContent(held);
            Write(u"</p>");
            return;
        }

        TPropertyValue value = ops.Get(object.Object(), index);
        const TProtectedText protectedText =
            m_form == TForm::Entries ? ProtectedTextOf(object, QString(property.Name)) : TProtectedText::None;
        // Has to happen before the default test, so that the text judged empty or not is the one
        // that would be written.
        if (protectedText != TProtectedText::None && protectedText != TProtectedText::PlainValue)
            value = ReadProtectedText(object, protectedText);
        if (IsDefault(property, value))
            return;

        QString text;
        bool enciphered = false;
        if (property.Kind == TTypeKind::tkFloat) {
            WriteStart(property, false);
            // Fixed format settings, the same ones the reader parses with, keep the number
            // independent of the user's locale.
            Write(FloatToStr(std::get<double>(value), XmlFormatSettings));
            Write(u"</p>");
            return;
        }
        // Enumerations and sets also arrive as qint64, so they must be caught here before the last
        // branch would write them as bare numbers.
        if (property.Kind == TTypeKind::tkEnumeration)
            text = EnumText(property, std::get<qint64>(value));
        else if (property.Kind == TTypeKind::tkSet)
            text = SetText(property, std::get<qint64>(value));
        else if (const auto* plain = std::get_if<QString>(&value)) {
            // The text alone does not show whether it is enciphered; this flag becomes the enc
            // attribute that the reader goes by.
            enciphered = m_form == TForm::Settings && property.Secret;
            text = enciphered ? ProtectString(*plain) : *plain;
        } else
            text = QString::number(std::get<qint64>(value));
        WriteStart(property, enciphered);
        Write(EscapeXmlText(text));
        Write(u"</p>");
    }

    bool IsWritten(TTypeKind kind) const
    {
        return IsOrdinal(kind) || IsText(kind) || kind == TTypeKind::tkFloat || kind == TTypeKind::tkClass ||
               kind == TTypeKind::tkInt64;
    }

    // An ordinal is left out only when it equals a declared default, so one without a default is
    // written even when it is 0. Text, floating-point and 64-bit values are left out when empty or
    // 0. Reading then leaves the target's value alone, so a declared default that differs from the
    // constructor's value would change the property on a round trip.
    static bool IsDefault(const TPropertyInfo& property, const TPropertyValue& value)
    {
        if (IsOrdinal(property.Kind))
            return property.HasDefault && value == property.Default;
        if (const auto* text = std::get_if<QString>(&value))
            return text->isEmpty();
        if (const auto* number = std::get_if<double>(&value))
            return *number == 0;
        return std::get<qint64>(value) == 0;
    }

    // The kind is stored as the number of its TTypeKind member, so renumbering that enumeration
    // would make existing files read differently.
    void WriteStart(const TPropertyInfo& property, bool enciphered)
    {
        Write(QStringLiteral(R"(<p name="%1" kind="%2")").arg(property.Name).arg(int(property.Kind)));
        Write(enciphered ? QStringView(u" enc=\"1\">") : QStringView(u">"));
    }

    void Write(QStringView text) { WriteXmlText(m_sink, text); }

    QIODevice& m_sink;
    TForm m_form;
    const TOnExportItemEvent& m_filter;
    const TInfo2Items* m_sender;
};

// Fills an existing object in place and goes by the object's kind, not by element names, so the
// tags ci, li and p are not checked. An exception part way leaves what was read so far in the
// object.
class TPublishedReader
{
public:
    explicit TPublishedReader(TForm form) : m_form(form) {}

    void ReadContent(const TObjectRef& object, const TXmlNode& element, int depth = 0)
    {
        // Depth grows by one for each collection item and each held object, so a collection in a
        // property and an item in it count as two. Depth 1024 is still read; 1025 raises.
        if (depth > kMaxDepth)
            throw EInvalidFileFormat();
        const TObjectOps& ops = object.Ops();
        switch (object.Kind()) {
        case TObjectKind::okStrings: {
            QStringList lines;
            for (const auto& child : element.ChildNodes())
                lines.append(child->Value);
            ops.SetLines(object.Object(), lines);
            break;
        }
        case TObjectKind::okCollection:
            // Emptied first, so that reading replaces the items and does not add to them.
            ops.Clear(object.Object());
            for (const auto& child : element.ChildNodes())
                ReadContent(ops.AddItem(object.Object()), *child, depth + 1);
            break;
        case TObjectKind::okPersistent:
            for (const auto& child : element.ChildNodes())
                ReadProperty(object, *child, depth);
            break;
        }
    }

private:
    void ReadProperty(const TObjectRef& object, const TXmlNode& element, int depth)
    {
        const TObjectOps& ops = object.Ops();
        const QString name = element.GetAttribute(u"name");
        qsizetype index = -1;
        // Stops at the first property whose name matches, so a name must be unique within a table.
        for (qsizetype i = 0; i < ops.PropertyCount() && index < 0; ++i)
            if (SameText(QString(ops.Property(i).Name), name))
                index = i;
        // A property this class does not have is passed over without an error, but its value is
        // then missing from the next file written.
        if (index < 0 || !ops.IsWritable(index))
            return;
        const TPropertyInfo& property = ops.Property(index);

        std::int32_t code = 0;
        if (!TryStrToInt(element.GetAttribute(u"kind"), code))
            code = 0;
        const auto stored = static_cast<TTypeKind>(code);
        // An object is read only into the object a property holds, and only from an object element.
        if ((stored == TTypeKind::tkClass) != (property.Kind == TTypeKind::tkClass))
            return;
        const QString& text = element.Value;

        // The kind in the file chooses how the text is parsed, while the property's own kind
        // limits what may be stored. A property whose type has changed can therefore still be read
        // from an older file.
        switch (stored) {
        case TTypeKind::tkInteger:
        case TTypeKind::tkChar:
        case TTypeKind::tkWChar: {
            std::int64_t number = 0;
            if (!TryStrToInt64(text, number)) {
                // In the settings form a damaged number ends the whole load; the floating-point
                // and 64-bit branches take 0 in both forms.
                if (m_form == TForm::Settings)
                    throw EInvalidFileFormat();
                number = 0;
            }
            SetOrdinal(object, index, number);
            break;
        }
        case TTypeKind::tkEnumeration:
            // An unknown name gives -1, so an enumeration keeps its value.
            SetOrdinal(object, index, EnumIndex(property, TrimView(text)));
            break;
        case TTypeKind::tkSet:
            SetOrdinal(object, index, SetBits(property, text));
            break;
        case TTypeKind::tkFloat: {
            double number = 0;
            // The range test further down is a negated less-than so that NaN, which fails every
            // comparison, also ends as 0. A whole-number property given 1e19 gets 0 too, since 2
            // to the power 63 is about 9.22e18.
            if (!TryStrToFloat(text, number, XmlFormatSettings))
                number = 0;
            // A stored kind may name any kind: an enumeration still takes only its own members, and
            // a whole-number property nothing its conversion cannot hold.
            if (property.Kind == TTypeKind::tkEnumeration)
                SetOrdinal(object, index, WholeNumber(number));
            else if (property.Kind != TTypeKind::tkFloat && !(std::fabs(number) < 0x1p63))
                ops.Set(object.Object(), index, 0.0);
            else
                ops.Set(object.Object(), index, number);
            break;
        }
        case TTypeKind::tkInt64: {
            std::int64_t number = 0;
            if (!TryStrToInt64(text, number))
                number = 0;
            // An enumeration takes the route through SetOrdinal, which checks for a valid member;
            // a direct Set would skip that check.
            if (property.Kind == TTypeKind::tkEnumeration)
                SetOrdinal(object, index, number);
            else
                ops.Set(object.Object(), index, qint64(number));
            break;
        }
        case TTypeKind::tkString:
        case TTypeKind::tkLString:
        case TTypeKind::tkWString:
        case TTypeKind::tkUString:
            SetText(object, index, element);
            break;
        case TTypeKind::tkClass:
            // The held object is filled, not created or replaced; when the property holds none,
            // the element is ignored.
            if (const TObjectRef held = ops.GetObject(object.Object(), index))
                ReadContent(held, element, depth + 1);
            break;
        default:
            break;
        }
    }

    void SetText(const TObjectRef& object, qsizetype index, const TXmlNode& element)
    {
        const TPropertyInfo& property = object.Ops().Property(index);
        // In this form the entry's setters take the text, and the enc attribute is not looked at.
        // Properties without protection fall through to the plain Set at the end.
        if (m_form == TForm::Entries) {
            const TProtectedText which = ProtectedTextOf(object, QString(property.Name));
            if (which == TProtectedText::PlainValue)
                return;
            if (which != TProtectedText::None) {
                WriteProtectedText(object, which, element.Value);
                return;
            }
        }
        // The attribute decides, not the property's Secret flag, so a secret stored without it is
        // taken as plain text and is enciphered at the next save.
        const bool enciphered = m_form == TForm::Settings && element.GetAttribute(u"enc") == u"1";
        object.Ops().Set(object.Object(), index, enciphered ? UnprotectString(element.Value) : element.Value);
    }

    // The ordinal a floating-point text names, or -1 (no member) when it names none.
    static qint64 WholeNumber(double number)
    {
        // Below 2 to the power 53 a double holds every whole number exactly and the cast cannot
        // overflow. So 2.0 gives 2, while 2.5, NaN and infinity give -1.
        return std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 0x1p53 ? qint64(number)
                                                                                                   : -1;
    }

    // An enumeration takes only its own members; an unknown name or number keeps the value the
    // constructor set.
    static void SetOrdinal(const TObjectRef& object, qsizetype index, qint64 value)
    {
        const TPropertyInfo& property = object.Ops().Property(index);
        // With three names, 0 to 2 pass. Without names there is no known upper limit, so only
        // negative values are refused. Properties of other kinds are not checked here.
        if (property.Kind == TTypeKind::tkEnumeration &&
            (value < 0 || (!property.EnumNames.empty() && value >= qint64(property.EnumNames.size()))))
            return;
        object.Ops().Set(object.Object(), index, value);
    }

    // With the names A, B and C, both "A,C" and "[A, C]" give 1 + 4 = 5. Unknown members are
    // skipped and the rest kept; empty text gives the empty set.
    static qint64 SetBits(const TPropertyInfo& property, QStringView text)
    {
        qint64 bits = 0;
        QString members = text.toString();
        members.remove(u'[').remove(u']');
        for (const QString& member : members.split(u',', Qt::SkipEmptyParts)) {
            const qint64 bit = EnumIndex(property, TrimView(member));
            // Shifting by -1 or by 64 and more would be undefined.
            if (bit >= 0 && bit < 64)
                bits |= qint64(1) << bit;
        }
        return bits;
    }

    TForm m_form;
};

} // namespace

// Markup goes through here as well, so nothing is escaped; values have to pass EscapeXmlText
// first.
void WriteXmlText(QIODevice& sink, QStringView text)
{
    WriteUtf8Text(sink, text);
}

// Writes neither a declaration nor a root element; the caller puts those around it.
void WritePublishedXml(QIODevice& sink, TObjectRef object)
{
    // The empty filter is a temporary that the writer keeps by reference, so the writer must not
    // outlive this one expression.
    TPublishedWriter(sink, TForm::Settings, {}, nullptr).WriteContent(object);
}

// Takes the children of element as the object's content; checking the root's name is left to the
// caller.
void ReadPublishedXml(TObjectRef object, const TXmlNode& element)
{
    TPublishedReader(TForm::Settings).ReadContent(object, element);
}

// Writes the bare ci elements, without a root. With an empty filter every entry is written.
void WriteItemsXml(QIODevice& sink, const TInfo2Items& items, const TOnExportItemEvent& filter)
{
    TPublishedWriter(sink, TForm::Entries, filter, &items).WriteContent(TObjectRef::Of(items));
}

void ReadItemsXml(TInfo2Items& items, const TXmlNode& element)
{
    TPublishedReader(TForm::Entries).ReadContent(TObjectRef::Of(items), element);
}

// The complete document for WriteItemsXml's content. Protected text stands in it in plain.
void SaveItemsToXmlStream(QIODevice& stream, const TInfo2Items& items, const TOnExportItemEvent& filter)
{
    WriteXmlText(stream, kXmlDeclaration);
    WriteXmlText(stream, u"<TInfo2Items>");
    WriteItemsXml(stream, items, filter);
    WriteXmlText(stream, u"</TInfo2Items>");
}

void LoadItemsFromXmlStream(QIODevice& stream, TInfo2Items& items)
{
    TXmlParser parser;
    parser.LoadFromStream(stream);
    // Checked before the list is emptied, so a document without a root name leaves the items as
    // they were. Any other root name is accepted; a failure after Clear leaves the list partly
    // filled.
    if (parser.Root()->Name.isEmpty())
        throw Exception(QStringLiteral("Invalid XML format"));
    items.Clear();
    ReadItemsXml(items, *parser.Root());
}

} // namespace sv
