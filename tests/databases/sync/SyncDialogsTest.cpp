/*
 * Checks the two synchronization dialogs on fake databases: one lists differences and applies
 * actions, the other picks the database to synchronize with. The comparison tests keep to one
 * order: SetDatabases, then BuildDifferences to fill the tree, then checks, edits or ApplyActions,
 * which builds the tree again when it is done. An entry found in one database only gives a row for
 * a missing item, while a copied entry with a changed property gives a row for a modified one.
 */
#include "databases/sync/SelectSync.h"
#include "databases/sync/SyncFiles.h"

#include "tests/databases/sync/FakeSyncView.h"
#include "ui_SelectSync.h"
#include "ui_SyncFiles.h"

#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/ModelItems.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"

#include "core/common/Exceptions.h"
#include "entries/PasswordToolDialogs.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "ui/base/LongWorkFlags.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace sv::test {
namespace {

class SyncDialogsTest : public OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        // The offscreen platform needs no display. It has to be chosen before the application
        // object is constructed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        EnsureWidgetsApplication();
    }
    SyncDialogsTest() { m_module.emplace(m_sandbox); }

    std::optional<TSandboxedDataModule> m_module;
    TRecordingMessageBoxes m_boxes;
    // Passed to SetDatabases in this order, m_first is Database #1 and m_second is Database #2 in
    // the dialog's log.
    FakeSyncView m_first{QStringLiteral("/data/First.vltd")};
    FakeSyncView m_second{QStringLiteral("/data/Second.vltd")};
};

TEST_F(SyncDialogsTest, NoDifferencesLeaveNoGroupsAndSynchronizeDisabled)
{
    TfrmSyncFiles dialog;
    dialog.SetDatabases(m_first, m_second);
    dialog.BuildDifferences();
    EXPECT_EQ(dialog.ui->VT->topLevelItemCount(), 0);
    EXPECT_EQ(dialog.ui->lblDiffernces->text(), QStringLiteral("0 differences found"));
    EXPECT_FALSE(dialog.ui->Button1->isEnabled());
}

TEST_F(SyncDialogsTest, TheGroupsShowTheirRowsWithHeadersAndColours)
{
    m_second.File.IsReadOnly = true;
    TInfo2Item* entry = AddEntry(m_first.Database->Passwords(), QStringLiteral("Mail"));
    TInfo2Item* twin = m_second.Database->Passwords().Add();
    // The copy makes the twin the counterpart of Mail, so the changed Category gives one modified
    // row instead of two missing items.
    entry->CopyPropsTo(*twin);
    twin->Category = QStringLiteral("Changed");
    AddEntry(m_second.Database->Passwords(), QStringLiteral("Bank"));

    TfrmSyncFiles dialog;
    dialog.SetDatabases(m_first, m_second);
    dialog.BuildDifferences();
    QTreeWidget& tree = *dialog.ui->VT;
    EXPECT_EQ(tree.headerItem()->text(0), QStringLiteral("/data/First.vltd"));
    EXPECT_EQ(tree.headerItem()->text(3), QStringLiteral("/data/Second.vltd [Read Only]"));
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Non-existing items"));
    EXPECT_EQ(tree.topLevelItem(1)->text(0), QStringLiteral("Modified items"));
    EXPECT_EQ(dialog.ui->lblDiffernces->text(), QStringLiteral("2 differences found"));

    // Bank exists only in the second database, so its name stands in column 3, on that database's
    // side, and the action in column 2 adds it to the first.
    QTreeWidgetItem* added = tree.topLevelItem(0)->child(0);
    EXPECT_EQ(added->text(2), QStringLiteral("Add"));
    EXPECT_EQ(added->text(3), QStringLiteral("Bank"));
    EXPECT_EQ(added->checkState(0), Qt::Checked);
    EXPECT_EQ(added->foreground(3).color(), QColor(0x00, 0x80, 0x00)) << "the source of the add is green";
    EXPECT_TRUE(dialog.ui->Button1->isEnabled());

    QTreeWidgetItem* modified = tree.topLevelItem(1)->child(0);
    EXPECT_EQ(modified->checkState(0), Qt::Unchecked);
    EXPECT_EQ(modified->text(2), QStringLiteral("Update"));

    // One row is checked at this point, and clearing it leaves nothing to apply, which disables
    // the button. InvertChecks then turns both rows on, so the count is 2.
    dialog.CheckAll(Qt::Unchecked);
    EXPECT_FALSE(dialog.ui->Button1->isEnabled());
    dialog.InvertChecks();
    EXPECT_EQ(dialog.Differences().CheckedCount(), 2);
}

