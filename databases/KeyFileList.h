#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QWidget;

namespace sv {

// The key-file boxes of the sign-in frame and the new-database wizard: an editable drop-down list
// of recent key files in their portable form.

// Stands in for the open dialog: the chosen file, or an empty text after Cancel.
using TKeyFileChooser = std::function<QString(QWidget* owner, const QString& startFile)>;

// The recent key files worth offering, from the last to the first: each trimmed; empty entries and
// missing files on drives that are always there dropped (a missing file on a removable drive stays).
QStringList CleanRecentKeyFiles(const QStringList& entries);
// Replaces the box's list; the drop-down is as wide as its widest entry.
void FillKeyFileList(QComboBox* box, const QStringList& entries);
// The file at the top of the list (an earlier copy removed) and in the box.
void PutKeyFileOnTop(QComboBox* box, const QString& portablePath);
// The list's entries in order.
QStringList KeyFileListEntries(const QComboBox* box);
// Offers the first recent key file when the way of protection uses one and nothing is typed yet.
void PreselectKeyFile(QComboBox* box, bool keyFileUsed);
// The recent key files to remember: the list's entries, with the box's text first when a key file was
// used, so that a typed one is offered again.
QStringList RecentKeyFilesAfterUse(const QComboBox* box, bool keyFileUsed);
// The browse button: the open dialog starts on the named file when it exists; the chosen file goes
// on top in its portable form; the box takes the focus. Without a chooser the file dialog asks.
void BrowseKeyFile(QWidget* owner, QComboBox* box, const TKeyFileChooser& chooser);

} // namespace sv
