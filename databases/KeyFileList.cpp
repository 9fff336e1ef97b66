/*
 * Carries a list of recent key files into a combo box and back out. Entries are cleaned of files
 * known to be gone, shown in the box, moved to the front when picked, and read back in the order
 * to store. No state is held here: the box itself carries the list, with the latest choice in
 * front.
 */
#include "databases/KeyFileList.h"

#include "databases/CredentialTexts.h"

#include "platform/Volumes.h"
#include "services/folders/Paths.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

namespace sv {
namespace {

// An entry stays unless it names a missing file on a drive that is always there: a stick may be out and a
// share unreachable at the moment.
bool KeepKeyFileEntry(const QString& entry)
{
    if (entry.isEmpty())
        return false;
    const QString resolved = ResolveProgramPath(entry);
    return QFileInfo::exists(resolved) || Volumes().IsRemovable(resolved) || Volumes().IsNetwork(resolved);
}

} // namespace

QStringList CleanRecentKeyFiles(const QStringList& entries)
{
    QStringList kept = entries;
    // Going backwards, a removal does not shift entries still to be visited. Trimming comes first,
    // so an entry of blanks alone counts as empty and is dropped.
    for (qsizetype i = kept.size() - 1; i >= 0; --i) {
        kept[i] = kept[i].trimmed();
        if (!KeepKeyFileEntry(kept[i]))
            kept.removeAt(i);
    }
    return kept;
}

void FillKeyFileList(QComboBox* box, const QStringList& entries)
{
    box->clear();
    box->addItems(entries);
    const QFontMetrics metrics(box->font());
    int widest = 0;
    for (const QString& entry : entries)
        widest = std::max(widest, metrics.horizontalAdvance(entry) + 8);
    box->view()->setMinimumWidth(std::max(widest, box->width()));
}

void PutKeyFileOnTop(QComboBox* box, const QString& portablePath)
{
    // The match is exact and case-sensitive; removing the found entry first moves it to the front
    // instead of doubling it.
    const int found = box->findText(portablePath);
    if (found >= 0)
        box->removeItem(found);
    box->insertItem(0, portablePath);
    box->setCurrentIndex(0);
}

void PreselectKeyFile(QComboBox* box, bool keyFileUsed)
{
    if (box->count() > 0 && keyFileUsed && box->currentText().isEmpty()) {
        box->setCurrentIndex(0);
        box->setEditText(box->itemText(0));
    }
}

QStringList KeyFileListEntries(const QComboBox* box)
{
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    return entries;
}

QStringList RecentKeyFilesAfterUse(const QComboBox* box, bool keyFileUsed)
{
    QStringList entries = KeyFileListEntries(box);
    if (keyFileUsed) {
        // In an editable box this can be a typed path that is not in the list. With b used, a, b,
        // c becomes b, a, c; the box is not changed.
        const QString used = box->currentText();
        entries.removeAll(used);
        entries.prepend(used);
    }
    return entries;
}

void BrowseKeyFile(QWidget* owner, QComboBox* box, const TKeyFileChooser& chooser)
{
    const QString current = ResolveProgramPath(box->currentText());
    // Anything but an existing file gives an empty start path.
    const QString start = QFileInfo(current).isFile() ? current : QString();
    const QString chosen =
        chooser ? chooser(owner, start) : QFileDialog::getOpenFileName(owner, QString(), start, kKeyFileFilter);
    // An empty result means nothing was chosen, and the box keeps its entries and text.
    if (!chosen.isEmpty())
        PutKeyFileOnTop(box, StoredFilePath(chosen));
    box->setFocus();
}

} // namespace sv