TEST_F(SyncDialogsTest, TheActionEditorOffersTheGroupsActionsAndStoresTheChoice)
{
    AddEntry(m_first.Database->Passwords(), QStringLiteral("Mail"));
    TfrmSyncFiles dialog;
    dialog.SetDatabases(m_first, m_second);
    dialog.BuildDifferences();
    QTreeWidgetItem* row = dialog.ui->VT->topLevelItem(0)->child(0);
    // EditAction works on the current row, so the row has to be made current first.
    dialog.ui->VT->setCurrentItem(row);

    dialog.EditAction();
    QComboBox& box = *dialog.ui->ComboBoxEx1;
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Add"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("Delete"));
    EXPECT_EQ(box.currentIndex(), 0) << "the row's own action is preselected";
    box.setCurrentIndex(1);
    // Return commits the choice: the box is hidden, the row's Action changes, and its text and
    // colour follow.
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(dialog.RowOf(row)->Action, kSyncDelete);
    EXPECT_EQ(row->text(2), QStringLiteral("Delete"));
    // Column 0 is the side of the first database, which holds the entry to be deleted, so it turns
    // red.
    EXPECT_EQ(row->foreground(0).color(), QColor(0xFF, 0x00, 0x00));
}

TEST_F(SyncDialogsTest, ApplyingLogsAndBuildsAgain)
{
    AddEntry(m_first.Database->Passwords(), QStringLiteral("Mail"));
    TfrmSyncFiles dialog;
    dialog.SetDatabases(m_first, m_second);
    dialog.BuildDifferences();
    // Mail is missing from the second database and its row starts checked with Add, so it is
    // copied there. The tree built afterwards finds no difference and is empty.
    dialog.ApplyActions();
    EXPECT_EQ(dialog.AppliedCount(), 1);
    EXPECT_EQ(dialog.ui->memLog->toPlainText(),
              QStringLiteral("Copying item \"Mail\" from Database #1 to Database #2...\nOK"));
    EXPECT_EQ(dialog.ui->VT->topLevelItemCount(), 0);
}

