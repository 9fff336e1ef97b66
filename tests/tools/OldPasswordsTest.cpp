// The clean-up's window offscreen: the filter it opens with, the status text and the ticks of every row.
#include "ui_OldPasswords.h"

#include "tests/support/ModalDialogs.h"
#include "tests/support/TempDir.h"
#include "tests/tools/FakeToolsView.h"
#include "tests/tools/GeneratorFixture.h"
#include "tests/tools/RecordingBrowser.h"

#include "core/common/Exceptions.h"
#include "core/model/Attachments.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/prompts/ConfirmReasonDialog.h"
#include "tools/OldPasswords.h"
#include "tools/core/CleanUpFilter.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>

namespace sv {
namespace {

// Fills the database with three entries in a fixed order: index 0 was never used, index 1 was used
// 200 days ago and index 2 today. The tests rely on these positions.
class OldPasswords : public test::GeneratorTest
{
protected:
    OldPasswords()
    {
        // A TDateTime counts in days, so today - 200 is 200 days ago and today + 0.5 is noon.
        // Before noon that lies in the future, which still does not make the entry an unused one.
        const TDateTime today = FromQDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        Add("Never used", 0, false);
        Add("Used long ago", today - 200, true);
        Add("Used today", today + 0.5, false);
    }

    // Gives each entry one attachment of 2048 bytes and one history item, so that the bulk changes
    // have something to remove.
    void Add(const char* title, TDateTime lastAccessed, bool customIcon)
    {
        TInfo2Item* entry = m_view.Database.Passwords().AddNewItem(icPassword);
        entry->ID = QString::fromUtf8(title);
        entry->LastAccessed = lastAccessed;
        entry->UseCustomImage = customIcon;
        // An index of -1 together with an empty name is the state without a custom icon, the one
        // HasCustomIcon looks for.
        entry->ImageIndex = customIcon ? 140 : -1;
        entry->ImageName = customIcon ? QStringLiteral("shop.png") : QString();
        QByteArray content(2048, 'x');
        // The buffer reads from content without copying it, so content must outlive it, and it has
        // to be opened before it can be read.
        QBuffer data(&content);
        data.open(QIODevice::ReadOnly);
        entry->Attachments().Add()->LoadFromStream(data);
        entry->HistoryItems().Add()->ID = QStringLiteral("older");
        m_view.Database.Passwords().UpdateItemsCount();
    }

    // The index is a position in the database, not a row of the list. The two agree for 0 and 1
    // only while the list is unsorted and shows the first two entries.
    TInfo2Item& Entry(int index) { return *m_view.Database.Passwords()[index]; }

    // The form opened from the view, with the row of "Used long ago" ticked.
    std::unique_ptr<TfrmOldPasswords> TickedUsedLongAgo()
    {
        // With false the form opens on the filter for unused entries, which leaves out "Used
        // today". "Never used" is therefore row 0 and "Used long ago" row 1.
        auto form = std::make_unique<TfrmOldPasswords>(nullptr, m_view.Database, false, &m_tools);
        form->Form().vtEntries->topLevelItem(1)->setCheckState(0, Qt::Checked);
        return form;
    }

    // The name must be the object name of an action in the form, because the pointer found is
    // dereferenced at once.
    static QAction& Action(TfrmOldPasswords& form, const char* name)
    {
        return *form.findChild<QAction*>(QLatin1String(name));
    }

    // Refers to m_view, which belongs to the base class and is therefore constructed earlier and
    // destroyed later.
    test::TFakeToolsView m_tools{m_view};

