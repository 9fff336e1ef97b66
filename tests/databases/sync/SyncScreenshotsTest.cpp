/*
 * Fills the two synchronisation dialogs from fake database views and hands each dialog to Save,
 * which keeps a picture of it. The suite setup picks the Qt platform and starts the application,
 * and the constructor then brings up the data module and its icons, so both are there before a
 * dialog exists. In each test the views are declared ahead of the dialog that refers to them and
 * therefore outlive it.
 */
#include "databases/sync/SelectSync.h"
#include "databases/sync/SyncFiles.h"

#include "tests/databases/sync/FakeSyncView.h"
#include "ui_SyncFiles.h"

#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/ModelItems.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestApplication.h"

#include "services/datamodule/DmStorage.h"
#include "services/images/SvgImages.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace sv::test {
namespace {

class SyncScreenshots : public OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads this variable while the application object is being constructed, so it has to
        // be set before the next line. With xcb the tests need a reachable X display.
        qputenv("QT_QPA_PLATFORM", "xcb");
        EnsureWidgetsApplication();
    }
    SyncScreenshots()
    {
        m_module.emplace(m_sandbox);
        // The action pictures come from the program's shared small icons.
        dmStorage().Images().InitImageLists(1.0F);
        dmStorage().Images().LoadImageLists(FolderSvgReader(), false);
    }

    // Keeps the picture, whose controls must lie inside the window with their texts fitting.
    static void Save(QWidget& window, const char* name)
    {
        KeepPicture(window, QString::fromLatin1(name));
        window.hide();
    }

    std::optional<TSandboxedDataModule> m_module;
    TRecordingMessageBoxes m_boxes;
};

TEST_F(SyncScreenshots, TheSelectionDialog)
{
    FakeSyncView first(QStringLiteral("/home/user/Private.vltd"));
    FakeSyncView second(QStringLiteral("/home/user/Office.vltd"));
    FakeSyncView third(QStringLiteral("/media/usb/Travel.vltd"));
    TfrmSelectSync dialog;
    dialog.Fill(first, {&second, &third});
    Save(dialog, "sync-select");
}

TEST_F(SyncScreenshots, TheSynchronisationDialogWithItsGroupsAndALog)
{
    FakeSyncView first(QStringLiteral("/home/user/Private.vltd"));
    FakeSyncView second(QStringLiteral("/home/user/Office.vltd"));
    second.File.IsReadOnly = true;
    constexpr double kDay = 1.0;
    TInfo2Item* home = AddFolder(first.Database->Passwords(), QStringLiteral("Home"));
    TInfo2Item* work = AddFolder(first.Database->Passwords(), QStringLiteral("Work"));
    TInfo2Item* moved = AddEntry(home->SubItems(), QStringLiteral("Mail"));
    TInfo2Item* changed = AddEntry(work->SubItems(), QStringLiteral("Intranet"));
    AddEntry(home->SubItems(), QStringLiteral("Bank"));
    TInfo2Item* deleted = AddEntry(first.Database->Passwords(), QStringLiteral("Old forum"));
    // Home lands at index 0 and Work at index 1 of the second database, and the lookup with [1]
    // below depends on that order.
    for (TInfo2Item* folder : {home, work})
        folder->CopyPropsTo(*second.Database->Passwords().Add());
    TInfo2Item* work2 = second.Database->Passwords()[1];
    TInfo2Item* moved2 = work2->SubItems().Add();
    moved->CopyPropsTo(*moved2);
    // Mail sits under Home in the first database and under Work here, with a CDate 1.0 higher, so
    // this side is the newer one. Intranet below is the opposite case: same folder, other
    // category, CDate 1.0 lower.
    moved2->AssignCDate(moved->CDate() + kDay);
    TInfo2Item* changed2 = work2->SubItems().Add();
    changed->CopyPropsTo(*changed2);
    changed2->Category = QStringLiteral("Changed");
    changed2->AssignCDate(changed->CDate() - kDay);
    deleted->CopyPropsTo(*second.Database->TrashCan().Add());
    AddEntry(second.Database->Passwords(), QStringLiteral("Printer"));

    TfrmSyncFiles dialog;
    dialog.SetDatabases(first, second);
    dialog.resize(1000, 560);
    dialog.BuildDifferences();
    dialog.acAutomaticActionsExecute();
    // Nothing is synchronised here; the log lines are written by hand so that the picture shows a
    // filled log.
    dialog.ui->memLog->appendPlainText(QStringLiteral("Copying item \"Home/Bank\" from Database #1 to Database #2..."));
    dialog.ui->memLog->appendPlainText(QStringLiteral("Access is denied."));
    Save(dialog, "sync-differences");
}

} // namespace
} // namespace sv::test
