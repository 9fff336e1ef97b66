/*
 * Tests how an entry's TAN list is imported, exported, shown, sorted, marked and edited, and how
 * the TAN editor numbers, checks and stores what is typed. The first fixture drives the entry
 * dialog and answers its file chooser with a prepared choice; the later ones open the editor by
 * itself. A modal dialog holds up its caller, so its handler and the answers to message boxes are
 * prepared before the call that needs them. The entry dialog works on a copy that reaches the
 * entry on acceptance, so results in the entry are checked after Modify.
 */
#include "tests/entries/dialogs/DialogFixture.h"

#include "ui_TANEditor.h"

#include "core/common/DateTimes.h"
#include "core/model/TANItems.h"
#include "entries/EntryDialogs.h"
#include "entries/dialogs/DatePicker.h"
#include "entries/dialogs/TANEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

namespace sv {
namespace {

using test::Column;
using test::EntryDialogTest;
using test::kFixedNow;
using test::WhenModalOpens;

// Appends a TAN and fills its fields. The result points at the list's own item, so a test can go
// on setting fields through it. Used is a day number, with 0 for a TAN not used yet; Amount counts
// ten-thousandths, so 125000 stands for 12.50.
TTANItem* AddTAN(TTANItems& tans, const QString& number, const QString& value, TDateTime used = 0,
                 std::int64_t amount = 0)
{
    TTANItem* tan = tans.AddUnnumbered();
    tan->SNumber = number;
    tan->SetValue(value);
    tan->Used = used;
    tan->Amount = amount;
    return tan;
}

class EntryTANs : public EntryDialogTest
{
protected:
    EntryTANs()
    {
        // Values are shown in clear from the start; the masking test turns this off before it
        // opens the dialog.
        m_view.Database.LastShowEditPass = true;
        // Answers the file chooser without opening a window. m_choice is read at the moment of the
        // call, so a test can set it anew before each import or export.
        EntryDialogEnvironment().ChooseFile = [this](QWidget*, bool save, const QString&, const QString&) {
            m_chooserCalls << (save ? QStringLiteral("save") : QStringLiteral("open"));
            return std::optional<TFileChoice>(m_choice);
        };
    }

