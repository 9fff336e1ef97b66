// The duplicate search's window offscreen: the groups it lists and the CSV file it writes.
#include "ui_SearchDuplicates.h"

#include "tests/support/TempDir.h"
#include "tests/tools/FakeToolsView.h"
#include "tests/tools/GeneratorFixture.h"
#include "tests/tools/RecordingBrowser.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/prompts/ConfirmReasonDialog.h"
#include "tools/SearchDuplicates.h"
#include "ui/base/WaitScreen.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace sv {
namespace {

// The five entries are chosen so that user name AND password give two pairs: ann/one twice and
// bob/two twice. Bank (ann/three) shares just the user name, so it stays out under AND and joins
// ann's group under OR. The semicolon and the quotation marks in two titles are there for the CSV
// test. Expected group texts and recycle bin orders depend on the order of the Add calls.
class SearchDuplicates : public test::GeneratorTest
{
protected:
    SearchDuplicates()
    {
        Add("Mail", "ann", "one");
        Add("Mail; backup", "ann", "one");
        Add("Shop \"main\"", "bob", "two");
        Add("Shop old", "bob", "two");
        Add("Bank", "ann", "three");
    }

    // The form with both groups of user name AND password found.
    std::unique_ptr<TfrmSearhDuplicates> Found()
    {
        // The criteria are set with click(), so the form's own handlers run and enable Find. A
        // click on a disabled button does nothing in Qt, so Find has to come last.
        auto form = std::make_unique<TfrmSearhDuplicates>(nullptr, m_view.Database, &m_tools);
        form->Form().chkUserName->click();
        form->Form().chkPassword->click();
        form->Form().btnFind->click();
        return form;
    }

    // Each pair is {group, row}, both counted from 0: {1, 0} is the first entry of the second
    // group. The earlier selection is dropped first. The rows must exist, as the items are used
    // without a null check.
    static void SelectRows(TfrmSearhDuplicates& form, std::initializer_list<std::pair<int, int>> rows)
    {
        form.Form().lvPasswords->clearSelection();
        for (auto [group, row] : rows)
            form.Form().lvPasswords->topLevelItem(group)->child(row)->setSelected(true);
    }

    // Looks the action up by its object name, which must match one in the form, because the result
    // is dereferenced at once.
    static QAction& Action(TfrmSearhDuplicates& form, const char* name)
    {
        return *form.findChild<QAction*>(QLatin1String(name));
    }

    // Keeps the order of the recycle bin, so a test can also tell in which order the entries were
    // deleted.
    QStringList TrashTitles() const
    {
        QStringList titles;
        for (const TInfo2Item& entry : m_view.Database.TrashCan())
            titles << entry.ID;
        return titles;
    }

    test::TFakeToolsView m_tools{m_view};

    void Add(const char* title, const char* user, const char* password)
    {
        TInfo2Item* entry = m_view.Database.Passwords().AddNewItem(icPassword);
        entry->ID = QString::fromUtf8(title);
        entry->SetLogin(QString::fromUtf8(user));
        entry->SetPass(QString::fromUtf8(password));
    }

