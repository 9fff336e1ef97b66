/*
 * Supplies a command group with what it needs to run without a real view. FakeCommandContext owns
 * one fake for each interface and a widget for the dialogs, and Context hands out references to
 * them. A test sets the public fields beforehand, runs the command and then reads the fields and
 * the Calls lists. Most operations only write down that they were asked for, so the items and
 * collections themselves stay as they were.
 */
#pragma once

#include "tests/support/TestApplication.h"
#include "tests/view/FakeViewHost.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "view/ViewCommandStates.h"
#include "view/ViewDatabase.h"
#include "view/ViewListOrder.h"
#include "view/ViewSelection.h"
#include "view/commands/CommandGroup.h"

#include <QAction>
#include <QStringList>
#include <QWidget>

#include <map>
#include <memory>

namespace sv::test {

// The open database of a command group's context without a view: the database the test made, the rules
// as the test sets them; every change the group makes is recorded in Calls.
class FakeViewDatabase : public IViewDatabase
{
public:
    // Not owned: the test creates the database and keeps it alive. It is null until the test sets
    // it, and WorkingFile then returns null too.
    TPassFile* Database = nullptr;
    TCurFile File;
    bool Locked = false;
    // The refusal CheckChangesAllowed raises; none lets every change through.
    QString Refusal;
    // Holds the recorded calls in their order. The fakes for selection, list order and states keep
    // lists of their own, so the order of calls across them cannot be read back.
    QStringList Calls;

    TPassFile* WorkingFile() const override { return Database; }
    TCurFile& CurFile() override { return File; }
    const TCurFile& CurFile() const override { return File; }
    // The method has to return a reference and there is no editor to refer to, so a command that
    // gets here fails with a clear message.
    IEntryEditorView& EditorView() override { throw Exception(QStringLiteral("no entry editor in this test")); }
    void ShowDatabaseProperties() override { Calls << QStringLiteral("ShowDatabaseProperties"); }
    bool ViewLocked() const override { return Locked; }
    // Refusal alone decides whether this throws; the argument merely replaces the text. With
    // Refusal "locked" and the argument "no folders" the error says "no folders", with no argument
    // it says "locked", and with an empty Refusal nothing is thrown whatever is passed.
    void CheckChangesAllowed(const QString& refusal = {}) const override
    {
        if (!Refusal.isEmpty())
            throw ESVForbidden(refusal.isEmpty() ? Refusal : refusal);
    }
    // Ignores the collection and the type, so a set Refusal blocks new entries along with every
    // other checked change.
    void CanCreateNewEntry(TInfo2Items*, TInfoClass, bool) override { CheckChangesAllowed(); }
    // Only records the call. The item is neither put into the collection nor taken over, so a test
    // must not expect the collection to grow.
    void DoCreateNewEntry(TInfo2Items&, TInfo2Item&, bool = false) override { Calls << QStringLiteral("Create"); }
    void DoUpdateEntry(TInfo2Item&) override { Calls << QStringLiteral("Update"); }
    // The item is not removed or freed, and its pointer stays valid after the call.
    void DeleteInfoItem(TInfo2Item*) override { Calls << QStringLiteral("Delete"); }
    // Runs the callback at once, so its calls are recorded when this returns and an exception from
    // it reaches the caller.
    void RunDeletion(const std::function<void()>& deleteItems) override { deleteItems(); }
    // This check and the two methods after it accept everything and leave no trace in Calls.
    void CheckCategory(const QString&) override {}
    void ConfirmMoveFolders(const std::vector<TInfo2Item*>&) override {}
    void ApplySecondPassword(TInfo2Item*, const QString&, const QString&) override {}
    // The flag is written as a number: true gives "Modified:1" and false gives "Modified:0".
    void MarkModified(bool modified) override { Calls << QStringLiteral("Modified:%1").arg(modified); }
    void SaveFavoritesFile() override {}
};

// What the lists show and select, as the test sets it; the moves that show something are recorded.
class FakeViewSelection : public IViewSelection
{
public:
    TViewMode Mode = vmNormal;
    // The items belong to the test's database. The first one also counts as the active item, and
    // an empty list means there is none.
    std::vector<TInfo2Item*> Selected;
    QStringList Calls;

    TInfo2Item* ActiveInfoItem() const override { return FirstSelectedListItem(); }
    // There is no current folder here, whatever Mode says, so a command that needs one takes its
    // path for null.
    TInfo2Items* ActiveInfoItems() const override { return nullptr; }
    TInfo2Items* ActiveCollection() const override { return nullptr; }
    std::vector<TInfo2Item*> SelectedListItems() const override { return Selected; }
    TInfo2Item* FirstSelectedListItem() const override { return Selected.empty() ? nullptr : Selected.front(); }
    TFolderTreeNode* SelectedFolderNode() const override { return nullptr; }
    TViewMode ListMode() const override { return Mode; }

