/*
 * Stores password generator templates and converts them to and from XML, singly or as a list. One
 * table of elements drives both reading and writing, so the two directions share names and order.
 * A second table, Properties, lists the published properties and is what AssignTo copies by. A new
 * setting therefore needs a row in each table: without the first it is not stored in XML, without
 * the second it is lost in copies.
 */
#include "core/model/GenTemplates.h"

#include "core/common/Escaping.h"
#include "core/common/Fingerprint.h"
#include "core/common/Integers.h"
#include "core/common/StreamIO.h"
#include "core/model/ModelTypes.h"
#include "core/xml/XmlNode.h"

#include <variant>

namespace sv {
namespace {

using T = TGenTemplate;

// One child element of the stored form, in the order it is written. Booleans and numbers are
// left out while they hold their usual value, texts while empty; the length only when set.
struct TTemplateElement
{
    QStringView Name;
    // The kind of member pointer held here decides how WriteElement and ReadElement treat the
    // value.
    std::variant<bool T::*, qint32 T::*, QString T::*> Member;
    // For booleans 0 stands for false and 1 for true. Values equal to this are not written, so a
    // template being loaded must already start out with them.
    qint32 Usual = 0;
    bool OnlyWhenPositive = false;
};

// Rows without a usual value are texts, which are left out while empty. maxlength is the one row
// written by sign: 0 and negative lengths are skipped.
const TTemplateElement kElements[] = {
    {u"useonlychars", &T::UseOnlyChars, false},
    {u"useonlytext", &T::UseOnlyText},
    {u"lower", &T::Lower, true},
    {u"lowerpos", &T::LowerPos, 20},
    {u"upper", &T::Upper, true},
    {u"upperpos", &T::UpperPos, 20},
    {u"numbers", &T::Numbers, true},
    {u"numberspos", &T::NumbersPos, 20},
    {u"special", &T::Special, true},
    {u"specialpos", &T::SpecialPos, 20},
    {u"additional", &T::Additional, false},
    {u"additionalpos", &T::AdditionalPos, 20},
    {u"additionaltext", &T::AdditionalText},
    // Stored files know the "at least one of each class" rule by this older name.
    {u"forcepwd", &T::ForceDiz, false},
    {u"exclude2", &T::Exclude2, false},
    {u"excludechars", &T::ExcludeChars},
    {u"noconsecutive", &T::NoConsecutive, false},
    {u"maxlength", &T::MaxLength, 0, true},
    {u"rounds", &T::Rounds, 10},
    {u"checkdictionary", &T::CheckDictionary, true},
};

// Puts the value in as it is, so texts must be escaped by the caller; numbers need no escaping.
void AppendElement(QString& builder, QStringView name, const QString& value)
{
    builder += u'<';
    builder += name;
    builder += u'>' + value + QLatin1StringView("</");
    builder += name;
    builder += u'>';
}

void WriteElement(QString& builder, const TTemplateElement& element, const T& source)
{
    if (const auto flag = std::get_if<bool T::*>(&element.Member)) {
        // With a usual value of true, Lower writes nothing while true and <lower>0</lower> once it
        // is false.
        if (source.**flag != (element.Usual != 0))
            AppendElement(builder, element.Name, QString::number(source.**flag ? 1 : 0));
    } else if (const auto number = std::get_if<qint32 T::*>(&element.Member)) {
        const qint32 value = source.**number;
        // LowerPos at 20 writes nothing and at 35 writes <lowerpos>35</lowerpos>; MaxLength is
        // written from 1 upwards.
        if (element.OnlyWhenPositive ? value > 0 : value != element.Usual)
            AppendElement(builder, element.Name, QString::number(value));
    } else {
        const QString& text = source.*std::get<QString T::*>(element.Member);
        if (!text.isEmpty())
            AppendElement(builder, element.Name, EscapeXmlText(text));
    }
}

// A flag or number that cannot be parsed keeps what the target already holds. A text is assigned
// even when empty, so an emptied ExcludeChars replaces the creation value instead of falling back
// to it.
void ReadElement(const TXmlNode& node, const TTemplateElement& element, T& target)
{
    const QString value = node.GetChildValue(element.Name);
    if (const auto flag = std::get_if<bool T::*>(&element.Member))
        target.** flag = StrToBoolDef(value, target.**flag);
    else if (const auto number = std::get_if<qint32 T::*>(&element.Member))
        target.** number = StrToIntDef(value, target.**number);
    else
        target.*std::get<QString T::*>(element.Member) = value;
}

} // namespace

void TGenTemplate::LoadFromXml(const TXmlNode& node)
{
    TemplateName = node.GetAttribute(u"name");
    ID = node.GetAttribute(u"id");
    // A template stored without an ID gets a new one, so that FindById can tell it from others.
    if (ID.isEmpty())
        ID = NewFingerprint();
    for (const TTemplateElement& element : kElements)
        ReadElement(node, element, *this);
}

void TGenTemplate::SaveToXml(QString& builder) const
{
    builder += QLatin1StringView("<gentemplate name=\"") + EscapeXmlText(TemplateName) + QLatin1StringView("\" id=\"") +
               EscapeXmlText(ID) + QLatin1StringView("\">");
    for (const TTemplateElement& element : kElements)
        WriteElement(builder, element, *this);
    builder += QLatin1StringView("</gentemplate>");
}

// Copies the settings and the name but leaves the destination its own ID, so two templates in one
// list do not end up sharing one.
void TGenTemplate::AssignTo(TGenTemplate& destination) const
{
    if (&destination == this)
        return;
    for (const TPublishedProperty<T>& property : Properties())
        if (property.Name != QLatin1StringView("ID"))
            property.Set(destination, property.Get(*this));
}

std::span<const TPublishedProperty<TGenTemplate>> TGenTemplate::Properties()
{
    using namespace published;
    auto name = [](const char* text) { return QLatin1StringView(text); };
    // Built on the first call and kept for the rest of the run, which keeps the returned span
    // valid.
    static const TPublishedProperty<T> properties[] = {
        Field<&T::ID>(name("ID"), {}),
        Field<&T::TemplateName>(name("TemplateName"), {}),
        NoDefault(Field<&T::UseOnlyChars>(name("UseOnlyChars"), false, kBooleanNames)),
        Field<&T::UseOnlyText>(name("UseOnlyText"), {}),
        Field<&T::Lower>(name("Lower"), true, kBooleanNames),
        Field<&T::LowerPos>(name("LowerPos"), 20),
        Field<&T::Upper>(name("Upper"), true, kBooleanNames),
        Field<&T::UpperPos>(name("UpperPos"), 20),
        Field<&T::Numbers>(name("Numbers"), true, kBooleanNames),
        Field<&T::NumbersPos>(name("NumbersPos"), 20),
        Field<&T::Special>(name("Special"), true, kBooleanNames),
        Field<&T::SpecialPos>(name("SpecialPos"), 20),
        Field<&T::Additional>(name("Additional"), false, kBooleanNames),
        Field<&T::AdditionalPos>(name("AdditionalPos"), 20),
        Field<&T::AdditionalText>(name("AdditionalText"), {}),
        Field<&T::ForceDiz>(name("ForceDiz"), false, kBooleanNames),
        Field<&T::Exclude2>(name("Exclude2"), false, kBooleanNames),
        Field<&T::NoConsecutive>(name("NoConsecutive"), false, kBooleanNames),
        NoDefault(Field<&T::MaxLength>(name("MaxLength"), 0)),
        Field<&T::Rounds>(name("Rounds"), 10),
        Field<&T::CheckDictionary>(name("CheckDictionary"), true, kBooleanNames),
        // The declared default is empty, unlike the creation value, so the creation value is
        // always stored.
        Field<&T::ExcludeChars>(name("ExcludeChars"), {}),
    };
    return properties;
}

TGenTemplate* TGenTemplates::Add()
{
    // The new template is handed a pointer to this list and is owned by it.
    return Append(std::make_unique<TGenTemplate>(this));
}

// Ignores case and returns the first match. Nothing here enforces unique names, so a later
// duplicate is not reached; null means none.
TGenTemplate* TGenTemplates::Find(const QString& name) const
{
    for (TGenTemplate& item : *this)
        if (item.TemplateName.compare(name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

TGenTemplate* TGenTemplates::FindById(const QString& id) const
{
    for (TGenTemplate& item : *this)
        if (item.ID.compare(id, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

void TGenTemplates::LoadFromXml(const TXmlNode* node)
{
    // The old templates go first, so a null node leaves an empty list rather than the previous
    // content.
    Clear();
    if (!node)
        return;
    // Every child node becomes a template; its element name is not checked.
    for (const auto& element : node->ChildNodes())
        Add()->LoadFromXml(*element);
}

QString TGenTemplates::ToXml() const
{
    // An empty list gives an empty text, not an empty gentemplates element.
    if (IsEmpty())
        return {};
    QString xml;
    // An estimate of 1024 characters per template to avoid regrowing; longer texts still fit, as
    // the string grows.
    xml.reserve(Count() * 1024);
    xml += QLatin1StringView("<gentemplates>");
    for (const TGenTemplate& item : *this)
        item.SaveToXml(xml);
    return xml + QLatin1StringView("</gentemplates>");
}

void TGenTemplates::SaveToXml(QIODevice& stream) const
{
    WriteUtf8Text(stream, ToXml());
}

void TGenTemplates::Assign(const TGenTemplates& source)
{
    if (&source == this)
        return;
    Clear();
    for (const TGenTemplate& item : source) {
        TGenTemplate* copy = Add();
        item.AssignTo(*copy);
        // AssignTo leaves out the ID, but a copied list has to be searchable by the same IDs, so
        // it is carried over here.
        copy->ID = item.ID;
    }
}

} // namespace sv
