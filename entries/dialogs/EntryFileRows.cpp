/*
 * Helpers for dialogs that take files into an entry and list its objects. LoadAttachmentFile reads
 * a file under the size limit and records its name and portable folder. The filerows functions tie
 * each list row to an object by storing the object's address in the row.
 */
#include "entries/dialogs/EntryFileRows.h"

#include "core/model/Attachments.h"
#include "services/folders/Paths.h"
#include "services/globals/MessageBoxes.h"

#include <QFileInfo>
#include <QTreeWidget>

namespace sv {
namespace {

constexpr int kObjectRole = Qt::UserRole + 2;

} // namespace

void ShowFileWarning(const QString& text)
{
    MessageBoxes().ShowMessage(mtWarning, QString(), text);
}

QString WithDelimiter(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

TAttachment LoadAttachmentFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    TAttachment loaded;
    loaded.LoadFromFile(fileName, kMaxAttachmentFileSize);
    loaded.FileName = info.fileName();
    loaded.OriginalPath = MakePortablePath(WithDelimiter(info.absolutePath()));
    return loaded;
}

namespace filerows {

void Refill(QTreeWidget& list, const std::function<void()>& fill)
{
    list.setUpdatesEnabled(false);
    list.clear();
    fill();
    list.setUpdatesEnabled(true);
}

QTreeWidgetItem* Add(QTreeWidget& list, const void* object)
{
    // The row stores the bare address and owns nothing, so refill the list before its objects are
    // freed or moved. Object<T> must name the type that was passed here.
    auto* row = new QTreeWidgetItem(&list);
    row->setData(0, kObjectRole, QVariant::fromValue(quintptr(object)));
    return row;
}

const void* ObjectOf(const QTreeWidgetItem& row)
{
    return reinterpret_cast<const void*>(row.data(0, kObjectRole).value<quintptr>());
}

} // namespace filerows
} // namespace sv
