/*
 * Checks which commands of a view are enabled, visible or checked for a given selection, mode, set
 * of rights and state of the database. The ActionStates fixture fills a database with sample items
 * and creates the commands; a test then arranges the situation, usually calls UpdateActions, and
 * reads the actions by their object names. Rules are not evaluated at the moment something
 * changes, so a result is read after an update, after the event loop has run, or after a call that
 * refreshes the commands itself. Tests about missing handlers and shortcuts use the plainer
 * ViewChanges fixture instead.
 */
#include "tests/view/ViewChangesFixture.h"

#include "view/ViewActionStates.h"
#include "view/ViewActionTable.h"
#include "view/ViewActions.h"

#include "core/model/TANItems.h"
#include "services/options/ProgramOptions.h"
#include "view/lists/ViewLists.h"
#include "view/lists/ViewQuickSearch.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <map>
#include <set>

namespace sv {
namespace {

using test::ViewChanges;

// A database with a folder holding entries of a few types, a sub-folder, a link, a document and an entry
// in the recycle bin; every command counts as landed, so that the rules alone decide.
class ActionStates : public ViewChanges
{
protected:
    // The database has to be open before items can be added, and the commands are created last,
    // when all the items are there. Everything is done in the constructor, so each test starts
    // with its own fresh set of items.
    ActionStates()
    {
        Open();
        TInfo2Items& top = Database().Passwords();
        m_bank = AddItem(top, QStringLiteral("Bank"), true);
        m_sub = AddItem(m_bank->SubItems(), QStringLiteral("Sub"), true);
        m_mail = AddItem(m_bank->SubItems(), QStringLiteral("Mail"));
        m_mail->SetLogin(QStringLiteral("anna"));
        m_mail->SetPass(QStringLiteral("secret"));
        m_mail->SetURL(QStringLiteral("https://mail.example.org"));
        // With a login, a password, an address and one TAN the entry has a value for each of the
        // copy commands that the single-entry case expects to be enabled.
        m_mail->TANs().Add()->SNumber = QStringLiteral("1");
        m_card = AddItem(m_bank->SubItems(), QStringLiteral("Card"), false, icCreditCard);
        // The text contains "Mail" on purpose: a search for "Mail" then finds this link and the
        // entry itself, which gives the case with two results.
        m_link = AddItem(m_bank->SubItems(), QStringLiteral("Link -> Mail"));
        m_link->IsLink = true;
        // The link refers to its target by fingerprint and not by pointer.
        m_link->LinkedItem = m_mail->FingerPrint;
        m_document = AddItem(m_bank->SubItems(), QStringLiteral("Scan"), false, icDocument);
        m_top = AddItem(top, QStringLiteral("Top entry"));
        m_old = AddItem(top, QStringLiteral("Old"));
        // The entry is first made in the top list and then moved, so it reaches the recycle bin in
        // the way a deleted entry would.
        m_old->MoveTo(Database().TrashCan());
        CreateDatabaseActions(*m_view);
        for (QAction* action : States().Actions())
            States().SetLanded(*action);
    }

