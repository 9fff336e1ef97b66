/*
 * Tests the dialog that edits several entries at once. Where the entries agree, a control shows
 * their common value; where they differ, it shows a placeholder such as Multiple tags, and leaving
 * that in place keeps each entry's own value. The fixture supplies two entries, and Run opens the
 * dialog on them, performs an act and closes it. With a fake server, the tests also check the
 * order of calls: locks before the dialog, updates after OK, and unlocks at the end.
 */
#include "tests/entries/dialogs/DialogFixture.h"

#include "ui_MultipleObjects.h"

#include "core/common/Exceptions.h"
#include "entries/EntryIconSelector.h"
#include "entries/dialogs/DatePicker.h"
#include "entries/dialogs/MultipleObjects.h"
#include "entries/dialogs/MultipleObjectsRules.h"
#include "services/texts/DateTexts.h"
#include "services/texts/EntryTexts.h"

namespace sv::test {
namespace {

// Chooses icon 42 and reports no change of the lists.
class TChoosingIconSelector : public IEntryIconSelector
{
public:
    bool SelectEntryIcon(QWidget*, IEntryEditorView&, TEntryIconChoice& choice, bool& listsChanged, bool,
                         const QString&) override
    {
        choice = {42, false, QString()};
        listsChanged = false;
        return true;
    }
};

// The two entries differ in title and otherwise start alike, so a test makes a property mixed by
// setting it on one of them or differently on both.
class MultipleObjects : public EntryDialogTest
{
protected:
    MultipleObjects()
    {
        m_first = AddEntry(icPassword, QStringLiteral("Mail"));
        m_second = AddEntry(icPassword, QStringLiteral("Shop"));
    }

    // Opens the dialog on the items, acts, then closes it with answer.
    bool Run(const std::vector<TInfo2Item*>& items, std::function<void(TfrmMultipleObjects&)> act,
             int answer = QDialog::Accepted)
    {
        // The act has to be queued before the dialog is shown, because showing it blocks until it
        // is closed.
        AnswerNextDialog<TfrmMultipleObjects>(std::move(act), answer);
        return ShowMultipleEntriesDialog(nullptr, m_view, items);
    }
    // Short form for the usual case of both fixture entries.
    bool Run(std::function<void(TfrmMultipleObjects&)> act, int answer = QDialog::Accepted)
    {
        return Run({m_first, m_second}, std::move(act), answer);
    }

