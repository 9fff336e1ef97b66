#include "tests/view/ViewChangesFixture.h"

#include "core/model/AccessRights.h"
#include "entries/StandInEntryDialogs.h"
#include "services/neighbours/PasswordToolDialogs.h"
#include "view/commands/CommandBindings.h"
#include "view/commands/TemplateCommand.h"

namespace sv {
namespace {

using test::ViewChanges;

TEST_F(ViewChanges, PropertiesOfSeveralEntriesHandOnlyThoseThatMayBeChanged)
{
    TMainView& view = Open();
    view.FGroupMode = 0;
    view.SortColumns[vmNormal] = 3;
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    TInfo2Item* shop = AddItem(Database().Passwords(), QStringLiteral("Shop"));
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"));
    Database().AccessPolicy = true;
    shop->AccessDenyFlag = rights::Update;
    SelectFolder(&Database().Passwords(), {mail, shop, bank});
    view.acModifyExecute();
    EXPECT_EQ(m_dialogs->Calls, QStringList{"Several:Mail,Bank"});
    EXPECT_TRUE(view.FModified);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(ViewChanges, ANewTemplateIsKeptOnlyWhenTheDialogConfirms)
{
    TMainView& view = Open();
    SelectFolder(&Database().InfoTemplates());
    m_dialogs->Answer = false;
    AddEntryTemplate(view);
    EXPECT_TRUE(Database().InfoTemplates().IsEmpty());
    EXPECT_FALSE(view.FModified);

    m_dialogs->Answer = true;
    m_dialogs->Edit = [](TInfo2Item& item) { item.ID = QStringLiteral("Router"); };
    AddEntryTemplate(view);
    ASSERT_EQ(Database().InfoTemplates().Count(), 1);
    EXPECT_TRUE(Database().InfoTemplates()[0]->IsTemplate);
    EXPECT_EQ(view.ListedEntries(), std::vector<TInfo2Item*>{Database().InfoTemplates()[0]});
    EXPECT_TRUE(view.FModified);
}

// Each command of a later dialog, with the shipped stand-ins: the user is told, and nothing changes.
struct TLaterCommand
{
    const char* name;
    void (TMainView::*run)();
};

class LaterDialogs : public ViewChanges, public ::testing::WithParamInterface<TLaterCommand>
{};

TEST_P(LaterDialogs, SayTheFeatureIsNotAvailableAndChangeNothing)
{
    const test::TScopedInstall<IEntryDialogs> standIns(SetEntryDialogs, std::make_unique<TStandInEntryDialogs>());
    TMainView& view = Open();
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    TInfo2Item* shop = AddItem(Database().Passwords(), QStringLiteral("Shop"));
    Database().Categories.Add(QStringLiteral("Home"));
    const QStringList sequences = Database().Templates;
    SelectFolder(&Database().Passwords(), {mail, shop});
    (view.*GetParam().run)();
    EXPECT_EQ(AskedTexts(), QStringList{"This feature is not available yet."});
    EXPECT_FALSE(view.FModified);
    EXPECT_EQ(Database().Categories.Items(), QStringList{"Home"});
    EXPECT_EQ(Database().Templates, sequences);
    EXPECT_EQ(mail->InfoClass(), icPassword);
}

INSTANTIATE_TEST_SUITE_P(Commands, LaterDialogs,
                         ::testing::Values(TLaterCommand{"SeveralEntries", &TMainView::acModifyExecute},
                                           TLaterCommand{"ChangeType", &TMainView::acChangeTypeExecute},
                                           TLaterCommand{"Categories", &TMainView::acEditCategoriesExecute},
                                           TLaterCommand{"GlobalFields", &TMainView::acGlobalFieldsExecute},
                                           TLaterCommand{"AutoSequences", &TMainView::acAutoSequencesExecute}),
                         [](const auto& info) { return std::string(info.param.name); });

class PasswordToolCommands : public ViewChanges, public ::testing::WithParamInterface<TPasswordTool>
{};

TEST_P(PasswordToolCommands, StandInSaysTheFeatureIsNotAvailableAndChangesNothing)
{
    const test::TScopedInstall<IPasswordToolDialogs> standIns(SetPasswordToolDialogs, nullptr);
    TMainView& view = Open();
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    SelectFolder(&Database().Passwords(), {mail});
    RunPasswordTool(view, GetParam());
    EXPECT_EQ(AskedTexts(), QStringList{"This feature is not available yet."});
    EXPECT_FALSE(view.FModified);
}

// A tool that changed something: it saw the view's database, folder and entry.
class FakeTools : public IPasswordToolDialogs
{
public:
    bool Record(IPasswordToolsView& view)
    {
        Database = view.ToolsDatabase();
        Entry = view.ToolsEntry();
        return true;
    }
    bool ShowPartialPassword(QWidget*, IPasswordToolsView& view) override { return Record(view); }
    bool ShowCleanUp(QWidget*, IPasswordToolsView& view) override { return Record(view); }
    bool ShowSecurityCheck(QWidget*, IPasswordToolsView& view) override { return Record(view); }
    TPassFile* Database = nullptr;
    TInfo2Item* Entry = nullptr;
};

TEST_P(PasswordToolCommands, AToolThatChangedTheDatabaseMarksItModified)
{
    auto tools = std::make_unique<FakeTools>();
    FakeTools* fake = tools.get();
    const test::TScopedInstall<IPasswordToolDialogs> install(SetPasswordToolDialogs, std::move(tools));
    TMainView& view = Open();
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    SelectFolder(&Database().Passwords(), {mail});
    RunPasswordTool(view, GetParam());
    EXPECT_EQ(fake->Database, &Database());
    EXPECT_EQ(fake->Entry, mail);
    EXPECT_TRUE(view.FModified);
}

INSTANTIATE_TEST_SUITE_P(Commands, PasswordToolCommands,
                         ::testing::Values(TPasswordTool::PartialPassword, TPasswordTool::CleanUp,
                                           TPasswordTool::SecurityCheck));

} // namespace
} // namespace sv
