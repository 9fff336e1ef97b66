/*
 * Checks that a database opened from a file without write permission refuses changes and stays as
 * it was. ReadOnlyDatabase builds such a database and keeps a snapshot of its content;
 * ReadOnlyCommands runs a table of user commands on it and expects one error box per case and an
 * unchanged snapshot. Two further tests cover what the table does not: the properties of an entry,
 * which open but cannot be changed, and direct calls, which throw instead of showing a box.
 */
#include "tests/view/ViewChangesFixture.h"

#include "view/ViewActions.h"
#include "view/ViewChanges.h"

#include "core/model/AccessRights.h"
#include "databases/ReadOnlyFile.h"
#include "services/globals/WindowMessages.h"
#include "view/lists/ViewLists.h"

#include <QAction>
#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace sv {
namespace {

using test::ViewChanges;

// Two texts, because adding an entry is refused with the write protection message and the other
// commands in the table with the read-only one.
const QString kReadOnly = QStringLiteral("The database is read-only.");
const QString kWriteProtected = QStringLiteral("The media is write protected.");

// The titles of every item at every depth, the recycle bin's too.
QString JoinedTitles(const TInfo2Items& items)
{
    // A folder's content follows its title in braces, so moving an item between folders changes
    // the text as well: the fixture's top level reads "Bank{Card},Gmail".
    QStringList titles;
    for (const TInfo2Item& item : items)
        titles << (item.IsGroup ? item.ID + QLatin1Char('{') + JoinedTitles(item.SubItems()) + QLatin1Char('}')
                                : item.ID);
    return titles.join(QLatin1Char(','));
}

// A database whose file has no write bit, opened as the sign-in does it, with the view's commands.
class ReadOnlyDatabase : public ViewChanges
{
protected:
    // The order matters: the content is added while the database can still be changed, then the
    // file loses its write bit and the read-only state is applied. The snapshot comes last, so it
    // describes exactly what the commands find.
    ReadOnlyDatabase()
    {
        TMainView& view = Open();
        m_bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
        AddItem(m_bank->SubItems(), QStringLiteral("Card"));
        m_gmail = AddItem(Database().Passwords(), QStringLiteral("Gmail"));
        AddItem(Database().TrashCan(), QStringLiteral("Old"));
        Database().Favorites << m_gmail->FingerPrint;
        Database().RecycleKeepNumber = 0; // every deletion would ask first: a refusal must come before
        // Opening the file for writing makes sure that it exists, since permissions can only be
        // taken from a file on disk.
        QFile file(view.CurFile().DisplayFileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ::chmod(QFile::encodeName(view.CurFile().DisplayFileName).constData(), 0444);
        ApplyReadOnlyFile(view.CurFile(), Database());
        CreateDatabaseActions(view);
        m_before = State();
    }

    // Joins the entries, the recycle bin and the favourites with bars into one text, so a single
    // comparison notices an added, removed, renamed or moved item and a changed favourite.
    QString State() const
    {
        return JoinedTitles(Database().Passwords()) + QLatin1Char('|') + JoinedTitles(Database().TrashCan()) +
               QLatin1Char('|') + Database().Favorites.join(QLatin1Char(','));
    }

    // Finds the action by its object name and fires it as a click would. A missing action fails
    // the test here, but the assertion leaves only this function and the caller goes on.
    void Trigger(const char* action)
    {
        QAction* command = m_view->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(command, nullptr) << action;
        // The command is greyed out on such a database; its handler refuses by itself too.
        command->setEnabled(true);
        command->trigger();
    }

    TInfo2Item* m_bank = nullptr;
    TInfo2Item* m_gmail = nullptr;
    QString m_before;
};

// Declared ahead because the two types need each other: a case holds a function that takes the
// fixture, and the fixture is parameterised by the case.
class ReadOnlyCommands;

// A command to run and the one text it must be refused with; what must stay unchanged is the same
// for the whole table and is checked in the test body.
struct ReadOnlyCase
{
    const char* name;
    std::function<void(ReadOnlyCommands&)> run;
    QString refusal;
    // Lets GoogleTest print the case by its name in messages instead of dumping its bytes.
    friend void PrintTo(const ReadOnlyCase& c, std::ostream* os) { *os << c.name; }
};

// Opens protected members of the fixture to the functions in the table, which are not members and
// could not reach them otherwise.
class ReadOnlyCommands : public ReadOnlyDatabase, public ::testing::WithParamInterface<ReadOnlyCase>
{
public:
    // What the cases do, open to them.
    using ReadOnlyDatabase::m_bank;
    using ReadOnlyDatabase::m_gmail;
    using ReadOnlyDatabase::SelectFolder;
    using ReadOnlyDatabase::Trigger;
    TMainView& View() { return *m_view; }
    TPassFile& Db() { return Database(); }
};

TEST_P(ReadOnlyCommands, RefuseWithTheirTextAndChangeNothing)
{
    // Clears away the messages that the set-up posted, so the counts at the end cover only what
    // the case itself caused.
    Posted();
    m_messages.Messages.clear();
    GetParam().run(*this);

    // Exactly one text: a question asked ahead of the refusal, such as the confirmation of a
    // deletion, would make two and fail.
    ASSERT_EQ(m_boxes.Texts(), QStringList{GetParam().refusal});
    EXPECT_EQ(m_boxes.Shown().front().Type, mtError);
    EXPECT_EQ(State(), m_before);
    EXPECT_FALSE(m_view->Modified());
    EXPECT_FALSE(Database().Modified);
    EXPECT_TRUE(m_dialogs->Calls.isEmpty());
    // A refused rename must not leave the tree in its editing state with a folder still marked as
    // edited.
    EXPECT_FALSE(m_view->Lists().GroupIsEdited);
    EXPECT_EQ(m_view->Lists().FEditedFolder, nullptr);
    const std::vector<int> posted = Posted();
    // The notices about added and updated items must not go out either, as nothing was added or
    // updated.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), test::kQueuedItemsAdded), 0);
    EXPECT_EQ(std::count(posted.begin(), posted.end(), test::kQueuedItemUpdated), 0);
}

// Most cases select something and fire an action; renaming in the tree goes through the model and
// the favourite star through its click handler, because those are the ways the user reaches them.
INSTANTIATE_TEST_SUITE_P(
    Commands, ReadOnlyCommands,
    ::testing::Values(ReadOnlyCase{"AddEntry",
                                   [](ReadOnlyCommands& t) {
                                       t.SelectFolder(&t.Db().Passwords());
                                       t.Trigger("acAddPassword");
                                   },
                                   kWriteProtected},
                      ReadOnlyCase{"Delete",
                                   [](ReadOnlyCommands& t) {
                                       // An entry and a folder together, so a mixed selection has
                                       // to give one refusal and not one per item.
                                       t.SelectFolder(&t.Db().Passwords(), {t.m_gmail, t.m_bank});
                                       t.Trigger("acDelete");
                                   },
                                   kReadOnly},
                      ReadOnlyCase{"DeleteInTheRecycleBin",
                                   [](ReadOnlyCommands& t) {
                                       // Deleting from the bin is permanent and not a move into
                                       // it, so it gets a case of its own.
                                       t.SelectFolder(&t.Db().TrashCan(), {t.Db().TrashCan()[0]});
                                       t.Trigger("acDelete");
                                   },
                                   kReadOnly},
                      ReadOnlyCase{"NewFolderAtTheTop",
                                   [](ReadOnlyCommands& t) {
                                       t.SelectFolder(&t.Db().Passwords());
                                       t.Trigger("acAddGroup");
                                   },
                                   kReadOnly},
                      ReadOnlyCase{"NewFolderInAFolder",
                                   [](ReadOnlyCommands& t) {
                                       t.SelectFolder(&t.m_bank->SubItems());
                                       t.Trigger("acAddGroup");
                                   },
                                   kReadOnly},
                      ReadOnlyCase{"DeleteFolder",
                                   [](ReadOnlyCommands& t) {
                                       t.SelectFolder(&t.m_bank->SubItems());
                                       t.Trigger("acDeleteGroup");
                                   },
                                   kReadOnly},
                      ReadOnlyCase{"RenameFolder",
                                   [](ReadOnlyCommands& t) {
                                       t.SelectFolder(&t.m_bank->SubItems());
                                       t.Trigger("acRenameGroup");
                                   },
                                   kReadOnly},
                      ReadOnlyCase{"RenameInTheTree",
                                   [](ReadOnlyCommands& t) {
                                       t.SelectFolder(&t.m_bank->SubItems());
                                       TViewFolderTreeModel& tree = t.View().Lists().FolderTreeModel();
                                       const QModelIndex index =
                                           tree.IndexOf(t.View().Lists().FindFolderNode(&t.m_bank->SubItems()));
                                       // The node still counts as editable, which proves that the
                                       // refusal comes from setData and not from a flag that kept
                                       // the edit from starting.
                                       ASSERT_TRUE(tree.flags(index) & Qt::ItemIsEditable);
                                       EXPECT_FALSE(tree.setData(index, QStringLiteral("Savings")));
                                   },
                                   kReadOnly},
                      ReadOnlyCase{"FolderProperties",
                                   [](ReadOnlyCommands& t) {
                                       t.SelectFolder(&t.m_bank->SubItems());
                                       t.Trigger("acGroupProps");
                                   },
                                   kReadOnly},
                      ReadOnlyCase{"PropertiesOfAFolderRow",
                                   [](ReadOnlyCommands& t) {
                                       t.SelectFolder(&t.Db().Passwords(), {t.m_bank});
                                       t.Trigger("acModify");
                                   },
                                   kReadOnly},
                      ReadOnlyCase{"FavouriteStar",
                                   [](ReadOnlyCommands& t) {
                                       t.SelectFolder(&t.Db().Passwords(), {t.m_gmail});
                                       // The click handler is run through RunViewCommand, and its
                                       // refusal has to arrive as the same single error box as
                                       // that of an action.
                                       RunViewCommand([&] { t.View().Changes().btnFavoriteClick(); });
                                   },
                                   kReadOnly}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& info) { return std::string(info.param.name); });

// Looking at an entry is still allowed, so there is no refusal: the dialog opens, marked "ro" in
// the recorded call, and no update follows from it.
TEST_F(ReadOnlyDatabase, PropertiesShowAnEntryReadOnlyAndTakeNothingBack)
{
    // Not even an entry's own right to be changed makes the file writable.
    m_gmail->AccessAllowFlag = rights::Update;
    SelectFolder(&Database().Passwords(), {m_gmail});
    Posted();
    m_messages.Messages.clear();
    Trigger("acModify");

    EXPECT_EQ(m_dialogs->Calls, QStringList{QStringLiteral("Modify:Gmail:ro")});
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_FALSE(m_view->Modified());
    const std::vector<int> posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), test::kQueuedItemUpdated), 0);
}

// Code that calls the view directly gets ESVForbidden with the text, so it cannot mistake a
// refusal for success.
TEST_F(ReadOnlyDatabase, CallersWithoutAUserInterfaceAreRefusedToo)
{
    // Put into the collection by hand, below the level that refuses, because DoCreateNewEntry
    // expects an item that already exists.
    TInfo2Item* item = Database().Passwords().AddNewItem(icPassword);
    try {
        m_view->DoCreateNewEntry(Database().Passwords(), *item, true);
        // Reached only if the call above did not throw.
        ADD_FAILURE() << "an entry was added to a read-only database";
    } catch (const ESVForbidden& refusal) {
        EXPECT_EQ(refusal.Message(), kWriteProtected);
    }
    // The refusal leaves the item where the test put it. It has to be taken out again, or the
    // comparison with the snapshot would fail because of the test's own item.
    Database().Passwords().Delete(Database().Passwords().IndexOf(item));
    EXPECT_THROW(m_view->Changes().DoUpdateEntry(*m_gmail), ESVForbidden);
    EXPECT_EQ(State(), m_before);
    EXPECT_FALSE(m_view->Modified());
}

} // namespace
} // namespace sv
