/*
 * Writes a collection of entries as one HTML page. ExportToHtml collects the page line by line:
 * the fixed head, the file's heading, then one table that THtmlWriter fills with rows, folder by
 * folder and entry by entry. The lines are joined, encoded as UTF-8 and wiped, since they hold
 * passwords in clear. Values are escaped where they are fetched, not where rows are put together,
 * so new rows must do the same.
 */
#include "exchange/core/writers/HtmlExport.h"

#include "core/common/DateTimes.h"
#include "core/common/Escaping.h"
#include "core/model/Info2Items.h"
#include "exchange/core/writers/ExportTexts.h"
#include "services/texts/DateTexts.h"
#include "services/texts/EntryTexts.h"
#include "services/texts/TranslatedTexts.h"
#include "services/texts/Translations.h"

#include <QStringList>

#include <cmath>

namespace sv {
namespace {

// The nullptr marks the place where ExportToHtml puts the title line, which is only known at run
// time.
const char* const kHtmlHead[] = {
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
    "<html>",
    "<head>",
    nullptr, // title
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />",
    "<meta name=\"generator\" content=\"Sentrova Vault\" />",
    "<style>",
    "body, td, th { font-family: \"Microsoft Sans Serif\", \"Arial\", sans-serif; font-size: 9pt; }",
    "h1 { font-size: 32pt; font-weight: normal; margin-bottom: 10pt; }",
    "h2 { font-size: 14pt; margin-bottom: 0pt;}",
    "h3 { font-size: 10pt; font-weight: normal; border-bottom: 0.5pt solid black; margin-bottom: 0pt;}",
    "p.app, p.path {margin: 0px;}",
    "td, th { vertical-align: top; text-align: left;\t}",
    "th { font-family: \"Arial\", sans-serif; font-weight: bold;}",
    "th.first { width: 30%; }",
    "td.mono { font-family: \"Courier New\", Courier, monospace; font-size: 8pt; }",
    "table { margin-bottom:10pt; width: 100%; }",
    "</style>",
    "</head>",
    "<body>",
};

const QLatin1StringView kSpacer("<tr></tr><tr></tr>");

// The labels as the page shows them, escaped once.
struct THtmlLabels
{
    // Has no colon of its own, unlike the labels below, because the folder heading's pattern
    // already writes one after it.
    QString Folder = EscapeXmlText(TranslatedTexts.strSGroup);
    QString Password = Label(TranslatedTexts.strSPassword);
    QString Username = Label(TranslatedTexts.strSUsername);
    QString Importance = Label(TranslatedTexts.strSImportance);
    QString Comments = Label(TranslatedTexts.strSComments);
    QString Category = Label(TranslatedTexts.strSCategory);
    QString Tags = Label(QStringLiteral("Tags"));
    QString Type = Label(TranslatedTexts.strSType);
    QString LastAccessed = Label(TranslatedTexts.strSLastAccessed);
    QString LastModified = SpacedLabel(TranslatedTexts.strSLastModified);
    QString ExpiryDate = SpacedLabel(TranslatedTexts.strSExpiryDate);
    QString Secret = SpacedLabel(TranslatedTexts.strs2FASecret);

    static QString Label(const QString& text) { return EscapeXmlText(AppendColon(text)); }
    // The blanks are replaced after escaping; done earlier, the "&" of "&nbsp;" would be escaped
    // as well and show up as text. "Last modified" becomes "Last&nbsp;modified:", which keeps the
    // label on one line.
    static QString SpacedLabel(const QString& text) { return Label(text).replace(u' ', QLatin1StringView("&nbsp;")); }
};

// Appends table rows to a list owned by the caller, which must outlive the writer. Folder calls
// itself for subfolders, and since it writes rows only, the whole tree ends up in the one table
// opened by ExportToHtml.
class THtmlWriter
{
public:
    THtmlWriter(QStringList& lines, bool descend) : m_lines(lines), m_descend(descend) {}

