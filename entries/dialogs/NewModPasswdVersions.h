#pragma once

#include <QObject>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace sv {

class IEntryIconList;
class TInfo2Item;

// What the Versions page asks of the entry dialog.
struct TVersionsHost
{
    // The dialog's copy of the entry, whose history the page lists.
    std::function<TInfo2Item*()> Copy;
    std::function<bool()> ReadOnly;
    // The copy changed: the dialog asks before throwing it away.
    std::function<void()> MarkModified;
    // Every tab rebuilt from the copy and the dialog's show step run again.
    std::function<void()> ReloadCopy;
    // The database view's small icons.
    std::function<const IEntryIconList&()> SmallIcons;
};

// The Versions page of the entry dialog: the copy's earlier versions, newest first, compared with the
// copy, deleted from it or restored into it. Only the copy changes; the database changes on OK.
class TVersionsPage : public QObject
{
    Q_OBJECT

public:
    TVersionsPage(QWidget& window, QTreeWidget& list, TVersionsHost host);

    void FillHistoryList();
    void ShowVersionRow(QTreeWidgetItem& row) const;

    void acCompareExecute();
    void acDeleteVersionExecute();
    void acRestoreVersionExecute();

private:
    static TInfo2Item* RowVersion(const QTreeWidgetItem* row);
    TInfo2Item* SelectedVersion() const;

    QWidget& m_window;
    QTreeWidget& m_list;
    TVersionsHost m_host;
};

} // namespace sv
