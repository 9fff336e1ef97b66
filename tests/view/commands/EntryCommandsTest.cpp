/*
 * Runs the entry commands against an opened view and a fixture database, and checks what they ask,
 * change and post. A test opens the view, builds items with AddItem, points the lists at a
 * collection with SelectFolder and then calls the command, directly or through its QAction. The
 * user's part is scripted: m_dialogs records the editors that open and confirms or cancels them,
 * m_boxes answers questions and m_prompts supplies passwords. These scripts and the access flags
 * have to be set before the command runs, because the outcome is read as soon as it returns.
 */
#include "view/commands/EntryCommands.h"
#include "view/commands/EditInfoItem.h"
#include "view/commands/ViewCommands.h"

#include "tests/view/ViewChangesFixture.h"

#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/globals/WindowMessages.h"
#include "view/ViewActions.h"
#include "view/ViewChanges.h"
#include "view/lists/ViewLists.h"
#include "view/menus/ViewMenus.h"

#include <QAction>
#include <QMenu>

#include <optional>

namespace sv {
namespace {

using test::ViewChanges;

// One call per kind of item shows how the editor is picked: a folder, a document and a plain entry
// each get their own dialog, and the suffix ":ro" records that it opened read-only. The item from
// the bin lies inside a binned folder, not directly in TrashCan, so the read-only state has to be
// found through its parents.
TEST_F(ViewChanges, EditInfoItemOpensTheEditorThatFitsAndTheRecycleBinReadOnly)
{
    TMainView& view = Open();
    TInfo2Item* folder = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    TInfo2Item* entry = AddItem(folder->SubItems(), QStringLiteral("Mail"));
    TInfo2Item* document = AddItem(Database().Passwords(), QStringLiteral("Lease"), false, icDocument);
    TInfo2Item* binned = AddItem(Database().TrashCan(), QStringLiteral("Gone"), true);
    TInfo2Item* insideBin = AddItem(binned->SubItems(), QStringLiteral("Old"));
    TInfo2Item* denied = AddItem(Database().Passwords(), QStringLiteral("Denied"));
    // The policy is on for all five calls, but only Denied is given a deny flag. The read-only
    // mark on Old therefore comes from lying in the bin and not from a missing right.
    Database().AccessPolicy = true;
    denied->AccessDenyFlag = rights::Update;

    for (TInfo2Item* item : {folder, entry, document, insideBin, denied})
        EditInfoItem(&view, view.Changes(), *item);
    EXPECT_EQ(m_dialogs->Calls,
              (QStringList{"Folder:Bank", "Modify:Mail", "Document:Lease", "Modify:Old:ro", "Modify:Denied:ro"}));
}

// The Look callback runs while the editor is open and compares what the dialog sees with the view
// itself. Comparing addresses proves that both work on the same file and the same icon lists, not
// on copies.
TEST_F(ViewChanges, TheDialogsSeeTheViewsDatabaseRecordIconsAndListedEntries)
{
    TMainView& view = Open();
    TInfo2Item* folder = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    TInfo2Item* beta = AddItem(folder->SubItems(), QStringLiteral("Beta"));
    TInfo2Item* alpha = AddItem(folder->SubItems(), QStringLiteral("Alpha"));
    SelectFolder(&folder->SubItems());
    view.ListContents().vtEntriesHeaderClick(2); // by title: the list order is not the folder's
    // Beta was added first, so the folder holds beta, alpha. Sorted by title the list shows alpha,
    // beta, and the comparison below fails if the dialog is given the folder's order.
    const std::vector<TInfo2Item*> listed{alpha, beta};

    // The expectations sit inside the callback, so they would pass unnoticed if the dialog never
    // opened. The count checked at the end rules that out.
    int looks = 0;
    m_dialogs->Answer = false;
    m_dialogs->Look = [&](IEntryEditorView& seen) {
        ++looks;
        EXPECT_EQ(seen.WorkingFile(), view.WorkingFile());
        EXPECT_EQ(&seen.CurFile(), &view.CurFile());
        EXPECT_EQ(&seen.imlMainSmall(), &view.imlMainSmall());
        EXPECT_EQ(&seen.imlMainLarge(), &view.imlMainLarge());
        EXPECT_EQ(seen.ListedEntries(), listed);
        EXPECT_FALSE(seen.Modified());
        // The flag is set through the dialog's interface and then read from both sides, which
        // shows that there is one modified state and not two.
        seen.MarkModified(true);
        EXPECT_TRUE(view.Modified());
        EXPECT_TRUE(seen.Modified());
    };
    EditInfoItem(&view, view.Changes(), *beta);
    EXPECT_EQ(looks, 1);
}

// There are two ways to be turned away here: outside a normal folder listing the command ends
// silently, while a disabled type raises ESVForbidden. In both cases no dialog opens.
TEST_F(ViewChanges, AddOnlyInAFolderListingAndAnEntryOfADisabledTypeIsRefused)
{
    TMainView& view = Open();
    TInfo2Item* folder = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    SelectFolder(&folder->SubItems());
    // Set after SelectFolder, which settles the list mode itself and would overwrite an earlier
    // value.
    view.Lists().CurrentListMode = vmTrash;
    view.Commands().Entries().acAddExecute(icPassword);
    EXPECT_TRUE(m_dialogs->Calls.isEmpty());

    view.Lists().CurrentListMode = vmNormal;
    // The mask has one bit for each entry type. Only the bit of icPassword is set, so
    // icCreditCard, whose bit is clear, has to be refused.
    Database().InfoClasses = 1u << icPassword;
    Database().AccessPolicy = true; // the folder allows inserting
    // A try block takes the place of EXPECT_THROW because the text of the error is checked too.
    // Coming back from the call without an exception is reported as a failure of its own.
    try {
        view.Commands().Entries().acAddExecute(icCreditCard);
        ADD_FAILURE() << "admitted";
    } catch (const ESVForbidden& error) {
        EXPECT_EQ(error.Message(), SysErrorMessage(1821));
    }
    EXPECT_TRUE(folder->SubItems().IsEmpty());
    EXPECT_TRUE(m_dialogs->Calls.isEmpty());
}

// The same command runs twice, first cancelled and then confirmed, so the second half also shows
// that the cancelled run left nothing behind: the folder ends with one entry, not two.
TEST_F(ViewChanges, AddKeepsTheConfirmedEntryAndFreesACancelledOne)
{
    TMainView& view = Open();
    TInfo2Item* folder = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    SelectFolder(&folder->SubItems());
    m_dialogs->Answer = false;
    view.Commands().Entries().acAddExecute(icPassword);
    EXPECT_EQ(m_dialogs->Calls.size(), 1);
    EXPECT_TRUE(folder->SubItems().IsEmpty());
    EXPECT_FALSE(view.Modified());
    // The whole list is compared, so a message about added items would fail here. A single status
    // update is all that may have been posted.
    EXPECT_EQ(Posted(), std::vector<int>{WM_UPDATE_STATUS});

    m_dialogs->Answer = true;
    // Plays the user's typing on the new item before the dialog is confirmed. The category is one
    // the test has not put into the database, so that its arrival in Categories can be checked.
    m_dialogs->Edit = [](TInfo2Item& item) {
        item.ID = QStringLiteral("Shop");
        item.Category = QStringLiteral("Web");
    };
    view.Commands().Entries().acAddExecute(icPassword);
    ASSERT_EQ(folder->SubItems().Count(), 1);
    TInfo2Item* added = folder->SubItems()[0];
    EXPECT_EQ(added->ID, QStringLiteral("Shop"));
    EXPECT_EQ(view.Changes().ActiveInfoItem(), added);
    // An index of 0 or more means the typed category was taken into the database's own list as
    // well as into the entry.
    EXPECT_GE(Database().Categories.IndexOf(QStringLiteral("Web")), 0);
    EXPECT_TRUE(view.Modified());
    const std::vector<int> posted = Posted();
    // Only the presence of the message is checked, so other messages may be posted before or after
    // it.
    EXPECT_NE(std::find(posted.begin(), posted.end(), test::kQueuedItemsAdded), posted.end());
}

// An entry added to a folder with a second password has to be stored under that password, so the
// folder must be unlocked before the editor may open.
TEST_F(ViewChanges, AddToALockedFolderAsksForItsSecondPasswordBeforeTheDialog)
{
    TMainView& view = Open();
    TInfo2Item* folder = AddItem(Database().Passwords(), QStringLiteral("Safe"), true);
    // Giving the folder a hash is what locks it. The matching key is not registered anywhere in
    // this test, so the command has to ask.
    folder->Hash = HashSecondPassword(QStringLiteral("second")).Hash;
    SelectFolder(&folder->SubItems());

    view.Commands().Entries().acAddExecute(icPassword);
    // No password is scripted yet: the command asks once and then stops, before the editor and
    // without adding anything.
    EXPECT_EQ(m_prompts->Asks, 1);
    EXPECT_TRUE(m_dialogs->Calls.isEmpty());
    EXPECT_TRUE(folder->SubItems().IsEmpty());

    m_prompts->Password = QStringLiteral("second");
    m_dialogs->Edit = [](TInfo2Item& item) { item.SetPass(QStringLiteral("s3cret")); };
    view.Commands().Entries().acAddExecute(icPassword);
    ASSERT_EQ(folder->SubItems().Count(), 1);
    // The new entry takes over the hash of its folder. Reading the password back in plain text
    // below shows that it was stored with a key that matches this hash.
    EXPECT_EQ(folder->SubItems()[0]->Hash, folder->Hash);
    EXPECT_EQ(folder->SubItems()[0]->GetPass(), QStringLiteral("s3cret"));
}

// Three runs on the same selected entry: refused by the rights, cancelled, and confirmed. The
// order matters, because Modified must still be false after the first two for the last check to
// mean anything.
TEST_F(ViewChanges, PropertiesChecksTheReadRightFirstAndStoresAConfirmedChange)
{
    TMainView& view = Open();
    TInfo2Item* entry = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    SelectFolder(&Database().Passwords(), {entry});
    Database().AccessPolicy = true;
    entry->AccessDenyFlag = rights::Read;
    // The refusal comes as EAbort and before the dialog: an editor opened first would already have
    // shown what the user may not read.
    EXPECT_THROW(view.Commands().Entries().acModifyExecute(), EAbort);
    EXPECT_TRUE(m_dialogs->Calls.isEmpty());

    // Only the entry's flag is cleared. The policy stays on, so the next two runs pass through the
    // rights check as well.
    entry->AccessDenyFlag = 0;
    m_dialogs->Answer = false;
    view.Commands().Entries().acModifyExecute();
    EXPECT_FALSE(view.Modified());

    m_dialogs->Answer = true;
    m_dialogs->Edit = [](TInfo2Item& item) { item.Category = QStringLiteral("Mail"); };
    view.Commands().Entries().acModifyExecute();
    EXPECT_TRUE(view.Modified());
    EXPECT_GE(Database().Categories.IndexOf(QStringLiteral("Mail")), 0);
    const std::vector<int> posted = Posted();
    EXPECT_NE(std::find(posted.begin(), posted.end(), test::kQueuedItemUpdated), posted.end());
}

// Where Delete sends the selection: the node shown, the sender, the recycle bin's keep number.
struct DeleteCase
{
    // Also becomes the name of the generated test, so it must be unique in the table and made of
    // plain letters and digits.
    const char* name;
    TViewMode mode;
    // Passed on to acDeleteExecute. True deletes for good even when the bin is in use.
    bool deleteComplete;
    // Becomes RecycleKeepNumber. With 0 there is no bin to move to, so a deletion in a normal
    // folder is permanent; the other rows use 1000.
    int keepNumber;
    // Becomes the checked state of the warning. When it is true, the move to the bin happens
    // without a question.
    bool warningOff;
    bool permanent;
    const char* question; // none when nothing is asked
};

class DeleteTable : public ViewChanges, public ::testing::WithParamInterface<DeleteCase>
{};

// Each row deletes two selected items and then checks the question, where the items went and that
// the list let go of them.
TEST_P(DeleteTable, DeletesPermanentlyOrToTheRecycleBinAfterTheRightQuestion)
{
    const DeleteCase& c = GetParam();
    TMainView& view = Open();
    TInfo2Item* folder = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    // The mode picks the collection that is filled and selected: TrashCan for vmTrash,
    // InfoTemplates for vmTemplates and the folder Bank for the rest.
    TInfo2Items& shown = c.mode == vmTrash       ? Database().TrashCan()
                         : c.mode == vmTemplates ? Database().InfoTemplates()
                                                 : folder->SubItems();
    TInfo2Item* first = AddItem(shown, QStringLiteral("a"));
    TInfo2Item* second = AddItem(shown, QStringLiteral("b"));
    first->IsTemplate = second->IsTemplate = c.mode == vmTemplates;
    // A binned item keeps the fingerprint of the folder it came from in SourceID, and this value
    // is compared with it after the move.
    const QString folderFinger = folder->FingerPrint;
    Database().RecycleKeepNumber = c.keepNumber;
    WarningStorage().Warnings[12].FChecked = c.warningOff;
    SelectFolder(&shown, {first, second});
    // Guards the setup. If SelectFolder had not switched to the node of this row, the command
    // would be tested under the wrong mode and could still pass.
    ASSERT_EQ(view.Lists().CurrentListMode, c.mode);
    m_boxes.Answer(true);

    view.Commands().Entries().acDeleteExecute(c.deleteComplete);

    EXPECT_EQ(AskedTexts(), c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList{});
    if (c.permanent) {
        EXPECT_TRUE(shown.IsEmpty());
        // For the bin's own node this is the same collection as the line above. For the other
        // permanent rows it shows that nothing was moved to the bin on the way.
        EXPECT_TRUE(Database().TrashCan().IsEmpty());
    } else {
        EXPECT_TRUE(folder->SubItems().IsEmpty());
        // An assertion and not an expectation, because the next line reads element 0.
        ASSERT_EQ(Database().TrashCan().Count(), 2);
        EXPECT_EQ(Database().TrashCan()[0]->SourceID, folderFinger);
    }
    EXPECT_TRUE(view.Modified());
    // Every row still listed shows a live item.
    TEntryListModel& list = view.Lists().EntryListModel();
    // Nothing is compared, since asking for the data of each column is the check itself: a row
    // left over for a deleted item would be read here.
    list.ForEachRow([&](TEntryListModel::TRow& row) {
        for (int column = 0; column < kEntryListColumns; ++column)
            list.data(list.IndexOf(&row, column));
    });
    // After a permanent deletion this pointer may no longer lead to a live item. It serves only as
    // a value to look for and must not be dereferenced.
    EXPECT_EQ(list.FindEntry(first), nullptr);
}

// The number in both texts is the count of selected items, first and second. A test that selects
// more items needs other texts.
constexpr auto kPermanent = "Are you sure you want to permanently delete these 2 items?";
constexpr auto kToBin = "Are you sure you want to move these 2 items to the Recycle Bin?";

// The first two rows keep a bin of 1000 and pass false, so the node alone makes them permanent.
// The next two stay in a normal folder and change one setting each: the argument, then the keep
// number. The last two both move to the bin and differ only in whether they ask.
INSTANTIATE_TEST_SUITE_P(
    Targets, DeleteTable,
    ::testing::Values(DeleteCase{"RecycleBinNode", vmTrash, false, 1000, false, true, kPermanent},
                      DeleteCase{"TemplatesNode", vmTemplates, false, 1000, false, true, kPermanent},
                      DeleteCase{"DeletePermanently", vmNormal, true, 1000, false, true, kPermanent},
                      DeleteCase{"NoRecycleBin", vmNormal, false, 0, false, true, kPermanent},
                      DeleteCase{"ToRecycleBin", vmNormal, false, 1000, false, false, kToBin},
                      DeleteCase{"WarningOff", vmNormal, false, 1000, true, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Deletion is all or nothing: both a declined question and a missing right on one nested entry
// leave the three rows in place.
TEST_F(ViewChanges, DeleteAnsweredNoOrRefusedForOneItemChangesNothing)
{
    TMainView& view = Open();
    TInfo2Item* first = AddItem(Database().Passwords(), QStringLiteral("a"));
    TInfo2Item* folder = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    TInfo2Item* protectedInside = AddItem(folder->SubItems(), QStringLiteral("kept"));
    TInfo2Item* last = AddItem(Database().Passwords(), QStringLiteral("c"));
    // The folder that will be refused stands in the middle. A command that checked and deleted row
    // by row would already have removed the first item when it reached the folder.
    SelectFolder(&Database().Passwords(), {first, folder, last});

    // No answer is scripted yet, and an unscripted question counts as no.
    view.Commands().Entries().acDeleteExecute();
    EXPECT_EQ(Database().Passwords().Count(), 3);

    // The folder's contents may not be deleted: the rows before and after it stay too.
    Database().AccessPolicy = true;
    protectedInside->AccessDenyFlag = rights::Delete;
    // With yes scripted, the question can no longer be what stops the deletion; only the right
    // can.
    m_boxes.Answer(true);
    EXPECT_THROW(view.Commands().Entries().acDeleteExecute(), EAbort);
    EXPECT_EQ(Database().Passwords().Count(), 3);
    EXPECT_TRUE(Database().TrashCan().IsEmpty());
    EXPECT_FALSE(view.Modified());
}

// Each typed Add command of the menu, found by its name, adds an entry of its own type.
struct AddActionCase
{
    // The object name given to the QAction, and also the name of the generated test.
    const char* action;
    TInfoClass type;
};

class AddAction : public ViewChanges, public ::testing::WithParamInterface<AddActionCase>
{};

// Goes through the QAction and not through the command group, so the wiring between the menu
// command and its entry type is tested as well.
TEST_P(AddAction, OpensTheNewEntryDialogForItsType)
{
    TMainView& view = Open();
    // Builds the actions as children of the view. Without this call findChild below would return
    // null.
    CreateDatabaseActions(view);
    TInfo2Item* folder = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    SelectFolder(&folder->SubItems());
    // Empty until the dialog has opened, so a dialog that never appeared is told apart from one
    // that showed the wrong type.
    std::optional<TInfoClass> shown;
    m_dialogs->Edit = [&](TInfo2Item& item) {
        shown = item.InfoClass();
        item.ID = QStringLiteral("New");
    };
    QAction* action = view.findChild<QAction*>(QString::fromLatin1(GetParam().action));
    ASSERT_NE(action, nullptr);
    action->trigger();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(*shown, GetParam().type);
    ASSERT_EQ(folder->SubItems().Count(), 1);
    EXPECT_EQ(folder->SubItems()[0]->InfoClass(), GetParam().type);
}

// The last row is the general Add command, which names no type and is expected to create a
// password entry here.
INSTANTIATE_TEST_SUITE_P(
    Types, AddAction,
    ::testing::Values(AddActionCase{"acAddPassword", icPassword}, AddActionCase{"acAddCreditCard", icCreditCard},
                      AddActionCase{"acAddLicense", icLicense}, AddActionCase{"acAddIdentity", icIdentity},
                      AddActionCase{"acAddInformation", icInformation}, AddActionCase{"acAddECCard", icECCard},
                      AddActionCase{"acAddEncryptedFile", icEncryptedFile}, AddActionCase{"acAddRDP", icRDP},
                      AddActionCase{"acAddPuTTy", icPuTTy}, AddActionCase{"acAddTeamViewer", icTeamViewer},
                      AddActionCase{"acAddCertificate", icCertificate}, AddActionCase{"acAdd", icPassword}),
    [](const auto& info) { return std::string(info.param.action); });

// The menu is built from the database's templates, and triggering one of its actions adds an entry
// of type icCustom that refers to the template.
TEST_F(ViewChanges, TheCustomTypesMenuAddsAnEntryOfTheChosenTemplate)
{
    TMainView& view = Open();
    CreateDatabaseActions(view);
    TInfo2Item* wifi = AddItem(Database().InfoTemplates(), QStringLiteral("Wi-Fi"));
    TInfo2Item* locker = AddItem(Database().InfoTemplates(), QStringLiteral("Locker"));
    SelectFolder(&Database().Passwords());
    QAction* custom = view.findChild<QAction*>(QStringLiteral("acAddCustom"));
    ASSERT_NE(custom, nullptr);
    ASSERT_NE(custom->menu<QMenu*>(), nullptr);
    QMenu& menu = *custom->menu<QMenu*>();
    FillInfoTemplates(view, menu);
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), QStringLiteral("Wi-Fi"));
    EXPECT_TRUE(menu.isEnabled());

    m_dialogs->Edit = [](TInfo2Item& item) { item.ID = QStringLiteral("Gym"); };
    // Takes the second action, Locker. Choosing the first would not show whether the command
    // respects the choice or simply uses the first template.
    menu.actions()[1]->trigger();
    ASSERT_EQ(Database().Passwords().Count(), 1);
    const TInfo2Item* added = Database().Passwords()[0];
    EXPECT_EQ(added->InfoClass(), icCustom);
    // The entry refers to its template by fingerprint and not by pointer.
    EXPECT_EQ(added->InfoTemplate, locker->FingerPrint);
    EXPECT_NE(added->InfoTemplate, wifi->FingerPrint);

    // Filled again, the menu follows the database's templates.
    Database().InfoTemplates().Delete(0);
    // Filling replaces the earlier actions. Two were there and one template is left, so the count
    // must be 1; appending would give 3.
    FillInfoTemplates(view, menu);
    EXPECT_EQ(menu.actions().size(), 1);
}

// The keys of the view's built commands.
TEST_F(ViewChanges, TheViewsCommandsCarryTheirShortcuts)
{
    TMainView& view = Open();
    CreateDatabaseActions(view);
    const std::pair<const char*, QKeySequence> expected[] = {
        {"acAdd", QKeySequence(Qt::CTRL | Qt::Key_Insert)},         {"acModify", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"acDelete", QKeySequence(Qt::CTRL | Qt::Key_Delete)},      {"acSaveList", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"acLock", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)}, {"acClose", QKeySequence(Qt::CTRL | Qt::Key_W)},
    };
    for (const auto& [name, keys] : expected) {
        QAction* action = view.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->shortcut(), keys) << name;
        // In Qt a shortcut works only once its action has been added to a widget. Being a child of
        // the view, which is what findChild proves, is not enough.
        EXPECT_TRUE(view.actions().contains(action)) << name << " must be the view widget's to answer its keys";
    }
}

} // namespace
} // namespace sv