    // Writes a heading with the folder's name and path, then its items in collection order.
    // Entries are held to the same CanReadPass rule as in ForEachExportedEntry. A collection
    // without entries at any depth writes nothing, so empty folders leave no heading.
    void Folder(const TInfo2Items& collection)
    {
        if (!HoldsEntries(collection))
            return;
        m_lines.append(QStringLiteral("<tr>"));
        // One arg() call with all three values fills the places in a single pass, so a folder
        // named "%2" is not taken for a place to fill. Chained calls would lose that.
        m_lines.append(QStringLiteral("<td colspan=\"2\"><h1>%1</h1><h3>%2: %3</h3></td>")
                           .arg(EscapeXmlText(FolderCaptionText(collection)), m_labels.Folder,
                                EscapeXmlText(FolderPathText(collection))));
        m_lines.append(QStringLiteral("</tr>"));
        m_lines.append(kSpacer);
        for (const TInfo2Item& item : collection) {
            if (item.IsGroup) {
                if (m_descend)
                    Folder(item.SubItems());
            } else if (item.CanReadPass()) {
                Entry(item);
            }
        }
        m_lines.append(kSpacer);
        m_lines.append(kSpacer);
    }

private:
    // Looks through subfolders whether or not the export descends, and stops at the first entry
    // found.
    static bool HoldsEntries(const TInfo2Items& collection)
    {
        for (const TInfo2Item& item : collection)
            if (!item.IsGroup || HoldsEntries(item.SubItems()))
                return true;
        return false;
    }

    // Puts both texts in unchanged, so the caller must have escaped them; this is what lets a
    // comment bring its own line break tags.
    void Row(const QString& label, const QString& value)
    {
        m_lines.append(QStringLiteral("<tr>"));
        m_lines.append(QStringLiteral("<td>%1</td><td class=\"mono\">%2</td>").arg(label, value));
        m_lines.append(QStringLiteral("</tr>"));
    }

    // In the password and custom classes the field's name is shown as it stands; in the other
    // classes it goes through GetTranslatedText first.
    static QString FieldLabel(const TInfo2Item& entry, const TPswField& field)
    {
        const bool ownNames = entry.InfoClass() == icPassword || entry.InfoClass() == icCustom;
        return EscapeXmlText(AppendColon(ownNames ? field.Name : GetTranslatedText(field.Name)));
    }

    // Two fields, the license purchase date and the identity birth date, hold a whole day number
    // that has to be turned into a date; other fields are returned unchanged. A value that does
    // not parse as a whole number takes the floor of Now(), which is the current day without its
    // time.
    static QString FieldValue(const TInfo2Item& entry, const TPswField& field)
    {
        const bool dayNumber =
            (entry.InfoClass() == icLicense &&
             field.Name.compare(QLatin1StringView("IDS_LicensePurchaseDate"), Qt::CaseInsensitive) == 0) ||
            (entry.InfoClass() == icIdentity &&
             field.Name.compare(QLatin1StringView("IDS_IdentityBirthDate"), Qt::CaseInsensitive) == 0);
        if (!dayNumber)
            return field.GetValue();
        bool whole = false;
        const qlonglong day = field.GetValue().trimmed().toLongLong(&whole);
        return DateToStr(whole ? TDateTime(day) : std::floor(Now()));
    }