    TViewActionStates& States() const { return m_view->ActionStates(); }
    // A name that is not found is noted as a failure but does not stop the test, and null is
    // returned. Callers that use the result directly therefore rely on the name being right.
    QAction* Action(const char* name) const
    {
        QAction* action = m_view->ViewAction(name);
        EXPECT_NE(action, nullptr) << name;
        return action;
    }
    // An unknown name gives false. It cannot slip through a check that expects a disabled command,
    // since Action has already recorded the failure.
    bool Enabled(const char* name) const
    {
        const QAction* action = Action(name);
        return action != nullptr && action->isEnabled();
    }
    void Update() { States().UpdateActions(); }
    // Runs a search as a user would: the text goes into the box and the release of Return starts
    // it. All results are then selected, so the number of hits is also the number of selected
    // entries that the rules see.
    void Search(const QString& text)
    {
        m_view->BuildTree();
        m_view->QuickSearch().SearchBox()->setText(text);
        m_view->QuickSearch().edtSearchKeyUp(Qt::Key_Return);
        m_view->Lists().EntriesList()->selectAll();
    }

public:
    // The items are public so that the arrange functions of the rule cases, which are not members
    // of the fixture, can select them.
    TInfo2Item* m_bank = nullptr;
    TInfo2Item* m_sub = nullptr;
    TInfo2Item* m_mail = nullptr;
    TInfo2Item* m_card = nullptr;
    TInfo2Item* m_link = nullptr;
    TInfo2Item* m_document = nullptr;
    TInfo2Item* m_top = nullptr;
    TInfo2Item* m_old = nullptr;
};

// Declared ahead because the two types need each other: a case holds a function that takes the
// fixture, and the fixture is parameterised by the case.
class ActionRules;

struct RuleCase
{
    const char* name;
    // Brings the fixture into the situation to be tested. It need not update the commands, as the
    // test does that afterwards.
    std::function<void(ActionRules&)> arrange;
    // Only the commands named here are checked; a case says nothing about the others.
    std::map<std::string, bool> expected;
    // GoogleTest finds this function by argument lookup and prints the case's name in its messages
    // instead of the object's raw bytes.
    friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
};

// The using declarations make inherited members public, and Db does the same for the database,
// because the arrange functions work on the fixture from outside.
class ActionRules : public ActionStates, public ::testing::WithParamInterface<RuleCase>
{
public:
    using ActionStates::Search;
    using ActionStates::SelectFolder;
    using ViewChanges::m_view;
    TPassFile& Db() const { return Database(); }
};

TEST_P(ActionRules, FollowTheSelectionTheModeAndTheRights)
{
    GetParam().arrange(*this);
    Update();
    // These are expectations and not assertions, so one run reports every command of the case that
    // is in the wrong state.
    for (const auto& [name, enabled] : GetParam().expected)
        EXPECT_EQ(Enabled(name.c_str()), enabled) << name;
}

// The entry commands that need one readable entry of one of the types that may be linked.
const std::map<std::string, bool> kOnePasswordEntry = {
    {"acModify", true},
    {"acDelete", true},
    {"acCopy", true},
    {"acCut", true},
    {"acDuplicate", true},
    {"acCreateLink", true},
    {"acCopyUserToClip", true},
    {"acCopyPassToClip", true},
    {"acPartialPassword", true},
    {"acCopyURLToClip", true},
    {"acOpenURL", true},
    {"acCreateShellLink", true},
    {"acCopyTAN", true},
    {"acRegeneratePassword", true},
    {"acChangeType", true},
    {"acPrintPassword", true},
    {"acRenameGroup", true},
    {"acDeleteGroup", true},
    {"acGroupProps", true},
    {"acAdd", true},
    {"acAddGroup", true},
    {"acImportList", true},
    {"acSelectAll", true},
    {"acUpGroup", true},
    {"acRestoreFromBin", false},
    {"acOpenPath", false},
    {"acPaste", false},
    {"acAnalyzePasswords", true},
    {"acLock", true},
    {"acClose", true},
    {"acSaveList", false},
    {"acTopBar", true},
    {"acSharedEntries", false},
};

// Each case runs on a new fixture, so rights or selections changed by one do not reach the next.
// The first case uses the full table above as the normal state, and the others list the commands
// that matter for their situation, including some that have to stay enabled.
INSTANTIATE_TEST_SUITE_P(
    Rules, ActionRules,
    ::testing::Values(RuleCase{"OnePasswordEntryInAFolder",
                               [](ActionRules& t) { t.SelectFolder(&t.m_bank->SubItems(), {t.m_mail}); },
                               kOnePasswordEntry},
                      RuleCase{"NothingSelectedAtTheTop",
                               [](ActionRules& t) { t.SelectFolder(&t.Db().Passwords()); },
                               {{"acModify", false},
                                {"acDelete", false},
                                {"acCopy", false},
                                {"acCut", false},
                                {"acDuplicate", false},
                                {"acCopyPassToClip", false},
                                {"acRenameGroup", false},
                                {"acDeleteGroup", false},
                                {"acGroupProps", false},
                                {"acAdd", true},
                                {"acAddGroup", true},
                                {"acAddTemplate", true},
                                {"acSelectAll", true},
                                {"acUpGroup", false}}},
                      RuleCase{"TwoEntriesKeepDeleteAndPropertiesOnly",
                               [](ActionRules& t) {
                                   // Commands that hand over one value, such as a password or an
                                   // address, need exactly one entry. Commands that can work on
                                   // several at once, here also acCopy and acRegeneratePassword,
                                   // stay enabled.
                                   t.SelectFolder(&t.m_bank->SubItems(), {t.m_mail, t.m_card});
                               },
                               {{"acCopyUserToClip", false},
                                {"acCopyPassToClip", false},
                                {"acCopyURLToClip", false},
                                {"acOpenURL", false},
                                {"acCopyTAN", false},
                                {"acPartialPassword", false},
                                {"acAutoCompletion", false},
                                {"acDuplicate", false},
                                {"acCreateLink", false},
                                {"acDelete", true},
                                {"acModify", true},
                                {"acCopy", true},
                                {"acRegeneratePassword", true}}},
                      RuleCase{"ACreditCardIsDuplicatedButNotLinked",
                               [](ActionRules& t) { t.SelectFolder(&t.m_bank->SubItems(), {t.m_card}); },
                               {{"acDuplicate", true}, {"acCreateLink", false}, {"acChangeType", true}}},
                      RuleCase{"ALinkIsNeitherLinkedNorRetypedNorRegenerated",
                               [](ActionRules& t) { t.SelectFolder(&t.m_bank->SubItems(), {t.m_link}); },
                               {{"acDuplicate", true},
                                {"acCreateLink", false},
                                {"acChangeType", false},
                                {"acRegeneratePassword", false},
                                {"acCopyPassToClip", true}}},
                      RuleCase{"ADocumentIsNeitherCopiedNorDuplicated",
                               [](ActionRules& t) { t.SelectFolder(&t.m_bank->SubItems(), {t.m_document}); },
                               {{"acCopy", false},
                                {"acDuplicate", false},
                                {"acRegeneratePassword", false},
                                {"acModify", true},
                                {"acDelete", true},
                                {"acChangeType", true}}},
                      RuleCase{"TheRecycleBinRestoresAndAddsNothing",
                               [](ActionRules& t) { t.SelectFolder(&t.Db().TrashCan(), {t.m_old}); },
                               {{"acRestoreFromBin", true},
                                {"acModify", true},
                                {"acDelete", true},
                                {"acAdd", false},
                                {"acAddGroup", false},
                                {"acImportList", false},
                                {"acCopy", false},
                                {"acCut", false},
                                {"acDuplicate", false},
                                {"acRenameGroup", false},
                                {"acPrintPassword", false}}},
                      RuleCase{"TwoSearchResultsOpenNoFolder",
                               [](ActionRules& t) { t.Search(QStringLiteral("Mail")); },
                               {{"acOpenPath", false}, {"acAdd", false}, {"acCopy", false}, {"acModify", true}}},
                      RuleCase{"TheOneSearchResultOpensItsFolder",
                               [](ActionRules& t) { t.Search(QStringLiteral("Top entry")); },
                               {{"acOpenPath", true},
                                {"acDuplicate", true},
                                {"acPrintPassword", true},
                                {"acAdd", false},
                                {"acCut", false},
                                {"acCopy", false},
                                {"acRestoreFromBin", false}}},
                      RuleCase{"FolderRightsDenyChangesInside",
                               [](ActionRules& t) {
                                   t.Db().AccessPolicy = true;
                                   // The rights are denied on the folder, while the selected item
                                   // is an entry inside it. Commands that would change the folder
                                   // or its contents go off, yet acModify and acCopy are expected
                                   // to stay on for the entry.
                                   t.m_bank->AccessDenyFlag = rights::Update | rights::Create | rights::Delete;
                                   t.SelectFolder(&t.m_bank->SubItems(), {t.m_mail});
                               },
                               {{"acRenameGroup", false},
                                {"acDeleteGroup", false},
                                {"acGroupProps", false},
                                {"acAdd", false},
                                {"acAddGroup", false},
                                {"acCut", false},
                                {"acDuplicate", false},
                                {"acModify", true},
                                {"acCopy", true}}},
                      RuleCase{"DatabaseBitsForPrintSaveAndSynchronise",
                               [](ActionRules& t) {
                                   // Clears two bits and leaves all others set: 0x100 and 0x10000
                                   // together are 0x10100, and the complement in 32 bits is
                                   // 0xFFFEFEFF. Whatever is disabled in this case is therefore
                                   // due to those two bits.
                                   t.Db().AccessRights = ~(0x100U | 0x10000U);
                                   t.SelectFolder(&t.m_bank->SubItems(), {t.m_mail});
                                   // In the first case acSaveList is off for an unchanged
                                   // database. The change made here gives it something to save, so
                                   // its being enabled shows that the two cleared bits do not
                                   // affect it.
                                   t.m_view->MarkModified(true);
                               },
                               {{"acPrintPassword", false}, {"acSynchronize", false}, {"acSaveList", true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActionStates, TheRulesOfTheListFocusedWithTheTreeFocusedInstead)
{
    m_tab->show();
    m_tab->activateWindow();
    // A widget has the keyboard focus only in an active window, so without this wait the hasFocus
    // check below could fail for reasons that have nothing to do with the rules.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_tab));
    // No entry is selected, so with the focus in the tree the commands apply to the folder itself.
    // Sub lies in Bank and can be cut out of it, while Bank, selected further down, lies at the
    // top and cannot.
    SelectFolder(&m_sub->SubItems());
    m_view->Lists().FoldersTree()->setFocus();
    ASSERT_TRUE(m_view->Lists().FoldersTree()->hasFocus());
    Update();
    EXPECT_TRUE(Enabled("acCopy")) << "the folder is copied";
    EXPECT_TRUE(Enabled("acCut")) << "its parent folder may be changed";
    SelectFolder(&m_bank->SubItems());
    // The focus is set again so that the second half does not depend on where selecting a folder
    // leaves it.
    m_view->Lists().FoldersTree()->setFocus();
    Update();
    EXPECT_FALSE(Enabled("acCut")) << "a top-level folder has no parent folder";
}

// acExportList looks at the state acAnalyzePasswords had when the update began. After the entry is
// added, the first update enables the check while export still sees it disabled, and only the
// second update enables export. An order of rules that evaluated the check first would fail at the
// first of these.
TEST_F(ActionStates, ExportTakesTheSecurityCheckOfTheUpdateBefore)
{
    // Both collections are emptied, so no entry is left anywhere, and the assertion below confirms
    // that the check starts out disabled.
    Database().Passwords().Clear();
    Database().TrashCan().Clear();
    m_view->BuildTree();
    Update();
    ASSERT_FALSE(Enabled("acAnalyzePasswords"));
    AddItem(Database().Passwords(), QStringLiteral("New"));
    Update();
    EXPECT_TRUE(Enabled("acAnalyzePasswords"));
    EXPECT_TRUE(Enabled("acPrintList"));
    EXPECT_FALSE(Enabled("acExportList"));
    Update();
    EXPECT_TRUE(Enabled("acExportList"));
    // Export was enabled just before, so being hidden is the only difference that can turn it off
    // here.
    Action("acExportList")->setVisible(false);
    Update();
    EXPECT_FALSE(Enabled("acExportList")) << "a hidden command is never enabled";
}

// Update is deliberately not called after the change. The command must still be off right after
// MarkModified and on once the waiting events have been handled, which shows that the view itself
// asked for the update and that it runs later.
TEST_F(ActionStates, AChangeRequestsOneUpdateAfterTheEvent)
{
    SelectFolder(&m_bank->SubItems(), {m_mail});
    Update();
    ASSERT_FALSE(Enabled("acSaveList"));
    m_view->MarkModified(true);
    EXPECT_FALSE(Enabled("acSaveList")) << "not once per change";
    QCoreApplication::processEvents();
    EXPECT_TRUE(Enabled("acSaveList"));
}

TEST_F(ActionStates, ALockedViewKeepsOnlyClose)
{
    SelectFolder(&m_bank->SubItems(), {m_mail});
    Update();
    // Confirms that the command is enabled before locking, so that finding it disabled afterwards
    // says something about the lock.
    ASSERT_TRUE(Enabled("acSearchAdvanced"));
    m_view->Lock();
    ASSERT_TRUE(m_view->ViewLocked());
    Update();
    EXPECT_TRUE(Enabled("acClose"));
    // The entry selected before locking would allow many of these commands, so the lock has to
    // take precedence over the rules for the selection. The list mixes commands for entries, for
    // folders and for the whole database.
    for (const char* name : {"acLock", "acModify", "acAdd", "acAddGroup", "acRenameGroup", "acCopy", "acCut",
                             "acDuplicate", "acRegeneratePassword", "acPaste", "acImportList", "acSearchAdvanced",
                             "acSaveListAs", "acTopBar", "acAnalyzePasswords", "acSelectAll", "acAddTemplate"})
        EXPECT_FALSE(Enabled(name)) << name;
}

TEST_F(ActionStates, AViewThatNeverOpenedHasNothingEnabled)
{
    // This second view gets an empty file description and is never given a database, so the rules
    // have to cope without one. It is made here because the fixture's own view is already open.
    TMainView* view = new TMainView(m_tab, TCurFile{}, m_host);
    CreateDatabaseActions(*view);
    // Marked as landed, so that a command found disabled below was disabled by its rule and not
    // for want of a handler.
    for (QAction* action : view->ActionStates().Actions())
        view->ActionStates().SetLanded(*action);
    view->ActionStates().UpdateActions();
    for (const char* name : {"acRenameGroup",
                             "acDeleteGroup",
                             "acAdd",
                             "acAddGroup",
                             "acImportList",
                             "acPaste",
                             "acCopy",
                             "acCut",
                             "acDuplicate",
                             "acRegeneratePassword",
                             "acExportList",
                             "acPrintList",
                             "acDelete",
                             "acModify",
                             "acPrintPassword",
                             "acChangeType",
                             "acCreateLink",
                             "acAddTemplate",
                             "acCopyUserToClip",
                             "acCopyURLToClip",
                             "acOpenURL",
                             "acCreateShellLink",
                             "acAutoCompletion",
                             "acCopyPassToClip",
                             "acPartialPassword",
                             "acCopyTAN",
                             "acAnalyzePasswords",
                             "acLock",
                             "acChangeListAccessKey",
                             "acSaveList",
                             "acSynchronize",
                             "acGroupProps",
                             "acSelectAll",
                             "acClose",
                             "acRestoreFromBin",
                             "acOpenPath",
                             "acTopBar",
                             "acBackGroup",
                             "acForwardGroup",
                             "acUpGroup",
                             "acSharedEntries",
                             "acSaveListAs",
                             "acBackup",
                             "acSearch",
                             "acSearchAdvanced",
                             "acFileProperties",
                             "acEditCategories",
                             "acGlobalFields",
                             "acFavorites",
                             "acRefresh"})
        EXPECT_FALSE(view->ViewAction(name)->isEnabled()) << name;
    // These two show that the update does not simply switch everything off: a command outside the
    // rules keeps the state it was created with, whichever that is.
    EXPECT_TRUE(view->ViewAction("acSortAsc")->isEnabled()) << "a command no rule names keeps its state";
    EXPECT_FALSE(view->ViewAction("acGroupSubfolders")->isEnabled()) << "disabled in the layout";
}

// A database file opened read-only, or one whose rights forbid changes.
class ChangesForbidden : public ActionStates, public ::testing::WithParamInterface<bool>
{};

// Runs once for a file opened read-only and once for a database without the modify right. All
// commands are first enabled by hand, as a menu might do, and the ban has to win over that as well
// as over the rules.
TEST_P(ChangesForbidden, DisableEveryCommandThatWouldChangeTheDatabase)
{
    const bool readOnlyFile = GetParam();
    if (readOnlyFile)
        m_view->CurFile().IsReadOnly = true;
    else
        Database().CanModify = false;
    // An entry is selected so that the commands for entries would be enabled if changes were
    // allowed.
    SelectFolder(&m_bank->SubItems(), {m_mail});
    // Whoever enables them: the pop-up menus enable favourites and the like themselves.
    for (QAction* action : States().Actions())
        States().SetEnabled(action, true);
    Update();
    for (const TViewActionDef& def : ViewActionTable()) {
        // A command marked NoRight is barred in both runs. One marked WithRight is barred only for
        // the read-only file, because in the other run a right of its own may still allow it.
        const bool gated =
            def.Change == TActionChange::NoRight || (readOnlyFile && def.Change == TActionChange::WithRight);
        if (gated) {
            EXPECT_FALSE(Enabled(def.Name)) << def.Name;
        }
    }
    // The loop above takes its expectations from the table, so a wrong mark there would go
    // unnoticed. These names are fixed here to catch that.
    for (const char* name :
         {"acAddToFavorites", "acFavoritesMoveUp", "acMoveUp", "acEmptyRecyleBin", "acRestoreFromBin",
          "acEditCategories", "acGlobalFields", "acAutoSequences", "acMarkTANasUsed", "acPaste"})
        EXPECT_FALSE(Enabled(name)) << name;
    // Reading, searching, locking and closing change nothing and stay available. So does acModify,
    // which opens the properties.
    for (const char* name : {"acModify", "acCopy", "acCopyPassToClip", "acSearch", "acLock", "acClose"})
        EXPECT_TRUE(Enabled(name)) << name;
    // The expected value differs between the runs: false for the read-only file, true when only
    // the modify right is missing.
    EXPECT_EQ(Enabled("acDelete"), !readOnlyFile) << "without the modify right the delete right still counts";
    EXPECT_FALSE(Enabled("acChangeListAccessKey"));
}

// Bool supplies false and true, and the names tell the two runs apart in the test output.
INSTANTIATE_TEST_SUITE_P(Databases, ChangesForbidden, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ReadOnlyFile" : "NoModifyRight"; });

// Uses ViewChanges and not ActionStates, whose constructor marks every command as landed and would
// hide the difference tested here. The new command goes through three stages: registered without a
// handler, enabled by hand without effect, and finally bound and run.
TEST_F(ViewChanges, ACommandWithoutHandlerStaysDisabledUntilBound)
{
    Open();
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    CreateDatabaseActions(*m_view);
    SelectFolder(&Database().Passwords(), {mail});
    TViewActionStates& states = m_view->ActionStates();
    // Every command of the table has its handler by now; one made here stands for a command still to come.
    QAction* print = new QAction(m_view);
    // The object name is what BindViewCommand looks for below, so the action needs it before it
    // can be bound.
    print->setObjectName(QStringLiteral("acStillToCome"));
    states.Register(*print, TActionChange::None);
    states.UpdateActions();
    EXPECT_FALSE(print->isEnabled());
    states.SetEnabled(print, true);
    EXPECT_FALSE(print->isEnabled()) << "nobody enables a command that does nothing";
    EXPECT_TRUE(m_view->ViewAction("acModify")->isEnabled()) << "a bound command follows its rule";

    int runs = 0;
    // Binding reports whether the command exists: true for the action registered above, false for
    // a name that nobody registered.
    ASSERT_TRUE(BindViewCommand(*m_view, "acStillToCome", [&runs] { ++runs; }));
    EXPECT_FALSE(BindViewCommand(*m_view, "acNoSuchCommand", [] {}));
    // The states are worked out again after binding, and only then is the command expected to be
    // enabled.
    states.UpdateActions();
    EXPECT_TRUE(print->isEnabled());
    // Qt ignores trigger on a disabled action, so a count of exactly 1 shows both that the command
    // was enabled and that its handler was connected once.
    print->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(ViewChanges, NoTwoCommandsShareAKey)
{
    Open();
    CreateDatabaseActions(*m_view);
    // Collects the commands under the text of each key. An action with several shortcuts appears
    // under each of them, so a clash with a secondary key is found too.
    std::map<QString, QStringList> byKey;
    for (const QAction* action : m_view->ActionStates().Actions())
        for (const QKeySequence& key : action->shortcuts())
            byKey[key.toString()] << action->objectName();
    for (const auto& [key, names] : byKey)
        EXPECT_EQ(names.size(), 1) << key.toStdString() << ": " << names.join(u',').toStdString();
    // Reading a map with square brackets adds an empty list for a missing key. These lookups
    // therefore come after the loop, which would otherwise report a key with no command at all.
    EXPECT_EQ(byKey[QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L).toString()], QStringList{"acLock"});
    EXPECT_EQ(byKey[QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S).toString()], QStringList{"acSaveListAs"});
    for (const char* name : {"acCreateLink", "acCreateSharedLink"})
        EXPECT_TRUE(m_view->ViewAction(name)->shortcut().isEmpty()) << name;
    EXPECT_EQ(m_view->ViewAction("acModify")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_EQ(m_view->ViewAction("acModify")->text(), "Properties");
    EXPECT_EQ(m_view->ViewAction("acDuplicate")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // Every command with a key answers it in the shown view only.
    for (const QAction* action : m_view->ActionStates().Actions())
        EXPECT_EQ(!action->shortcut().isEmpty(), m_view->actions().contains(action))
            << action->objectName().toStdString();
}

TEST_F(ActionStates, GroupingAndSortMarksFollowTheView)
{
    // Mode 2 has to check the category mark and clear the others, and mode 6 has to move the mark
    // to subfolders. The marks follow only when UpdateGroupingMarks is called, as is done after
    // each change here.
    m_view->ListContents().SetGroupMode(2);
    States().UpdateGroupingMarks();
    EXPECT_TRUE(Action("acGroupCategory")->isChecked());
    EXPECT_FALSE(Action("acGroupNone")->isChecked());
    EXPECT_FALSE(Action("acGroupType")->isChecked());
    // Setting the mode on the view also writes it to the global options.
    EXPECT_EQ(ProgramOptions.GroupMode, 2);
    m_view->ListContents().SetGroupMode(6);
    States().UpdateGroupingMarks();
    EXPECT_TRUE(Action("acGroupSubfolders")->isChecked());
    EXPECT_FALSE(Action("acGroupCategory")->isChecked());
    // The mark is set on this command even though it is hidden, so visibility and check state are
    // independent of each other.
    EXPECT_FALSE(Action("acGroupSubfolders")->isVisible());

    SelectFolder(&m_bank->SubItems());
    // A click on a new column sorts by it in ascending order, and a second click on the same
    // column reverses the order. Column 5 goes with acByUsername and column 12 with acByAccessed.
    // No update is requested in between, as the click has to refresh the marks itself.
    m_view->ListContents().vtEntriesHeaderClick(5);
    EXPECT_TRUE(Action("acByUsername")->isChecked());
    EXPECT_FALSE(Action("acByDescription")->isChecked());
    EXPECT_TRUE(Action("acSortAsc")->isChecked());
    EXPECT_FALSE(Action("acSortDesc")->isChecked());
    m_view->ListContents().vtEntriesHeaderClick(5);
    EXPECT_TRUE(Action("acSortDesc")->isChecked());
    EXPECT_FALSE(Action("acSortAsc")->isChecked());
    m_view->ListContents().vtEntriesHeaderClick(12);
    EXPECT_TRUE(Action("acByAccessed")->isChecked());
    EXPECT_FALSE(Action("acByUsername")->isChecked());
    // The arrow in the list's header has to move to the same column as the mark.
    EXPECT_EQ(m_view->Lists().EntriesList()->header()->sortIndicatorSection(), 12);
}

TEST_F(ActionStates, AddCommandsShowTheDatabasesEntryTypes)
{
    // The mask has one bit for each entry type, at the position of the type's number. Bit 12,
    // which is 0x1000, has to bring up acAddCustom, and the types whose bits are clear have to
    // lose their add commands.
    Database().InfoClasses = (1U << icPassword) | (1U << icCertificate) | (1U << 12);
    // The mask was changed behind the view's back, so this call is needed to apply it to the
    // commands.
    m_view->EnableFileConnectedFuncs();
    EXPECT_TRUE(Action("acAddPassword")->isVisible());
    EXPECT_TRUE(Action("acAddCertificate")->isVisible());
    EXPECT_TRUE(Action("acAddCustom")->isVisible());
    for (const char* name : {"acAddCreditCard", "acAddDocument", "acAddRDP", "acAddTeamViewer"})
        EXPECT_FALSE(Action(name)->isVisible()) << name;
}

TEST_F(ActionStates, DatabaseBoundCommandsFollowTheOpenDatabase)
{
    // The location is changed on a database that is already open, and the next call works out the
    // commands for it anew. Searching and editing categories remain, while global fields are
    // withdrawn.
    m_view->CurFile().Location = flDIZServer;
    m_view->EnableFileConnectedFuncs();
    EXPECT_TRUE(Enabled("acSearch"));
    EXPECT_TRUE(Enabled("acEditCategories"));
    EXPECT_FALSE(Enabled("acGlobalFields")) << "not for a server database";
    EXPECT_FALSE(Enabled("acPrintFolder")) << "the folder menu enables it";
    m_view->ClosePasswordFile();
    // The update after closing must not bring back the commands that were enabled a moment ago.
    Update();
    EXPECT_TRUE(m_view->FileFunctionsDisabled());
    EXPECT_FALSE(Enabled("acSearch"));
    EXPECT_FALSE(Enabled("acEditCategories"));
}

} // namespace
} // namespace sv
