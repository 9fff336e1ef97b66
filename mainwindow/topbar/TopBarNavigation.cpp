/*
 * Runs the navigation of the top bar: the folder tree in its pop-up, the box with the chosen
 * folder's entries, and the wiring of the search pop-up and the button menus. InitTrees rebuilds
 * the tree from the front view's database, SelectNode makes a node current, ShowNodeEntries lists
 * it into the entry box through SetEntries, and cbEntryChange passes the current line on to the
 * bar and the view's record. SelectNode has to come before ShowNodeEntries, because
 * UpdateSelectedFolder reads the folder back from the tree. The entry box holds bare entry
 * addresses, so lines have to go when their entries do.
 */
#include "mainwindow/topbar/TopBarNavigation.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "mainwindow/DatabaseView.h"
#include "mainwindow/topbar/TopBar.h"
#include "mainwindow/topbar/TopBarComboBox.h"
#include "mainwindow/topbar/TopBarHost.h"
#include "mainwindow/topbar/TopBarPopups.h"
#include "mainwindow/topbar/TopBarSearchModel.h"
#include "services/globals/MessageBoxes.h"
#include "services/images/EntryImages.h"
#include "services/options/ProgramOptions.h"
#include "ui_TopBar.h"
#include "view/MainView.h"
#include "view/ViewFrame.h"
#include "view/foldertree/FolderTreeBuilder.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/lists/EntryListDisplay.h"
#include "view/lists/NodeListing.h"
#include "view/lists/ViewLists.h"

#include <QApplication>
#include <QCollator>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include <algorithm>
#include <unordered_map>

namespace sv {

namespace {

// The lines of the entry box name their entries by address; a line is only read while its entry lives.
TInfo2Item* EntryOf(const QVariant& data)
{
    return reinterpret_cast<TInfo2Item*>(data.value<quintptr>());
}

QVariant LineData(const TInfo2Item* entry)
{
    // FindEntryIndex searches with the same kind of value, so both the filling and the search have
    // to go through this function.
    return QVariant::fromValue(reinterpret_cast<quintptr>(entry));
}

// Every entry below items, folders descended into and not listed, in tree order.
void CollectEntries(const TInfo2Items& items, const std::function<void(TInfo2Item&)>& visit)
{
    // A stack of its own replaces recursion. Subfolders are pushed from last to first so that the
    // first is popped first: for a level with folders A and B and entry x, x is visited, then
    // everything below A, then everything below B.
    std::vector<const TInfo2Items*> pending{&items};
    while (!pending.empty()) {
        const TInfo2Items* collection = pending.back();
        pending.pop_back();
        for (qsizetype i = collection->Count() - 1; i >= 0; --i) {
            TInfo2Item* item = (*collection)[i];
            if (item->IsGroup)
                pending.push_back(&item->SubItems());
        }
        for (TInfo2Item& item : *collection)
            if (!item.IsGroup)
                visit(item);
    }
}

int CompareKeys(const TEntrySortKey& a, const TEntrySortKey& b)
{
    // Texts decide only when both keys have one; otherwise the numbers do. Two default keys
    // compare as equal.
    if (a.Text && b.Text)
        return a.Text->compare(*b.Text);
    if (a.Number != b.Number)
        return a.Number < b.Number ? -1 : 1;
    return 0;
}

} // namespace

// Builds the models first, then the pop-ups that show them, then the connections. The widgets of
// the form, and the menus of its buttons, have to exist already.
TTopBarNavigation::TTopBarNavigation(TfrmTopBar& bar, Ui::TfrmTopBar& ui, ITopBarHost& host)
    : QObject(&bar), m_bar(bar), m_ui(ui), m_host(host), m_folderTree(std::make_unique<TFolderTreeModel>()),
      m_searchResults(std::make_unique<TTopBarSearchModel>())
{
    // The texts and icons are asked of the front view each time the tree needs them, so nothing is
    // cached here; without a view the cells are blank.
    m_folderTree->SetDisplay([this](const TFolderTreeNode& node, int column, int role) -> QVariant {
        const TMainView* view = ActiveMainView();
        if (column != 0 || view == nullptr)
            return {};
        if (role == Qt::DisplayRole)
            return view->ListContents().GetFolderCellText(&node);
        if (role == Qt::DecorationRole)
            return SmallImage(view->ListContents().GetFolderImageIndex(&node));
        return {};
    });
    m_searchResults->SetImage([this](const TInfo2Item& entry) {
        const TMainView* view = ActiveMainView();
        return view ? SmallImage(ItemImageIndex(view->CustomIcons(), entry)) : QIcon();
    });
    // Both pop-ups are made with the bar, so that the trees keep their choice while hidden.
    FFolderForm = std::make_unique<TTopBarFolderPopup>(*m_ui.cbFolder);
    FFolderForm->ResizeFrom96Dpi({ProgramOptions.TopBarGroupsDropDownWidth, ProgramOptions.TopBarGroupsDropDownHeight});
    QTreeView& folders = FFolderForm->vtFolders();
    folders.setModel(m_folderTree.get());
    // Both objects are watched because key events reach the tree itself while mouse events reach
    // its viewport.
    folders.installEventFilter(this);
    folders.viewport()->installEventFilter(this);
    connect(&folders, &QTreeView::clicked, this, [this](const QModelIndex& index) { ChooseFolderNode(index); });
    // Grouping nodes get their children when they are opened. A node that already has children is
    // left alone, so opening it again does not add them twice.
    connect(&folders, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (TFolderTreeNode* node = m_folderTree->NodeOf(index); node && m_bar.WorkingFile())
            if (node->ChildCount() == 0)
                FillGroupingNode(*m_bar.WorkingFile(), *m_folderTree, *node);
    });