    // Returns the titles in the order shown, so a test can check the filter and the sorting with
    // one comparison. The title is in column 1, as column 0 carries the tick box.
    static QStringList Rows(const TfrmOldPasswords& form)
    {
        QStringList titles;
        for (int i = 0; i < form.Form().vtEntries->topLevelItemCount(); ++i)
            titles << form.Form().vtEntries->topLevelItem(i)->text(1);
        return titles;
    }
};

TEST_F(OldPasswords, OpenedFromTheViewListsEntriesNotUsedForNinetyDaysNeverUsedIncluded)
{
    TfrmOldPasswords form(nullptr, m_view.Database, false);
    EXPECT_TRUE(form.Form().chkShowNotUsed->isChecked());
    EXPECT_FALSE(form.Form().chkShowExpired->isChecked());
    EXPECT_TRUE(form.Form().rbOR->isChecked());
    // 200 days is more than 90 and a last access of 0 counts as unused, while noon today is
    // recent: two of the three entries remain.
    EXPECT_EQ(Rows(form), QStringList({"Never used", "Used long ago"}));
    EXPECT_EQ(form.Form().StatusBar1->currentMessage(), "Matching entries: 2 of total 3");
    EXPECT_TRUE(form.Form().dtNotUsedAfter->isEnabled());
    EXPECT_FALSE(form.Form().dtExpiredBefore->isEnabled());
}

TEST_F(OldPasswords, AndAndOrOfUnusedAndCustomIcon)
{
    // With true the form opens without the filter for unused entries, so nothing is listed until a
    // condition is ticked.
    TfrmOldPasswords form(nullptr, m_view.Database, true);
    EXPECT_EQ(form.Form().StatusBar1->currentMessage(), "No matching entries found");
    form.Form().chkShowExpired->click();
    form.Form().chkShowNeverUsed->click();
    form.Form().chkWithIcon->click();
    // With OR one condition is enough: "Never used" matches by its missing access and "Used long
    // ago" by its icon. "Used today" has been used and has no icon.
    EXPECT_EQ(Rows(form), QStringList({"Never used", "Used long ago"}));
    form.Form().rbAND->click();
    // With AND an entry must meet all ticked conditions. "Never used" has no icon and "Used long
    // ago" has been used, so none is left.
    EXPECT_TRUE(Rows(form).isEmpty());
}

TEST_F(OldPasswords, ExportAsksForTheFileAndWritesColumnsOneToNineAsCsv)
{
    // The title holds both the separator and quotes, so the export has to quote the field and
    // double the quotes inside it.
    Entry(0).ID = QStringLiteral("Never used; \"shop\"");
    Entry(0).SetLogin(QStringLiteral("ann"));
    TfrmOldPasswords form(nullptr, m_view.Database, false, &m_tools);
    test::TempDir dir;
    // The name proposed, in the folder chosen.
    const QString fileName = dir.File(QStringLiteral("Clean Up Passwords.csv"));
    QString proposed;
    // Registered before the action is triggered, because the file dialog is modal and trigger does
    // not return until it closes.
    test::WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
        proposed = QFileInfo(dialog.selectedFiles().value(0)).fileName();
        dialog.setDirectory(QFileInfo(fileName).absolutePath());
        // QFileDialog declares accept as protected. The call through QDialog is allowed and, being
        // virtual, still runs the override of QFileDialog.
        static_cast<QDialog&>(dialog).accept();
    });
    Action(form, "acExport").trigger();
    EXPECT_EQ(proposed, "Clean Up Passwords.csv");
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'|').toStdString();
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray csv = file.readAll();
    // These three bytes are the UTF-8 byte order mark, which the export leaves out.
    EXPECT_FALSE(csv.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(csv.endsWith("\r\n"));
    const QList<QByteArray> lines = csv.split('\n');
    // The heading and two rows each end in CR LF, so splitting at LF gives three pieces and an
    // empty last one. Each of the three keeps its CR.
    ASSERT_EQ(lines.size(), 4);
    // No "!" column; captions with blanks quoted.
    EXPECT_EQ(lines[0], "Description;Modified;\"Expires on\";\"User name\";URL;Path;\"Last accessed\";"
                        "\"Frequency of use\";Attachments\r");
    EXPECT_TRUE(lines[1].startsWith("\"Never used; \"\"shop\"\"\";")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(";ann;")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("\"Used long ago\";")) << lines[2].toStdString();
}

