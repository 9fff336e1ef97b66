/*
 * Builds the view's pop-up menus and brings them up to date just before they open. A menu is
 * created on first use and then kept, while its update adjusts the commands and hides the items
 * left disabled. States are set on the commands, which several menus share, so an update has to
 * run before each opening. The order matters: the general command update comes first, the rules of
 * the single menu follow, and hiding comes after them. Right clicks in the entry list pass through
 * ShowMainPopup and those in the folder tree through vtFoldersContextPopup; both do nothing
 * without an open database or while the view is locked.
 */
#include "view/menus/ViewMenus.h"

#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/options/ProgramOptions.h"
#include "ui/widgets/MenuItems.h"
#include "view/MainView.h"
#include "view/ViewActionStates.h"
#include "view/ViewActions.h"
#include "view/ViewChanges.h"
#include "view/ViewHost.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewLists.h"

#include <QItemSelectionModel>
#include <QMenu>
#include <QTreeView>

namespace sv {

namespace {

// The typed Add commands of the New sub-menu, in menu order.
constexpr const char* kNewEntryCommands[] = {
    "acAddPassword",      "acAddCreditCard", "acAddLicense", "acAddIdentity", "acAddInformation", "acAddECCard",
    "acAddEncryptedFile", "acAddDocument",   "acAddRDP",     "acAddPuTTy",    "acAddTeamViewer",  "acAddCertificate",
};
constexpr const char* kGroupingCommands[] = {"acGroupNone", "acGroupType", "acGroupCategory", "acGroupSubfolders"};
// The null entry marks the place of a separator, between the sort columns and the sort direction;
// BuildMainPopup tests for it.
constexpr const char* kSortCommands[] = {
    "acByImportance", "acByDescription", "acByNumber",   "acByURL",      "acByUsername",
    "acByPassword",   "acByType",        "acByModified", "acByExpiring", "acByCategory",
    "acByComment",    "acByAccessed",    nullptr,        "acSortAsc",    "acSortDesc",
};

// The name is given to the menu and to its action, because lookups go both ways: ActiveTANMenu
// searches for a QMenu, Item for a QAction.
QMenu* AddSubMenu(QMenu& menu, const char* name, const QString& title)
{
    QMenu* sub = menu.addMenu(title);
    sub->setObjectName(QString::fromLatin1(name));
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    return sub;
}

// A command that does not exist counts as unchecked.
bool IsChecked(const QAction* action)
{
    return action && action->isChecked();
}

} // namespace

// Stops at the first row that holds an entry, so a large selection is rarely walked to its end.
// Rows without an entry are passed over.
bool AnySelectedEntry(const TMainView& view)
{
    const TEntryListModel& model = view.Lists().EntryListModel();
    // During an update the selection still names rows that are gone.
    if (model.IsUpdating())
        return false;
    // Row numbers count within a parent, so each index is built with the parent of its range; row
    // 0 under one grouping row is not row 0 under another.
    for (const QItemSelectionRange& range : view.Lists().EntriesList()->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            if (const TEntryListModel::TRow* listed = model.RowOf(model.index(row, 0, range.parent()));
                listed && listed->Data.Entry)
                return true;
    return false;
}

int SelectedRowCount(const QTreeView& list)
{
    int rows = 0;
    // The selection model may split the columns of the same rows into several ranges. Only the
    // range that starts at column 0 counts: rows 2 to 4 selected as columns 0 to 1 and columns 2
    // to 5 give 3, not 6.
    for (const QItemSelectionRange& range : list.selectionModel()->selection())
        if (range.left() == 0)
            rows += range.height();
    return rows;
}

// Both trees must exist already, since they are read and connected here; the menus themselves wait
// until they are first needed.
TViewMenus::TViewMenus(TMainView& view) : m_view(view)
{
    QTreeView* list = view.Lists().EntriesList();
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in viewport coordinates, so the viewport, not the list,
    // maps it to the screen.
    QObject::connect(list, &QWidget::customContextMenuRequested, &view,
                     [this, list](const QPoint& at) { ShowMainPopup(list->viewport()->mapToGlobal(at)); });
    QTreeView* tree = view.Lists().FoldersTree();
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // indexAt expects viewport coordinates too, so the node is looked up with the unmapped point
    // and only the pop-up gets the screen position.
    QObject::connect(tree, &QWidget::customContextMenuRequested, &view, [this, tree](const QPoint& at) {
        vtFoldersContextPopup(tree->viewport()->mapToGlobal(at),
                              m_view.Lists().FolderTreeModel().NodeOf(tree->indexAt(at)));
    });
}

QAction* TViewMenus::Item(const QString& name)
{
    // The search includes sub-menus, so an item is found at any depth; its object name must be
    // unique within the whole pop-up. Calling this builds the menu if need be.
    return MainPopup().findChild<QAction*>(name);
}

QMenu& TViewMenus::MainPopup()
{
    // The QPointer becomes null when the menu is deleted, in which case the next call builds it
    // again.
    if (!m_mainPopup)
        BuildMainPopup();
    return *m_mainPopup;
}

void TViewMenus::BuildMainPopup()
{
    m_mainPopup = new QMenu(&m_view);
    QMenu& menu = *m_mainPopup;
    menu.setObjectName(QStringLiteral("pmMainPopup"));
    // The commands are looked up once, while the menu is built. One that does not exist at that
    // time gets no item, and later updates do not add it.
    const auto command = [this](const char* name) { return m_view.findChild<QAction*>(QString::fromLatin1(name)); };
    // An item name of its own lets pmMainPopup find and hide this one item through Item without
    // touching the command, which other menus may show as well.
    const auto add = [&](QMenu& into, const char* name, const char* itemName = nullptr) {
        AddActionItem(into, command(name), itemName ? QString::fromLatin1(itemName) : QString());
    };

    QMenu* newEntry = AddSubMenu(menu, "miAddEntry2", QStringLiteral("New"));
    for (const char* name : kNewEntryCommands)
        add(*newEntry, name);
    // Left empty here; pmMainPopup fills it through FillInfoTemplates at each update.
    AddSubMenu(*newEntry, "miCustom1", QStringLiteral("Custom"));
    add(menu, "acAddGroup");
    menu.addSeparator();
    for (const char* name : {"acModify", "acDelete", "acDuplicate", "acCreateLink", "acChangeType",
                             "acRegeneratePassword", "acRestoreFromBin"})
        add(menu, name);
    menu.addSeparator();
    for (const char* name : {"acCopyUserToClip", "acCopyPassToClip", "acPartialPassword", "acCopyURLToClip"})
        add(menu, name);
    // Also left empty, as is the Active TAN sub-menu below; UpdateMenuItems fills both for the
    // current selection.
    AddSubMenu(menu, "miCustomfields2", QStringLiteral("Copy custom field"));
    QMenu* tans = AddSubMenu(menu, "miTANs2", QStringLiteral("TANs"));
    for (const char* name : {"acCopyTAN", "acEditTAN", "acMarkTANasUsed"})
        add(*tans, name);
    AddSubMenu(*tans, "miActiveTAN2", QStringLiteral("Active TAN"));
    menu.addSeparator();
    add(menu, "acOpenURL");
    AddSubMenu(menu, "miOpenURL2", QStringLiteral("Open with"));
    for (const char* name : {"acAutoCompletion", "acOpenPath", "acCreateShellLink", "acPrintPassword", "acGrantAccess",
                             "acCreateSharedLink"})
        add(menu, name);
    menu.addSeparator();
    for (const char* name : {"acAddToFavorites", "acRemoveFromFavorites", "acFavoritesMoveUp", "acFavoritesMoveDown",
                             "acMoveUp", "acMoveDown"})
        add(menu, name);
    menu.addSeparator();
    add(menu, "acRestoreAll", "miRestoreAll2");
    add(menu, "acEmptyRecyleBin");
    add(menu, "acAddTemplate", "Newtemplate1");
    menu.addSeparator();
    QMenu* grouping = AddSubMenu(menu, "miGrouping2", QStringLiteral("Grouping"));
    for (const char* name : kGroupingCommands)
        add(*grouping, name);
    QMenu* sort = AddSubMenu(menu, "miSort2", QStringLiteral("Sort"));
    for (const char* name : kSortCommands) {
        if (name == nullptr)
            sort->addSeparator();
        else
            add(*sort, name);
    }
    add(menu, "acRefresh", "miRefresh2");
    add(menu, "acSelectAll");
}

QMenu& TViewMenus::ActiveTANMenu()
{
    // Dereferenced without a test because BuildMainPopup creates this sub-menu unconditionally.
    // The name must stay the same in both places, which holds for CustomFieldsMenu too.
    return *MainPopup().findChild<QMenu*>(QStringLiteral("miActiveTAN2"));
}

QMenu& TViewMenus::CustomFieldsMenu()
{
    return *MainPopup().findChild<QMenu*>(QStringLiteral("miCustomfields2"));
}

void TViewMenus::pmMainPopup()
{
    QMenu& menu = MainPopup();
    TMainView& view = m_view;
    const auto command = [&view](const char* name) { return view.ViewAction(name); };
    TPassFile* database = view.WorkingFile();
    // Through the states, so that a command without its handler or on a read-only database stays off.
    TViewActionStates& states = view.ActionStates();

    // The general update runs first so that the narrower rules below have the last word on their
    // commands.
    states.UpdateActions();
    view.Menus().UpdateMenuItems();

    // Without a database the bin counts as empty, and both bin commands are switched off.
    const bool trashHolds = database && database->TrashCan().Count() > 0;
    states.SetEnabled(command("acEmptyRecyleBin"), trashHolds);
    states.SetEnabled(command("acRestoreAll"), trashHolds);

    const QTreeView& list = *view.Lists().EntriesList();
    const int rows = SelectedRowCount(list);
    // Kept apart from the row count, because a selected grouping row raises rows but holds no
    // entry.
    const bool anyEntry = AnySelectedEntry(view);
    const TViewMode mode = view.Lists().CurrentListMode;
    states.SetEnabled(command("acAddToFavorites"), anyEntry && mode == vmNormal);
    states.SetEnabled(command("acRemoveFromFavorites"), anyEntry && mode == vmFavorites);

    // Moving up and down changes the numbers, so it is offered only while the list is ordered by them.
    const QModelIndex current = rows == 1 ? list.selectionModel()->selectedRows().value(0) : QModelIndex();
    const bool byNumber = IsChecked(command("acByNumber"));
    const bool orderFavorites =
        mode == vmFavorites && byNumber && view.ListContents().SortColumns()[vmFavorites] == 3 && rows == 1;
    // In a list of three rows, row 0 can only move down, row 1 both ways and row 2 only up.
    // selectedRows lists only rows selected in all columns, so current may be invalid; its row is
    // then -1, which fails both tests.
    states.SetEnabled(command("acFavoritesMoveUp"), orderFavorites && current.row() > 0);
    states.SetEnabled(command("acFavoritesMoveDown"),
                      orderFavorites && current.row() >= 0 && current.row() < list.model()->rowCount() - 1);
    // Missing parts carry through the next lines: no single entry gives no collection, no
    // collection gives index -1, and both move commands end up disabled.
    const TInfo2Item* single = rows == 1 && anyEntry ? view.Changes().ActiveInfoItem() : nullptr;
    const TInfo2Items* collection = single ? single->Collection() : nullptr;
    const qsizetype index = collection ? collection->IndexOf(single) : -1;
    // The position within the folder decides here, not the row in the list, and grouping must be
    // off.
    const bool orderFolder = mode == vmNormal && view.ListContents().GroupMode() == 0 && byNumber && collection;
    states.SetEnabled(command("acMoveUp"), orderFolder && index > 0);
    states.SetEnabled(command("acMoveDown"), orderFolder && index >= 0 && index < collection->Count() - 1);

    // The browsers are the main window's, so the sub-menu is filled again each time it opens.
    QMenu* openWith = menu.findChild<QMenu*>(QStringLiteral("miOpenURL2"));
    ClearMenu(*openWith);
    const QAction* openURL = command("acOpenURL");
    // Read only after UpdateActions, so the sub-menu follows the current state of the address
    // command.
    const bool canOpen = openURL && openURL->isEnabled();
    if (canOpen)
        for (QAction* browser : view.Host().BrowserActions())
            if (TActionItem* item = AddActionItem(*openWith, browser)) {
                item->SetHintAsCaption(true);
                item->Sync();
            }
    openWith->menuAction()->setEnabled(canOpen);
    // Set in both directions, because the menu is kept between openings and the sub-menu would
    // otherwise stay hidden once it had been hidden.
    openWith->menuAction()->setVisible(canOpen);

    // The menu update above has just filled the custom fields, here and in the main window's menu, for this
    // selection.
    QMenu& fields = CustomFieldsMenu();
    // Having actions is not enough: a menu with nothing but a separator is not empty, but
    // FillCustomFields has disabled it.
    fields.menuAction()->setVisible(!fields.actions().isEmpty() && fields.menuAction()->isEnabled());

    // A pop-up shows nothing that would do nothing.
    HideDisabledMenuItems(menu);

    // Can only narrow: an item already hidden stays hidden. It therefore has to run after the
    // disabled items have been dealt with, and it changes the item, not the command.
    const auto showOnly = [&](const char* name, bool shown) {
        if (QAction* item = Item(QString::fromLatin1(name)))
            item->setVisible(item->isVisible() && shown);
    };
    const QAction* addTemplate = command("acAddTemplate");
    // Set outright instead of through showOnly, so the result does not depend on what the hiding
    // step left behind.
    if (QAction* newTemplate = Item(QStringLiteral("Newtemplate1")))
        newTemplate->setVisible(addTemplate && addTemplate->isEnabled() && mode == vmTemplates);
    // Grouping, sorting and refreshing concern the list as a whole and are offered only when no
    // row is selected.
    const bool noRows = rows == 0;
    showOnly("miGrouping2", noRows);
    showOnly("miSort2", noRows);
    showOnly("miRefresh2", noRows);
    showOnly("miAddEntry2", mode == vmNormal);
    showOnly("miRestoreAll2", mode == vmTrash);

    // The custom entry types may have changed since the menu last opened.
    FillInfoTemplates(view, *menu.findChild<QMenu*>(QStringLiteral("miCustom1")));
}

QMenu& TViewMenus::TrashGroupPopup()
{
    if (!m_trashPopup) {
        m_trashPopup = new QMenu(&m_view);
        m_trashPopup->setObjectName(QStringLiteral("pmTrashGroupPopup"));
        // These are the same commands as in the main pop-up, so a state set for one menu shows in
        // the other too.
        for (const char* name : {"acEmptyRecyleBin", "acRestoreAll"})
            AddActionItem(*m_trashPopup, m_view.findChild<QAction*>(QString::fromLatin1(name)));
    }
    return *m_trashPopup;
}

void TViewMenus::pmTrashGroupPopup()
{
    const TPassFile* database = m_view.WorkingFile();
    // Repeats the rule of pmMainPopup, because the folder tree opens this menu without running
    // that update.
    const bool holds = database && database->TrashCan().Count() > 0;
    for (const char* name : {"acEmptyRecyleBin", "acRestoreAll"})
        m_view.ActionStates().SetEnabled(name, holds);
    HideDisabledMenuItems(TrashGroupPopup());
}

void TViewMenus::pmOpenURLPopup(QMenu& menu)
{
    // Cleared before the test, so without a focused entry the drop-down is left empty instead of
    // keeping old browsers.
    ClearMenu(menu);
    if (m_view.Changes().ActiveInfoItem() == nullptr)
        return;
    for (QAction* browser : m_view.Host().BrowserActions())
        if (TActionItem* item = AddActionItem(menu, browser)) {
            item->SetHintAsCaption(true);
            item->Sync();
        }
}

void TViewMenus::ShowMainPopup(const QPoint& position)
{
    // Tested before the update, so a locked view neither builds nor refreshes the menu.
    if (!m_view.WorkingFile() || m_view.ViewLocked())
        return;
    pmMainPopup();
    // Must follow pmMainPopup, which decides what is visible; if nothing is left, no empty pop-up
    // appears.
    if (HasVisibleItems(MainPopup()))
        MainPopup().popup(position);
}

QMenu& TViewMenus::GroupsPopup()
{
    if (!m_groupsPopup) {
        m_groupsPopup = new QMenu(&m_view);
        QMenu& menu = *m_groupsPopup;
        menu.setObjectName(QStringLiteral("pmGroups"));
        // As in BuildMainPopup, commands are resolved once, at the first call, and must exist by
        // then.
        const auto add = [this](QMenu& into, const char* name) {
            AddActionItem(into, m_view.findChild<QAction*>(QString::fromLatin1(name)));
        };
        for (const char* name : {"acAddGroup", "acRenameGroup", "acDeleteGroup", "acGroupProps"})
            add(menu, name);
        menu.addSeparator();
        for (const char* name : {"acFolderSearch", "acAddToFavorites"})
            add(menu, name);
        menu.addSeparator();
        for (const char* name : {"acCopy", "acCut", "acPaste"})
            add(menu, name);
        menu.addSeparator();
        for (const char* name : {"acExpandAll", "acCollapseAll"})
            add(menu, name);
        QMenu* sort = AddSubMenu(menu, "miSortGroups", QStringLiteral("Sort"));
        for (const char* name : {"acSortGroupNone", "acSortGroupName", "acSortGroupCategory"})
            add(*sort, name);
        sort->addSeparator();
        for (const char* name : {"acSortGroupAsc", "acSortGroupDesc"})
            add(*sort, name);
        menu.addSeparator();
        add(menu, "acPrintFolder");
    }
    return *m_groupsPopup;
}

void TViewMenus::pmGroupsPopup()
{
    TViewActionStates& states = m_view.ActionStates();
    const auto command = [this](const char* name) { return m_view.findChild<QAction*>(QString::fromLatin1(name)); };
    const auto tick = [&](const char* name, bool checked) {
        // setChecked emits toggled but not triggered, so a tick does not run a command that is
        // bound to triggered.
        if (QAction* action = command(name))
            action->setChecked(checked);
    };
    // TreeSort selects one of three commands by its values 0, 1 and 2; any other value ticks none
    // of them.
    tick("acSortGroupNone", ProgramOptions.TreeSort == 0);
    tick("acSortGroupName", ProgramOptions.TreeSort == 1);
    tick("acSortGroupCategory", ProgramOptions.TreeSort == 2);
    tick("acSortGroupAsc", !m_view.ListContents().FolderSortDescending());
    tick("acSortGroupDesc", m_view.ListContents().FolderSortDescending());

    // The selected node decides the states here, while the node given to vtFoldersContextPopup
    // only chooses the menu.
    const TFolderTreeNode* node = m_view.Lists().SelectedFolderNode();
    const QModelIndex index = node != nullptr ? m_view.Lists().FolderTreeModel().IndexOf(node) : QModelIndex();
    const bool expanded = node != nullptr && m_view.Lists().FoldersTree()->isExpanded(index);
    // With a node, exactly one of expand and collapse is enabled; without one, neither is.
    states.SetEnabled(command("acPrintFolder"), node != nullptr);
    states.SetEnabled(command("acCollapseAll"), expanded);
    states.SetEnabled(command("acExpandAll"), node != nullptr && !expanded);
    const TInfo2Items* shown = m_view.Lists().ActiveCollection();
    const TPassFile* database = m_view.WorkingFile();
    // A collection without an owner belongs to no folder and cannot become a favourite. The test
    // also guards the owner's fingerprint read below.
    const bool realFolder = shown != nullptr && shown->Owner() != nullptr && m_view.Lists().CurrentListMode == vmNormal;
    states.SetEnabled(command("acAddToFavorites"),
                      realFolder && database != nullptr && !database->Favorites.contains(shown->Owner()->FingerPrint));
    HideDisabledMenuItems(GroupsPopup());
}

QMenu& TViewMenus::FavoritesPopup()
{
    if (!m_favoritesPopup) {
        m_favoritesPopup = new QMenu(&m_view);
        m_favoritesPopup->setObjectName(QStringLiteral("pmFavorites"));
        for (const char* name : {"acSortFavAscending", "acSortFavDescending"})
            AddActionItem(*m_favoritesPopup, m_view.findChild<QAction*>(QString::fromLatin1(name)));
    }
    return *m_favoritesPopup;
}

void TViewMenus::pmFavoritesPopup()
{
    // Sets no states of its own and relies on the UpdateActions call that vtFoldersContextPopup
    // makes beforehand.
    HideDisabledMenuItems(FavoritesPopup());
}

QMenu* TViewMenus::vtFoldersContextPopup(const QPoint& position, const TFolderTreeNode* node)
{
    if (!m_view.WorkingFile() || m_view.ViewLocked() || node == nullptr)
        return nullptr;
    // Comes before the menu's own update, which then overrides single commands.
    m_view.ActionStates().UpdateActions();
    QMenu* menu = nullptr;
    switch (node->Data.Mode) {
    case vmNormal:
        pmGroupsPopup();
        menu = &GroupsPopup();
        break;
    case vmTrash:
        pmTrashGroupPopup();
        menu = &TrashGroupPopup();
        break;
    case vmFavorites:
        pmFavoritesPopup();
        menu = &FavoritesPopup();
        break;
    // Nodes of other modes, such as the templates, have no menu.
    default:
        return nullptr;
    }
    if (!HasVisibleItems(*menu))
        return nullptr;
    // popup returns at once, so the caller receives a menu that is still open.
    menu->popup(position);
    return menu;
}

} // namespace sv
