/*
 * Builds the tree of differences between two entries and supplies the text to show or copy from
 * its nodes. BuildCompareReport runs TReportBuilder section by section: plain properties become
 * top-level rows, while URLs, custom fields, TANs and attachments become groups with children.
 * Value1 belongs to the first entry and Value2 to the second throughout. Two flags set while
 * building steer the later output: Sensitive values are kept in plain form and starred on request
 * by CompareCellText, whereas Concealed rows hold stars from the start and CompareCopyText gives
 * nothing for them.
 */
#include "tools/core/CompareReport.h"

#include "core/compare/ItemComparison.h"
#include "core/model/Attachments.h"
#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"
#include "core/model/TANItems.h"
#include "services/images/EntryImages.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/DateTexts.h"
#include "services/texts/EntryTexts.h"
#include "services/texts/Translations.h"

#include <QHash>
#include <QLocale>

namespace sv {
namespace {

// The name of the custom field whose value FieldValue replaces with stars.
const QString kPrivateKeyField = QStringLiteral("IDS_PasskeyPrivateKey");

QString T(const char* id, const char* english)
{
    return CompareText(id, english);
}

QString Stars(qsizetype length)
{
    return QString(length, QLatin1Char('*'));
}

TCompareNodeData Row(QString caption, QString value1, QString value2, bool sensitive = false)
{
    TCompareNodeData node;
    node.Caption = std::move(caption);
    node.Value1 = std::move(value1);
    node.Value2 = std::move(value2);
    node.Sensitive = sensitive;
    return node;
}

TCompareNodeData Group(QString caption)
{
    return Row(std::move(caption), {}, {});
}

// The first element of each name, by its case-folded name: the lists' own look-ups walk the whole list.
template <typename Element, typename List, typename Key>
QHash<QString, const Element*> IndexByName(const List& list, Key key)
{
    QHash<QString, const Element*> index;
    index.reserve(list.Count());
    for (const auto& element : list) {
        const QString name = key(element).toCaseFolded();
        if (!index.contains(name))
            index.insert(name, &element);
    }
    return index;
}

// Rows of one side only: the other side's column stays empty.
void PutSide(TCompareNodeData& row, int side, const QString& value)
{
    (side == 1 ? row.Value1 : row.Value2) = value;
}

// Collects top-level rows in m_rows in the order its section methods are called. It keeps
// references to both entries, which must outlive it.
class TReportBuilder
{
public:
    TReportBuilder(const TInfo2Item& a, const TInfo2Item& b) : m_a(a), m_b(b) {}

    // Adds a row for each property that differs. Login, password, URL and comment are compared in
    // their stored form, and the getters supply the text to show only once a difference is found.
    void Properties(const ICustomIcons* iconsA, const ICustomIcons* iconsB)
    {
        const TInfo2Item& a = m_a;
        const TInfo2Item& b = m_b;
        Text(T("IDS_2", "Description"), a.ID, b.ID);
        // This row carries picture indexes instead of texts; each side's index is looked up with
        // that side's own icons.
        if (CountImageDifferences(a, b) > 0) {
            TCompareNodeData image = Row(T("IDS_3", "Image"), {}, {});
            image.ImageIndex1 = ItemImageIndex(iconsA, a);
            image.ImageIndex2 = ItemImageIndex(iconsB, b);
            m_rows.push_back(std::move(image));
        }
        if (a.Login != b.Login)
            m_rows.push_back(Row(T("IDS_4", "User Name"), a.GetLogin(), b.GetLogin(), true));
        if (a.Pass != b.Pass)
            m_rows.push_back(Row(T("IDS_6", "Password"), a.GetPass(), b.GetPass(), true));
        if (!IsSameDateTime(a.EDate, b.EDate))
            m_rows.push_back(Row(T("IDS_9", "Expires"), ExpiryDateToStr(a), ExpiryDateToStr(b)));
        if (a.URL != b.URL)
            m_rows.push_back(Row(T("IDS_10", "URL (Local File)"), a.GetURL(), b.GetURL(), true));
        if (a.Comment != b.Comment)
            m_rows.push_back(Row(T("IDS_12", "Comments"), a.GetComment(), b.GetComment(), true));
        if (a.Importance != b.Importance)
            m_rows.push_back(Row(T("IDS_14", "Importance"), GetImportanceText(a), GetImportanceText(b)));
        Text(T("IDS_15", "Template"), a.Template, b.Template);
        if (a.ACM != b.ACM)
            m_rows.push_back(Row(T("IDS_16", "Auto-Complete Method"),
                                 GetAutoCompleteMethodText(a, ProgramOptions.DefaultACM),
                                 GetAutoCompleteMethodText(b, ProgramOptions.DefaultACM)));
        Text(T("IDS_17", "Command Line"), a.ParamStr, b.ParamStr);
        Text(T("IDS_18", "Category"), a.Category, b.Category);
        Text(QStringLiteral("Window Title"), a.WndTitle, b.WndTitle);
        Text(T("IDS_19", "Custom Browser"), a.CustomBrowser, b.CustomBrowser);
        Text(T("IDS_23", "Tags"), a.Tags, b.Tags);
        if (a.Secret != b.Secret) {
            TCompareNodeData secret = Row(T("IDS_24", "2FA Secret"), Stars(a.Secret.size()), Stars(b.Secret.size()));
            secret.Concealed = true;
            m_rows.push_back(std::move(secret));
        }
        Text(T("IDS_25", "Warning message"), a.WarnMsg, b.WarnMsg);
        if (a.WarnLvl != b.WarnLvl)
            m_rows.push_back(Row(T("IDS_26", "Warning level"), QString::number(a.WarnLvl), QString::number(b.WarnLvl)));
        Text(T("IDS_27", "Verification text"), a.WarnVerify, b.WarnVerify);
        Text(QStringLiteral("Linked to"), a.LinkedItem, b.LinkedItem);
    }

