/*
 * Turns a collection of entries into CSV bytes. The settings fix the columns and their order;
 * ForEachExportedEntry supplies the entries, CsvExportValue gives the text for each column, and
 * DelimitedText joins a row. Texts that held clear values are passed to WipeText once they are
 * used, but the returned bytes are still clear and are left to the caller.
 */
#include "exchange/core/writers/CsvExport.h"

#include "core/model/Info2Items.h"
#include "exchange/core/writers/ExportTexts.h"
#include "services/export/TreeCsv.h"
#include "services/texts/DateTexts.h"

namespace sv {
namespace {

// Only the first character counts: a box holding ";|" gives ";".
QChar FirstOr(const QString& box, char16_t fallback)
{
    return box.isEmpty() ? QChar(fallback) : box.front();
}

} // namespace

QString CsvExportValue(const TInfo2Item& entry, TCsvExportField field)
{
    switch (field) {
    case cefDescription:
        return entry.ID;
    case cefImportance:
        return ImportanceLevelText(entry.Importance);
    case cefPassword:
        return entry.GetPass();
    case cefModified:
        return DateTimeToStr(entry.CDate());
    case cefExpires:
        return entry.EDate == kNoExpiry ? QString() : DateTimeToStr(entry.EDate);
    case cefUsername:
        return entry.GetLogin();
    case cefURL:
        return entry.GetURL();
    case cefComments:
        // Keeps a comment's CR LF from breaking the row: "a\r\nb" is written as "a b". A lone LF
        // stays as it is.
        return entry.GetComment().replace(QLatin1StringView("\r\n"), QLatin1StringView(" "));
    case cefCategory:
        return entry.Category;
    case cefTags:
        return entry.Tags;
    case cefAuthor:
        return entry.Author;
    case cefSequence:
        return entry.Template;
    case cefUUID:
        return entry.FingerPrint;
    }
    return {};
}

QByteArray ExportToCsv(const TInfo2Items& collection, bool descend, const TCsvExportSettings& settings)
{
    const QChar delimiter = FirstOr(settings.DelimiterBox, u',');
    const QChar qualifier = FirstOr(settings.QualifierBox, u'"');
    const QLatin1StringView lineEnd("\r\n");
    QString text;
    if (settings.IncludeFieldNames) {
        QStringList captions;
        for (const TCsvExportColumn& column : settings.Columns)
            captions.append(column.Caption);
        // The path is the last caption here and the last value in each row below; both depend on
        // IncludePaths, which keeps header and rows aligned.
        if (settings.IncludePaths)
            captions.append(settings.PathCaption);
        text += DelimitedText(captions, delimiter, qualifier) + lineEnd;
    }
    ForEachExportedEntry(collection, descend, [&](const TInfo2Item& entry) {
        QStringList values;
        for (const TCsvExportColumn& column : settings.Columns)
            values.append(CsvExportValue(entry, column.Field));
        if (settings.IncludePaths)
            values.append(entry.GetLocation());
        QString row = DelimitedText(values, delimiter, qualifier);
        text += row + lineEnd;
        WipeText(row);
        // A value may still share its buffer with the entry; WipeText then only lets go of it, so
        // the entry's own text is not overwritten.
        for (QString& value : values)
            WipeText(value);
    });
    QByteArray bytes = text.toUtf8();
    WipeText(text);
    return bytes;
}

} // namespace sv
