#pragma once

#include <QString>
#include <QTreeWidgetItem>

#include <functional>

class QTreeWidget;

namespace sv {

class TAttachment;

// The limit per file taken into an entry, as an attachment or a key file.
inline constexpr qint64 kMaxAttachmentFileSize = 256000;

// A warning box with the text alone.
void ShowFileWarning(const QString& text);

// The folder with a trailing "/"; an empty folder stays empty.
QString WithDelimiter(const QString& folder);

// The file as an attachment named after it and recorded in its folder. Raises EAttachmentTooBig for a file
// past the limit, EFOpenError for one that cannot be read or is no regular file.
TAttachment LoadAttachmentFile(const QString& fileName);

// The rows of a list that each stand for an object of the entry copy.
namespace filerows {

// Clears the list and has fill add its rows, painted once at the end.
void Refill(QTreeWidget& list, const std::function<void()>& fill);
// A new last row standing for the object.
QTreeWidgetItem* Add(QTreeWidget& list, const void* object);
const void* ObjectOf(const QTreeWidgetItem& row);

template <class T>
T* Object(const QTreeWidgetItem& row)
{
    return static_cast<T*>(const_cast<void*>(ObjectOf(row)));
}

} // namespace filerows
} // namespace sv