    // File name and format number returned to the dialog. The tests use 1 for CSV and 2 for text.
    TFileChoice m_choice;
    QStringList m_chooserCalls;
};

// The three TANs hold what a CSV file can easily spoil: a line break in a comment, a space and a
// quotation mark in values, and a date with a time of day.
TEST_F(EntryTANs, ACsvExportReadsBackIntoAnotherEntry)
{
    TInfo2Item* source = AddEntry(icPassword, QStringLiteral("Bank"));
    AddTAN(source->TANs(), QStringLiteral("1"), QStringLiteral("111111"), 0, 125000);
    TTANItem* used = AddTAN(source->TANs(), QStringLiteral("2"), QStringLiteral("222 222"), 46000.5);
    // A line break inside a field must not split the row, so CR and LF together come back as one
    // space: "rent March".
    used->Comment = QStringLiteral("rent\r\nMarch");
    used->CCode = QStringLiteral("ok");
    AddTAN(source->TANs(), QStringLiteral("3"), QStringLiteral("33\"3"));
    // The name ends in .txt while format 1 is CSV, so the export has to replace the ending and
    // write Bank_TAN.csv.
    m_choice = {m_sandbox.Path(QStringLiteral("Bank_TAN.txt")), 1};
    m_boxes.Answer(true);
    Modify(*source, [](TfrmNewModPasswd& form) { form.acExportTANsExecute(); });
    const QString written = m_sandbox.Path(QStringLiteral("Bank_TAN.csv"));
    ASSERT_TRUE(QFile::exists(written)) << "the extension follows the format";
    const QFileDevice::Permissions mode = QFile::permissions(written);
    EXPECT_TRUE(mode.testFlag(QFileDevice::ReadOwner));
    // In Qt's permission bits 0x0070 covers read, write and execute for the group and 0x0007 the
    // same for others.
    EXPECT_EQ(int(mode & 0x0077), 0) << "neither group nor others may read it";
    EXPECT_EQ(int(m_boxes.Shown().size()), 1) << "one question before writing";

    TInfo2Item* target = AddEntry(icPassword, QStringLiteral("Copy"));
    m_choice = {written, 1};
    Modify(*target, [](TfrmNewModPasswd& form) {
        form.acImportTANsExecute();
        // Accepting carries the imported rows from the dialog's copy to the target entry.
        form.done(QDialog::Accepted);
    });
    TTANItems& tans = target->TANs();
    ASSERT_EQ(tans.Count(), 3);
    EXPECT_EQ(tans[0]->Amount, 125000);
    EXPECT_EQ(tans[1]->GetValue(), QStringLiteral("222 222"));
    EXPECT_EQ(tans[1]->Comment, QStringLiteral("rent March"));
    EXPECT_EQ(tans[1]->CCode, QStringLiteral("ok"));
    // Both dates are compared as short local text, so a difference too small for that format to
    // show does not fail the test.
    EXPECT_EQ(QLocale().toString(ToQDateTime(tans[1]->Used), QLocale::ShortFormat),
              QLocale().toString(ToQDateTime(46000.5), QLocale::ShortFormat));
    // An unused TAN is recognised by a value below 1, not by exactly 0.
    EXPECT_LT(tans[0]->Used, 1);
    EXPECT_EQ(tans[2]->GetValue(), QStringLiteral("33\"3"));
    EXPECT_EQ(tans[2]->SNumber, QStringLiteral("3"));
}

// The export asks before it writes, and after a No there must not even be an empty file.
TEST_F(EntryTANs, ARefusedExportWritesNothing)
{
    TInfo2Item* entry = AddEntry(icPassword, QStringLiteral("Bank"));
    AddTAN(entry->TANs(), QStringLiteral("1"), QStringLiteral("111111"));
    m_choice = {m_sandbox.Path(QStringLiteral("out.txt")), 2};
    m_boxes.Answer(false);
    Modify(*entry, [](TfrmNewModPasswd& form) { form.acExportTANsExecute(); });
    EXPECT_FALSE(QFile::exists(m_choice.FileName));
}

TEST_F(EntryTANs, ATextImportStopsAtALongLineKeepingTheTANsBefore)
{
    TInfo2Item* entry = AddEntry(icPassword);
    m_choice = {WriteFile(QStringLiteral("list.txt"), "1111\n\n3333\n" + QByteArray(101, 'x') + "\n5555\n"), 2};
    Modify(*entry, [](TfrmNewModPasswd& form) {
        form.acImportTANsExecute();
        auto* list = Find<QTreeWidget>(form, "lvTANs");
        EXPECT_EQ(Column(*list, 0), (QStringList{"1", "3"})) << "numbered by their lines";
        form.done(QDialog::Accepted);
    });
    EXPECT_EQ(entry->TANs().Count(), 2);
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_TRUE(m_boxes.Shown()[0].Text.startsWith(QStringLiteral("Line too long\n")));
    EXPECT_TRUE(m_boxes.Shown()[0].Text.endsWith(QStringLiteral(" 4"))) << m_boxes.Shown()[0].Text.toStdString();
}

// A list of 1000 lines is the longest one taken. Unlike a line that is too long, a list that is
// too long is refused as a whole.
TEST_F(EntryTANs, AThousandLinesAreTakenAndOneMoreIsRefused)
{
    QByteArray thousand;
    for (int i = 1; i <= 1000; ++i)
        thousand += "v" + QByteArray::number(i) + "\n";
    TInfo2Item* entry = AddEntry(icPassword);
    m_choice = {WriteFile(QStringLiteral("1000.txt"), thousand), 2};
    Modify(*entry, [](TfrmNewModPasswd& form) {
        form.acImportTANsExecute();
        EXPECT_EQ(Find<QTreeWidget>(form, "lvTANs")->topLevelItemCount(), 1000);
    });
    m_choice = {WriteFile(QStringLiteral("1001.txt"), thousand + "v1001\n"), 2};
    // The first dialog was not accepted, so the entry is still empty here. A count of 0 shows that
    // not even the first thousand lines of the longer list were taken.
    Modify(*entry, [](TfrmNewModPasswd& form) {
        form.acImportTANsExecute();
        EXPECT_EQ(Find<QTreeWidget>(form, "lvTANs")->topLevelItemCount(), 0);
    });
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_TRUE(m_boxes.Shown()[0].Text.startsWith(QStringLiteral("List too long")));
}

// Works at the limits of what a row shows: an amount of 100 is 0.01 and stays blank while 200 is
// 0.02 and appears, and a use date of 0 reads "Never" while 1.0 already counts as a date.
TEST_F(EntryTANs, RowsShowMaskedValuesAmountsAndUseDates)
{
    m_view.Database.LastShowEditPass = false;
    TInfo2Item* entry = AddEntry(icPassword);
    AddTAN(entry->TANs(), QStringLiteral("1"), QStringLiteral("1"), 0, 100);
    AddTAN(entry->TANs(), QStringLiteral("2"), QStringLiteral("a much longer value"), 1.0, 200);
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* list = Find<QTreeWidget>(form, "lvTANs");
        // Both masks are six stars, though the values have 1 and 19 characters, so the mask does
        // not give away a length.
        EXPECT_EQ(Column(*list, 1), (QStringList{"******", "******"}));
        EXPECT_EQ(list->topLevelItem(0)->text(3), QString()) << "0.01 shows empty";
        EXPECT_FALSE(list->topLevelItem(1)->text(3).isEmpty()) << "0.02 shows";
        EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("Never"));
        EXPECT_NE(list->topLevelItem(1)->text(2), QStringLiteral("Never")) << "used exactly 1 shows its date";
        Find<QToolButton>(form, "btnMaskTans")->click();
        EXPECT_EQ(Column(*list, 1), (QStringList{"1", "a much longer value"}));
    });
}