    // Lists the URLs found on one side only. There are no pairs to compare, so each child fills a
    // single column.
    void URLs()
    {
        if (CountURLDifferences(m_a, m_b) <= 0)
            return;
        TCompareNodeData group = Group(T("IDS_13", "Associated URLs"));
        // Folding case on both sides makes URLs that differ only in case count as the same. If
        // nothing else differs the group stays empty, and Close drops it.
        const auto folded = [](const TSortedStrings& list) {
            QSet<QString> set;
            for (const QString& url : list)
                set.insert(url.toCaseFolded());
            return set;
        };
        const QSet<QString> inA = folded(m_a.URLs);
        const QSet<QString> inB = folded(m_b.URLs);
        for (const QString& url : m_a.URLs)
            if (!inB.contains(url.toCaseFolded()))
                group.Children.push_back(Row(T("IDS_28", "URL"), url, {}));
        for (const QString& url : m_b.URLs)
            if (!inA.contains(url.toCaseFolded()))
                group.Children.push_back(Row(QStringLiteral("URL"), {}, url));
        Close(std::move(group));
    }

    // The count decides whether the group is built at all; the three functions tell Elements how
    // to name a field, how to compare a pair and how to show a field without a partner. TANs and
    // Attachments work the same way.
    void Fields()
    {
        if (CountFieldDifferences(m_a, m_b) > 0)
            Close(Elements<TPswField>(T("IDS_20", "Custom Fields"), m_a.GetFields(), m_b.GetFields(), &FieldName,
                                      &FieldRows, &OneSidedField));
    }

    void TANs()
    {
        if (CountTANDifferences(m_a, m_b) > 0)
            Close(Elements<TTANItem>(T("IDS_30", "TANs"), m_a.TANs(), m_b.TANs(), &TANNumber, &TANRows, &OneSidedTAN));
    }

    void Attachments()
    {
        if (CountAttachmentDifferences(m_a, m_b) > 0)
            Close(Elements<TAttachment>(T("IDS_52", "Attachments"), m_a.Attachments(), m_b.Attachments(),
                                        &AttachmentName, &AttachmentRows, &OneSidedAttachment));
    }

    // Moves the rows out, so it must be the last call on the builder.
    std::vector<TCompareNodeData> Take() { return std::move(m_rows); }

private:
    // A group of list elements paired by name without regard to case: a sub-node for each pair that
    // differs, then for each element of entry 1 and of entry 2 without a namesake on the other side.
    template <typename Element, typename List>
    static TCompareNodeData Elements(QString caption, const List& a, const List& b,
                                     const QString& (*name)(const Element&),
                                     void (*both)(TCompareNodeData&, const Element&, const Element&),
                                     void (*oneSided)(TCompareNodeData&, const Element&, int))
    {
        // For example, with "PIN" and "Note" in entry 1 and "pin" and "Code" in entry 2, PIN and
        // pin form a pair, shown under entry 1's spelling if they differ. Note follows as
        // one-sided for side 1, then Code for side 2.
        TCompareNodeData group = Group(std::move(caption));
        const auto inA = IndexByName<Element>(a, name);
        const auto inB = IndexByName<Element>(b, name);
        for (const Element& element : a) {
            const Element* other = inB.value(name(element).toCaseFolded());
            // A null partner must go on to oneSided below; only a pair without differences is left
            // out.
            if (other != nullptr && CountDifferences(element, *other) <= 0)
                continue;
            TCompareNodeData item = Group(name(element));
            if (other == nullptr)
                oneSided(item, element, 1);
            else
                both(item, element, *other);
            group.Children.push_back(std::move(item));
        }
        // Elements with a namesake in entry 1 were dealt with in the first loop, so here they are
        // skipped.
        for (const Element& element : b) {
            if (inA.contains(name(element).toCaseFolded()))
                continue;
            TCompareNodeData item = Group(name(element));
            oneSided(item, element, 2);
            group.Children.push_back(std::move(item));
        }
        return group;
    }