TEST_F(OldPasswords, ASizeBeingTypedKeepsTheFocusWhileTheFilterRuns)
{
    TfrmOldPasswords form(nullptr, m_view.Database, false);
    form.show();
    form.Form().chkAttachments->click();
    form.Form().seAttachments->setFocus();
    // Makes sure the focus was in the field to begin with; without that the check after setValue
    // would prove nothing.
    ASSERT_EQ(form.focusWidget(), form.Form().seAttachments);
    // Changing the value runs the filter. Qt takes the focus from a widget that gets disabled, so
    // a window disabled during the run would have to give it back.
    form.Form().seAttachments->setValue(1);
    EXPECT_EQ(form.focusWidget(), form.Form().seAttachments);
    EXPECT_TRUE(form.isEnabled());
}

TEST_F(OldPasswords, TheTickBoxTicksEveryRowAndActionsUseTheTickedRows)
{
    TfrmOldPasswords form(nullptr, m_view.Database, false);
    EXPECT_TRUE(form.TickedEntries().empty());
    // Highlighting a row and ticking it are separate states, and TickedEntries reads only the
    // ticks.
    form.Form().vtEntries->setCurrentItem(form.Form().vtEntries->topLevelItem(0));
    EXPECT_TRUE(form.TickedEntries().empty()) << "a highlighted row is not ticked";
    form.Form().chkAll->click();
    EXPECT_EQ(form.TickedEntries().size(), 2u);
    form.Form().chkAll->click();
    EXPECT_TRUE(form.TickedEntries().empty());
}

// What each bulk change removes, and whether an entry still has it.
struct TBulkChangeCase
{
    // The object name by which Action finds the action in the form.
    const char* action;
    // The same change as a value, for tests that call ChangeTickedEntries without going through
    // the action.
    TCleanUpChange change;
    const char* question;
    // Returns true as long as the entry still holds what the change removes.
    bool (*has)(const TInfo2Item&);
};

// The three TEST_P tests below run once for each of the three cases in Changes, nine runs in all.
class OldPasswordsBulkChange : public OldPasswords, public ::testing::WithParamInterface<TBulkChangeCase>
{};

bool HasAttachments(const TInfo2Item& entry)
{
    return entry.Attachments().Count() > 0;
}

bool HasHistory(const TInfo2Item& entry)
{
    return entry.HistoryItems().Count() > 0;
}

bool HasCustomIcon(const TInfo2Item& entry)
{
    // One remaining trace is enough to count as a custom icon, so a reset must clear all three
    // fields.
    return entry.UseCustomImage || entry.ImageIndex != -1 || !entry.ImageName.isEmpty();
}

TEST_P(OldPasswordsBulkChange, AsksThenChangesOnlyTheTickedEntries)
{
    const TBulkChangeCase& bulk = GetParam();
    // The fixture gives this entry no custom icon. It needs one here, or the last check on it
    // would fail for the icon case without the action having touched it.
    Entry(0).UseCustomImage = true;
    const auto form = TickedUsedLongAgo();
    // Row 0 is highlighted while row 1 is ticked, so an action that worked on the highlighted row
    // would change the wrong entry and be noticed.
    form->Form().vtEntries->setCurrentItem(form->Form().vtEntries->topLevelItem(0));
    ASSERT_TRUE(Action(*form, bulk.action).isEnabled());
    // No answer has been set yet, so this first question counts as answered with No.
    Action(*form, bulk.action).trigger();
    EXPECT_EQ(m_boxes.Texts(), QStringList{QString::fromUtf8(bulk.question)});
    EXPECT_TRUE(bulk.has(Entry(1))) << "a No changes nothing";
    EXPECT_FALSE(form->FModified);

    m_boxes.Answer(true);
    Action(*form, bulk.action).trigger();
    EXPECT_FALSE(bulk.has(Entry(1)));
    EXPECT_TRUE(bulk.has(Entry(0))) << "the highlighted row is not ticked";
    EXPECT_TRUE(form->FModified);
}

