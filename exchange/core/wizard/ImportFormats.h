#pragma once

#include <QString>
#include <QStringList>

namespace sv {

// The source formats of the import wizard; the index of a caption selects its reader.
inline constexpr int kImportFormatCount = 26;
inline constexpr int kCsvImportFormat = 1;

QString ImportFormatCaption(int format);
QStringList ImportFormatCaptions();
// The file patterns of a caption: the text between its first "(" and the next ")".
QString ImportFormatPatterns(int format);
// One line of the open dialog's filter per format, in list order, patterns apart by blanks.
QStringList ImportFilterLines();
// The format of a filter line the open dialog answers; -1 for none.
int ImportFormatOfFilter(const QString& filterLine);

// Pages the wizard moves forward from a page (0 start, 1 CSV, 2 result) with the format; 0 stays.
int ImportNextStep(int page, int format);
int ImportBackStep(int page, int format);

// The start page's hint under an existing source file.
QString ImportStartHint(const QString& sourcePath);

} // namespace sv