// As text "9" would rank above "10"; as integers 10 is the larger. The number "x" is no integer
// and ranks below both, so it comes last in descending order.
TEST_F(EntryTANs, TheFirstClickSortsDescendingAndNumbersCompareAsIntegers)
{
    TInfo2Item* entry = AddEntry(icPassword);
    for (const char* number : {"9", "10", "x"})
        AddTAN(entry->TANs(), QString::fromLatin1(number), QString::fromLatin1(number) + QStringLiteral("v"));
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* list = Find<QTreeWidget>(form, "lvTANs");
        // The sort factor belongs to the class, not to one dialog, so an earlier dialog may have
        // left either direction. SortTANRows turns it round: 1 before the call gives descending
        // rows, otherwise they ascend.
        const int before = TfrmNewModPasswd::TANSortFactor();
        form.SortTANRows(0);
        EXPECT_EQ(Column(*list, 0), before == 1 ? (QStringList{"10", "9", "x"}) : (QStringList{"x", "9", "10"}));
    });
}

// Runs the same selection, rows 0 and 2, through a read-only dialog first and then through an
// editable one. The first run must change nothing, or the second would start from TANs already
// marked.
TEST_F(EntryTANs, MarkingAndDeletingFollowTheSelectionAndTheReadOnlyMode)
{
    TInfo2Item* entry = AddEntry(icPassword);
    for (const char* number : {"1", "2", "3"})
        AddTAN(entry->TANs(), QString::fromLatin1(number), QString::fromLatin1(number) + QStringLiteral("v"));
    Modify(
        *entry,
        [](TfrmNewModPasswd& form) {
            auto* list = Find<QTreeWidget>(form, "lvTANs");
            list->topLevelItem(0)->setSelected(true);
            list->topLevelItem(2)->setSelected(true);
            form.MarkTANs(true);
            EXPECT_EQ(Column(*list, 2), (QStringList{"Never", "Never", "Never"}));
        },
        true);
    EXPECT_LT(entry->TANs()[0]->Used, 1) << "read-only: nothing marked";
    m_boxes.Answer(true);
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* list = Find<QTreeWidget>(form, "lvTANs");
        list->topLevelItem(0)->setSelected(true);
        list->topLevelItem(2)->setSelected(true);
        form.MarkTANs(true);
        EXPECT_DOUBLE_EQ(form.FTempItem->TANs()[2]->Used, kFixedNow);
        EXPECT_EQ(Column(*list, 2)[1], QStringLiteral("Never"));
        // The enabled states are brought up to date by hand, so that the check sees the two
        // selected rows.
        form.UpdateActions();
        EXPECT_FALSE(form.Action("acEditTAN")->isEnabled()) << "two rows selected";
        form.acDeleteTANExecute();
        EXPECT_EQ(Column(*list, 0), QStringList{"2"});
        form.done(QDialog::Accepted);
    });
    ASSERT_EQ(entry->TANs().Count(), 1);
    EXPECT_EQ(entry->TANs()[0]->SNumber, QStringLiteral("2"));
}