    void RefreshCurrentView() override { Calls << QStringLiteral("RefreshCurrentView"); }
    void BuildTree() override { Calls << QStringLiteral("BuildTree"); }
    void ShowFolder(TFolderTreeNode*) override { Calls << QStringLiteral("ShowFolder"); }
    // Records the item's title, so the item must not be null. The same holds for the other methods
    // that append an ID.
    void SelectItem(TInfo2Item* item) override { Calls << QStringLiteral("SelectItem:") + item->ID; }
    void SelectEntryRow(const TInfo2Item* item) override { Calls << QStringLiteral("SelectEntryRow:") + item->ID; }
    void SelectAndShowNode(TFolderTreeNode*) override { Calls << QStringLiteral("SelectAndShowNode"); }
    void DoLocateInfoItem(TInfo2Item* item) override { Calls << QStringLiteral("Locate:") + item->ID; }
    void ForgetListedItems() override { Calls << QStringLiteral("ForgetListedItems"); }
    // Forwards to DoLocateInfoItem, so both methods leave the same "Locate:" entry and cannot be
    // told apart in Calls.
    void LocateInfoItem(TInfo2Item* item) override { DoLocateInfoItem(item); }
    TFolderTreeNode* FindFolderNode(const TInfo2Items*) const override { return nullptr; }

    QTreeView* FoldersTree() const override { return nullptr; }
    // Returns a reference, so unlike FoldersTree it cannot answer with null and throws.
    TViewFolderTreeModel& FolderTreeModel() const override
    {
        throw Exception(QStringLiteral("no folder tree in this test"));
    }
    bool FolderCaptionEdited() const override { return false; }
    void SetEditedFolder(TInfo2Items*) override {}
};

// The order and grouping of the lists, as plain values.
class FakeViewListOrder : public IViewListOrder
{
public:
    int Group = 0;
    bool FoldersDescending = false;
    // Holds a column for the modes that were set. A mode missing from the map means SetSortColumn
    // was not called for it.
    std::map<TViewMode, int> SortColumns;
    QStringList Calls;

    QTreeView* EntriesList() const override { return nullptr; }
    void SortEntries() override { Calls << QStringLiteral("SortEntries"); }
    // The setters store their value without recording a call, so a test checks the fields and not
    // Calls.
    void SetSortColumn(TViewMode mode, int column) override { SortColumns[mode] = column; }
    int GroupMode() const override { return Group; }
    void SetGroupMode(int groupMode) override { Group = groupMode; }
    bool FolderSortDescending() const override { return FoldersDescending; }
    void SetFolderSortDescending(bool descending) override { FoldersDescending = descending; }
    void ShowFavoritesNode() override { Calls << QStringLiteral("ShowFavoritesNode"); }
    void PopulateFavorites() override { Calls << QStringLiteral("PopulateFavorites"); }
    // Drops the text and records the same entry as the version without an argument.
    void PopulateFavorites(const QString&) override { PopulateFavorites(); }
    void PopulateTemplates() override { Calls << QStringLiteral("PopulateTemplates"); }
    void ShowDetails() override { Calls << QStringLiteral("ShowDetails"); }
};

// The commands' states: actions the test registers by name, and the updates asked for.
class FakeCommandStates : public IViewCommandStates
{
public:
    // Filled by the test under the names the command looks up. The actions are not owned and must
    // outlive their use.
    std::map<QString, QAction*> Actions;
    QStringList Calls;

    // An unregistered name gives null. The lookup uses find because operator[] would insert an
    // empty entry and cannot be called in a const method.
    QAction* Action(const QString& name) const override
    {
        const auto it = Actions.find(name);
        return it == Actions.end() ? nullptr : it->second;
    }
    // Records the action's objectName and not its key in Actions, so the test has to set that
    // name; without one the entry is just "Landed:".
    void SetLanded(QAction& action) override { Calls << QStringLiteral("Landed:") + action.objectName(); }
    void RequestUpdate() override { Calls << QStringLiteral("RequestUpdate"); }
    void UpdateActions() override { Calls << QStringLiteral("UpdateActions"); }
    void UpdateGroupingMarks() override { Calls << QStringLiteral("UpdateGroupingMarks"); }
    void UpdateSortMarks() override { Calls << QStringLiteral("UpdateSortMarks"); }
    void UpdateAddEntryVisibility() override { Calls << QStringLiteral("UpdateAddEntryVisibility"); }
};

// The widgets application, made before the owner widget of a context of fakes.
struct TOffscreenApplication
{
    TOffscreenApplication()
    {
        // Must come before the application is created, because Qt chooses its platform plugin at
        // that moment. With the offscreen plugin the tests need no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        EnsureWidgetsApplication();
    }
};

// A command group's context of fakes, with a widget of its own as the owner of its dialogs.
struct FakeCommandContext
{
    // Has to stay the first member. Members are constructed in the order of declaration, and Qt
    // aborts when a QWidget such as Owner is made before the application exists.
    TOffscreenApplication Application;
    FakeViewDatabase Database;
    FakeViewSelection Selection;
    FakeViewListOrder ListOrder;
    FakeViewHost Host;
    FakeCommandStates States;
    QWidget Owner;

    // The result refers to the members of this object, so the object must outlive the command
    // group that works with it.
    TViewCommandContext Context() { return {Database, Selection, ListOrder, Host, States, Owner}; }
};

} // namespace sv::test