TEST_F(SyncDialogsTest, CancelShowsWhatIsLeftAndTheViewsWhatWasApplied)
{
    for (const QString& title : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")})
        AddEntry(m_first.Database->Passwords(), title);
    // The user presses Cancel while the first row is applied.
    m_second.OnCreate = [](TInfo2Item&) { ProgressCancelled = true; };
    TfrmSyncFiles dialog;
    dialog.SetDatabases(m_first, m_second);
    dialog.BuildDifferences();

    // The flag is set while "One" is being created, yet that row is still finished and counted.
    // The run stops before the next row, so the new tree shows 3 - 1 = 2 missing entries.
    dialog.ApplyActions();

    EXPECT_EQ(dialog.AppliedCount(), 1);
    EXPECT_TRUE(
        dialog.ui->memLog->toPlainText().endsWith(QStringLiteral("Stopped by the user; 1 of 3 items were processed.")));
    ASSERT_EQ(dialog.ui->VT->topLevelItemCount(), 1);
    QTreeWidgetItem* missing = dialog.ui->VT->topLevelItem(0);
    ASSERT_EQ(missing->childCount(), 2);
    EXPECT_EQ(missing->child(0)->text(0), QStringLiteral("Two"));
    EXPECT_EQ(missing->child(1)->text(0), QStringLiteral("Three"));
    // Only the second database received an entry, so only its view builds its tree again, once for
    // the whole run.
    EXPECT_EQ(m_second.TreeBuilds, 1);
    EXPECT_EQ(m_first.TreeBuilds, 0);
}

TEST_F(SyncDialogsTest, ViewDifferencesSaysItIsNotAvailableYet)
{
    TInfo2Item* entry = AddEntry(m_first.Database->Passwords(), QStringLiteral("Mail"));
    TInfo2Item* twin = m_second.Database->Passwords().Add();
    entry->CopyPropsTo(*twin);
    twin->Category = QStringLiteral("Changed");
    TfrmSyncFiles dialog;
    dialog.SetDatabases(m_first, m_second);
    dialog.BuildDifferences();
    // The two entries differ only in Category, so the modified group is the only one and its first
    // child is the Mail row.
    dialog.ui->VT->setCurrentItem(dialog.ui->VT->topLevelItem(0)->child(0));
    ASSERT_TRUE(dialog.ui->acViewDiffs->isEnabled());
    dialog.ui->acViewDiffs->trigger();
    EXPECT_EQ(m_boxes.Texts(), QStringList{kFeatureNotAvailable});
}

// Keeps the entries and icon lists handed to the comparison report.
class RecordingCompare : public IPasswordToolDialogs
{
public:
    // Addresses are enough, since the test asks which objects were handed over and not what they
    // contain. They stay null if the report is never shown.
    const TInfo2Item* First = nullptr;
    const TInfo2Item* Second = nullptr;
    const IEntryIconList* FirstIcons = nullptr;
    const IEntryIconList* SecondIcons = nullptr;
    void ShowCompareDetails(QWidget*, const TInfo2Item& first, const TInfo2Item& second,
                            const IEntryIconList& firstIcons, const IEntryIconList& secondIcons) override
    {
        First = &first;
        Second = &second;
        FirstIcons = &firstIcons;
        SecondIcons = &secondIcons;
    }
};

TEST_F(SyncDialogsTest, ViewDifferencesHandsEachEntryWithItsOwnDatabasesIcons)
{
    TInfo2Item* entry = AddEntry(m_first.Database->Passwords(), QStringLiteral("Mail"));
    TInfo2Item* twin = m_second.Database->Passwords().Add();
    entry->CopyPropsTo(*twin);
    twin->Category = QStringLiteral("Changed");
    auto compare = std::make_unique<RecordingCompare>();
    // Taken before std::move, which leaves compare null. The recorder itself lives on with its new
    // owner, so the reference stays usable while it is installed.
    const RecordingCompare& recorded = *compare;
    test::TScopedInstall<IPasswordToolDialogs> install{SetPasswordToolDialogs, std::move(compare)};
    TfrmSyncFiles dialog;
    dialog.SetDatabases(m_first, m_second);
    dialog.BuildDifferences();
    dialog.ui->VT->setCurrentItem(dialog.ui->VT->topLevelItem(0)->child(0));
    dialog.ui->acViewDiffs->trigger();
    EXPECT_EQ(recorded.First, entry);
    EXPECT_EQ(recorded.Second, twin);
    // Each view has an icon list of its own, so the addresses differ and swapped lists would be
    // noticed.
    EXPECT_EQ(recorded.FirstIcons, &m_first.imlMainSmall());
    EXPECT_EQ(recorded.SecondIcons, &m_second.imlMainSmall());
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

TEST_F(SyncDialogsTest, ADatabaseWithoutTheSynchronizeRightIsRefused)
{
    m_second.Database->AccessPolicy = true;
    // All bits but 0x10000 are set, giving 0xFFFEFFFF, so the one missing right is the reason for
    // the refusal.
    m_second.Database->AccessRights = 0xFFFFFFFF & ~0x10000u;
    TfrmSyncFiles dialog;
    try {
        dialog.SetDatabases(m_first, m_second);
        // The refusal has to come from SetDatabases itself, before differences are built. This
        // line is reached only if it did not throw.
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Synchronizing of the database is disabled by the Sentrova Vault Enterprise Server."));
    }
}

TEST_F(SyncDialogsTest, TheSelectionListsOnlyOtherOpenDatabasesAndSelectsTheLast)
{
    FakeSyncView closed(QStringLiteral("/data/Closed.vltd"));
    // A view without a database counts as closed and has to be left out of the list.
    closed.Database.reset();
    FakeSyncView third(QStringLiteral("/data/Third.vltd"));
    TfrmSelectSync dialog;
    // Of the four views, the first gets a group of its own, the closed one is dropped, and Second
    // and Third fill the other group. The last of these is preselected.
    dialog.Fill(m_first, {&m_first, &m_second, &closed, &third});
    QTreeWidget& tree = *dialog.ui->vtRecent;
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("First Database"));
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), QStringLiteral("First.vltd"));
    ASSERT_EQ(tree.topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(tree.topLevelItem(1)->child(1)->text(0), QStringLiteral("Third.vltd"));
    EXPECT_EQ(dialog.SelectedView(), &third);
    EXPECT_TRUE(dialog.ui->btnOK->isEnabled());

    // A group heading is not a database, so making it current leaves no selected view and disables
    // OK.
    tree.setCurrentItem(tree.topLevelItem(1));
    EXPECT_EQ(dialog.SelectedView(), nullptr);
    EXPECT_FALSE(dialog.ui->btnOK->isEnabled());
}

} // namespace
} // namespace sv::test