// One TAN numbered 5 is in the list, so the count is 1 and the highest number 5; the editor
// proposes 6.
TEST_F(EntryTANs, TheTabAddsTANsThroughTheEditor)
{
    TInfo2Item* entry = AddEntry(icPassword);
    AddTAN(entry->TANs(), QStringLiteral("5"), QStringLiteral("a"));
    Modify(*entry, [](TfrmNewModPasswd& form) {
        WhenModalOpens<TfrmTANEditor>([](TfrmTANEditor& editor) {
            EXPECT_EQ(editor.Form().edtNumber->text(), QStringLiteral("6"));
            editor.Form().edtValue->setText(QStringLiteral("b"));
            editor.done(QDialog::Accepted);
        });
        form.acAddTANExecute();
        EXPECT_EQ(Column(*Find<QTreeWidget>(form, "lvTANs"), 1), (QStringList{"a", "b"}));
    });
}

// ---- The editor

class TANEditor : public EntryDialogTest
{};

// Next stores the typed TAN and empties the box for another. With an empty box OK is disabled at
// first, but enabled once something was added; accepting then keeps the three TANs without adding
// an empty fourth.
TEST_F(TANEditor, NextAddsEachTANAndAnEmptyBoxOnOKAddsNothingMore)
{
    TTANItems tans;
    WhenModalOpens<TfrmTANEditor>([](TfrmTANEditor& editor) {
        EXPECT_TRUE(editor.Form().btnNext->isDefault());
        EXPECT_FALSE(editor.Form().btnOK->isEnabled());
        for (const char* value : {"a", "b", "c"}) {
            editor.Form().edtValue->setText(QString::fromLatin1(value));
            editor.Form().btnNext->click();
        }
        EXPECT_EQ(editor.Form().edtNumber->text(), QStringLiteral("4"));
        EXPECT_TRUE(editor.Form().btnOK->isEnabled());
        EXPECT_FALSE(editor.Form().btnNext->isEnabled());
        editor.done(QDialog::Accepted);
    });
    EXPECT_TRUE(ShowAddTANs(nullptr, tans));
    ASSERT_EQ(tans.Count(), 3);
    EXPECT_EQ(tans[2]->SNumber, QStringLiteral("3"));
    EXPECT_EQ(tans[2]->GetValue(), QStringLiteral("c"));
}

// TANs added with Next are held back until OK, which is why cancelling can still drop all three. A
// No to the question keeps the editor open, and only the Yes lets the second attempt close it.
TEST_F(TANEditor, CancelAfterNextAsksWithTheCountAndAddsNoneOnYes)
{
    TTANItems tans;
    WhenModalOpens<TfrmTANEditor>([this](TfrmTANEditor& editor) {
        for (const char* value : {"a", "b", "c"}) {
            editor.Form().edtValue->setText(QString::fromLatin1(value));
            editor.Form().btnNext->click();
        }
        m_boxes.Answer(false);
        editor.done(QDialog::Rejected);
        EXPECT_TRUE(editor.isVisible());
        m_boxes.Answer(true);
        editor.done(QDialog::Rejected);
    });
    EXPECT_FALSE(ShowAddTANs(nullptr, tans));
    EXPECT_EQ(tans.Count(), 0);
    EXPECT_EQ(m_boxes.Texts().last(),
              QStringLiteral("There are 3 new TANs in memory. Are you sure you want to cancel all the changes?"));
}

// A list given by its TAN numbers, and the number the editor has to propose for the next TAN.
struct TProposalCase
{
    const char* Name;
    QStringList Numbers;
    const char* Proposed;
};

class ProposedNumber : public TANEditor, public ::testing::WithParamInterface<TProposalCase>
{};

// Taking the larger of count and highest number gives a usable proposal even when no number can be
// read as an integer.
TEST_P(ProposedNumber, IsOneAboveTheLargerOfCountAndHighestNumber)
{
    TTANItems tans;
    for (const QString& number : GetParam().Numbers)
        AddTAN(tans, number, number + QStringLiteral("v"));
    WhenModalOpens<TfrmTANEditor>([](TfrmTANEditor& editor) {
        EXPECT_EQ(editor.Form().edtNumber->text(), QString::fromLatin1(GetParam().Proposed));
        editor.done(QDialog::Rejected);
    });
    ShowAddTANs(nullptr, tans);
}

