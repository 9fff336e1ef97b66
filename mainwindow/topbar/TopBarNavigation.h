#pragma once

#include "core/files/CurFile.h"
#include "view/TopBar.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QModelIndex;

namespace Ui {
class TfrmTopBar;
}

namespace sv {

class IDatabaseView;
class IServerSession;
class ITopBarHost;
class TFolderTreeModel;
class TFolderTreeNode;
class TMainView;
class TPswField;
class TTopBarFolderPopup;
class TTopBarSearchModel;
class TTopBarSearchPopup;
class TfrmTopBar;

// One line of the database box: an open database's view, or a server database not open yet (none).
struct TTopBarDatabase
{
    QString Caption;
    IDatabaseView* View = nullptr;
    int ImageIndex = -1;
};

// The lines of the database box, sorted by caption case-sensitively in the user's locale: each open
// view under its local file's name, then each database of the signed-in server that no view shows.
std::vector<TTopBarDatabase> CollectTopBarDatabases(const std::vector<IDatabaseView*>& views,
                                                    const IServerSession& server);

// The record that opens a server database the server's list names: its local copy in the "Network"
// folder under the name itself, and its address on the server. Raises EArgumentException "Invalid file
// name in address: …" for a name that could leave that folder.
TCurFile DescribeServerDatabase(const IServerSession& server, const QString& name);

// What the bar works on, and how the user chooses it: the database box, the folder box with its pop-up
// tree, the entry box, the quick search with its pop-up results, and the menus of favourites, fields
// and TANs. It is also what the database views ask of the bar in top-bar mode.
class TTopBarNavigation : public QObject, public ITopBar
{
    Q_OBJECT

public:
    TTopBarNavigation(TfrmTopBar& bar, Ui::TfrmTopBar& ui, ITopBarHost& host);
    ~TTopBarNavigation() override;

    // What the views ask.
    bool ShowsDatabase(const TPassFile& database) const override;
    TInfo2Item* SelectedItem() const override;
    TInfo2Items* SelectedCollection() const override { return FCollection; }
    void DoLocateInfoItem(TInfo2Item& item) override;
    void SelectFavorites() override;
    void InitTrees() override;
    void UpdateSelectedFolder() override;
    void RenameEntry(const TInfo2Item& entry) override;
    bool FocusSearchBox() override;

    // The database box.
    void FillDatabases();
    // The box's choice; fromBox when the user chose in the box, which then gets the focus back.
    void cbDatabasesSelect(bool fromBox);
    // The view's tab is in front: the bar shows its database, with the box on its line and the folder tree
    // built again; nothing for the database the bar shows already or a view without one.
    void TakeDatabase(IDatabaseView& view);

    // The folder tree and the entry box.
    TFolderTreeModel& FolderTree() const { return *m_folderTree; }
    TFolderTreeNode* SelectedNode() const;
    void SelectNode(TFolderTreeNode* node);
    void SelectItem(const QString& folder, const QString& entry);
    void ShowNodeEntries(TFolderTreeNode* node);
    void PopulateEntries(TInfo2Items* items);
    void PopulateFavorites();
    void PopulateTypes(int infoClass);
    void PopulateCategories(const QString& category);
    // Negative, zero or positive as a sorts before, with or after b by the view's column of its mode.
    int CompareEntries(const TInfo2Item& a, const TInfo2Item& b) const;
    TFolderTreeNode* FindFolderNode(const TInfo2Items* items) const;
    TFolderTreeNode* FindNodeByData(const TInfo2Items* items) const;
    int FindEntryIndex(const TInfo2Item* entry) const;
    TInfo2Item* EntryOfLine(int index) const;
    // The server removed an entry or a folder.
    void DeleteEntry(const TInfo2Item* entry);
    void DeleteFolderNode(const TInfo2Items* items);
    // The entry box's choice taken over by the bar and the view.
    void cbEntryChange();

    // The folder box and its pop-up.
    TTopBarFolderPopup& FolderForm() const { return *FFolderForm; }
    void ShowFolderPopup();
    void ChooseFolderNode(const QModelIndex& index);
    void FocusFolderBox();

    // The quick search and its pop-up.
    TTopBarSearchPopup& SearchForm() const { return *FSearchForm; }
    TTopBarSearchModel& SearchResults() const { return *m_searchResults; }
    void edtSearchChange();
    void PopulateSearchResults();
    void edtSearchRightButtonClick();
    void ChooseSearchResult(const QModelIndex& index);
    void CloseSearchPopup();

    // The menus, built each time they open.
    void pmFavoritesPopup(QMenu& menu);
    void pmCustomFieldsPopup(QMenu& menu);
    void pmGlobalFieldsPopup(QMenu& menu);
    void UpdateTANMenu(QMenu& menu);
    void FieldItemClick(TInfo2Item* entry, const TPswField& field, bool waitForDrop);
    // Shift on a field item: the value waits for a drop of drag-to-fill instead of being copied.
    void SetFieldDropHandler(std::function<void(const QString& value)> handler) { m_fieldDrop = std::move(handler); }

    // The pop-ups' sizes into the options, at 96 dots per inch.
    void SavePopupSizes() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMainView* ActiveMainView() const;
    void SetEntries(std::vector<TInfo2Item*> entries);
    void MoveFolderSelection(int step);
    bool FolderTreeKey(int key);
    bool SearchBoxKey(int key);
    QIcon SmallImage(int index) const;
    void RunGuarded(const std::function<void()>& work);

    TfrmTopBar& m_bar;
    Ui::TfrmTopBar& m_ui;
    ITopBarHost& m_host;
    TInfo2Items* FCollection = nullptr;
    bool FLoading = false;
    bool m_fillingEntries = false;
    std::unique_ptr<TFolderTreeModel> m_folderTree;
    std::unique_ptr<TTopBarSearchModel> m_searchResults;
    std::unique_ptr<TTopBarFolderPopup> FFolderForm;
    std::unique_ptr<TTopBarSearchPopup> FSearchForm;
    QAction* m_searchButton = nullptr;
    std::function<void(const QString&)> m_fieldDrop;
};

} // namespace sv