TEST_P(OldPasswordsBulkChange, IsRefusedOnAReadOnlyDatabase)
{
    // Set before the form is opened, so that the actions are disabled from the start.
    m_view.File.IsReadOnly = true;
    const auto form = TickedUsedLongAgo();
    EXPECT_FALSE(Action(*form, GetParam().action).isEnabled());
    // With Yes prepared, a change that does not happen cannot be put down to a refused question.
    m_boxes.Answer(true);
    // Calls the change directly, past the disabled action, to show that the method itself refuses
    // a read-only database.
    EXPECT_THROW(form->ChangeTickedEntries(GetParam().change), ESVForbidden);
    EXPECT_TRUE(GetParam().has(Entry(1)));
    EXPECT_FALSE(form->FModified);
}

TEST_P(OldPasswordsBulkChange, OnTheServerARefusedUpdateLeavesTheEntryUnchanged)
{
    m_view.File.Location = flDIZServer;
    // Only the update of the second entry is refused; its lock still succeeds, and the first entry
    // goes through completely.
    m_server->RefusedCalls = {QStringLiteral("update:%1").arg(Entry(1).FingerPrint)};
    m_server->Response = QStringLiteral("No right to modify.");
    const auto form = TickedUsedLongAgo();
    // Ticks the first row as well, so that one entry is changed successfully before the refusal.
    form->Form().vtEntries->topLevelItem(0)->setCheckState(0, Qt::Checked);
    m_boxes.Answer(true);
    form->ChangeTickedEntries(GetParam().change);
    EXPECT_FALSE(GetParam().has(Entry(0))) << "changed before the refusal";
    EXPECT_TRUE(GetParam().has(Entry(1)));
    // Each entry is locked, updated and unlocked before the next one begins, and the unlock
    // follows even when the update was refused.
    EXPECT_EQ(m_server->Calls, QStringList({QStringLiteral("lock:%1").arg(Entry(0).FingerPrint),
                                            QStringLiteral("update:%1").arg(Entry(0).FingerPrint),
                                            QStringLiteral("unlock:%1").arg(Entry(0).FingerPrint),
                                            QStringLiteral("lock:%1").arg(Entry(1).FingerPrint),
                                            QStringLiteral("update:%1").arg(Entry(1).FingerPrint),
                                            QStringLiteral("unlock:%1").arg(Entry(1).FingerPrint)}));
    // The first box is the confirmation and the second the error, which carries the server's
    // response as its text.
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown()[1].Caption, QStringLiteral("Error updating the object on the server."));
    EXPECT_EQ(m_boxes.Shown()[1].Text, QStringLiteral("No right to modify."));
    // One of the two entries was changed, which is enough to mark the form as modified.
    EXPECT_TRUE(form->FModified);
}

// The question is compared as a whole with the text of the box, so a change of wording in the form
// has to be repeated here.
INSTANTIATE_TEST_SUITE_P(
    Changes, OldPasswordsBulkChange,
    ::testing::Values(TBulkChangeCase{"acDeleteAttach", TCleanUpChange::Attachments,
                                      "Are you sure you want to delete all file attachments from the selected entries?",
                                      HasAttachments},
                      TBulkChangeCase{"acDeleteHistory", TCleanUpChange::History,
                                      "Are you sure you want to delete the change history for the selected entries?",
                                      HasHistory},
                      TBulkChangeCase{"acResetIcon", TCleanUpChange::Icon,
                                      "Are you sure you want to reset the icon for the selected entries?",
                                      HasCustomIcon}));