    static const QString& FieldName(const TPswField& field) { return field.Name; }
    static const QString& TANNumber(const TTANItem& tan) { return tan.SNumber; }
    static const QString& AttachmentName(const TAttachment& file) { return file.FileName; }

    // The pair was matched by case-folded name, so a name row can only show a difference in case.
    static void FieldRows(TCompareNodeData& item, const TPswField& a, const TPswField& b)
    {
        if (a.Name != b.Name)
            item.Children.push_back(Row(T("IDS_21", "Name"), a.Name, b.Name));
        if (a.Value != b.Value)
            item.Children.push_back(FieldValue(a.GetValue(), b.GetValue(), a, &b));
    }

    // The file's content is not compared here. A pair that CountDifferences reports but that
    // passes these three tests still gets its node, with the file name and no children.
    static void AttachmentRows(TCompareNodeData& item, const TAttachment& a, const TAttachment& b)
    {
        if (a.FileName != b.FileName)
            item.Children.push_back(Row(T("IDS_53", "File Name"), a.FileName, b.FileName));
        if (a.OriginalPath != b.OriginalPath)
            item.Children.push_back(Row(T("IDS_54", "Path on Disk"), a.OriginalPath, b.OriginalPath));
        if (!IsSameDateTime(a.LastModified, b.LastModified))
            item.Children.push_back(
                Row(T("IDS_8", "Last modified"), DateTimeToStr(a.LastModified), DateTimeToStr(b.LastModified)));
    }

    // For properties that are shown exactly as they are compared; equal texts add no row.
    void Text(const QString& caption, const QString& a, const QString& b)
    {
        if (a != b)
            m_rows.push_back(Row(caption, a, b));
    }

    // Adds the group only when it has children, so that no empty heading appears in the report.
    void Close(TCompareNodeData group)
    {
        if (!group.Children.empty())
            m_rows.push_back(std::move(group));
    }

    // Builds the value row of a field or of a pair; other is null for a field that exists on one
    // side only.
    static TCompareNodeData FieldValue(const QString& a, const QString& b, const TPswField& field,
                                       const TPswField* other)
    {
        TCompareNodeData value = Row(T("IDS_22", "Value"), a, b, true);
        const auto isKey = [](const TPswField* f) {
            return f != nullptr && f->Name.compare(kPrivateKeyField, Qt::CaseInsensitive) == 0;
        };
        // One private key field in the pair is enough to conceal both values. A value of 64
        // characters becomes 64 stars, and an empty one stays empty, so the unused column of a
        // one-sided field remains blank.
        if (isKey(&field) || isKey(other)) {
            value.Value1 = Stars(a.size());
            value.Value2 = Stars(b.size());
            value.Concealed = true;
        }
        return value;
    }

    // Always gives a name and a value row, even if the value is empty. The value goes through
    // FieldValue so that a private key is concealed here as well.
    static void OneSidedField(TCompareNodeData& item, const TPswField& field, int side)
    {
        TCompareNodeData name = Row(T("IDS_21", "Name"), {}, {});
        PutSide(name, side, field.Name);
        item.Children.push_back(std::move(name));
        const QString value = field.GetValue();
        item.Children.push_back(side == 1 ? FieldValue(value, {}, field, nullptr)
                                          : FieldValue({}, value, field, nullptr));
    }

    // Amounts are whole numbers in ten-thousandths of the currency unit: 125000 is shown as 12.50,
    // with the symbol and number format of the default locale.
    static QString Amount(std::int64_t amount)
    {
        return QLocale().toCurrencyString(double(amount) / 10000.0, QLocale().currencySymbol(), 2);
    }

