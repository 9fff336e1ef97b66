#include "tests/view/StubTopBar.h"
#include "tests/view/ViewChangesFixture.h"

#include "core/model/AccessRights.h"
#include "entries/PasswordToolDialogs.h"
#include "entries/StandInEntryDialogs.h"
#include "view/TopBar.h"
#include "view/ViewActionStates.h"
#include "view/ViewActions.h"
#include "view/commands/EditingCommands.h"
#include "view/commands/EntryCommands.h"
#include "view/commands/PasswordToolCommands.h"
#include "view/commands/TemplateCommand.h"
#include "view/commands/TextCommands.h"
#include "view/commands/ViewCommands.h"
#include "view/lists/ViewLists.h"
#include "view/lists/ViewQuickSearch.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

namespace sv {
namespace {

using test::ViewChanges;

// Shop lies between the other two in the selection and denies updates. The dialog gets Mail and
// Bank in list order, and the skipped entry raises no message.
TEST_F(ViewChanges, PropertiesOfSeveralEntriesHandOnlyThoseThatMayBeChanged)
{
    TMainView& view = Open();
    view.ListContents().SetGroupMode(0);
    view.ListContents().SortColumns()[vmNormal] = 3;
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    TInfo2Item* shop = AddItem(Database().Passwords(), QStringLiteral("Shop"));
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"));
    // The policy is switched on together with the deny flag, as the test is about rights that are
    // in force.
    Database().AccessPolicy = true;
    shop->AccessDenyFlag = rights::Update;
    SelectFolder(&Database().Passwords(), {mail, shop, bank});
    view.Commands().Entries().acModifyExecute();
    EXPECT_EQ(m_dialogs->Calls, QStringList{"Several:Mail,Bank"});
    EXPECT_TRUE(view.Modified());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(ViewChanges, ANewTemplateIsKeptOnlyWhenTheDialogConfirms)
{
    TMainView& view = Open();
    SelectFolder(&Database().InfoTemplates());
    // A cancelled dialog must leave neither a half-made template nor a modified database.
    m_dialogs->Answer = false;
    view.Commands().Template().AddEntryTemplate();
    EXPECT_TRUE(Database().InfoTemplates().IsEmpty());
    EXPECT_FALSE(view.Modified());

    m_dialogs->Answer = true;
    // The dialog's edit sets only the ID. The IsTemplate mark checked below therefore has to come
    // from the command.
    m_dialogs->Edit = [](TInfo2Item& item) { item.ID = QStringLiteral("Router"); };
    view.Commands().Template().AddEntryTemplate();
    ASSERT_EQ(Database().InfoTemplates().Count(), 1);
    EXPECT_TRUE(Database().InfoTemplates()[0]->IsTemplate);
    // The list shows the new template at once, without the folder being selected again.
    EXPECT_EQ(view.ListedEntries(), std::vector<TInfo2Item*>{Database().InfoTemplates()[0]});
    EXPECT_TRUE(view.Modified());
}

// Each command of a later dialog, with the shipped stand-ins: the user is told, and nothing changes.
struct TLaterCommand
{
    // Becomes the last part of the test name, so it has to be unique in the suite and made of
    // letters, digits or underscores only.
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*run)(TMainView& view);
};

class LaterDialogs : public ViewChanges, public ::testing::WithParamInterface<TLaterCommand>
{};

TEST_P(LaterDialogs, SayTheFeatureIsNotAvailableAndChangeNothing)
{
    const test::TScopedInstall<IEntryDialogs> standIns(SetEntryDialogs, std::make_unique<TStandInEntryDialogs>());
    TMainView& view = Open();
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    TInfo2Item* shop = AddItem(Database().Passwords(), QStringLiteral("Shop"));
    // A category is added and the sequences are copied before the command runs, so that a change
    // to either one would show in the comparison afterwards.
    Database().Categories.Add(QStringLiteral("Home"));
    const QStringList sequences = Database().Templates;
    // Two entries are selected because the command for several entries is among the parameters;
    // the other commands run with the same selection.
    SelectFolder(&Database().Passwords(), {mail, shop});
    GetParam().run(view);
    EXPECT_EQ(AskedTexts(), QStringList{"This feature is not available yet."});
    EXPECT_FALSE(view.Modified());
    EXPECT_EQ(Database().Categories.Items(), QStringList{"Home"});
    EXPECT_EQ(Database().Templates, sequences);
    // The type of the entry is checked for the sake of the change-type command.
    EXPECT_EQ(mail->InfoClass(), icPassword);
}

// To cover another unavailable dialog, add a line here. The last argument turns the name field
// into the test name in place of a running number.
INSTANTIATE_TEST_SUITE_P(
    Commands, LaterDialogs,
    ::testing::Values(
        TLaterCommand{"SeveralEntries", [](TMainView& v) { v.Commands().Entries().acModifyExecute(); }},
        TLaterCommand{"ChangeType", [](TMainView& v) { v.Commands().Editing().acChangeTypeExecute(); }},
        TLaterCommand{"Categories", [](TMainView& v) { v.Commands().Editing().acEditCategoriesExecute(); }},
        TLaterCommand{"GlobalFields", [](TMainView& v) { v.Commands().Editing().acGlobalFieldsExecute(); }},
        TLaterCommand{"AutoSequences", [](TMainView& v) { v.Commands().Editing().acAutoSequencesExecute(); }}),
    [](const auto& info) { return std::string(info.param.name); });

class PasswordToolCommands : public ViewChanges, public ::testing::WithParamInterface<TPasswordTool>
{};

TEST_P(PasswordToolCommands, StandInSaysTheFeatureIsNotAvailableAndChangesNothing)
{
    // No dialogs are installed at all here. The command must cope with that by telling the user
    // instead of calling into a null object.
    const test::TScopedInstall<IPasswordToolDialogs> standIns(SetPasswordToolDialogs, nullptr);
    TMainView& view = Open();
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    SelectFolder(&Database().Passwords(), {mail});
    view.Commands().PasswordTools().RunPasswordTool(GetParam());
    EXPECT_EQ(AskedTexts(), QStringList{"This feature is not available yet."});
    EXPECT_FALSE(view.Modified());
}

// A tool that changed something: it saw the view's database, folder and entry.
class FakeTools : public IPasswordToolDialogs
{
public:
    // Notes what the view offers at the moment the tool opens. The result true stands for
    // "something was changed" and is what makes the command mark the database as modified.
    bool Record(IPasswordToolsView& view, TPasswordTool tool)
    {
        Database = view.ToolsDatabase();
        Entry = view.ToolsEntry();
        Opened.push_back(tool);
        return true;
    }
    bool ShowPartialPassword(QWidget*, IPasswordToolsView& view) override
    {
        return Record(view, TPasswordTool::PartialPassword);
    }
    bool ShowCleanUp(QWidget*, IPasswordToolsView& view) override { return Record(view, TPasswordTool::CleanUp); }
    bool ShowSecurityCheck(QWidget*, IPasswordToolsView& view) override
    {
        return Record(view, TPasswordTool::SecurityCheck);
    }
    // Both pointers start as null, so the comparisons in the tests fail if no tool was opened.
    // They are borrowed from the view and not owned.
    TPassFile* Database = nullptr;
    TInfo2Item* Entry = nullptr;
    std::vector<TPasswordTool> Opened;
};

TEST_P(PasswordToolCommands, AToolThatChangedTheDatabaseMarksItModified)
{
    auto tools = std::make_unique<FakeTools>();
    // The raw pointer is taken before the ownership moves into the installer, and it is the test's
    // only way to the recorded calls.
    FakeTools* fake = tools.get();
    const test::TScopedInstall<IPasswordToolDialogs> install(SetPasswordToolDialogs, std::move(tools));
    TMainView& view = Open();
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    SelectFolder(&Database().Passwords(), {mail});
    view.Commands().PasswordTools().RunPasswordTool(GetParam());
    EXPECT_EQ(fake->Database, &Database());
    EXPECT_EQ(fake->Entry, mail);
    EXPECT_TRUE(view.Modified());
}

// Both tests of the suite run for each of the three tools, which makes six in all.
INSTANTIATE_TEST_SUITE_P(Commands, PasswordToolCommands,
                         ::testing::Values(TPasswordTool::PartialPassword, TPasswordTool::CleanUp,
                                           TPasswordTool::SecurityCheck));

// The command names don't match the tool names, so the pairing is fixed here: acPartialPassword
// opens PartialPassword, acCheckOldPasswords opens CleanUp and acAnalyzePasswords opens
// SecurityCheck.
TEST_F(ViewChanges, EachPasswordToolCommandOpensItsOwnTool)
{
    auto tools = std::make_unique<FakeTools>();
    FakeTools* fake = tools.get();
    const test::TScopedInstall<IPasswordToolDialogs> install(SetPasswordToolDialogs, std::move(tools));
    TMainView& view = Open();
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    mail->SetPass(QStringLiteral("secret"));
    CreateDatabaseActions(view);
    SelectFolder(&Database().Passwords(), {mail});
    // The enabled states are worked out from the current selection, so this has to follow
    // SelectFolder.
    view.ActionStates().UpdateActions();
    for (const char* name : {"acPartialPassword", "acCheckOldPasswords", "acAnalyzePasswords"}) {
        QAction* action = view.ViewAction(name);
        ASSERT_NE(action, nullptr) << name;
        // Qt ignores trigger() on a disabled action, so a wrong state would otherwise only show up
        // as a tool missing from the final list.
        EXPECT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }
    // One comparison covers the right tool, the order and that none was opened twice.
    EXPECT_EQ(fake->Opened, (std::vector<TPasswordTool>{TPasswordTool::PartialPassword, TPasswordTool::CleanUp,
                                                        TPasswordTool::SecurityCheck}));
}

// Select all: the focused text box's text, else every row of the list.
class SelectAll : public ViewChanges
{
protected:
    // Lists three entries with one of them selected. A count of 1 afterwards means the rows were
    // left alone, and 3 means all were selected.
    TMainView& ShowWithRows()
    {
        TMainView& view = Open();
        for (const char* title : {"Mail", "Shop", "Bank"})
            AddItem(Database().Passwords(), QString::fromLatin1(title));
        CreateDatabaseActions(view);
        m_tab->show();
        m_tab->activateWindow();
        // A widget gets the keyboard focus only in an active window, so the tests wait for that
        // before they set it. EXPECT is used because ASSERT can't stand in a function that returns
        // a value.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_tab));
        SelectFolder(&Database().Passwords(), {Database().Passwords()[0]});
        view.ActionStates().UpdateActions();
        return view;
    }
};

TEST_F(SelectAll, SelectsTheWholeTextOfTheFocusedTextBoxAndLeavesTheRows)
{
    TMainView& view = ShowWithRows();
    QLineEdit& search = *view.QuickSearch().SearchBox();
    search.setText(QStringLiteral("mail"));
    search.setFocus();
    // Without the focus in the box the command would go to the list, and the checks below would
    // test the wrong branch.
    ASSERT_TRUE(search.hasFocus());
    view.ViewAction("acSelectAll")->trigger();
    EXPECT_EQ(search.selectedText(), QStringLiteral("mail"));
    EXPECT_EQ(view.Lists().SelectedListItems().size(), 1U);
}

TEST_F(SelectAll, SelectsEveryRowOfTheListAndFocusesIt)
{
    TMainView& view = ShowWithRows();
    // The tree is neither a text box nor the list, so the command has to select the rows and also
    // move the focus over to them.
    view.Lists().FoldersTree()->setFocus();
    ASSERT_TRUE(view.Lists().FoldersTree()->hasFocus());
    QAction* selectAll = view.ViewAction("acSelectAll");
    EXPECT_TRUE(selectAll->isEnabled());
    selectAll->trigger();
    EXPECT_EQ(view.Lists().SelectedListItems().size(), 3U);
    EXPECT_TRUE(view.Lists().EntriesList()->hasFocus());
}

// The focus is in the folder tree, as in the test above where three rows get selected. Only the
// bar differs, so the unchanged count of 1 is due to it.
TEST_F(SelectAll, DoesNothingInTopBarMode)
{
    TMainView& view = ShowWithRows();
    test::StubTopBar bar;
    m_host.Bar = &bar;
    view.Lists().FoldersTree()->setFocus();
    // Calls the command directly, so the result doesn't depend on whether the action is enabled.
    view.Commands().Text().acSelectAllExecute();
    // The stub lives on this function's stack while the host belongs to the fixture and outlives
    // it. The pointer must be cleared before the function returns.
    m_host.Bar = nullptr;
    EXPECT_EQ(view.Lists().SelectedListItems().size(), 1U);
}

} // namespace
} // namespace sv
