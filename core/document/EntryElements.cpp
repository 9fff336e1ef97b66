/*
 * Maps the elements of an entry to the functions that write them from an item and read them back,
 * so that both directions share one table of names. Small templates generate the rules for plain
 * texts, flags, numbers and times, and hand-written functions cover elements with conditions or
 * children of their own. Writers leave most values at their default out, and the matching readers
 * put the default back when the element is missing. A caller therefore runs the reader of each
 * row, found or not, and then CompleteEntry, which needs the finished item.
 */
#include "core/document/EntryElements.h"

#include "core/common/Fingerprint.h"
#include "core/common/FormatSettings.h"
#include "core/common/Integers.h"
#include "core/common/Text.h"
#include "core/document/BuilderDevice.h"
#include "core/document/DocumentText.h"
#include "core/model/Info2Item.h"
#include "core/xml/XmlNode.h"

namespace sv {
namespace {

using T = TInfo2Item;
using TWrite = void (*)(const TEntryElement&, const T&, TEntryWriteContext&);
using TReadText = void (*)(T&, const QString&, const TEntryReadContext&);
using TReadTree = void (*)(T&, const TXmlNode*, const TEntryReadContext&);

// Leaves ReadTree null, which is how TEntryElement::Read knows to hand over the text.
constexpr TEntryElement Rule(const char* name, TWrite write, TReadText read)
{
    return {QLatin1StringView(name), write, read, nullptr};
}

// ReadText is null in these rules, so a caller must test ReadTree before it calls either reader.
constexpr TEntryElement TreeRule(const char* name, TWrite write, TReadTree read)
{
    return {QLatin1StringView(name), write, nullptr, read};
}

// The member is a template argument, so the lambdas capture nothing and convert to the plain
// function pointers the table holds. An empty text is not written; a missing element is read as a
// null text, which makes the member empty again.
template <QString T::*Member>
constexpr TEntryElement Text(const char* name)
{
    return Rule(
        name,
        [](const TEntryElement& element, const T& item, TEntryWriteContext& context) {
            if (!(item.*Member).isEmpty())
                WriteTextElement(context.Out, element.Name, item.*Member);
        },
        [](T& item, const QString& text, const TEntryReadContext&) { item.*Member = text; });
}

// The origin of an item in the recycle bin; read wherever it stands.
template <QString T::*Member>
constexpr TEntryElement BinText(const char* name)
{
    return Rule(
        name,
        [](const TEntryElement& element, const T& item, TEntryWriteContext& context) {
            // Outside the bin a value left in the member is dropped from the document, even though
            // the reader would accept it there.
            if (context.InRecycleBin && !(item.*Member).isEmpty())
                WriteTextElement(context.Out, element.Name, item.*Member);
        },
        [](T& item, const QString& text, const TEntryReadContext&) { item.*Member = text; });
}

template <bool T::*Member>
constexpr TEntryElement Flag(const char* name)
{
    return Rule(
        name,
        [](const TEntryElement& element, const T& item, TEntryWriteContext& context) {
            // False is expressed by leaving the element out, which works because the reader falls
            // back to false.
            if (item.*Member)
                WriteElement(context.Out, element.Name, u"1");
        },
        [](T& item, const QString& text, const TEntryReadContext&) { item.*Member = StrToBoolDef(text, false); });
}

// Written when not at its default; the stored number is cut to the member's width as it is read.
template <auto Member, qint64 Default>
constexpr TEntryElement Integer(const char* name)
{
    // Default serves both directions and has to stay the same in each: with 6 for totpdigits, a 6
    // is not written and a missing element gives 6, while an 8 is written and read as 8. Changing
    // a default changes what existing documents without the element mean.
    return Rule(
        name,
        [](const TEntryElement& element, const T& item, TEntryWriteContext& context) {
            if (static_cast<qint64>(item.*Member) != Default)
                WriteElement(context.Out, element.Name, static_cast<qint64>(item.*Member));
        },
        [](T& item, const QString& text, const TEntryReadContext&) {
            using TValue = std::remove_cvref_t<decltype(item.*Member)>;
            // The type of a member reached through a pointer is a reference, so it is stripped to
            // get a value type to cast to. No range is checked here: 300 read into an unsigned
            // 8-bit member would become 44.
            item.*Member = static_cast<TValue>(StrToIntDef(text, static_cast<qint32>(Default)));
        });
}

// Set times are above 1; a missing one is the time of reading.
template <TDateTime T::*Member>
constexpr TEntryElement Moment(const char* name)
{
    return Rule(
        name,
        [](const TEntryElement& element, const T& item, TEntryWriteContext& context) {
            if (item.*Member > 1)
                WriteElement(context.Out, element.Name, DateTimeText(item.*Member));
        },
        [](T& item, const QString& text, const TEntryReadContext& context) {
            // ReadTime is fixed for the whole document, so all entries without this element get
            // the same moment.
            item.*Member = ReadDateTime(text, context.ReadTime);
        });
}

// Expects the values of E to run from 0 to last without gaps.
template <class E>
E EnumOrDefault(const QString& text, E last, E fallback)
{
    const qint32 number = StrToIntDef(text, static_cast<qint32>(fallback));
    // The range is tested before the cast, so -1 or last + 1 gives the fallback. Unlike
    // THeaderValues::Enum, which raises, an unknown number here costs the entry one property and
    // not the whole document.
    return number >= 0 && number <= static_cast<qint32>(last) ? static_cast<E>(number) : fallback;
}

void WriteType(const TEntryElement& element, const T& item, TEntryWriteContext& context)
{
    // The password type is left out because ReadType falls back to it.
    if (item.InfoClass() != icPassword)
        WriteElement(context.Out, element.Name, static_cast<qint64>(item.InfoClass()));
}

void ReadType(T& item, const QString& text, const TEntryReadContext&)
{
    // The type has to be set before the custom fields are loaded, as it decides which fields the
    // entry has; the row order in kElements sees to that.
    item.SetInfoClass(EnumOrDefault(text, icPasskey, icPassword));
}

void WriteChangeTime(const TEntryElement& element, const T& item, TEntryWriteContext& context)
{
    if (item.CDate() > 1)
        WriteElement(context.Out, element.Name, DateTimeText(item.CDate()));
}

void ReadChangeTime(T& item, const QString& text, const TEntryReadContext& context)
{
    // ReadTime steps in twice: here as the fallback for the text, and below for a value that was
    // read but lies under 1, such as 0.5.
    const TDateTime value = ReadDateTime(text, context.ReadTime);
    // An entry's time is its own: the folders' times come from their own attributes.
    item.AssignCDate(value < 1 ? context.ReadTime : value);
}

void WriteExpiry(const TEntryElement& element, const T& item, TEntryWriteContext& context)
{
    // Both ends are exclusive: an entry that never expires has no element, and ReadExpiry turns
    // the gap back into kNoExpiry.
    if (item.EDate > 1 && item.EDate < kNoExpiry)
        WriteElement(context.Out, element.Name, DateTimeText(item.EDate));
}

void ReadExpiry(T& item, const QString& text, const TEntryReadContext&)
{
    const double value = ReadDateTime(text, kNoExpiry);
    // A value under 1 counts as no expiry; kept as it is, it would be a date long past.
    item.EDate = value < 1 ? kNoExpiry : value;
}

void WriteFingerprint(const TEntryElement& element, const T& item, TEntryWriteContext& context)
{
    // Written without a condition, unlike most texts, since a missing fingerprint would be
    // replaced by a new one on reading.
    WriteTextElement(context.Out, element.Name, item.FingerPrint);
}

void ReadFingerprint(T& item, const QString& text, const TEntryReadContext&)
{
    item.FingerPrint = text;
    // The test is on the item after the assignment, so a missing element and an empty one both
    // lead to a new fingerprint.
    if (item.FingerPrint.isEmpty())
        item.FingerPrint = NewFingerprint();
}

void WriteDescription(const TEntryElement& element, const T& item, TEntryWriteContext& context)
{
    WriteTextElement(context.Out, element.Name, item.ID);
}

void WriteTemplate(const TEntryElement& element, const T& item, TEntryWriteContext& context)
{
    static const QString defaultSequence = kDefaultSequence;
    // The default sequence is left out, also when it differs in letter case alone. CompleteEntry
    // restores it for entries with a password or a link; for others the template stays empty.
    if (!item.Template.isEmpty() && !SameText(item.Template, defaultSequence))
        WriteTextElement(context.Out, element.Name, item.Template);
}

void WriteUsageCount(const TEntryElement& element, const T& item, TEntryWriteContext& context)
{
    // Negative counts are left out as well as 0, which the generated Integer writer would not do.
    if (item.UsageCount > 0)
        WriteElement(context.Out, element.Name, static_cast<qint64>(item.UsageCount));
}

void ReadACM(T& item, const QString& text, const TEntryReadContext&)
{
    // Checked against the range, where the generated Integer reader would cast any number to the
    // enum.
    item.ACM = EnumOrDefault(text, acWM1, acDefault);
}

void WriteInfoTemplate(const TEntryElement& element, const T& item, TEntryWriteContext& context)
{
    // The condition is on writing alone: the reader takes the text for an entry of any type.
    if (item.InfoClass() == icCustom && !item.InfoTemplate.isEmpty())
        WriteTextElement(context.Out, element.Name, item.InfoTemplate);
}

void WriteUseTabs(const TEntryElement& element, const T& item, TEntryWriteContext& context)
{
    // Written for a template even at its default. The cast to qint32 keeps the number within what
    // the reader parses: 0xFFFFFFFF is written as -1, and the reader's cast to quint32 makes it
    // 0xFFFFFFFF again.
    if (item.IsTemplate)
        WriteElement(context.Out, element.Name, static_cast<qint64>(static_cast<qint32>(item.UseTabs)));
}

void ReadUseTabs(T& item, const QString& text, const TEntryReadContext&)
{
    // Items that are not templates have no such element, so they get 161 here.
    item.UseTabs = static_cast<quint32>(StrToIntDef(text, 161));
}

void WriteLinkedItem(const TEntryElement& element, const T& item, TEntryWriteContext& context)
{
    if (item.IsLink)
        WriteTextElement(context.Out, element.Name, item.LinkedItem);
}

void WriteURLs(const TEntryElement& element, const T& item, TEntryWriteContext& context)
{
    if (item.URLs.IsEmpty())
        return;
    context.Out << '<' << element.Name << '>';
    for (const QString& address : item.URLs)
        WriteTextElement(context.Out, QLatin1StringView("url"), address);
    context.Out << "</" << element.Name << '>';
}

void ReadURLs(T& item, const TXmlNode* node, const TEntryReadContext&)
{
    // Children are taken whatever their name, and added to what the list holds, so the item is
    // expected to be a new one.
    if (node)
        for (const auto& child : node->ChildNodes())
            item.URLs.Add(child->Value);
}

// The element is not used: SaveToXml gets just the output, so the enclosing tags have to come from
// there.
void WriteFields(const TEntryElement&, const T& item, TEntryWriteContext& context)
{
    // A link shows its master's fields and stores none of its own.
    if (!item.IsLink)
        item.OwnFields().SaveToXml(context.Out);
}

void ReadFields(T& item, const TXmlNode* node, const TEntryReadContext&)
{
    // LoadFromXml is given the entry's node, not the customfields node, hence the need for a
    // parent. Without children the fields the item already has are left alone.
    // StreamEntryWithHistory does not call this rule but loads the fields itself, so a change here
    // needs its match there.
    if (node && node->HasChildNodes() && node->Parent())
        item.OwnFields().LoadFromXml(*node->Parent());
}

void WriteTANs(const TEntryElement& element, const T& item, TEntryWriteContext& context)
{
    // An empty list writes no element at all, not an empty pair of tags.
    if (item.TANs().IsEmpty())
        return;
    TUtf8Builder& out = context.Out;
    out << '<' << element.Name << '>';
    for (const TTANItem& tan : item.TANs()) {
        out << "<tan>";
        WriteTextElement(out, QLatin1StringView("number"), tan.SNumber);
        WriteTextElement(out, QLatin1StringView("value"), tan.Value);
        // Number and value are written for each TAN, the rest when set. A Used of 0 means not
        // used, which is what ReadTANs falls back to.
        if (tan.Used > 1)
            WriteElement(out, QLatin1StringView("used"), DateTimeText(tan.Used));
        if (tan.Amount > 0)
            WriteElement(out, QLatin1StringView("amount"), AmountText(tan.Amount));
        if (!tan.Comment.isEmpty())
            WriteTextElement(out, QLatin1StringView("comment"), tan.Comment);
        if (!tan.CCode.isEmpty())
            WriteTextElement(out, QLatin1StringView("ccode"), tan.CCode);
        out << "</tan>";
    }
    out << "</" << element.Name << '>';
}

void ReadTANs(T& item, const TXmlNode* node, const TEntryReadContext&)
{
    if (!node)
        return;
    for (const auto& child : node->ChildNodes()) {
        // Added without a number, as the stored one is filled in on the next line.
        TTANItem* tan = item.TANs().AddUnnumbered();
        tan->SNumber = child->GetChildValue(u"number");
        tan->Value = child->GetChildValue(u"value");
        tan->Used = ReadDateTime(child->GetChildValue(u"used"), 0);
        tan->Amount = ReadAmount(child->GetChildValue(u"amount"));
        tan->Comment = child->GetChildValue(u"comment");
        tan->CCode = child->GetChildValue(u"ccode");
    }
}

void WriteAttachments(const TEntryElement& element, const T& item, TEntryWriteContext& context)
{
    if (item.Attachments().IsEmpty())
        return;
    TUtf8Builder& out = context.Out;
    out << '<' << element.Name << '>';
    for (const TAttachment& attachment : item.Attachments()) {
        out << "<attachment>";
        WriteTextElement(out, QLatin1StringView("filename"), attachment.FileName);
        if (!attachment.OriginalPath.isEmpty())
            WriteTextElement(out, QLatin1StringView("originalpath"), attachment.OriginalPath);
        if (attachment.LastModified > 1)
            WriteElement(out, QLatin1StringView("lastmodified"), DateTimeText(attachment.LastModified));
        out << "<data>";
        TBuilderDevice device(out);
        // The encoder writes through the device straight into the document, with no string for the
        // whole file in between. Base64 has no characters that XML would need escaped.
        attachment.EncodeToStream(device);
        out << "</data></attachment>";
    }
    out << "</" << element.Name << '>';
}

void ReadAttachments(T& item, const TXmlNode* node, const TEntryReadContext& context)
{
    if (!node)
        return;
    for (const auto& child : node->ChildNodes()) {
        // The attachment joins the item before its data is decoded, so if decoding raises, the
        // item is left with a half-filled one and the read as a whole is abandoned.
        TAttachment* attachment = item.Attachments().Add();
        attachment->FileName = child->GetChildValue(u"filename");
        attachment->OriginalPath = child->GetChildValue(u"originalpath");
        attachment->LastModified = ReadDateTime(child->GetChildValue(u"lastmodified"), 0);
        // Damaged Base64 is a damaged document: raised, so no file is silently emptied.
        attachment->DecodeFromText(child->GetChildValue(u"data"), context.MaxInflated);
    }
}

// Rows stand in writing order, and the readers run in the same order, so type must stay ahead of
// customfields. Names must be unique, as a lookup stops at the first match. Where a rule is
// generated just to borrow its Write or ReadText, the name given to it is thrown away: a writer
// takes the name from the row it is called with.
const TEntryElement kElements[] = {
    Rule("description", WriteDescription, Text<&T::ID>("").ReadText),
    Rule("type", WriteType, ReadType),
    Text<&T::Pass>("password"),
    Text<&T::Login>("username"),
    Text<&T::URL>("url"),
    Text<&T::Comment>("comment"),
    Rule("lastmodified", WriteChangeTime, ReadChangeTime),
    Rule("expirydate", WriteExpiry, ReadExpiry),
    Integer<&T::Importance, 1>("importance"),
    Rule("fingerprint", WriteFingerprint, ReadFingerprint),
    Flag<&T::SecondEye>("secondeye"),
    Rule("template", WriteTemplate, Text<&T::Template>("").ReadText),
    Integer<&T::ImageIndex, -1>("imageindex"),
    Flag<&T::ImageCustom>("imagecustom"),
    Text<&T::ImageName>("imagename"),
    Text<&T::ParamStr>("paramstr"),
    Text<&T::WndTitle>("wndtitle"),
    Text<&T::Category>("category"),
    Text<&T::CustomBrowser>("custombrowser"),
    Rule("autocompletemethod", Integer<&T::ACM, acDefault>("").Write, ReadACM),
    Text<&T::LoginId>("loginid"),
    Text<&T::PassId>("passid"),
    Moment<&T::Created>("created"),
    Moment<&T::LastAccessed>("lastaccessed"),
    Flag<&T::DoNotAddon>("donotaddon"),
    Flag<&T::MarkAsSafe>("markassafe"),
    Flag<&T::SafeMode>("safemode"),
    Integer<&T::RndType, 1>("rndtype"),
    Text<&T::RndCustom>("rndcustom"),
    Rule("usagecount", WriteUsageCount, Integer<&T::UsageCount, 0>("").ReadText),
    Integer<&T::KeepHistory, 2>("keephistory"),
    BinText<&T::SourceID>("sourceid"),
    BinText<&T::DeletedBy>("deletedby"),
    Text<&T::Tags>("tags"),
    Text<&T::Author>("author"),
    Text<&T::OwnerID>("ownerid"),
    Text<&T::WarnMsg>("warnmsg"),
    Integer<&T::WarnLvl, 0>("warnlvl"),
    Text<&T::WarnVerify>("warnverify"),
    Flag<&T::ServerRqrd>("serverrqrd"),
    Text<&T::Secret>("secret"),
    Integer<&T::TotpAlg, 0>("totpalg"),
    Integer<&T::TotpDigits, 6>("totpdigits"),
    Integer<&T::TotpPeriod, 30>("totpperiod"),
    Text<&T::Hash>("hash"),
    Flag<&T::IsTemplate>("istemplate"),
    Rule("infotemplate", WriteInfoTemplate, Text<&T::InfoTemplate>("").ReadText),
    Rule("usetabs", WriteUseTabs, ReadUseTabs),
    Flag<&T::IsLink>("islink"),
    Rule("linkeditem", WriteLinkedItem, Text<&T::LinkedItem>("").ReadText),
    TreeRule("urls", WriteURLs, ReadURLs),
    TreeRule("customfields", WriteFields, ReadFields),
    TreeRule("tans", WriteTANs, ReadTANs),
    TreeRule("attachments", WriteAttachments, ReadAttachments),
};

} // namespace

void TEntryElement::Read(TInfo2Item& item, const TXmlNode* node, const TEntryReadContext& context) const
{
    // A tree reader is called even when node is null and has to handle that itself.
    if (ReadTree) {
        ReadTree(item, node, context);
        return;
    }
    static const QString none;
    // The reader also runs for a missing element, which is how defaults reach the item. Both
    // branches are constant strings that outlive the call, so the text is passed by reference
    // without a copy.
    ReadText(item, node ? node->Value : none, context);
}

std::span<const TEntryElement> EntryElements()
{
    // The array lives as long as the program. Readers size their own lists by this span and match
    // them by index.
    return kElements;
}

void CompleteEntry(TInfo2Item& item)
{
    // One shared text for the sequence most entries have, instead of a copy in each of them.
    static const QString defaultSequence = kDefaultSequence;
    // Runs after all rows because it combines several of them. An entry with a password and no
    // template gets the default sequence; one with neither password nor link keeps an empty
    // template.
    if (item.Template.isEmpty() && (!item.Pass.isEmpty() || item.IsLink))
        item.Template = defaultSequence;
    // Cuts a fixed layout back to its own fields and fills in any that are missing.
    item.InitTemplateFields(item.InfoClass());
}

} // namespace sv
