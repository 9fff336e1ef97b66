#pragma once

#include "exchange/core/text/DelimitedText.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <vector>

namespace sv {

class TInfo2Items;

// Where the values of one column of the general CSV import go; the value is the editor list's item index.
enum TImportField : int {
    ifUndefined,
    ifDescription,
    ifImportance,
    ifLogin,
    ifPassword,
    ifURL,
    ifModified,
    ifExpired,
    ifSequence,
    ifAuthor,
    ifComments,
    ifCategory,
    ifTags,
    ifUUID,
    ifCustomField,
    ifEntryPath,
};
inline constexpr int kImportFieldCount = 16;

QString ImportFieldCaption(TImportField field);
// The target a column caption suggests; ifUndefined when none does.
TImportField GuessImportField(QStringView caption);

// One row of the mapping grid.
struct TCsvColumn
{
    qint32 Index = 0;
    QString Caption;
    TImportField Target = ifUndefined;
};

// The splitting settings of the CSV page's boxes: the first character of each trimmed box; ";" for an
// empty delimiter box; no quoting for an empty qualifier box; always strict.
TDelimitedSettings CsvSplitSettings(QStringView delimiterBox, QStringView qualifierBox);

// The columns of the file's first line: up to its first line break, decoded by the byte-order rule so that
// the captions of a UTF-16 file read too. With autoAssign every target is guessed from its caption.
std::vector<TCsvColumn> LoadCsvColumns(const QByteArray& bytes, const TDelimitedSettings& settings, bool autoAssign);

struct TCsvImportOptions
{
    TDelimitedSettings Settings;
    bool FirstLineNames = false;
    TImportBounds Bounds;
    // Set from another thread to end the reading with the silent abort.
    const std::atomic_bool* Cancel = nullptr;
};

// Reads every line of the file into entries of target by the mapping, and answers the result label's
// text. Every error ends the reading and keeps what was read, the entry of the failing line included.
QString ImportCsv(const QByteArray& bytes, const std::vector<TCsvColumn>& columns, const TCsvImportOptions& options,
                  TInfo2Items& target);

// The collection that the entry path names below root, its folders created where missing.
TInfo2Items& FindOrCreateEntryPath(TInfo2Items& root, QStringView path);

} // namespace sv