// One to five gives count 5 and highest 5, so 6; an empty list gives 1; "a" and "b" offer no
// highest number, so the count of 2 leads to 3.
INSTANTIATE_TEST_SUITE_P(Cases, ProposedNumber,
                         ::testing::Values(TProposalCase{"OneToFive", {"1", "2", "3", "4", "5"}, "6"},
                                           TProposalCase{"Empty", {}, "1"},
                                           TProposalCase{"NonNumeric", {"a", "b"}, "3"}),
                         [](const ::testing::TestParamInfo<TProposalCase>& info) {
                             // GoogleTest makes this part of the test's name, so each Name must be
                             // unique and hold only letters, digits or underscores.
                             return std::string(info.param.Name);
                         });

// Number and value typed into the edited TAN, and how many duplicate questions accepting it has to
// raise.
struct TDuplicateTANCase
{
    const char* Name;
    const char* Number;
    const char* Value;
    int Questions;
};

class DuplicateTANs : public TANEditor, public ::testing::WithParamInterface<TDuplicateTANCase>
{};

// Number and value are checked separately, each with one question at most. Numbers are compared
// with their case, values without it; used TANs and the edited TAN itself are left out.
TEST_P(DuplicateTANs, AskOncePerKindAboutUnusedTANsOnly)
{
    const TDuplicateTANCase& c = GetParam();
    TTANItems tans;
    AddTAN(tans, QStringLiteral("7"), QStringLiteral("used"), 46000);
    AddTAN(tans, QStringLiteral("8"), QStringLiteral("Value"));
    AddTAN(tans, QStringLiteral("8"), QStringLiteral("value"));
    AddTAN(tans, QStringLiteral("A1"), QStringLiteral("other"));
    TTANItem* edited = AddTAN(tans, QStringLiteral("9"), QStringLiteral("mine"));
    // Exactly as many Yes answers are prepared as questions are expected.
    for (int i = 0; i < c.Questions; ++i)
        m_boxes.Answer(true);
    WhenModalOpens<TfrmTANEditor>([&c](TfrmTANEditor& editor) {
        editor.Form().edtNumber->setText(QString::fromLatin1(c.Number));
        editor.Form().edtValue->setText(QString::fromLatin1(c.Value));
        editor.done(QDialog::Accepted);
    });
    EXPECT_TRUE(ShowTANEditor(nullptr, *edited, false, &tans));
    EXPECT_EQ(int(m_boxes.Shown().size()), c.Questions) << m_boxes.Texts().join('|').toStdString();
}

// Number "8" is held by two unused TANs and still asks once. "a1" differs from "A1", while "OTHER"
// matches "other". With "8" and "VALUE" both kinds match, which makes two questions.
INSTANTIATE_TEST_SUITE_P(Cases, DuplicateTANs,
                         ::testing::Values(TDuplicateTANCase{"ItselfNever", "9", "mine", 0},
                                           TDuplicateTANCase{"UsedNever", "7", "used", 0},
                                           TDuplicateTANCase{"NumberTwiceAsksOnce", "8", "new", 1},
                                           TDuplicateTANCase{"NumberCaseCounts", "a1", "new", 0},
                                           TDuplicateTANCase{"ValueCaseIgnored", "10", "OTHER", 1},
                                           TDuplicateTANCase{"Both", "8", "VALUE", 2}),
                         [](const ::testing::TestParamInfo<TDuplicateTANCase>& info) {
                             return std::string(info.param.Name);
                         });

// The typed "A" matches the value "a" of the other TAN. The No returns to the open editor, and
// cancelling afterwards must leave the old value "b" in place.
TEST_F(TANEditor, CancellingADuplicateQuestionKeepsTheEditorOpen)
{
    TTANItems tans;
    AddTAN(tans, QStringLiteral("1"), QStringLiteral("a"));
    TTANItem* edited = AddTAN(tans, QStringLiteral("2"), QStringLiteral("b"));
    m_boxes.Answer(false);
    WhenModalOpens<TfrmTANEditor>([](TfrmTANEditor& editor) {
        editor.Form().edtValue->setText(QStringLiteral("A"));
        editor.done(QDialog::Accepted);
        EXPECT_TRUE(editor.isVisible());
        editor.done(QDialog::Rejected);
    });
    EXPECT_FALSE(ShowTANEditor(nullptr, *edited, false, &tans));
    EXPECT_EQ(edited->GetValue(), QStringLiteral("b"));
}

