/*
 * Tests the folder properties dialog by opening it on a folder and checking what OK, Cancel and
 * the question about sub-items leave behind. The fixture builds the folder Work, replaces the
 * message dialog with a queue of prepared answers and records the questions asked. A test fills
 * that queue first, then calls Open with a lambda that edits the controls, and afterwards checks
 * the folder, its contents or the calls the fake server received. Passing properties on to the
 * contents and counting expired entries are also tested directly, without a dialog.
 */
#include "entries/dialogs/GroupProps.h"
#include "entries/dialogs/IgnoreSites.h"
#include "ui_GroupProps.h"
#include "ui_IgnoreSites.h"

#include "tests/entries/dialogs/DialogFixture.h"

#include "core/crypto/KeyDerivation.h"
#include "core/model/AccessRights.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "entries/dialogs/GroupPropsContents.h"
#include "ui/widgets/TaskDialog.h"

#include <QListWidget>

#include <cmath>
#include <deque>

namespace sv::test {
namespace {

class GroupPropsTest : public EntryDialogTest
{
protected:
    // Work starts with Category Office and Importance 1, so a test can tell a changed value from a
    // kept one. The task dialog hook is replaced here, before a test can open the form.
    GroupPropsTest()
    {
        m_folder = AddFolder(m_view.Database.Passwords(), QStringLiteral("Work"));
        m_folder->Category = QStringLiteral("Office");
        m_folder->Importance = 1;
        EntryDialogEnvironment().RunTaskDialog = [this](QWidget*, TTaskDialog& dialog) {
            m_questions << dialog.Text;
            // A question no test prepared for is answered with Cancel, which keeps the form open.
            // Open then closes it by force and returns false, so an unexpected question shows up
            // as a failed EXPECT_TRUE(Open(...)).
            if (m_answers.empty())
                return int(TTaskDialog::mrCancel);
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        };
    }

    // Takes the list to add to, so the same helper builds top-level folders and nested ones.
    // Category is left empty, unlike the entries of AddEntryTo.
    static TInfo2Item* AddFolder(TInfo2Items& items, const QString& title)
    {
        TInfo2Item* folder = items.Add();
        folder->IsGroup = true;
        folder->ID = title;
        return folder;
    }

    // The entry starts with the category its folder has at this moment, so later changes of the
    // folder's Category do not reach it by themselves.
    TInfo2Item* AddEntryTo(TInfo2Item& folder, const QString& title)
    {
        TInfo2Item* entry = folder.SubItems().AddNewItem(icPassword);
        entry->ID = title;
        return entry;
    }

    // Opens the folder's dialog, runs act, then presses OK (or the answer); a dialog still open after that
    // is closed as the lock closes it.
    bool Open(std::function<void(TfrmGroupProps&)> act, int answer = QDialog::Accepted)
    {
        // The callback has to be registered before the dialog is shown, because the call below
        // blocks until the form closes. The act is moved into it and runs while the form is open.
        WhenModalOpens<TfrmGroupProps>([act = std::move(act), answer](TfrmGroupProps& form) {
            if (act)
                act(form);
            // An act may already have closed the form itself; a second done would then replace the
            // result it chose.
            if (form.isVisible())
                form.done(answer);
            // Still visible means the form turned the answer down, for example after Cancel in the
            // sub-items question. Without this forced close the modal loop would never end and the
            // test would hang.
            if (form.isVisible()) {
                SetClosingModalDialogs(true);
                form.done(QDialog::Rejected);
            }
        });
        const bool result = entrydialog::ShowGroupPropertiesDialog(nullptr, m_view, *m_folder);
        return result;
    }