    FSearchForm = std::make_unique<TTopBarSearchPopup>(*m_ui.edtSearch);
    FSearchForm->ResizeFrom96Dpi({ProgramOptions.TopBarSearchDropDownWidth, ProgramOptions.TopBarSearchDropDownHeight});
    QTreeView& results = FSearchForm->vtSearch();
    results.setModel(m_searchResults.get());
    results.setColumnWidth(0, FSearchForm->FromDpi96(ProgramOptions.TopBarSearchCol0));
    results.setColumnWidth(1, FSearchForm->FromDpi96(ProgramOptions.TopBarSearchCol1));
    connect(&results, &QTreeView::clicked, this, [this](const QModelIndex& index) { ChooseSearchResult(index); });

    // The cast is unchecked: the form has to declare cbFolder as a TComboBoxEx.
    auto& folderBox = static_cast<TComboBoxEx&>(*m_ui.cbFolder);
    folderBox.SetDropDownHandler([this] { ShowFolderPopup(); });
    folderBox.installEventFilter(this);
    // This signal also comes from changes made by code, so SetEntries raises m_fillingEntries
    // while it rebuilds the lines.
    connect(m_ui.cbEntry, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fillingEntries)
            cbEntryChange();
    });
    // activated comes only from the user's choice, so filling the database box from code does not
    // run this.
    connect(m_ui.cbDatabases, &QComboBox::activated, this, [this] { cbDatabasesSelect(true); });
    connect(m_ui.edtSearch, &QLineEdit::textChanged, this, [this] { edtSearchChange(); });
    m_ui.edtSearch->installEventFilter(this);
    m_ui.edtSearch->setClearButtonEnabled(false);
    // A press on the bar's empty area, its icon or a label closes the search results.
    for (QWidget* handle :
         std::initializer_list<QWidget*>{m_ui.Panel1, m_ui.Image1, m_ui.lblDatabase, m_ui.lblFolder, m_ui.lblEntry})
        handle->installEventFilter(this);
    // So does the bar losing the focus to a window that is not its own.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        // The window is null when no window of the program has the focus, for example after a
        // switch to another program.
        if (window == nullptr || (window != m_bar.windowHandle() && window != FFolderForm->windowHandle() &&
                                  window != FSearchForm->windowHandle()))
            CloseSearchPopup();
    });
    // Each menu is refilled just before it shows, with exceptions caught. A button that has no
    // menu at this point is never connected.
    const auto onOpen = [this](QToolButton* button, void (TTopBarNavigation::*fill)(QMenu&)) {
        if (QMenu* menu = button->menu())
            connect(menu, &QMenu::aboutToShow, this, [this, menu, fill] { RunGuarded([&] { (this->*fill)(*menu); }); });
    };
    onOpen(m_ui.tbFavorites, &TTopBarNavigation::pmFavoritesPopup);
    onOpen(m_ui.tbCustomFields, &TTopBarNavigation::pmCustomFieldsPopup);
    onOpen(m_ui.tbGlobalFields, &TTopBarNavigation::pmGlobalFieldsPopup);
    onOpen(m_ui.tbTAN, &TTopBarNavigation::UpdateTANMenu);
    m_searchButton = m_ui.edtSearch->addAction(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                               QLineEdit::TrailingPosition);
    m_searchButton->setObjectName(QStringLiteral("acSearchBoxButton"));
    connect(m_searchButton, &QAction::triggered, this, [this] { edtSearchRightButtonClick(); });
}

