#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMimeData;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace sv {

class TAttachment;
class TInfo2Item;

// What the Attachments page asks of the entry dialog.
struct TAttachmentsHost
{
    std::function<TInfo2Item*()> Copy;
    std::function<bool()> ReadOnly;
    // The database lies on the enterprise server, which takes no new attachments.
    std::function<bool()> OnServer;
    std::function<void()> ActionsChanged;
};

// The Attachments page of the entry dialog: its list and commands, and files dropped on it or dragged out
// of it. Names kept in a database are never taken as paths, and nothing written out is ever run: opening
// goes through a private copy handed to the desktop.
class TAttachmentsPage : public QObject
{
    Q_OBJECT

public:
    TAttachmentsPage(QWidget& window, QTreeWidget& list, TAttachmentsHost host);
    ~TAttachmentsPage() override;

    void FillAttachmentList();
    void ShowAttachmentRow(QTreeWidgetItem& row) const;

    void acAddEntryExecute();
    void acDeleteEntryExecute();
    void acSaveToFileExecute();
    void acEraseFileExecute();
    void acOpenEntryExecute();
    void acOpenInternalExecute();

    // Attaches the dropped local files.
    void AttachmentsDrop(const QStringList& fileNames);
    // The selected attachments, in list order, written into a new private folder, as a URI list; none
    // without a selection.
    std::unique_ptr<QMimeData> DragOutData();
    // The dialog is closing: offers to erase the private copies opened from here and removes those
    // dragged out.
    void DialogClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAttachment* RowAttachment(const QTreeWidgetItem& row) const;
    QList<QTreeWidgetItem*> SelectedRows() const;
    // One file from disk as a new attachment with its row; false when it was refused or failed.
    bool AttachFile(const QString& fileName);
    void ShowServerRefusal() const;
    void ExtractTo(const QString& folder);

    QWidget& m_window;
    QTreeWidget& m_list;
    TAttachmentsHost m_host;
    QStringList m_opened;
    QStringList m_dragFolders;
    QPoint m_pressedAt;
};

} // namespace sv