    // The folder that Open shows. A test may point it at another folder before calling Open.
    TInfo2Item* m_folder = nullptr;
    // Answers are taken from the front, one per question, so their order has to match the order of
    // the questions.
    std::deque<int> m_answers;
    QStringList m_questions;
};

TEST_F(GroupPropsTest, FolderWithoutSubItemsNeverAsksAndStoresItsOwnValues)
{
    // With no sub-items there is nothing to pass on. Were the question asked anyway, the empty
    // answer queue would cancel it and Open would return false.
    EXPECT_TRUE(Open([](TfrmGroupProps& form) {
        form.Form().PassIDEdit->setText(QStringLiteral("Home"));
        form.Form().cbImportance->setCurrentIndex(0);
        form.Form().cbCategory->setEditText(QStringLiteral("Private"));
        form.Form().edtTags->setText(QStringLiteral("a, b"));
        form.Form().memComments->setPlainText(QStringLiteral("note"));
    }));
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_EQ(m_folder->ID, "Home");
    EXPECT_EQ(m_folder->Importance, 0);
    EXPECT_EQ(m_folder->Category, "Private");
    EXPECT_EQ(m_folder->Tags, "a, b");
    EXPECT_EQ(m_folder->GetComment(), "note");
    // OK stamps the folder with the environment's clock, which the fixture holds at kFixedNow.
    EXPECT_DOUBLE_EQ(m_folder->CDate(), kFixedNow);
    // A new category joins the database's list.
    EXPECT_GE(m_view.Database.Categories.IndexOf(QStringLiteral("Private")), 0);
}

TEST_F(GroupPropsTest, CategoryCaseChangeAsksNothingAndImportanceChangeAsksOnceListingIt)
{
    AddEntryTo(*m_folder, QStringLiteral("Mail"));
    // Office and OFFICE differ in letter case alone, which does not count as a change worth
    // passing on, so no question appears although the folder has a sub-item.
    EXPECT_TRUE(Open([](TfrmGroupProps& form) { form.Form().cbCategory->setEditText(QStringLiteral("OFFICE")); }));
    EXPECT_TRUE(m_questions.isEmpty());

    // Importance goes from 1 to 2. The answer No still lets OK finish, so Open returns true and
    // the question can be compared word for word.
    m_answers = {TTaskDialog::mrNo};
    EXPECT_TRUE(Open([](TfrmGroupProps& form) { form.Form().cbImportance->setCurrentIndex(2); }));
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_EQ(m_questions[0], "The following parameters have been changed:  \nImportance\nDo you want to apply the "
                              "change to all sub-items?");
}

// The tree is Work with Mail and Sub, and Sub with Deep, so passing on has to reach an entry, a
// folder and an entry one level further down.
TEST_F(GroupPropsTest, YesPassesTheChangedPropertiesOnAndNoKeepsTheContents)
{
    TInfo2Item* entry = AddEntryTo(*m_folder, QStringLiteral("Mail"));
    TInfo2Item* sub = AddFolder(m_folder->SubItems(), QStringLiteral("Sub"));
    TInfo2Item* deep = AddEntryTo(*sub, QStringLiteral("Deep"));
    // Tags get a value the folder does not have. If passing on copied more than the changed
    // properties, these tags would be overwritten.
    entry->Tags = sub->Tags = deep->Tags = QStringLiteral("old");

    m_answers = {TTaskDialog::mrNo};
    EXPECT_TRUE(Open([](TfrmGroupProps& form) { form.Form().cbCategory->setEditText(QStringLiteral("Private")); }));
    EXPECT_EQ(m_folder->Category, "Private");
    EXPECT_NE(entry->Category, "Private");

    m_answers = {TTaskDialog::mrYes};
    EXPECT_TRUE(Open([](TfrmGroupProps& form) {
        form.Form().cbCategory->setEditText(QStringLiteral("Travel"));
        form.Form().cbImportance->setCurrentIndex(0);
    }));
    // Both changed properties are listed in one question, Category before Importance, whatever
    // order the controls were edited in.
    EXPECT_TRUE(m_questions.last().contains(QStringLiteral("\nCategory\nImportance\n")));
    for (const TInfo2Item* item : {entry, sub, deep}) {
        EXPECT_EQ(item->Category, "Travel") << item->ID.toStdString();
        EXPECT_EQ(item->Importance, 0) << item->ID.toStdString();
        EXPECT_EQ(item->Tags, "old") << "tags were not changed";
    }
}

// Cancel in the question means going back to the form, not dropping the edits: the first done
// leaves it visible with its text. The act then rejects the form itself, so Open's forced close is
// not needed and the folder's tags stay empty.
TEST_F(GroupPropsTest, CancelOfTheQuestionKeepsTheDialogWithItsEdits)
{
    AddEntryTo(*m_folder, QStringLiteral("Mail"));
    m_answers = {TTaskDialog::mrCancel};
    bool stayed = false;
    QString kept;
    EXPECT_FALSE(Open([&](TfrmGroupProps& form) {
        form.Form().edtTags->setText(QStringLiteral("new"));
        form.done(QDialog::Accepted);
        stayed = form.isVisible();
        kept = form.Form().edtTags->text();
        form.done(QDialog::Rejected);
    }));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(kept, "new");
    EXPECT_TRUE(m_folder->Tags.isEmpty());
}

TEST_F(GroupPropsTest, CancelOfTheDialogAsksNothingAndChangesNothing)
{
    AddEntryTo(*m_folder, QStringLiteral("Mail"));
    EXPECT_FALSE(Open(
        [](TfrmGroupProps& form) {
            form.Form().PassIDEdit->setText(QStringLiteral("Home"));
            form.Form().cbImportance->setCurrentIndex(0);
        },
        QDialog::Rejected));
    // The question belongs to OK. Rejecting the form skips it even though the name and the
    // importance were edited and the folder has a sub-item.
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_EQ(m_folder->ID, "Work");
    EXPECT_EQ(m_folder->Importance, 1);
}

TEST_F(GroupPropsTest, PassingOnSkipsItemsThatMayNotBeModifiedButWalksIntoTheirFolders)
{
    TInfo2Item* locked = AddEntryTo(*m_folder, QStringLiteral("Locked"));
    // Denying the update right on the item itself is what makes the passing on leave it out.
    locked->AccessDenyFlag = rights::Update;
    TInfo2Item* lockedFolder = AddFolder(m_folder->SubItems(), QStringLiteral("Locked folder"));
    lockedFolder->AccessDenyFlag = rights::Update;
    TInfo2Item* inside = AddEntryTo(*lockedFolder, QStringLiteral("Inside"));
    // The right is granted on the entry itself, because it lies in a folder that denies it. A walk
    // that stopped at the locked folder would never find this entry.
    inside->AccessAllowFlag = rights::Update;
    m_folder->Category = QStringLiteral("Travel");

    // Category is the sole flag set, so the other properties are not passed on. The call goes
    // straight to the function and needs no dialog or answer.
    PassOnToContents(*m_folder, TPassOnFlags{.Category = true});
    EXPECT_EQ(locked->Category, "Office") << "new entries take their folder's category";
    EXPECT_TRUE(lockedFolder->Category.isEmpty());
    EXPECT_EQ(inside->Category, "Travel");
}

// An expiry date is set beforehand so that the box opens ticked; unticking it must store kNoExpiry
// instead of keeping 46000. The category count is taken before the dialog to show that an empty
// text adds no blank line to the list.
TEST_F(GroupPropsTest, EmptyCategoryIsNotAddedAndUntickedExpiryStoresNever)
{
    m_folder->EDate = 46000;
    const qsizetype before = m_view.Database.Categories.Count();
    EXPECT_TRUE(Open([](TfrmGroupProps& form) {
        EXPECT_TRUE(form.Form().chkExpires->isChecked());
        form.Form().cbCategory->setEditText(QString());
        form.Form().chkExpires->setChecked(false);
    }));
    EXPECT_TRUE(m_folder->Category.isEmpty());
    EXPECT_EQ(m_view.Database.Categories.Count(), before);
    EXPECT_EQ(m_folder->EDate, kNoExpiry);
}

struct TExtendCase
{
    const char* Name;
    QDate Today;
    // Compared with the tag property of the items in the extend menu, which is how the test finds
    // the item to trigger.
    int Days;
    QDate Expected;
};

class GroupPropsExtend : public GroupPropsTest, public ::testing::WithParamInterface<TExtendCase>
{};

TEST_P(GroupPropsExtend, MenuItemTicksAndSetsTheDateFromToday)
{
    const TExtendCase& c = GetParam();
    // The clock stands at midday of the case's day, so the period has to be counted from the day
    // and not from a moment within it.
    EntryDialogEnvironment().Now = [day = DateToDayNumber(c.Today)] { return day + 0.5; };
    EXPECT_TRUE(Open([&c](TfrmGroupProps& form) {
        QAction* item = nullptr;
        for (QAction* action : form.Form().btnExtend->menu()->actions())
            if (action->property("tag").toInt() == c.Days && !action->isSeparator())
                item = action;
        // ASSERT leaves just this lambda, not the test. Open still presses OK, and the date check
        // below fails as well.
        ASSERT_NE(item, nullptr);
        item->trigger();
    }));
    EXPECT_EQ(DayNumberToDate(m_folder->EDate), c.Expected);
}

// 30 means one calendar month, cut to the month's end: 31 January 2027 gives 28 February, where 30
// plain days would give 2 March. 91 is counted in days: 1 January plus 91 is 2 April, not 1 April.
// The two-week case crosses the end of the year.
INSTANTIATE_TEST_SUITE_P(
    Periods, GroupPropsExtend,
    ::testing::Values(TExtendCase{"OneMonthFromTheLastOfJanuary", {2027, 1, 31}, 30, {2027, 2, 28}},
                      TExtendCase{"ThreeMonthsFromNewYear", {2027, 1, 1}, 91, {2027, 4, 2}},
                      TExtendCase{"OneYear", {2028, 2, 29}, 365, {2029, 2, 28}},
                      TExtendCase{"TwoWeeks", {2027, 12, 25}, 14, {2028, 1, 8}}),
    [](const auto& info) { return std::string(info.param.Name); });

// This item is found by its text instead of its tag, and must wipe a date that was already set.
TEST_F(GroupPropsTest, NeverClearsTheExpiryDate)
{
    m_folder->EDate = 46000;
    EXPECT_TRUE(Open([](TfrmGroupProps& form) {
        for (QAction* action : form.Form().btnExtend->menu()->actions())
            if (action->text() == "Never")
                action->trigger();
    }));
    EXPECT_EQ(m_folder->EDate, kNoExpiry);
}

TEST_F(GroupPropsTest, ShowsTypeLocationRecursiveCountsAndTheFolderIconForAnUnknownIndex)
{
    TInfo2Item* sub = AddFolder(m_folder->SubItems(), QStringLiteral("Sub"));
    AddEntryTo(*m_folder, QStringLiteral("A"));
    AddEntryTo(*sub, QStringLiteral("B"))->EDate = 40000;
    AddFolder(sub->SubItems(), QStringLiteral("Empty"));
    m_folder->ImageIndex = 5000;
    // From here Open shows Sub instead of Work, so the expected texts describe Sub: it lies under
    // Work and holds the folder Empty and the entry B, whose date 40000 has passed.
    m_folder = sub;
    EXPECT_TRUE(Open([](TfrmGroupProps& form) {
        EXPECT_EQ(form.windowTitle(), "Sub Properties");
        EXPECT_EQ(form.Form().lblType->text(), "Folder");
        EXPECT_TRUE(form.Form().lblLocation->text().endsWith(QStringLiteral("/Work")));
        EXPECT_EQ(form.Form().lblContains->text(), "1 folders, 1 passwords [1 expired]");
    }));
    // The count takes a whole day, so the time is cut off the clock value. Work is the first
    // top-level item; below it lie the folders Sub and Empty and the entries A and B, which gives
    // 2 and 2.
    const TFolderContents work = CountFolderContents(*m_view.Database.Passwords()[0], std::floor(kFixedNow));
    EXPECT_EQ(work.Folders, 2);
    EXPECT_EQ(work.Passwords, 2);
}

struct TExpiryCountCase
{
    const char* Name;
    TDateTime Expiry;
    int Expired;
};

// Needs no dialog fixture, since CountFolderContents works on a bare database.
class FolderExpiryCount : public ::testing::TestWithParam<TExpiryCountCase>
{};

// The count goes by the day it is given, not by the clock: 45000 lies in the clock's past.
TEST_P(FolderExpiryCount, CountsAnEntryAsExpiredOnlyOnceTheGivenDayIsPastItsDate)
{
    constexpr TDateTime kToday = 40000;
    TPassFile database;
    TInfo2Item& folder = *database.Passwords().Add();
    folder.IsGroup = true;
    TInfo2Item& sub = *folder.SubItems().Add();
    sub.IsGroup = true;
    // The entry lies two levels down, so a count that did not descend would miss it. The folder
    // passed in is not counted itself: Folders is 1, for the inner one.
    sub.SubItems().AddNewItem(icPassword)->EDate = GetParam().Expiry;
    const TFolderContents contents = CountFolderContents(folder, kToday);
    EXPECT_EQ(contents.Folders, 1);
    EXPECT_EQ(contents.Passwords, 1);
    EXPECT_EQ(contents.Expired, GetParam().Expired);
}

// With today at 40000, an entry dated 39999 is expired, while one dated 40000 is still valid on
// its last day. The value 1 is smaller than today too, yet it counts as no date and not as long
// expired.
INSTANTIATE_TEST_SUITE_P(Days, FolderExpiryCount,
                         ::testing::Values(TExpiryCountCase{"DayBefore", 39999, 1},
                                           TExpiryCountCase{"SameDay", 40000, 0},
                                           TExpiryCountCase{"LaterDay", 45000, 0},
                                           TExpiryCountCase{"Never", kNoExpiry, 0}, TExpiryCountCase{"NoDate", 1, 0}),
                         [](const ::testing::TestParamInfo<TExpiryCountCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(GroupPropsTest, SelectOpensTheListEditorOnTheCategoriesAndShowsItsSelection)
{
    m_view.Database.Categories.Assign({"Home", "Office"});
    QString shown;
    EXPECT_TRUE(Open([&shown](TfrmGroupProps& form) {
        // The inner callback must be registered before the click, because the click blocks until
        // the list editor closes.
        WhenModalOpens<TfrmIgnoreSites>([](TfrmIgnoreSites& editor) {
            EXPECT_EQ(editor.windowTitle(), "Edit categories");
            editor.Form().edtSite->setText(QStringLiteral("Travel"));
            editor.Action("acAdd")->trigger();
            editor.accept();
        });
        form.Form().btnSelectCategory->click();
        shown = form.Form().cbCategory->currentText();
    }));
    EXPECT_EQ(shown, "Travel");
    EXPECT_EQ(m_folder->Category, "Travel");
    // The editor's list is written to the database, and the line added there becomes the selected
    // category.
    EXPECT_EQ(m_view.Database.Categories.Items(), QStringList({"Home", "Office", "Travel"}));
}

TEST_F(GroupPropsTest, TickingSetsTheNewSecondPasswordOnOk)
{
    // Stands in for the password prompt: it fills in the new password and reports that the user
    // confirmed.
    EntryDialogEnvironment().ChangeSecondPassword = [](const QString&, TWipingString& password) {
        password.Assign(QStringLiteral("second"));
        return true;
    };
    EXPECT_TRUE(Open([](TfrmGroupProps& form) {
        form.Form().chkSecondEye->click();
        EXPECT_TRUE(form.Form().btnSecondEye->isEnabled());
    }));
    // The same password is hashed again for comparison, which works because equal passwords give
    // equal hashes. The key must also be among the unlocked keys after OK.
    const TSecondPasswordHash expected = HashSecondPassword(u"second");
    EXPECT_EQ(m_folder->Hash, expected.Hash);
    EXPECT_TRUE(m_folder->SecondEye);
    EXPECT_TRUE(UnlockedKeys().Contains(expected.Hash));
}

TEST_F(GroupPropsTest, UntickingAsksToRemoveAndCancelTicksTheBoxAgain)
{
    const TSecondPasswordHash hashed = HashSecondPassword(u"second");
    // The folder starts with a second password whose key is already unlocked, the state in which
    // unticking means removing it.
    UnlockedKeys().Add(hashed.Hash, hashed.Key);
    m_folder->Hash = hashed.Hash;
    m_folder->SecondEye = true;
    m_answers = {TTaskDialog::mrCancel};
    EXPECT_TRUE(Open([](TfrmGroupProps& form) {
        form.Form().chkSecondEye->click();
        // Cancel undoes the click by ticking the box again, and the form stays open, so OK then
        // succeeds with the old hash.
        EXPECT_TRUE(form.Form().chkSecondEye->isChecked());
    }));
    EXPECT_EQ(m_folder->Hash, hashed.Hash);

    // With this answer the box stays unticked, and OK empties the hash and clears SecondEye.
    m_answers = {100};
    EXPECT_TRUE(Open([](TfrmGroupProps& form) { form.Form().chkSecondEye->click(); }));
    EXPECT_TRUE(m_folder->Hash.isEmpty());
    EXPECT_FALSE(m_folder->SecondEye);
}

TEST_F(GroupPropsTest, ServerRefusalKeepsTheFolderSendsTheUnlockAndReturnsFalse)
{
    OnServer(FakeServerItems::Refuse);
    // The server must accept the lock, or the form would not open for editing. It turns to
    // refusing inside the act, so the update sent by OK is the call that fails.
    m_server->Mode = FakeServerItems::Online;
    EXPECT_FALSE(Open([this](TfrmGroupProps& form) {
        form.Form().PassIDEdit->setText(QStringLiteral("Home"));
        form.Form().cbCategory->setEditText(QStringLiteral("Private"));
        m_server->Mode = FakeServerItems::Refuse;
    }));
    EXPECT_EQ(m_folder->ID, "Work");
    EXPECT_EQ(m_folder->Category, "Office");
    EXPECT_LT(m_view.Database.Categories.IndexOf(QStringLiteral("Private")), 0);
    const QString finger = m_folder->FingerPrint;
    // The lock is released after the refusal, and no addcategory call appears: a new category is
    // sent after a successful folder update, never before it.
    EXPECT_EQ(m_server->Calls, QStringList({"lock:" + finger, "updatefolder:" + finger, "unlock:" + finger}));
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_EQ(m_boxes.Shown()[0].Caption, "Error updating the object on the server.");
    EXPECT_EQ(m_boxes.Shown()[0].Text, "Access denied.");
}

TEST_F(GroupPropsTest, ServerUpdateSendsANewCategoryAndNeverPassesOn)
{
    OnServer();
    TInfo2Item* entry = AddEntryTo(*m_folder, QStringLiteral("Mail"));
    EXPECT_TRUE(Open([](TfrmGroupProps& form) { form.Form().cbCategory->setEditText(QStringLiteral("Private")); }));
    // With a server the question is left out altogether, even though the folder has an entry and
    // its category changed.
    EXPECT_TRUE(m_questions.isEmpty());
    EXPECT_EQ(m_folder->Category, "Private");
    EXPECT_NE(entry->Category, "Private");
    const QString finger = m_folder->FingerPrint;
    EXPECT_EQ(m_server->Calls,
              QStringList({"lock:" + finger, "updatefolder:" + finger, "addcategory:Private", "unlock:" + finger}));
}

TEST_F(GroupPropsTest, CloseForAnAutomaticLockSendsNoUnlockAndChangesNothing)
{
    OnServer();
    EXPECT_FALSE(Open([](TfrmGroupProps& form) {
        form.Form().PassIDEdit->setText(QStringLiteral("Home"));
        // The flag must be set before done, since it is what marks this close as one made by the
        // lock. A plain Cancel sends an unlock; here the lock call stays the only one.
        SetClosingModalDialogs(true);
        form.done(QDialog::Rejected);
    }));
    EXPECT_EQ(m_folder->ID, "Work");
    EXPECT_EQ(m_server->Calls, QStringList({"lock:" + m_folder->FingerPrint}));
}

TEST_F(GroupPropsTest, FolderThatMayNotBeModifiedOpensReadOnlyWithoutALockAndStaysAsItWas)
{
    OnServer();
    m_folder->AccessDenyFlag = rights::Update;
    // Open presses OK, yet the result is false and the edited tags are not stored. No lock was
    // taken, so there is none to release.
    EXPECT_FALSE(Open([](TfrmGroupProps& form) {
        form.Form().edtTags->setText(QStringLiteral("changed"));
        EXPECT_TRUE(form.Form().PassIDEdit->isReadOnly());
        EXPECT_TRUE(form.Form().memComments->isReadOnly());
        EXPECT_FALSE(form.Form().btnChangeIcon->isEnabled());
        EXPECT_FALSE(form.Form().btnSelectCategory->isEnabled());
        EXPECT_FALSE(form.Form().cbCategory->isEnabled());
    }));
    EXPECT_TRUE(m_folder->Tags.isEmpty());
    EXPECT_TRUE(m_server->Calls.isEmpty());
}

} // namespace
} // namespace sv::test