    // A row for each part that differs. Only the value is marked sensitive, as in OneSidedTAN.
    static void TANRows(TCompareNodeData& item, const TTANItem& a, const TTANItem& b)
    {
        if (a.SNumber != b.SNumber)
            item.Children.push_back(Row(T("IDS_31", "Number"), a.SNumber, b.SNumber));
        if (a.Value != b.Value)
            item.Children.push_back(Row(T("IDS_22", "Value"), a.GetValue(), b.GetValue(), true));
        if (!IsSameDateTime(a.Used, b.Used))
            item.Children.push_back(
                Row(T("IDS_34", "Used on"), DateTimeToDisplayStr(a.Used), DateTimeToDisplayStr(b.Used)));
        if (a.Amount != b.Amount)
            item.Children.push_back(Row(T("IDS_35", "Amount"), Amount(a.Amount), Amount(b.Amount)));
        if (a.Comment != b.Comment)
            item.Children.push_back(Row(T("IDS_12", "Comments"), a.Comment, b.Comment));
        if (a.CCode != b.CCode)
            item.Children.push_back(Row(T("IDS_37", "Confirmation Code"), a.CCode, b.CCode));
    }

    static void OneSidedTAN(TCompareNodeData& item, const TTANItem& tan, int side)
    {
        // All six rows are shown, empty ones included. The order matters, since the loop marks the
        // value as sensitive by its position: a row put in front of it would take over the mark.
        const std::pair<QString, QString> rows[] = {
            {T("IDS_31", "Number"), tan.SNumber},
            {T("IDS_22", "Value"), tan.GetValue()},
            {T("IDS_34", "Used on"), DateTimeToDisplayStr(tan.Used)},
            {T("IDS_35", "Amount"), Amount(tan.Amount)},
            {T("IDS_12", "Comments"), tan.Comment},
            {T("IDS_37", "Confirmation Code"), tan.CCode},
        };
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            // The TAN's value is its second row.
            TCompareNodeData row = Row(rows[i].first, {}, {}, i == 1);
            PutSide(row, side, rows[i].second);
            item.Children.push_back(std::move(row));
        }
    }

    static void OneSidedAttachment(TCompareNodeData& item, const TAttachment& file, int side)
    {
        const std::pair<QString, QString> rows[] = {
            {T("IDS_53", "File Name"), file.FileName},
            {T("IDS_54", "Path on Disk"), file.OriginalPath},
            {T("IDS_8", "Last modified"), DateTimeToStr(file.LastModified)},
        };
        // Unlike a TAN's rows, none of these is sensitive, so their values stay readable when
        // masking is on.
        for (const auto& [caption, value] : rows) {
            TCompareNodeData row = Row(caption, {}, {});
            PutSide(row, side, value);
            item.Children.push_back(std::move(row));
        }
    }

    const TInfo2Item& m_a;
    const TInfo2Item& m_b;
    std::vector<TCompareNodeData> m_rows;
};

} // namespace

// The order of these calls is the order of the report, and equal entries give an empty one. The
// entries are only read, and the returned nodes hold their own texts.
std::vector<TCompareNodeData> BuildCompareReport(const TInfo2Item& first, const TInfo2Item& second,
                                                 const ICustomIcons* firstIcons, const ICustomIcons* secondIcons)
{
    TReportBuilder builder(first, second);
    builder.Properties(firstIcons, secondIcons);
    builder.URLs();
    builder.Fields();
    builder.TANs();
    builder.Attachments();
    return builder.Take();
}

// Column 1 is the first entry; any other number gives the second. When masked, a sensitive value
// of six characters shows as six stars. A concealed value already consists of stars and is
// returned unchanged.
QString CompareCellText(const TCompareNodeData& node, int column, bool masked)
{
    const QString& value = column == 1 ? node.Value1 : node.Value2;
    return masked && node.Sensitive && !node.Concealed ? Stars(value.size()) : value;
}

// Returns nothing for a concealed row, so that its stars are not copied as if they were the value.
// A merely sensitive value is returned in plain form, even if the view shows it masked.
QString CompareCopyText(const TCompareNodeData& node, int column)
{
    if (node.Concealed)
        return {};
    return column == 1 ? node.Value1 : node.Value2;
}

// Looks the id up under the "TfrmCompareDetails." prefix, so "IDS_2" becomes
// "TfrmCompareDetails.IDS_2". An empty result counts as no translation and gives the English text.
QString CompareText(const char* id, const char* english)
{
    const QString translated = Translations().Text(QStringLiteral("TfrmCompareDetails.") + QLatin1String(id));
    return translated.isEmpty() ? QString::fromUtf8(english) : translated;
}

} // namespace sv