TEST_F(OldPasswords, DeleteMovesTheTickedEntriesIntoTheRecycleBin)
{
    const auto form = TickedUsedLongAgo();
    m_boxes.Answer(true);
    form->acDeleteExecute();
    EXPECT_EQ(m_boxes.Texts(), QStringList{"Do you want to delete the selected item(s)?"});
    // In a local database the entry is moved, not destroyed: it leaves the passwords and turns up
    // in the trash can under the same title.
    ASSERT_EQ(m_view.Database.TrashCan().Count(), 1);
    EXPECT_EQ(m_view.Database.TrashCan()[0]->ID, QStringLiteral("Used long ago"));
    EXPECT_EQ(Rows(*form), QStringList{"Never used"});
    // The trash can is not counted: 3 entries less the deleted one leave 2, of which only "Never
    // used" matches.
    EXPECT_EQ(form->Form().StatusBar1->currentMessage(), "Matching entries: 1 of total 2");
    EXPECT_TRUE(form->FModified);
}

TEST_F(OldPasswords, OnTheServerDeleteMovesToTheServersRecycleBinOnlyWhenTheDatabaseKeepsOne)
{
    m_view.File.Location = flDIZServer;
    // Keeping 1000 entries sends a trash call and keeping 0 a delete call. The second pass opens a
    // new form and again finds "Used long ago" in row 1.
    for (const int keep : {1000, 0}) {
        m_view.Database.RecycleKeepNumber = keep;
        m_server->Calls.clear();
        const auto form = TickedUsedLongAgo();
        // On the server the deletion is confirmed in a dialog of its own instead of a message box.
        // The handler is registered anew in each pass, before the dialog opens.
        test::WhenModalOpens<TfrmConfirmReason>(
            [](TfrmConfirmReason& prompt) { prompt.done(TfrmConfirmReason::mrConfirmed); });
        form->acDeleteExecute();
        EXPECT_EQ(m_server->Calls,
                  QStringList{QStringLiteral("%1:%2:").arg(keep ? "trash" : "delete", Entry(1).FingerPrint)});
        EXPECT_EQ(Rows(*form), QStringList{"Never used"});
    }
}

TEST_F(OldPasswords, EditAndOpenUrlTakeTheFirstTickedRowAndTheHeaderSortsTheOtherColumns)
{
    const auto form = TickedUsedLongAgo();
    form->Form().btnModify->click();
    ASSERT_EQ(m_tools.Edited.size(), 1u);
    EXPECT_EQ(m_tools.Edited[0], &Entry(1));
    EXPECT_TRUE(form->FModified);

    QHeaderView& header = *form->Form().vtEntries->header();
    // Emits the signal a click on the header would send. Column 7 is "Last accessed", as the
    // heading of the export shows: the first click sorts ascending, with 0 before today - 200, and
    // the second reverses the order.
    emit header.sectionClicked(7);
    EXPECT_EQ(Rows(*form), QStringList({"Never used", "Used long ago"}));
    emit header.sectionClicked(7);
    EXPECT_EQ(Rows(*form), QStringList({"Used long ago", "Never used"}));
    EXPECT_EQ(form->TickedEntries(), std::vector<TInfo2Item*>{&Entry(1)}) << "the ticks move with their rows";
}

TEST_F(OldPasswords, OpenUrlStartsTheBrowserWithTheFirstTickedEntrysAddress)
{
    // Must exist before the button is clicked, so that the start of the browser is recorded, and
    // stay in scope for the checks.
    const test::TRecordingBrowser browser;
    Entry(1).SetURL(QStringLiteral("https://long-ago.example/"));
    const auto form = TickedUsedLongAgo();
    EXPECT_EQ(Action(*form, "acOpenURL").shortcut(), QKeySequence(Qt::Key_F5));
    form->Form().btnOpenURL->click();
    ASSERT_EQ(browser.Started().size(), 1u);
    EXPECT_EQ(browser.Started()[0].Program, test::TRecordingBrowser::Program);
    EXPECT_EQ(browser.Started()[0].Arguments.value(0), QStringLiteral("https://long-ago.example/"));
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'|').toStdString();
}

} // namespace
} // namespace sv