    // Gives one line per group, the header text, a colon and the titles of its rows. Titles are
    // joined by a mere space, so "Mail Mail; backup" stands for two rows, "Mail" and "Mail;
    // backup".
    static QStringList Groups(const QTreeWidget& list)
    {
        QStringList lines;
        for (int g = 0; g < list.topLevelItemCount(); ++g) {
            QString line = list.topLevelItem(g)->text(0) + u':';
            for (int r = 0; r < list.topLevelItem(g)->childCount(); ++r)
                line += u' ' + list.topLevelItem(g)->child(r)->text(0);
            lines << line;
        }
        return lines;
    }
};

TEST_F(SearchDuplicates, OpensWithNoCriterionAndAnEmptyList)
{
    // No tools view is passed here: opening and searching have to work without one. Only the
    // commands that edit an entry get it in the other tests.
    TfrmSearhDuplicates form(nullptr, m_view.Database);
    EXPECT_EQ(form.Form().lvPasswords->topLevelItemCount(), 0);
    EXPECT_FALSE(form.Form().btnFind->isEnabled());
    EXPECT_FALSE(form.Form().btnExport->isEnabled());
    EXPECT_TRUE(form.Form().rbAND->isChecked());
    EXPECT_EQ(form.Form().lvPasswords->columnCount(), 9);
}

TEST_F(SearchDuplicates, FindListsOneGroupPerSharedValueCombination)
{
    TfrmSearhDuplicates form(nullptr, m_view.Database);
    form.Form().chkUserName->click();
    form.Form().chkPassword->click();
    ASSERT_TRUE(form.Form().btnFind->isEnabled());
    form.Form().btnFind->click();
    // Bank is in neither group, since no other entry has both its user name and its password. The
    // number after # counts the groups and stands in for the password itself.
    EXPECT_EQ(Groups(*form.Form().lvPasswords), QStringList({"Username: ann / Password #1: Mail Mail; backup",
                                                             "Username: bob / Password #2: Shop \"main\" Shop old"}));
    // The bar ends at the last of the five candidates.
    EXPECT_EQ(form.Form().ProgressBar1->maximum(), 5);
    EXPECT_EQ(form.Form().ProgressBar1->value(), 5);
    // With OR one shared value is enough: Bank has ann's user name and is appended to her group,
    // while bob's two entries share nothing with it. So there are still two groups.
    form.Form().rbOR->click();
    form.Form().btnFind->click();
    EXPECT_EQ(Groups(*form.Form().lvPasswords).size(), 2);
    EXPECT_TRUE(Groups(*form.Form().lvPasswords)[0].endsWith("Mail Mail; backup Bank"));
}

TEST_F(SearchDuplicates, TheListsMenuOffersEveryCommandWithItsKey)
{
    const auto form = Found();
    QStringList offered;
    for (const QAction* action : form->Form().lvPasswords->actions())
        offered << action->objectName() + u' ' + action->shortcut().toString();
    // Commands without a key leave an empty shortcut text, hence the trailing space after acFind,
    // acExport and acClose. The comparison also fixes the order of the menu.
    EXPECT_EQ(offered, QStringList({"acFind ", "acModify Ctrl+M", "acDelete Ctrl+Del", "acOpenURL F5",
                                    "acSelectAll Ctrl+A", "acExport ", "acClose "}));
    EXPECT_EQ(form->Form().lvPasswords->contextMenuPolicy(), Qt::ActionsContextMenu);
    // The keys work on the window, the buttons run the same commands.
    form->show();
    QTest::keyClick(form->Form().lvPasswords, Qt::Key_A, Qt::ControlModifier);
    // Two groups of two rows make four; the two group headers are not part of the selection.
    EXPECT_EQ(form->Form().lvPasswords->selectedItems().size(), 4);
    Action(*form, "acClose").trigger();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(SearchDuplicates, CancelOnTheWaitScreenEndsTheSearchQuietly)
{
    TfrmSearhDuplicates form(nullptr, m_view.Database);
    form.Form().chkPassword->click();
    form.show();
    bool offered = false;
    bool disabled = false;
    // Clicked as soon as the search first lets the events through.
    QTimer::singleShot(0, &form, [&] {
        TfrmWaitScreen* wait = WaitScreen();
        offered = wait != nullptr && wait->Label1->text() == "Please wait..." && !wait->btnCancel->isHidden();
        disabled = !form.isEnabled();
        if (wait)
            wait->btnCancel->click();
    });
    // The click returns only when the search is over, so the zero timer set above fires inside it,
    // once the search handles events. The two flags keep what the lambda saw, because the wait
    // screen is gone by the time they can be checked.
    form.Form().btnFind->click();
    EXPECT_TRUE(offered);
    EXPECT_TRUE(disabled);
    // A cancelled search leaves no partial groups behind, and the wait screen and the disabling of
    // the form are undone as well.
    EXPECT_EQ(form.Form().lvPasswords->topLevelItemCount(), 0);
    EXPECT_EQ(WaitScreen(), nullptr);
    EXPECT_TRUE(form.isEnabled());
    // The next search runs whole.
    form.Form().btnFind->click();
    // By password alone "one" and "two" each occur twice and "three" once, which makes two groups.
    EXPECT_EQ(form.Form().lvPasswords->topLevelItemCount(), 2);
}

TEST_F(SearchDuplicates, ExportWritesTheRowsWithoutGroupHeaders)
{
    TfrmSearhDuplicates form(nullptr, m_view.Database);
    form.Form().chkPassword->click();
    form.Form().btnFind->click();
    test::TempDir dir;
    const QString fileName = dir.File(QStringLiteral("dups.csv"));
    form.ExportToFile(fileName);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Six pieces come from five lines: the column titles and four entries. The last line ends with
    // a line break too, so the split leaves an empty piece after it.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith("Description;Type;\"User name\";URL;"));
    EXPECT_TRUE(lines[1].startsWith("Mail;"));
    // A title holding the separator is put in quotation marks. In the next row the title's own
    // quotation marks are doubled as well, so Shop "main" is written as "Shop ""main""".
    EXPECT_TRUE(lines[2].startsWith("\"Mail; backup\";"));
    EXPECT_TRUE(lines[3].startsWith("\"Shop \"\"main\"\"\";"));
    // The lines end with carriage return and line feed; splitting at the line feed leaves the
    // carriage return at the end of the piece.
    EXPECT_TRUE(lines[4].endsWith("\r"));
    EXPECT_TRUE(lines[5].isEmpty());
}

TEST_F(SearchDuplicates, EditAndOpenUrlNeedASelectedRowAndEditShowsTheChangeInTheRow)
{
    const auto form = Found();
    EXPECT_FALSE(Action(*form, "acModify").isEnabled());
    EXPECT_FALSE(form->Form().btnModify->isEnabled());
    EXPECT_FALSE(Action(*form, "acOpenURL").isEnabled());
    // Row 0 of group 1 is Shop "main". Selecting it is what enables the commands found disabled
    // above.
    SelectRows(*form, {{1, 0}});
    ASSERT_TRUE(form->Form().btnModify->isEnabled());
    EXPECT_TRUE(Action(*form, "acDelete").isEnabled());
    EXPECT_EQ(Action(*form, "acModify").shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    form->Form().btnModify->click();
    ASSERT_EQ(m_tools.Edited.size(), 1u);
    EXPECT_EQ(m_tools.Edited[0]->ID, QStringLiteral("Shop \"main\" (edited)"));
    EXPECT_EQ(form->Form().lvPasswords->topLevelItem(1)->child(0)->text(0), QStringLiteral("Shop \"main\" (edited)"));
    EXPECT_TRUE(form->FModified);

    // From here the fake editor reports no change, as when the user leaves the dialog without one.
    // A second form is needed because FModified of the first is already true.
    m_tools.EditChanges = false;
    TfrmSearhDuplicates unchanged(nullptr, m_view.Database, &m_tools);
    unchanged.Form().chkPassword->click();
    unchanged.Form().btnFind->click();
    SelectRows(unchanged, {{0, 0}});
    unchanged.acModifyExecute();
    EXPECT_FALSE(unchanged.FModified);
}

TEST_F(SearchDuplicates, OpenUrlStartsTheBrowserWithTheSelectedRowsAddress)
{
    // Has to live until the last check: its destruction ends the replacement of the process
    // starter and takes the recorded starts with it.
    const test::TRecordingBrowser browser;
    // The address is made from the length of the title, so it tells which row was used. Among the
    // rows of the two groups the lengths are 4, 12, 11 and 8, all different.
    for (TInfo2Item& entry : m_view.Database.Passwords())
        entry.SetURL(QStringLiteral("https://") + QString::number(entry.ID.size()) + QStringLiteral(".example/"));
    const auto form = Found();
    SelectRows(*form, {{1, 1}});
    EXPECT_EQ(Action(*form, "acOpenURL").shortcut(), QKeySequence(Qt::Key_F5));
    form->Form().btnOpenURL->click();
    ASSERT_EQ(browser.Started().size(), 1u);
    EXPECT_EQ(browser.Started()[0].Program, test::TRecordingBrowser::Program);
    // "Shop old" has eight characters.
    EXPECT_EQ(browser.Started()[0].Arguments.value(0), QStringLiteral("https://8.example/"));
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'|').toStdString();
}

TEST_F(SearchDuplicates, DeleteAsksThenMovesTheSelectedEntriesIntoTheRecycleBin)
{
    const auto form = Found();
    SelectRows(*form, {{0, 1}, {1, 0}});
    // No answer has been set yet, and the question then counts as declined: it is shown, but the
    // entries, the rows and FModified stay as they were.
    form->acDeleteExecute();
    EXPECT_EQ(m_boxes.Texts(), QStringList{"Do you want to delete the selected item(s)?"});
    EXPECT_TRUE(TrashTitles().isEmpty());
    EXPECT_FALSE(form->FModified);

    m_boxes.Answer(true);
    form->acDeleteExecute();
    // From the last row to the first.
    EXPECT_EQ(TrashTitles(), QStringList({"Shop \"main\"", "Mail; backup"}));
    // The list is not searched anew after a deletion. The deleted rows are taken out, and a group
    // stays even when a single row is left in it.
    EXPECT_EQ(Groups(*form->Form().lvPasswords),
              QStringList({"Username: ann / Password #1: Mail", "Username: bob / Password #2: Shop old"}));
    EXPECT_TRUE(form->FModified);
}

TEST_F(SearchDuplicates, DeleteIsRefusedOnAReadOnlyDatabase)
{
    // Set before the form is made, so that its actions already see a read-only database when the
    // row is selected.
    m_view.File.IsReadOnly = true;
    const auto form = Found();
    SelectRows(*form, {{0, 0}});
    EXPECT_FALSE(Action(*form, "acDelete").isEnabled());
    m_boxes.Answer(true);
    // Triggering a disabled action does nothing in Qt. Enabling it by force reaches the command's
    // own check, which must hold even if the state of the action is out of date.
    Action(*form, "acDelete").setEnabled(true);
    Action(*form, "acDelete").trigger();
    // Just the refusal appears. The question does not come up, although a yes was prepared for it.
    EXPECT_EQ(m_boxes.Texts(), QStringList{"The database is read-only."});
    EXPECT_TRUE(TrashTitles().isEmpty());
    EXPECT_EQ(Groups(*form->Form().lvPasswords).size(), 2);
}

TEST_F(SearchDuplicates, OnTheServerTheRowsGoOnlyOnceTheServerAcceptedTheDeletion)
{
    m_view.File.Location = flDIZServer;
    m_server->Mode = test::FakeServerItems::Refuse;
    m_server->Response = QStringLiteral("Object is locked.");
    const auto form = Found();
    SelectRows(*form, {{0, 0}, {0, 1}});
    // Must be registered before the deletion starts, since acDeleteExecute does not return while
    // the prompt for the reason is open. It is registered again for the second attempt.
    test::WhenModalOpens<TfrmConfirmReason>(
        [](TfrmConfirmReason& prompt) { prompt.done(TfrmConfirmReason::mrConfirmed); });
    form->acDeleteExecute();
    ASSERT_EQ(m_server->Calls.size(), 1);
    EXPECT_TRUE(m_server->Calls[0].startsWith(QStringLiteral("delete:")));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Caption, QStringLiteral("Could not delete one or more objects. Error:"));
    EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("Object is locked."));
    // A refused deletion leaves both rows and FModified untouched, so the user can try again.
    EXPECT_EQ(Groups(*form->Form().lvPasswords).size(), 2);
    EXPECT_FALSE(form->FModified);