TTopBarNavigation::~TTopBarNavigation() = default;

void TTopBarNavigation::RunGuarded(const std::function<void()>& work)
{
    // EAbort ends the work without a message, while other standard exceptions become a warning.
    // Slots run their work through here because Qt's event loop does not support exceptions
    // passing through it.
    try {
        work();
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QApplication::applicationDisplayName(), QString::fromUtf8(error.what()));
    }
}

TMainView* TTopBarNavigation::ActiveMainView() const
{
    IDatabaseView* view = m_host.ActiveView();
    return view ? view->MainView() : nullptr;
}

QIcon TTopBarNavigation::SmallImage(int index) const
{
    // A negative index stands for no image and gives an empty icon, as does a missing view.
    const TMainView* view = ActiveMainView();
    return view && index >= 0 ? view->imlMainSmall().Icon(index) : QIcon();
}

bool TTopBarNavigation::ShowsDatabase(const TPassFile& database) const
{
    return m_bar.WorkingFile() == &database;
}

TInfo2Item* TTopBarNavigation::SelectedItem() const
{
    return m_bar.SelectedItem();
}

// Rebuilds the tree, both boxes and the enabled states for the front view and its working file.
// Without a view everything is emptied, which also drops the bar's selected entry.
void TTopBarNavigation::InitTrees()
{
    QComboBox& folderBox = *m_ui.cbFolder;
    folderBox.setUpdatesEnabled(false);
    folderBox.clear();
    TMainView* view = ActiveMainView();
    TPassFile* database = m_bar.WorkingFile();
    if (view != nullptr) {
        // The folder box holds a single line, which UpdateSelectedFolder overwrites with the
        // chosen folder; the real list is the tree in the pop-up.
        folderBox.addItem(QString());
        // The view's Add button drops down its typed Add commands.
        QToolButton* add = view->Frame().MainToolButton("tbMain3");
        // setMenu does not take ownership: the menu still belongs to the view, so the branch
        // without a view takes it off the button again.
        m_ui.tbNewPassword->setMenu(add ? add->menu() : nullptr);
        m_ui.tbNewPassword->setPopupMode(QToolButton::MenuButtonPopup);
        BuildFolderTree(database, *m_folderTree, true);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseSensitive);
        m_folderTree->SortChildren(nullptr, [&collator](const TFolderTreeNode& a, const TFolderTreeNode& b) {
            const TInfo2Item* left = a.Data.Entries ? a.Data.Entries->Owner() : nullptr;
            const TInfo2Item* right = b.Data.Entries ? b.Data.Entries->Owner() : nullptr;
            return left && right && collator.compare(left->ID, right->ID) < 0;
        });
        if (const QModelIndex root = m_folderTree->IndexOf(FindNodeByData(database ? &database->Passwords() : nullptr));
            root.isValid())
            FFolderForm->vtFolders().setExpanded(root, true);
        // Copies: choosing a line writes the view's current entry.
        const QString folder = view->CurFile().CurrentNodeFinger;
        const QString current = view->CurFile().CurrentItemFinger;
        SelectItem(folder, current);
        // The view's entry may lie in another folder than the view's one (a search result, a favourite).
        const TInfo2Item* chosen = m_bar.SelectedItem();
        // If the view's folder is A but its entry lies in B, SelectItem has shown A with its first
        // line chosen, and DoLocateInfoItem now moves the bar to B. An entry that FindItem does
        // not know leaves the choice in A.
        if ((chosen == nullptr || chosen->FingerPrint != current) && database && !current.isEmpty())
            if (TInfo2Item* entry = database->FindItem(current))
                DoLocateInfoItem(*entry);
    } else {
        m_folderTree->Clear();
        m_ui.tbNewPassword->setMenu(nullptr);
        ShowNodeEntries(nullptr);
    }
    folderBox.setUpdatesEnabled(true);
    const bool shown = database != nullptr;
    m_ui.cbFolder->setEnabled(shown);
    m_ui.cbEntry->setEnabled(shown);
    m_ui.edtSearch->setEnabled(shown);
    // The test of shown comes first because database is null when it is false.
    m_ui.tbFavorites->setEnabled(shown && !database->Favorites.isEmpty());
}

