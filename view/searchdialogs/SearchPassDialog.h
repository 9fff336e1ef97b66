#pragma once

#include "view/search/SearchPassFilter.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TfrmSearchPass;
}

class QTreeWidgetItem;

namespace sv {

class ISearchDialogView;
class TInfo2Item;
class TInfo2Items;

// What the advanced search uses of the view that opens it.
struct TSearchPassHost
{
    ISearchDialogView& View;
    // Opens the item's editor owned by the window; true when the item was changed.
    std::function<bool(QWidget* owner, TInfo2Item& item)> EditItem;
};

// The advanced search over the database of one view: filters, a folder to search in, and a sortable
// result list from which entries are edited, copied, opened or located.
class TfrmSearchPass : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSearchPass(const TSearchPassHost& host, QWidget* parent = nullptr);
    ~TfrmSearchPass() override;

    // Fills the folders and categories, clears the filters and chooses the given collection in cbGroup
    // (no folder is chosen when it is not among them).
    void Prepare(TInfo2Items* preselect);
    // The controls' filters.
    TSearchPassCriteria Criteria() const;

    void bbnSearchClick();
    void bbnClearClick();
    void pmiOpenClick();
    void pmiModifyClick();
    void pmiCopyClick(int kind);
    void pmiOpenURLClick();

    // The items of the result list, in list order.
    std::vector<TInfo2Item*> Results() const;
    TInfo2Item* FirstSelected() const;

    // The item that the dialog returns or acts on, and whether an entry was changed through it.
    TInfo2Item* FItem = nullptr;
    bool FModified = false;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowResultsMenu(const QPoint& position);
    void ShowTypesMenu(const QPoint& position);
    void LoadLayout();
    void SaveLayout() const;
    QTreeWidgetItem* FirstSelectedRow() const;

    TSearchPassHost m_host;
    std::unique_ptr<Ui::TfrmSearchPass> ui;
    bool m_layoutLoaded = false;
};

// Shows the advanced search modally over the view's database, preselecting the collection (none: no
// folder). Returns the entry to locate, when the dialog closed with "Open containing folder"; changes made
// through "Properties" mark the database modified however it closes.
TInfo2Item* ShowSearchDialog(const TSearchPassHost& host, TInfo2Items* preselect, QWidget* parent = nullptr);

} // namespace sv
