/*
 * Builds the plain-text listing of a collection in one string and encodes it once at the end. The
 * head goes in first, then a traversal hands each exported entry to a helper, which appends the
 * lines its switches allow. The string holds passwords, so it is wiped after the conversion; the
 * returned bytes still hold them and are the caller's to look after.
 */
#include "exchange/core/writers/TextExport.h"

#include "core/model/Info2Items.h"
#include "exchange/core/writers/ExportTexts.h"
#include "services/texts/DateTexts.h"
#include "services/texts/TranslatedTexts.h"

#include <QRegularExpression>

namespace sv {
namespace {

const QLatin1StringView kTextIndent("     ");
const QLatin1StringView kTextLineEnd("\r\n");

void AddTextLine(QString& text, QStringView line)
{
    text += kTextIndent;
    text += line;
    text += kTextLineEnd;
}

void AddEntryLines(QString& text, const TInfo2Item& entry, const TTextExportHead& head, const TTextExportLines& lines)
{
    const TTranslatedTexts& texts = TranslatedTexts;
    if (lines.Description)
        AddTextLine(text, head.DescriptionLabel + QStringLiteral(": ") + entry.ID);
    if (lines.Importance) {
        const QString level = ImportanceLevelText(entry.Importance);
        // An importance level without a text gets no line, not even its label.
        if (!level.isEmpty())
            AddTextLine(text, texts.strSImportance + u' ' + level);
    }
    if (lines.Password) {
        // A named string, so that it can be wiped once its copy stands in the text.
        QString line = head.PasswordLabel + QStringLiteral(": ") + entry.GetPass();
        AddTextLine(text, line);
        WipeText(line);
    }
    if (lines.CreationDate)
        AddTextLine(text, head.ModifiedLabel + QStringLiteral(": ") + DateToStr(entry.CDate()));
    // An entry without an expiry date holds kNoExpiry, which is written as NoneText and never
    // formatted as a date.
    if (lines.ExpiryDate)
        AddTextLine(text,
                    texts.strSExpiryDate + u' ' + (entry.EDate == kNoExpiry ? head.NoneText : DateToStr(entry.EDate)));
    if (lines.UserName)
        AddTextLine(text, texts.strSUsername + u' ' + entry.GetLogin());
    if (lines.URL)
        AddTextLine(text, texts.strSURL + u' ' + entry.GetURL());
    if (lines.Comment) {
        // The comment's own line breaks start new lines, each ending as every other line does.
        static const QRegularExpression breaks(QStringLiteral("\r?\n"));
        // Only the comment's first line is indented: "a\nb" gives the five blanks, the label and
        // a, then b at the left edge. An existing CR LF matches as a whole, so its CR is not
        // doubled.
        AddTextLine(text, texts.strSComments + u' ' + entry.GetComment().replace(breaks, kTextLineEnd));
    }
    if (lines.Category)
        AddTextLine(text, texts.strSCategory + u' ' + entry.Category);
    text += kTextLineEnd;
}

} // namespace

QByteArray ExportToText(const TInfo2Items& collection, bool descend, const TTextExportHead& head,
                        const TTextExportLines& lines)
{
    // As the first character, U+FEFF leaves toUtf8 as the bytes EF BB BF.
    QString text = QString(QChar(0xFEFF));
    AddTextLine(text, head.Title);
    text += head.DatabaseNameLabel + u':' + kTextLineEnd;
    AddTextLine(text, head.DatabaseName);
    text += kTextLineEnd;
    text += head.DatabaseDescriptionLabel + u':' + kTextLineEnd;
    AddTextLine(text, head.DatabaseDescription);
    text += kTextLineEnd;
    text += kTextLineEnd;
    ForEachExportedEntry(collection, descend,
                         [&](const TInfo2Item& entry) { AddEntryLines(text, entry, head, lines); });
    QByteArray bytes = text.toUtf8();
    WipeText(text);
    return bytes;
}

} // namespace sv
