/*
 * Holds the import wizard's format list and the rules for moving between its pages. The captions
 * are the one source: patterns are cut out of them, and the open dialog's filter lines are built
 * from both, so a chosen filter line can be traced back to its format index. Step functions answer
 * a number of pages to move, not a page number.
 */
#include "exchange/core/wizard/ImportFormats.h"

#include <array>

namespace sv {
namespace {

// The position in this list is the format number used everywhere else, so lines cannot be
// reordered freely: kCsvImportFormat must keep pointing at the plain CSV line.
constexpr std::array<const char16_t*, kImportFormatCount> kCaptions = {
    u"Sentrova Vault XML Format (*.xml)",
    u"CSV Files (*.csv)",
    u"Sentrova Vault Format (*.vlte;*.vltd;*.vlt8;*.vlt7;*.vlt6;*.vlt;*.vltx;*.vlbk;*.vlbx)",
    u"Kaspersky Password Manager XML Format (*.xml)",
    u"KeePass Password Safe XML Format (*.xml)",
    u"Password Safe XML Format (*.xml)",
    u"Alle meine Passworte XML Format (*.xml)",
    u"Sticky Passwords XML-Format (*.xml)",
    u"Agilebits 1Password Text-Format (*.txt)",
    u"LastPass CSV Format (*.csv)",
    u"AnyPassword CSV Format (*.csv)",
    u"RoboForm CSV Format (*.csv)",
    u"mSecure CSV Format (*.csv)",
    u"Keeper CSV Format (*.csv)",
    u"Dashlane CSV Format (*.csv)",
    u"Password Agent XML Format (*.xml)",
    u"SafeInCloud XML Format (*.xml)",
    u"SplashID CSV Format (*.csv)",
    u"Zoho Vault CSV Format (*.csv)",
    u"Custom 1 (*.csv)",
    u"Password Safe Mateso CSV (*.csv)",
    u"Custom 2 (*.csv)",
    u"Custom 3 (*.csv)",
    u"BitDefender (*.csv)",
    u"Bitwarden (*.json)",
    u"MS Edge Password Manager (*.csv)",
};

constexpr int kResultPage = 2;

} // namespace

QString ImportFormatCaption(int format)
{
    if (format < 0 || format >= kImportFormatCount)
        return QString();
    return QString::fromUtf16(kCaptions[std::size_t(format)]);
}

QStringList ImportFormatCaptions()
{
    QStringList captions;
    for (int format = 0; format < kImportFormatCount; ++format)
        captions.append(ImportFormatCaption(format));
    return captions;
}

QString ImportFormatPatterns(int format)
{
    const QString caption = ImportFormatCaption(format);
    const qsizetype open = caption.indexOf(u'(');
    // Without an opening bracket the search for the closing one is skipped, and the -1 leads to an
    // empty result.
    const qsizetype close = open < 0 ? -1 : caption.indexOf(u')', open + 1);
    return close < 0 ? QString() : caption.sliced(open + 1, close - open - 1);
}

QStringList ImportFilterLines()
{
    // The open dialog lists the patterns of a line apart by blanks, not by semicolons.
    QStringList lines;
    for (int format = 0; format < kImportFormatCount; ++format) {
        const QString caption = ImportFormatCaption(format);
        const QString patterns = ImportFormatPatterns(format);
        QString line = caption;
        line.replace(patterns, QString(patterns).replace(u';', u' '));
        lines.append(line);
    }
    return lines;
}

int ImportFormatOfFilter(const QString& filterLine)
{
    // The line must match a built one exactly, blanks between patterns included; the lines differ
    // from each other, so the index found is the format.
    return int(ImportFilterLines().indexOf(filterLine));
}

int ImportNextStep(int page, int format)
{
    if (page == 0) {
        if (format < 0 || format >= kImportFormatCount)
            return 0;
        // Only plain CSV stops at page 1; other formats jump two pages to the result. An index
        // outside the list stays on the start page.
        return format == kCsvImportFormat ? 1 : 2;
    }
    return page == 1 ? 1 : 0;
}

int ImportBackStep(int page, int format)
{
    // Mirrors the forward jump: from page 2 a format without the CSV page goes back 2 to page 0,
    // while CSV goes back 1 to page 1.
    return page == kResultPage && format != kCsvImportFormat ? 2 : 1;
}

QString ImportStartHint(const QString& sourcePath)
{
    return sourcePath.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)
               ? QStringLiteral("Click Next to start the import.")
               : QStringLiteral("Click Next to continue.");
}

} // namespace sv