    m_server->Mode = test::FakeServerItems::Online;
    m_server->Calls.clear();
    SelectRows(*form, {{0, 0}, {0, 1}});
    test::WhenModalOpens<TfrmConfirmReason>(
        [](TfrmConfirmReason& prompt) { prompt.done(TfrmConfirmReason::mrConfirmed); });
    form->acDeleteExecute();
    const TInfo2Items& entries = m_view.Database.Passwords();
    // Both entries go out in one call, from the last selected row to the first: entries[1] is
    // "Mail; backup", entries[0] is "Mail". The calls were cleared before, so the refused attempt
    // is not counted.
    EXPECT_EQ(m_server->Calls,
              QStringList{QStringLiteral("delete:%1,%2:").arg(entries[1]->FingerPrint, entries[0]->FingerPrint)});
    // Both rows of ann's group were deleted, so its header goes too. Bob's group keeps its #2,
    // because the groups are not numbered again.
    EXPECT_EQ(Groups(*form->Form().lvPasswords), QStringList{"Username: bob / Password #2: Shop \"main\" Shop old"});
    // The server's notice removes them here; nothing went into the local recycle bin.
    EXPECT_TRUE(TrashTitles().isEmpty());
    EXPECT_TRUE(form->FModified);
}

TEST_F(SearchDuplicates, SortingAColumnTwiceReversesItWithinTheGroups)
{
    const auto form = Found();
    QHeaderView& header = *form->Form().lvPasswords->header();
    // Reads the titles from the tree on each call, as sorting moves the rows.
    const auto firstGroup = [&] {
        QStringList titles;
        for (int r = 0; r < form->Form().lvPasswords->topLevelItem(0)->childCount(); ++r)
            titles << form->Form().lvPasswords->topLevelItem(0)->child(r)->text(0);
        return titles;
    };
    // Ann's group in the other order of the walk: "Mail" before "Mail; backup".
    emit header.sectionClicked(0);
    EXPECT_EQ(firstGroup(), QStringList({"Mail", "Mail; backup"}));
    // The signal is emitted directly, without a mouse click. The second one for the same column
    // turns the order round; the groups themselves remain.
    emit header.sectionClicked(0);
    EXPECT_EQ(firstGroup(), QStringList({"Mail; backup", "Mail"}));
    EXPECT_EQ(Groups(*form->Form().lvPasswords).size(), 2);
}

} // namespace
} // namespace sv