    TInfo2Item* m_first;
    TInfo2Item* m_second;
};

// URLs are compared with letter case, so example.org and Example.org count as different. Were they
// treated as equal, OK would write one spelling to both entries.
TEST_F(MultipleObjects, UrlsThatDifferInCaseAreMixedAndAnUntouchedPlaceholderKeepsThem)
{
    m_first->SetURL(QStringLiteral("https://example.org"));
    m_second->SetURL(QStringLiteral("https://Example.org"));
    QString shown;
    EXPECT_TRUE(Run([&](TfrmMultipleObjects& form) { shown = form.Form().edtURL->text(); }));
    EXPECT_EQ(shown, QStringLiteral("Multiple URLs"));
    EXPECT_EQ(m_first->GetURL(), QStringLiteral("https://example.org"));
    EXPECT_EQ(m_second->GetURL(), QStringLiteral("https://Example.org"));
}

// The placeholder itself is recognised without regard to letter case, so this text means unchanged
// and is not stored as a tag.
TEST_F(MultipleObjects, APlaceholderTypedInOtherCaseKeepsEveryItemsTags)
{
    m_first->Tags = QStringLiteral("home");
    m_second->Tags = QStringLiteral("work");
    EXPECT_TRUE(Run([](TfrmMultipleObjects& form) { form.Form().edtTags->setText(QStringLiteral("MULTIPLE TAGS")); }));
    EXPECT_EQ(m_first->Tags, QStringLiteral("home"));
    EXPECT_EQ(m_second->Tags, QStringLiteral("work"));
}

// An empty text is not the placeholder, so it is a real edit and is written to both entries. The
// other properties are given different values first, so that writing a common value over them
// would be noticed.
TEST_F(MultipleObjects, ClearingAMixedCategoryEmptiesItOnEveryItemAndTouchesNothingElse)
{
    m_first->Category = QStringLiteral("Mail");
    m_second->Category = QStringLiteral("Shopping");
    m_first->SetComment(QStringLiteral("first"));
    m_second->SetComment(QStringLiteral("second"));
    m_first->Importance = 0;
    m_second->Importance = 2;
    m_first->OwnFields().Add()->Name = QStringLiteral("PIN");
    const TDateTime changed = m_first->CDate();
    QStringList importances;
    EXPECT_TRUE(Run([&](TfrmMultipleObjects& form) {
        for (int i = 0; i < form.Form().cbImportance->count(); ++i)
            importances << form.Form().cbImportance->itemText(i);
        EXPECT_EQ(form.Form().cbCategory->currentText(), QStringLiteral("Multiple categories"));
        form.Form().cbCategory->setEditText(QString());
    }));
    // The fourth line exists because the importances 0 and 2 differ; with a common value the list
    // has three.
    EXPECT_EQ(importances, (QStringList{"High", "Medium", "Low", "Multiple importances"}));
    EXPECT_TRUE(m_first->Category.isEmpty());
    EXPECT_TRUE(m_second->Category.isEmpty());
    EXPECT_EQ(m_first->GetComment(), QStringLiteral("first"));
    EXPECT_EQ(m_second->GetComment(), QStringLiteral("second"));
    EXPECT_EQ(m_first->Importance, 0);
    EXPECT_EQ(m_second->Importance, 2);
    EXPECT_EQ(m_first->OwnFields().Count(), 1);
    EXPECT_EQ(m_first->CDate(), changed);
}

TEST_F(MultipleObjects, CommonValuesAreShownAndWrittenToEveryItem)
{
    for (TInfo2Item* item : {m_first, m_second}) {
        item->Tags = QStringLiteral("shared");
        item->Importance = 2;
        item->EDate = DateToDayNumber(QDate(2027, 3, 1));
    }
    EXPECT_TRUE(Run([](TfrmMultipleObjects& form) {
        EXPECT_EQ(form.Form().edtDescription->text(), QStringLiteral("2 objects"));
        EXPECT_EQ(form.Form().lblLocation->text(), RootGroupCaption() + QLatin1Char('/'));
        EXPECT_TRUE(form.Form().edtDescription->isReadOnly());
        EXPECT_EQ(form.Form().edtTags->text(), QStringLiteral("shared"));
        // The stored importance is the position in the list, so 2 shows as Low and choosing index
        // 0 stores High.
        EXPECT_EQ(form.Form().cbImportance->currentText(), QStringLiteral("Low"));
        // No placeholder line is offered when the entries agree.
        EXPECT_EQ(form.Form().cbImportance->count(), 3);
        EXPECT_EQ(form.Form().edtExpiry->text(), DateToStr(DateToDayNumber(QDate(2027, 3, 1))));
        form.Form().cbImportance->setCurrentIndex(0);
        form.Form().edtTags->setText(QStringLiteral("new"));
    }));
    for (const TInfo2Item* item : {m_first, m_second}) {
        EXPECT_EQ(item->Tags, QStringLiteral("new"));
        EXPECT_EQ(item->Importance, 0);
    }
}

TEST_F(MultipleObjects, TheTypeLineSaysWhetherTheItemsShareTheirType)
{
    QString sameType;
    EXPECT_TRUE(Run([&](TfrmMultipleObjects& form) { sameType = form.Form().lblType->text(); }));
    EXPECT_EQ(sameType, QStringLiteral("All of the type ") + InfoClassToStr(icPassword));

    TInfo2Item* card = AddEntry(icCreditCard, QStringLiteral("Card"));
    TInfo2Item* folder = AddEntry(icPassword, QStringLiteral("Folder"));
    // The folder also carries an information class of its own. Next to a card it must still read
    // as mixed.
    folder->IsGroup = true;
    folder->SetInfoClass(icLicense);
    QString mixed;
    QString folderAndCard;
    EXPECT_TRUE(Run({m_first, card}, [&](TfrmMultipleObjects& form) { mixed = form.Form().lblType->text(); }));
    EXPECT_TRUE(Run({folder, card}, [&](TfrmMultipleObjects& form) { folderAndCard = form.Form().lblType->text(); }));
    EXPECT_EQ(mixed, QStringLiteral("Multiple types"));
    EXPECT_EQ(folderAndCard, QStringLiteral("Multiple types"));
}

// The struct in GroupPropsTest.cpp has the same name but other fields. They do not clash because
// each stands in the unnamed namespace of its own source file.
struct TExtendCase
{
    QDate Today;
    int Tag;
    QDate Expected; // null: never
};

class ExtendExpiry : public MultipleObjects, public ::testing::WithParamInterface<TExtendCase>
{};

TEST_P(ExtendExpiry, GivesTheDateOfTheTable)
{
    const TExtendCase c = GetParam();
    EntryDialogEnvironment().Now = [day = DateToDayNumber(c.Today)] { return day + 0.5; };
    // A date on one entry alone makes the expiry mixed, so the test also shows that a chosen
    // period replaces the placeholder.
    m_first->EDate = DateToDayNumber(QDate(2030, 1, 1));
    EXPECT_TRUE(Run([&](TfrmMultipleObjects& form) {
        EXPECT_EQ(form.Form().edtExpiry->text(), QStringLiteral("Multiple expiry dates"));
        // Calls the handler with the tag directly instead of going through the menu.
        form.InsertExpireClick(c.Tag);
        EXPECT_EQ(form.Form().edtExpiry->text(),
                  c.Expected.isNull() ? QStringLiteral("Never") : DateToStr(DateToDayNumber(c.Expected)));
    }));
    const double expected = c.Expected.isNull() ? kNoExpiry : DateToDayNumber(c.Expected);
    // The clock stands at midday, day + 0.5, but the stored date must equal the whole day number.
    EXPECT_EQ(m_first->EDate, expected);
    EXPECT_EQ(m_second->EDate, expected);
}

// From 31 January 2027, 91 days give 2 May and 182 days give 1 August, while 30 is one calendar
// month cut to 28 February. The tag -1 stands for no expiry, marked here by a null date.
INSTANTIATE_TEST_SUITE_P(Tags, ExtendExpiry,
                         ::testing::Values(TExtendCase{QDate(2027, 1, 31), 91, QDate(2027, 5, 2)},
                                           TExtendCase{QDate(2027, 1, 31), 30, QDate(2027, 2, 28)},
                                           TExtendCase{QDate(2027, 1, 31), 182, QDate(2027, 8, 1)},
                                           TExtendCase{QDate(2028, 2, 29), 365, QDate(2029, 2, 28)},
                                           TExtendCase{QDate(2027, 1, 31), 14, QDate(2027, 2, 14)},
                                           TExtendCase{QDate(2027, 1, 31), -1, QDate()}));

TEST_F(MultipleObjects, AChosenIconIsWrittenOnOkAndForgottenOnCancel)
{
    m_first->ImageIndex = 3;
    m_second->ImageIndex = 4;
    // Replaces the icon selector for the length of the test, so that a click on the icon returns
    // at once with icon 42.
    TScopedInstall<IEntryIconSelector> selector(SetEntryIconSelector, std::make_unique<TChoosingIconSelector>());
    // The choice is held in the form until OK, so rejecting it leaves 3 and 4 on the entries.
    EXPECT_FALSE(Run([](TfrmMultipleObjects& form) { form.Form().imgIcon->click(); }, QDialog::Rejected));
    EXPECT_EQ(m_first->ImageIndex, 3);
    EXPECT_EQ(m_second->ImageIndex, 4);
    // Untouched, mixed icons stay as they are.
    EXPECT_TRUE(Run(nullptr));
    EXPECT_EQ(m_first->ImageIndex, 3);
    EXPECT_EQ(m_second->ImageIndex, 4);
    EXPECT_TRUE(Run([](TfrmMultipleObjects& form) { form.Form().imgIcon->click(); }));
    EXPECT_EQ(m_first->ImageIndex, 42);
    EXPECT_EQ(m_second->ImageIndex, 42);
}

TEST_F(MultipleObjects, AnEmptyListGivesFalseAndShowsNothing)
{
    // Counts the dialogs opened from here on, which shows that the empty list is turned away
    // before a form appears.
    const TModalDialogCounter counter;
    EXPECT_FALSE(ShowMultipleEntriesDialog(nullptr, m_view, {}));
    EXPECT_EQ(counter.Opened(), 0);
}

TEST_F(MultipleObjects, ARefusedServerUpdateLeavesThatItemAsItWasAndTheNextFollows)
{
    OnServer();
    m_first->Tags = QStringLiteral("home");
    m_second->Tags = QStringLiteral("work");
    // Refuses a single call by its exact text, so the update of the second entry still goes
    // through.
    m_server->RefusedCalls << QStringLiteral("update:") + m_first->FingerPrint;
    // Run returns true although one update failed; the message box is what reports the failure.
    EXPECT_TRUE(Run([](TfrmMultipleObjects& form) { form.Form().edtTags->setText(QStringLiteral("new")); }));
    EXPECT_EQ(m_first->Tags, QStringLiteral("home"));
    EXPECT_EQ(m_second->Tags, QStringLiteral("new"));
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_EQ(m_boxes.Shown()[0].Caption, QStringLiteral("Error updating the object on the server."));
    EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("Access denied."));
    // The work is done in rounds: both locks, then both updates, then both unlocks. The refused
    // entry is unlocked too, since its lock had been taken.
    EXPECT_EQ(m_server->Calls, (QStringList{"lock:" + m_first->FingerPrint, "lock:" + m_second->FingerPrint,
                                            "update:" + m_first->FingerPrint, "update:" + m_second->FingerPrint,
                                            "unlock:" + m_first->FingerPrint, "unlock:" + m_second->FingerPrint}));
}

TEST_F(MultipleObjects, ARefusedLockReleasesTheLocksTakenAndOpensNothing)
{
    OnServer();
    TInfo2Item* third = AddEntry(icPassword, QStringLiteral("Third"));
    // The second of three locks fails, which separates the three cases: a lock already taken, the
    // refused one, and one not yet tried.
    m_server->RefusedCalls << QStringLiteral("lock:") + m_second->FingerPrint;
    const TModalDialogCounter counter;
    // The refusal leaves the function as an EAbort exception, not as a false result, so callers
    // must be ready for it.
    EXPECT_THROW(ShowMultipleEntriesDialog(nullptr, m_view, {m_first, m_second, third}), EAbort);
    EXPECT_EQ(counter.Opened(), 0);
    // The first entry alone is unlocked. The second never got its lock, and the third was not
    // asked for.
    EXPECT_EQ(m_server->Calls, (QStringList{"lock:" + m_first->FingerPrint, "lock:" + m_second->FingerPrint,
                                            "unlock:" + m_first->FingerPrint}));
}

// The locks are taken before the form opens, so they must be given back whatever the answer: no
// update call, but one unlock for each of the two entries.
TEST_F(MultipleObjects, CancelWritesNothingButStillUnlocks)
{
    OnServer();
    m_first->Tags = QStringLiteral("home");
    EXPECT_FALSE(
        Run([](TfrmMultipleObjects& form) { form.Form().edtTags->setText(QStringLiteral("new")); }, QDialog::Rejected));
    EXPECT_EQ(m_first->Tags, QStringLiteral("home"));
    EXPECT_EQ(m_server->Calls.filter(QStringLiteral("update:")).size(), 0);
    EXPECT_EQ(m_server->Calls.filter(QStringLiteral("unlock:")).size(), 2);
}

} // namespace
} // namespace sv::test