// Covers both directions of the used mark: clearing it on a used TAN, and opening the editor with
// a request to mark an unused one.
TEST_F(TANEditor, AUsedTANCanBeMadeUnusedAndTheUsedRequestStampsToday)
{
    TTANItems tans;
    TTANItem* used = AddTAN(tans, QStringLiteral("1"), QStringLiteral("a"), 46000.25);
    WhenModalOpens<TfrmTANEditor>([](TfrmTANEditor& editor) {
        EXPECT_TRUE(editor.Form().chkUsed->isChecked());
        // Next is for adding a series, so it is hidden while a single existing TAN is edited.
        EXPECT_FALSE(editor.Form().btnNext->isVisible());
        editor.Form().chkUsed->setChecked(false);
        editor.done(QDialog::Accepted);
    });
    EXPECT_TRUE(ShowTANEditor(nullptr, *used, false, &tans));
    EXPECT_EQ(used->Used, 0);

    TTANItem* fresh = AddTAN(tans, QStringLiteral("2"), QStringLiteral("b"));
    WhenModalOpens<TfrmTANEditor>([](TfrmTANEditor& editor) {
        EXPECT_TRUE(editor.Form().chkUsed->isChecked());
        EXPECT_EQ(editor.Form().dtUsed->date(), DayNumberToDate(kFixedNow));
        editor.done(QDialog::Accepted);
    });
    EXPECT_TRUE(ShowTANEditor(nullptr, *fresh, true, &tans));
    // Only the whole day is compared; the time of day stored with it is left open.
    EXPECT_EQ(std::floor(fresh->Used), std::floor(kFixedNow));
}

// With ten-thousandths as the unit, 12345000 is 1234.50, written with a point for thousands and a
// decimal comma in German. Text that is no number reads as 0.
TEST_F(TANEditor, TheAmountIsWrittenAndReadInTheUsersLocale)
{
    // A default-constructed QLocale holds the current default. That setting is shared by the whole
    // process, so it is put back at the end for the tests that follow.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TANAmountText(12345000), QStringLiteral("1.234,50"));
    EXPECT_EQ(TANAmountFromText(QStringLiteral("1.234,50")), 12345000);
    EXPECT_EQ(TANAmountFromText(QStringLiteral("abc")), 0);
    QLocale::setDefault(previous);
}

// Goes through the installed entry dialogs instead of calling the editor directly; this form of
// ShowTANEditor takes no parent widget.
TEST_F(TANEditor, TheViewsSeamOpensTheEditor)
{
    InstallEntryDialogs();
    TTANItems tans;
    TTANItem* tan = AddTAN(tans, QStringLiteral("1"), QStringLiteral("a"));
    WhenModalOpens<TfrmTANEditor>([](TfrmTANEditor& editor) {
        editor.Form().edtValue->setText(QStringLiteral("changed"));
        editor.done(QDialog::Accepted);
    });
    EXPECT_TRUE(sv::ShowTANEditor(*tan, false, &tans));
    EXPECT_EQ(tan->GetValue(), QStringLiteral("changed"));
    // The installed dialogs are shared beyond this test, so they are taken out again.
    SetEntryDialogs(nullptr);
}

// The list passed as the last argument has to reach the editor, or "TAKEN" would be accepted
// without a question although another TAN holds "taken".
TEST_F(TANEditor, TheViewsSeamChecksTheListForDuplicates)
{
    InstallEntryDialogs();
    TTANItems tans;
    AddTAN(tans, QStringLiteral("1"), QStringLiteral("taken"));
    TTANItem* tan = AddTAN(tans, QStringLiteral("2"), QStringLiteral("a"));
    m_boxes.Answer(false);
    WhenModalOpens<TfrmTANEditor>([](TfrmTANEditor& editor) {
        editor.Form().edtValue->setText(QStringLiteral("TAKEN"));
        editor.done(QDialog::Accepted);
        EXPECT_TRUE(editor.isVisible()) << "the duplicate question was answered No";
        editor.done(QDialog::Rejected);
    });
    EXPECT_FALSE(sv::ShowTANEditor(*tan, false, &tans));
    EXPECT_EQ(int(m_boxes.Shown().size()), 1) << m_boxes.Texts().join('|').toStdString();
    EXPECT_EQ(tan->GetValue(), QStringLiteral("a"));
    SetEntryDialogs(nullptr);
}

} // namespace
} // namespace sv