TFolderTreeNode* TTopBarNavigation::SelectedNode() const
{
    // The tree's current index is the only record of the chosen folder; no separate pointer is
    // kept that could go stale when the tree is rebuilt.
    return m_folderTree->NodeOf(FFolderForm->vtFolders().currentIndex());
}

void TTopBarNavigation::SelectNode(TFolderTreeNode* node)
{
    QTreeView& tree = FFolderForm->vtFolders();
    // The selection model's clear() also resets the current index. Clearing just the selection
    // would leave SelectedNode returning the old folder.
    if (node == nullptr) {
        tree.selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_folderTree->IndexOf(node);
    tree.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    tree.scrollTo(index);
}

// Chooses a folder and an entry by fingerprint. It starts from the top-level node whose mode
// matches the view's list mode, narrows that to the folder in normal and search mode, lists the
// node and then looks for the entry among the lines.
void TTopBarNavigation::SelectItem(const QString& folder, const QString& entry)
{
    // Copies: the arguments may be the view's own record, which choosing a line writes.
    const QString folderFinger = folder;
    const QString entryFinger = entry;
    const TMainView* view = ActiveMainView();
    const TViewMode mode = view ? view->Lists().CurrentListMode : vmNormal;
    SelectNode(nullptr);
    TFolderTreeNode* selected = nullptr;
    for (int row = 0; row < m_folderTree->RootCount() && selected == nullptr; ++row)
        if (m_folderTree->RootNode(row)->Data.Mode == mode)
            selected = m_folderTree->RootNode(row);
    if ((mode == vmNormal || mode == vmSearch) && !folderFinger.isEmpty()) {
        TFolderTreeNode* start = selected;
        // The walk counts matches only from the mode's top-level node on, so a node for the same
        // folder that comes earlier, under another top-level node, is passed over. Without such a
        // start node the whole tree counts.
        bool walking = start == nullptr;
        TFolderTreeNode* found = m_folderTree->FindNode([&](const TFolderTreeNode& node) {
            walking = walking || &node == start;
            const TInfo2Item* owner = node.Data.Entries ? node.Data.Entries->Owner() : nullptr;
            return walking && owner && owner->FingerPrint.compare(folderFinger, Qt::CaseInsensitive) == 0;
        });
        if (found)
            selected = found;
    }
    // The search results have no node of their own: their folder, else all folders, stands for them.
    if (selected == nullptr && m_folderTree->RootCount() > 0)
        selected = FindNodeByData(m_bar.WorkingFile() ? &m_bar.WorkingFile()->Passwords() : nullptr);
    SelectNode(selected);
    ShowNodeEntries(selected);
    // ShowNodeEntries has already made the first line current, so an entry that is not listed
    // leaves that line chosen.
    if (!entryFinger.isEmpty()) {
        for (int i = 0; i < m_ui.cbEntry->count(); ++i)
            if (const TInfo2Item* entry = EntryOfLine(i); entry && entry->FingerPrint == entryFinger) {
                m_ui.cbEntry->setCurrentIndex(i);
                break;
            }
        if (m_ui.cbEntry->currentIndex() < 0 && m_ui.cbEntry->count() > 0)
            m_ui.cbEntry->setCurrentIndex(0);
    }
    // setCurrentIndex signals only when the index really changes; this call covers the case where
    // the wanted line was already current.
    cbEntryChange();
}

// Fills the entry box for a node and brings the folder box, the view's record and the bar's
// selected entry into line with it. It does not move the tree's current node, so callers use
// SelectNode first. A null node empties the box and clears the selected entry.
void TTopBarNavigation::ShowNodeEntries(TFolderTreeNode* node)
{
    // PopulateEntries sets this again for a folder's own entries; for favourites, types and
    // categories it stays null, as those lists come from many folders.
    FCollection = nullptr;
    SetEntries({});
    if (node == nullptr) {
        UpdateSelectedFolder();
        cbEntryChange();
        return;
    }
    TMainView* view = ActiveMainView();
    const TNodeFolder& data = node->Data;
    // Has to be set before the listing, because SetEntries picks the sort column by the view's
    // current list mode.
    if (view)
        view->Lists().CurrentListMode = data.Mode;
    // The bar's entry box: no templates; a favourite folder not in the bar's tree lists the favourites.
    class TBarNodeListing : public INodeListing
    {
    public:
        TBarNodeListing(TTopBarNavigation& bar, TMainView* view) : m_bar(bar), m_view(view) {}
        void CurrentNode(const QString& finger) override
        {
            if (m_view)
                m_view->CurFile().CurrentNodeFinger = finger;
        }
        void Entries(TInfo2Items* entries) override { m_bar.PopulateEntries(entries); }
        bool FavoriteFolder(TInfo2Items& folder) override
        {
            TFolderTreeNode* node = m_bar.FindNodeByData(&folder);
            if (node == nullptr)
                return false;
            // The nested call does the complete listing for the folder's own node, including its
            // list mode and its first line.
            m_bar.SelectNode(node);
            m_bar.ShowNodeEntries(node);
            return true;
        }
        void Favorites() override { m_bar.PopulateFavorites(); }
        void Types(int infoClass) override { m_bar.PopulateTypes(infoClass); }
        void Categories(const QString& category) override { m_bar.PopulateCategories(category); }
        bool HasTemplates() const override { return false; }
        void Templates() override {}

    private:
        TTopBarNavigation& m_bar;
        TMainView* m_view;
    };
    TBarNodeListing listing(*this, view);
    if (!ListNodeEntries(data, listing))
        return;
    // SetEntries leaves no line current, so the first one is chosen here.
    if (m_ui.cbEntry->count() > 0 && m_ui.cbEntry->currentIndex() < 0)
        m_ui.cbEntry->setCurrentIndex(0);
    UpdateSelectedFolder();
    // Needed for an empty box above all: no index changes there, and without this call the bar
    // would keep the entry of the previous folder.
    cbEntryChange();
}

// Sorts the entries by the column the view uses for its current list mode and replaces the lines
// of the box without reporting a change. Afterwards no line is current, so the caller has to
// choose one and call cbEntryChange.
void TTopBarNavigation::SetEntries(std::vector<TInfo2Item*> entries)
{
    std::vector<std::pair<TEntrySortKey, TInfo2Item*>> keyed;
    if (const TMainView* view = ActiveMainView(); view && !entries.empty()) {
        // The sort columns are kept per list mode, with the mode's numeric value as the index.
        const int column = view->ListContents().SortColumns()[std::size_t(view->Lists().CurrentListMode)];
        const TEntryListContext context{view->Lists().CurrentListMode, 0,
                                        view->WorkingFile() && view->WorkingFile()->LastShowEditPass};
        const QCollator collator = EntryListCollator();
        TEntryPositions positions;
        keyed.reserve(entries.size());
        for (TInfo2Item* entry : entries)
            keyed.emplace_back(EntrySortKey(TNodeEntry{entry, 0, {}}, column, context, collator, positions), entry);
        // A stable sort, so entries with equal keys keep the order in which the caller collected
        // them. Without a view there is no sort column and the whole list keeps that order.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return CompareKeys(a.first, b.first) < 0; });
    } else {
        for (TInfo2Item* entry : entries)
            keyed.emplace_back(TEntrySortKey{}, entry);
    }
    const TMainView* view = ActiveMainView();
    // Clearing the box and adding its first line both change the current index. Unguarded,
    // cbEntryChange would run in the middle and overwrite the view's current entry.
    m_fillingEntries = true;
    QComboBox& box = *m_ui.cbEntry;
    box.setUpdatesEnabled(false);
    box.clear();
    for (const auto& [key, entry] : keyed)
        box.addItem(view ? SmallImage(ItemImageIndex(view->CustomIcons(), *entry)) : QIcon(), entry->ID,
                    LineData(entry));
    // A combo box makes the first line added to it current by itself; this undoes that.
    box.setCurrentIndex(-1);
    box.setUpdatesEnabled(true);
    m_fillingEntries = false;
}

// Orders two entries by the view's present sort column and gives a negative, zero or positive
// result. Without a view they count as equal.
int TTopBarNavigation::CompareEntries(const TInfo2Item& a, const TInfo2Item& b) const
{
    const TMainView* view = ActiveMainView();
    if (view == nullptr)
        return 0;
    // A key that cannot be built makes the entries count as equal, so no exception reaches the
    // caller.
    try {
        const int column = view->ListContents().SortColumns()[std::size_t(view->Lists().CurrentListMode)];
        const TEntryListContext context{view->Lists().CurrentListMode, 0, false};
        const QCollator collator = EntryListCollator();
        TEntryPositions positions;
        return CompareKeys(
            EntrySortKey(TNodeEntry{const_cast<TInfo2Item*>(&a), 0, {}}, column, context, collator, positions),
            EntrySortKey(TNodeEntry{const_cast<TInfo2Item*>(&b), 0, {}}, column, context, collator, positions));
    } catch (...) {
        return 0;
    }
}

// Lists the entries directly in one folder, without its subfolders. A null collection gives an
// empty box, and expired entries are left out only while HideExpiredList is on.
void TTopBarNavigation::PopulateEntries(TInfo2Items* items)
{
    FCollection = items;
    std::vector<TInfo2Item*> entries;
    if (items)
        for (TInfo2Item& item : *items)
            if (!item.IsGroup && !(ProgramOptions.HideExpiredList && item.IsExpired()))
                entries.push_back(&item);
    SetEntries(std::move(entries));
}

void TTopBarNavigation::PopulateFavorites()
{
    const TPassFile* database = m_bar.WorkingFile();
    std::vector<TInfo2Item*> entries;
    if (database) {
        // CollectEntries does not report folders, so a favourite that is a folder finds no match
        // here and gets no line. Where a fingerprint occurs twice, emplace keeps the first entry.
        std::unordered_map<QString, TInfo2Item*> byFinger;
        CollectEntries(database->Passwords(), [&](TInfo2Item& entry) { byFinger.emplace(entry.FingerPrint, &entry); });
        for (const QString& finger : database->Favorites)
            if (const auto found = byFinger.find(finger); found != byFinger.end())
                if (!(ProgramOptions.HideExpiredList && found->second->IsExpired()))
                    entries.push_back(found->second);
    }
    SetEntries(std::move(entries));
}

void TTopBarNavigation::PopulateTypes(int infoClass)
{
    std::vector<TInfo2Item*> entries;
    if (const TPassFile* database = m_bar.WorkingFile())
        CollectEntries(database->Passwords(), [&](TInfo2Item& entry) {
            // kGroupingNodeClass stands for every class, so the grouping node itself lists all
            // entries and a node below it only its own class.
            if ((infoClass == kGroupingNodeClass || int(entry.InfoClass()) == infoClass) &&
                !(ProgramOptions.HideExpiredList && entry.IsExpired()))
                entries.push_back(&entry);
        });
    SetEntries(std::move(entries));
}

void TTopBarNavigation::PopulateCategories(const QString& category)
{
    std::vector<TInfo2Item*> entries;
    if (const TPassFile* database = m_bar.WorkingFile())
        CollectEntries(database->Passwords(), [&](TInfo2Item& entry) {
            // Entries without a category are never listed. An empty category argument takes all
            // the others; "Bank" also takes entries filed under "bank".
            if (!entry.Category.isEmpty() &&
                (category.isEmpty() || entry.Category.compare(category, Qt::CaseInsensitive) == 0) &&
                !(ProgramOptions.HideExpiredList && entry.IsExpired()))
                entries.push_back(&entry);
        });
    SetEntries(std::move(entries));
}

TInfo2Item* TTopBarNavigation::EntryOfLine(int index) const
{
    // Index -1, which the box reports when no line is current, gives null, so callers can pass
    // currentIndex() unchecked.
    return index >= 0 && index < m_ui.cbEntry->count() ? EntryOf(m_ui.cbEntry->itemData(index)) : nullptr;
}

int TTopBarNavigation::FindEntryIndex(const TInfo2Item* entry) const
{
    return entry ? m_ui.cbEntry->findData(LineData(entry)) : -1;
}

// Accepts a node of any mode except favourites, unlike FindNodeByData, which insists on normal
// mode.
TFolderTreeNode* TTopBarNavigation::FindFolderNode(const TInfo2Items* items) const
{
    return m_folderTree->FindNode(
        [items](const TFolderTreeNode& node) { return node.Data.Entries == items && node.Data.Mode != vmFavorites; });
}

TFolderTreeNode* TTopBarNavigation::FindNodeByData(const TInfo2Items* items) const
{
    return m_folderTree->FindNode(
        [items](const TFolderTreeNode& node) { return node.Data.Entries == items && node.Data.Mode == vmNormal; });
}

// The one place where the current line becomes the choice of the bar and of the view. With no line
// the bar's choice is cleared, but the view keeps the fingerprint it had. Calling it again for the
// same line writes the same values.
void TTopBarNavigation::cbEntryChange()
{
    TInfo2Item* entry = EntryOfLine(m_ui.cbEntry->currentIndex());
    if (entry)
        if (TMainView* view = ActiveMainView())
            view->CurFile().CurrentItemFinger = entry->FingerPrint;
    m_bar.SetSelectedItem(entry);
}

void TTopBarNavigation::DoLocateInfoItem(TInfo2Item& item)
{
    // A folder is shown as itself, an entry through the collection that holds it. If the tree has
    // no normal node for that, nothing changes.
    TInfo2Items* target = item.IsGroup ? &item.SubItems() : item.Collection();
    TFolderTreeNode* node = FindNodeByData(target);
    if (node == nullptr)
        return;
    SelectNode(node);
    ShowNodeEntries(node);
    // An expired entry that the list hides has no line, so the folder's first line stays chosen.
    if (!item.IsGroup)
        if (const int line = FindEntryIndex(&item); line >= 0)
            m_ui.cbEntry->setCurrentIndex(line);
    cbEntryChange();
}

// Without a favourites node in the tree, the present choice stays.
void TTopBarNavigation::SelectFavorites()
{
    for (int row = 0; row < m_folderTree->RootCount(); ++row)
        if (TFolderTreeNode* node = m_folderTree->RootNode(row); node->Data.Mode == vmFavorites) {
            SelectNode(node);
            ShowNodeEntries(node);
            return;
        }
}

void TTopBarNavigation::UpdateSelectedFolder()
{
    QComboBox& box = *m_ui.cbFolder;
    if (box.count() == 0)
        box.addItem(QString());
    const TFolderTreeNode* node = SelectedNode();
    const QModelIndex index = m_folderTree->IndexOf(node);
    box.setItemText(0, node ? index.data(Qt::DisplayRole).toString() : QString());
    box.setItemIcon(0, node ? index.data(Qt::DecorationRole).value<QIcon>() : QIcon());
    box.setCurrentIndex(0);
}

// Changes the text in place: the line keeps its position even if the new name would sort
// elsewhere, until the box is filled again.
void TTopBarNavigation::RenameEntry(const TInfo2Item& entry)
{
    if (const int line = FindEntryIndex(&entry); line >= 0)
        m_ui.cbEntry->setItemText(line, entry.ID);
}

void TTopBarNavigation::DeleteEntry(const TInfo2Item* entry)
{
    const int line = FindEntryIndex(entry);
    if (line < 0)
        return;
    m_ui.cbEntry->removeItem(line);
    // Takes the line that is current after the removal, or clears the bar's choice when the box is
    // now empty.
    cbEntryChange();
}

void TTopBarNavigation::DeleteFolderNode(const TInfo2Items* items)
{
    TFolderTreeNode* node = FindFolderNode(items);
    if (node == nullptr)
        return;
    // Top-level nodes hang below the model's hidden root, which has no parent of its own.
    TFolderTreeNode* parent = node->Parent() && node->Parent()->Parent() ? node->Parent() : nullptr;
    // The parent was read beforehand because the node cannot be used after this. For a top-level
    // node it is null, and the two calls below then clear the folder and the entries.
    m_folderTree->RemoveNode(node);
    SelectNode(parent);
    ShowNodeEntries(parent);
}

} // namespace sv