    // Writes the entry's title and then its rows in a fixed order; which rows appear depends on
    // the entry's class and on what is filled in.
    void Entry(const TInfo2Item& entry)
    {
        m_lines.append(kSpacer);
        m_lines.append(QStringLiteral("<tr>"));
        m_lines.append(QStringLiteral("<td colspan=\"2\"><h2>%1</h2></td>").arg(EscapeXmlChars(entry.ID)));
        m_lines.append(QStringLiteral("</tr>"));
        const TInfoClass type = entry.InfoClass();
        Row(m_labels.Type, EscapeXmlChars(InfoClassToStr(type)));
        if (type == icPassword || type == icECCard || type == icRDP || type == icPuTTy || type == icTeamViewer ||
            type == icCustom) {
            // Held in a variable of its own so that the escaped copy can be wiped at once; the
            // copy inside the row's line is wiped later by ExportToHtml.
            QString password = EscapeXmlChars(entry.GetPass());
            Row(m_labels.Password, password);
            WipeText(password);
            // A TeamViewer entry gets password and URL rows but no username row.
            if (type != icTeamViewer)
                Row(m_labels.Username, EscapeXmlChars(entry.GetLogin()));
            Row(QStringLiteral("URL:"), EscapeXmlChars(entry.GetURL()));
        }
        Row(m_labels.LastModified, DateToStr(entry.CDate()));
        // The row is left out for a value of 1.0 or less, so an unset time of zero does not show
        // up as a date.
        if (entry.LastAccessed > 1.0)
            Row(m_labels.LastAccessed, DateToStr(entry.LastAccessed));
        if (type == icPassword || type == icCustom) {
            // An entry without expiry keeps the row with an empty value instead of losing it.
            Row(m_labels.ExpiryDate, entry.EDate == kNoExpiry ? QString() : DateTimeToDisplayStr(entry.EDate));
            Row(m_labels.Importance, GetImportanceText(entry));
        }
        // Escaping comes first; the other way round, the inserted "<br />" would be escaped and
        // appear as text.
        Row(m_labels.Comments,
            EscapeXmlChars(entry.GetComment()).replace(QLatin1StringView("\r\n"), QLatin1StringView("<br />")));
        Row(m_labels.Category, EscapeXmlChars(entry.Category));
        Row(m_labels.Tags, EscapeXmlChars(entry.Tags));
        if (!entry.Secret.isEmpty())
            Row(m_labels.Secret, EscapeXmlChars(entry.Secret));
        for (const TPswField& field : entry.GetFields()) {
            // This license field is left out of the page; the comparison ignores case.
            if (type == icLicense &&
                field.Name.compare(QLatin1StringView("IDS_LicenseProtected"), Qt::CaseInsensitive) == 0)
                continue;
            Row(FieldLabel(entry, field), EscapeXmlChars(FieldValue(entry, field)));
        }
        // Built by hand because the number is part of the label: number 7 gives "TAN #7:".
        for (const TTANItem& tan : entry.TANs()) {
            m_lines.append(QStringLiteral("<tr>"));
            m_lines.append(QStringLiteral("<td>TAN #%1:</td><td class=\"mono\">%2</td>")
                               .arg(EscapeXmlChars(tan.SNumber), EscapeXmlChars(tan.GetValue())));
            m_lines.append(QStringLiteral("</tr>"));
        }
        // Lists the file name alone; the attachment's content is not written.
        for (const TAttachment& attachment : entry.Attachments())
            Row(QStringLiteral("Attachment:"), EscapeXmlChars(attachment.FileName));
        m_lines.append(kSpacer);
    }

    QStringList& m_lines;
    bool m_descend;
    // Built once with the writer, so the labels are translated and escaped a single time however
    // many entries follow.
    THtmlLabels m_labels;
};

} // namespace

QByteArray ExportToHtml(const TInfo2Items& collection, bool descend, const THtmlExportHead& head)
{
    QStringList lines;
    for (const char* line : kHtmlHead)
        lines.append(line ? QString::fromUtf8(line) : QStringLiteral("<title>%1</title>").arg(head.AppTitle));
    lines.append(QStringLiteral("<h1>%1</h1>").arg(EscapeXmlText(head.LocalFileName)));
    lines.append(QStringLiteral("<p class=\"app\">%1</p>").arg(head.AppTitle));
    lines.append(QStringLiteral("<p class=\"path\">%1</p>").arg(EscapeXmlText(head.DisplayFileName)));
    lines.append(QStringLiteral("<table>"));
    THtmlWriter(lines, descend).Folder(collection);
    lines.append(QStringLiteral("</table>"));
    lines.append(QStringLiteral("</body>"));
    lines.append(QStringLiteral("</html>"));
    // The byte-order mark comes first and is encoded by toUtf8() as the bytes EF BB BF, which
    // tells readers that the file is UTF-8.
    QString text = QString(QChar(0xFEFF));
    // Each line is wiped as soon as it has been copied, so the clear values do not stay behind in
    // the list.
    for (QString& line : lines) {
        text += line;
        text += QLatin1StringView("\r\n");
        WipeText(line);
    }
    // The joined text is wiped after encoding; the returned bytes still hold the clear values, and
    // wiping them is up to the caller.
    QByteArray bytes = text.toUtf8();
    WipeText(text);
    return bytes;
}

} // namespace sv
