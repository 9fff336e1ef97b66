#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>

namespace sv {

class TInfo2Item;
class TInfo2Items;

// The label trimmed, with a ":" appended unless it is empty or ends with one already.
QString AppendColon(QStringView label);
// The description of the folder that owns the collection; the root caption for the top level.
QString FolderCaptionText(const TInfo2Items& collection);
// The root caption, then "\" and each folder's description from the top down to the collection's owner.
QString FolderPathText(const TInfo2Items& collection);
// "High", "Medium" or "Low" for importance 0, 1 or 2; empty for any other value.
QString ImportanceLevelText(int importance);

// Visits, in collection order, every entry an export may write: its password readable (CanReadPass).
// Folders are descended into only with descend; otherwise they are skipped with all they hold.
void ForEachExportedEntry(const TInfo2Items& collection, bool descend,
                          const std::function<void(const TInfo2Item&)>& visit);

// Overwrites the bytes of a buffer that held clear values, then empties it.
void WipeBuffer(QByteArray& bytes) noexcept;
void WipeText(QString& text) noexcept;

// Writes an export file as a whole with owner-only access: a failure leaves an existing file as it was
// and nothing beside it.
void WriteExportFile(const QString& fileName, const QByteArray& bytes);

} // namespace sv
