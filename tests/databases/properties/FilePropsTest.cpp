/*
 * Drives the database properties dialog through its widgets and checks what it shows, what it
 * writes back and what it refuses. A test prepares m_view or m_settings, calls Loaded() to build
 * and fill a dialog, works the controls, and can then call ApplyToView to see the changes land.
 * Tests of the modal path register their clicks with WhenModalOpens before ShowDatabaseProperties
 * starts the dialog. m_boxes records the message boxes, and an answer to a question is queued
 * before the click that asks it.
 */
#include "databases/properties/FileProps.h"

#include "tests/databases/properties/FakePropsView.h"
#include "ui_FileProps.h"

#include "tests/databases/prompts/PromptFixture.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "services/datamodule/DmStorage.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/neighbours/SignInPrompts.h"
#include "services/neighbours/StorageLocationEditor.h"
#include "services/options/ProgramOptions.h"
#include "services/settings/SettingsContainer.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

namespace sv::test {
namespace {

// Answers both second-password prompts with false, as when the user does not give the password.
class RefusingPrompts : public ISignInPrompts
{
public:
    bool AskSecondPasswordForFile(TPassFile&) override { return false; }
    bool AskSecondPasswordForItem(TInfo2Item&) override { return false; }
};

// The default kNoExpiry keeps an entry out of the expired count; tests pass small values such as
// 1000.0 for entries that have to count as expired.
TInfo2Item* AddEntry(TInfo2Items& items, const QString& name, double expiry = kNoExpiry)
{
    TInfo2Item* entry = items.Add();
    entry->ID = name;
    entry->EDate = expiry;
    return entry;
}

TInfo2Item* AddFolder(TInfo2Items& items, const QString& name)
{
    TInfo2Item* folder = items.Add();
    folder->ID = name;
    folder->IsGroup = true;
    return folder;
}

class FileProps : public PromptTest
{
protected:
    void SetUp() override
    {
        // Each test starts without backup locations. The data module is given a pointer to this
        // fixture's own settings, so TearDown has to withdraw it before m_settings is destroyed.
        m_settings.BackupLocations.Clear();
        dmStorage().SetAppSettings(&m_settings);
    }
    void TearDown() override { dmStorage().SetAppSettings(nullptr); }

    // Each call builds a new dialog and destroys the previous one, so a reference from an earlier
    // call dangles afterwards. The view has to be prepared before the call, because LoadFromView
    // reads it here.
    TfrmFileProps& Loaded()
    {
        m_dialog = std::make_unique<TfrmFileProps>();
        m_dialog->LoadFromView(m_view);
        return *m_dialog;
    }

    // Members are destroyed in reverse order, so the dialog goes first, while the view and the
    // settings it worked with still exist.
    FakePropsView m_view;
    TSettingsContainer m_settings;
    std::unique_ptr<TfrmFileProps> m_dialog;
};

TEST_F(FileProps, CountsFoldersEntriesAndExpiredOutsideTheBinAndTemplates)
{
    TInfo2Items& top = m_view.Database->Passwords();
    TInfo2Item* mail = AddFolder(top, QStringLiteral("Mail"));
    TInfo2Item* bank = AddFolder(top, QStringLiteral("Bank"));
    TInfo2Item* old = AddFolder(bank->SubItems(), QStringLiteral("Old"));
    for (int i = 0; i < 4; ++i)
        AddEntry(top, QStringLiteral("Top %1").arg(i));
    for (int i = 0; i < 3; ++i)
        AddEntry(mail->SubItems(), QStringLiteral("Mail %1").arg(i));
    AddEntry(bank->SubItems(), QStringLiteral("Card"));
    AddEntry(old->SubItems(), QStringLiteral("Expired 1"), 1000.0);
    AddEntry(old->SubItems(), QStringLiteral("Expired 2"), 2000.0);
    AddEntry(m_view.Database->TrashCan(), QStringLiteral("Binned"), 1000.0);
    AddEntry(m_view.Database->InfoTemplates(), QStringLiteral("Template"));

    // The folders are Mail, Bank and Old. The entries are 4 at the top, 3 in Mail, 1 in Bank and 2
    // in Old, which makes 10, and the two in Old are expired. The binned entry has a past expiry
    // as well, so counting the bin would give 3 expired.
    TfrmFileProps& dialog = Loaded();
    EXPECT_EQ(dialog.ui->lblContains->text(), QStringLiteral("3 folders, 10 passwords [2 expired]"));
}

TEST_F(FileProps, CancelledCleanUpsLeaveTheDatabaseAndConfirmedOnesRunOnApply)
{
    TInfo2Item* entry = AddEntry(m_view.Database->Passwords(), QStringLiteral("Bank"));
    AddEntry(entry->HistoryItems(), QStringLiteral("Bank before"));
    AddEntry(m_view.Database->TrashCan(), QStringLiteral("Binned"));

    TfrmFileProps& dialog = Loaded();
    // Two answers are queued, one for each clean-up button below, so both questions are confirmed.
    m_boxes.Answer(true);
    m_boxes.Answer(true);
    dialog.ui->btnClearHistory->click();
    dialog.ui->btnEmptyRecycleBin->click();
    EXPECT_EQ(m_boxes.Texts().last(), QStringLiteral("Are you sure you want to permanently delete these 1 items?"));
    // Nothing happens before the apply: Cancel keeps it all.
    EXPECT_EQ(entry->HistoryItems().Count(), 1);
    EXPECT_EQ(m_view.Database->TrashCan().Count(), 1);

    dialog.ApplyToView(m_view);
    EXPECT_EQ(entry->HistoryItems().Count(), 0);
    EXPECT_EQ(m_view.Database->TrashCan().Count(), 0);
}

TEST_F(FileProps, CancelOfTheDialogAfterDeleteHistoryKeepsTheHistory)
{
    TInfo2Item* entry = AddEntry(m_view.Database->Passwords(), QStringLiteral("Bank"));
    AddEntry(entry->HistoryItems(), QStringLiteral("Bank before"));
    m_boxes.Answer(true);
    // The callback has to be registered first, because ShowDatabaseProperties returns only after a
    // button has closed the dialog. The history question is answered with yes, yet Cancel makes
    // the call return false and the one history item stays.
    WhenModalOpens<TfrmFileProps>([](TfrmFileProps& dialog) {
        dialog.ui->btnClearHistory->click();
        dialog.ui->btnCancel->click();
    });
    EXPECT_FALSE(ShowDatabaseProperties(m_view, fpContent));
    EXPECT_EQ(entry->HistoryItems().Count(), 1);
}

TEST_F(FileProps, OkWritesPoliciesEntryTypesBackupAndRecycleSettings)
{
    TfrmFileProps& dialog = Loaded();
    dialog.ui->upMinPassLength->setValue(14);
    dialog.ui->chkBoxSpecialChr->click();
    dialog.ui->chkExcludeBad->setChecked(false);
    dialog.ui->edtExcludeBad->setText(QStringLiteral("xyz"));
    dialog.ui->ckbViewAsText->setChecked(false);
    dialog.EntryTypeBoxes[icCreditCard]->setChecked(false);
    dialog.EntryTypeBoxes[icPasskey]->setChecked(false);
    dialog.ui->chkLocalSystem->setChecked(true);
    dialog.ui->edtLocalBackup->setText(QStringLiteral("/backups"));
    dialog.ui->chkCreateAuto->setChecked(true);
    dialog.ui->seInterval->setValue(3);
    dialog.ui->rbRecycleDelete->setChecked(true);
    // Remembered before the apply, since the "xyz" typed above must not replace it.
    const QString excluded = m_view.Database->PolicyExcludeBadChars;

    dialog.ApplyToView(m_view);
    const TPassFile& database = *m_view.Database;
    EXPECT_EQ(database.PolicyMinLength, 14);
    // Each character type is one bit of this mask and all four make 15, so 7 means that three
    // types are selected.
    EXPECT_EQ(database.PolicySelectedGroups, 7);
    EXPECT_FALSE(database.PolicyExcludeBad);
    // The characters are kept only while the box is checked.
    EXPECT_EQ(database.PolicyExcludeBadChars, excluded);
    // With the view-as-text box off the flag is true, the opposite of the box.
    EXPECT_TRUE(database.LastShowEditPass);
    // A box's index in EntryTypeBoxes is also its bit number in InfoClasses, so the two unchecked
    // boxes clear just these two bits.
    EXPECT_EQ(database.InfoClasses, kAllInfoClasses & ~(1u << icCreditCard) & ~(1u << icPasskey));
    EXPECT_EQ(database.BackupPath, QStringLiteral("/backups"));
    EXPECT_EQ(database.BackupInterval, 3);
    // This field takes the UUID of a chosen backup server. The test sets only a local target, so
    // it is empty.
    EXPECT_TRUE(database.BackupDisplayName.isEmpty());
    // Choosing to delete instead of recycling is stored as a keep number of 0.
    EXPECT_EQ(database.RecycleKeepNumber, 0);
}

TEST_F(FileProps, UncheckingTheLastCharacterTypeChecksItAgainAndLimitsTheCount)
{
    // Lowercase is the only selected type, so the click would leave none. The dialog checks the
    // box again, keeps the minimum at 1 and shows one message.
    m_view.Database->PolicySelectedGroups = 1;
    m_view.Database->PolicyMinGroups = 1;
    TfrmFileProps& dialog = Loaded();
    dialog.ui->chkboxLowercase->click();
    EXPECT_TRUE(dialog.ui->chkboxLowercase->isChecked());
    EXPECT_EQ(dialog.ui->upMinNumberGroups->value(), 1);
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("At least one symbol type must be selected!")});
}

TEST_F(FileProps, UncheckingTypesLowersTheAtLeastNumberToWhatIsLeft)
{
    // All four types are on (15) and at least 3 are required. Without lowercase three types are
    // left, so 3 still fits; without uppercase two are left and the number drops to 2; without
    // numbers it drops to 1. One type stays selected throughout, so no message appears.
    m_view.Database->PolicySelectedGroups = 15;
    m_view.Database->PolicyMinGroups = 3;
    m_view.Database->PolicyIncludeAtLeast = true;
    TfrmFileProps& dialog = Loaded();
    dialog.ui->chkboxLowercase->click();
    EXPECT_EQ(dialog.ui->upMinNumberGroups->value(), 3);
    dialog.ui->ChkBoxUppercase->click();
    EXPECT_EQ(dialog.ui->upMinNumberGroups->value(), 2);
    dialog.ui->chkBoxNumbers->click();
    EXPECT_EQ(dialog.ui->upMinNumberGroups->value(), 1);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(FileProps, AReadOnlyFileLeavesOnlyOkAndCancelUsable)
{
    m_view.File.IsReadOnly = true;
    WhenModalOpens<TfrmFileProps>([](TfrmFileProps& dialog) {
        EXPECT_TRUE(dialog.windowTitle().endsWith(QStringLiteral(" [Read Only]")))
            << dialog.windowTitle().toStdString();
        // A tab bar has scroll buttons of its own, which are QAbstractButtons too, so buttons
        // whose parent is a QTabBar are left out. The list is sorted below to make the comparison
        // independent of the order in which findChildren returns them.
        QStringList usable;
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            if (button->isEnabled() && !qobject_cast<QTabBar*>(button->parentWidget()))
                usable << button->objectName();
        usable.sort();
        EXPECT_EQ(usable, (QStringList{QStringLiteral("btnCancel"), QStringLiteral("btnOK")}));
        EXPECT_TRUE(dialog.ui->memHint->isReadOnly());
        EXPECT_FALSE(dialog.ui->upMaxHistory->isEnabled());
        // The checks run while the dialog is open, and this click ends the modal call started
        // below.
        dialog.ui->btnOK->click();
    });
    const QString hint = m_view.Database->Hint;
    // OK counts as a confirmation even for a read-only file, but the hint stays as it was.
    EXPECT_TRUE(ShowDatabaseProperties(m_view, fpGeneral));
    EXPECT_EQ(m_view.Database->Hint, hint);
}

TEST_F(FileProps, AServerDatabaseKeepsToItsPageRulesAndTheProgramWideSites)
{
    m_view.File.Location = flDIZServer;
    m_view.File.DisplayFileName = QStringLiteral("server://vault/Team.vltd");
    m_view.Database->SitesToIgnore.Assign({QStringLiteral("own.example")});
    m_settings.SitesToIgnoreStatic = QStringList{QStringLiteral("a.example"), QStringLiteral("b.example")};
    TfrmFileProps& dialog = Loaded();
    dialog.show();
    EXPECT_FALSE(dialog.ui->tsContent->isEnabled());
    EXPECT_FALSE(dialog.ui->tsAdvanced->isEnabled());
    EXPECT_FALSE(dialog.ui->pcMain->isTabVisible(fpBackup));
    EXPECT_FALSE(dialog.ui->btnChangeAuth->isEnabled());
    EXPECT_EQ(dialog.ui->imgIcon->cursor().shape(), Qt::ArrowCursor);
    // The 2 comes from the program-wide list, a.example and b.example; the database's own single
    // site would have given 1.
    EXPECT_EQ(dialog.ui->lblIgnored->text(), QStringLiteral("2"));

    // FTempSites is the dialog's working list. For a server database the apply writes it to the
    // program settings, which grow from 2 sites to 3, and leaves the database's own list alone.
    dialog.FTempSites << QStringLiteral("c.example");
    dialog.ApplyToView(m_view);
    EXPECT_EQ(m_settings.SitesToIgnoreStatic.size(), 3);
    EXPECT_EQ(m_view.Database->SitesToIgnore.Items(), QStringList{QStringLiteral("own.example")});
}

TEST_F(FileProps, ConfirmedPropertiesOfAServerDatabaseCannotReachTheServerYet)
{
    m_view.File.Location = flDIZServer;
    // Confirming is what leads to the exception: the dialog itself opens and closes normally for a
    // server database.
    WhenModalOpens<TfrmFileProps>([](TfrmFileProps& dialog) { dialog.ui->btnOK->click(); });
    EXPECT_THROW(ShowDatabaseProperties(m_view, fpGeneral), EFeatureNotAvailable);
}

TEST_F(FileProps, BeginnerModeHidesTheAdvancedAndBackupPages)
{
    // The mode is set before the dialog is built and loaded. With 1 the advanced and backup pages
    // are hidden, while the security page stays.
    ProgramOptions.Mode = 1;
    TfrmFileProps& dialog = Loaded();
    dialog.show();
    EXPECT_FALSE(dialog.ui->pcMain->isTabVisible(fpAdvanced));
    EXPECT_FALSE(dialog.ui->pcMain->isTabVisible(fpBackup));
    EXPECT_TRUE(dialog.ui->pcMain->isTabVisible(fpSecurity));
}

TEST_F(FileProps, UncheckingTheSecondPasswordNeedsTheCurrentOne)
{
    const TScopedInstall<ISignInPrompts> prompts(SetSignInPrompts, std::make_unique<RefusingPrompts>());
    // The stored hash means that a second password is set, so the click below asks to remove it.
    // As the prompts refuse, the box is checked again, no change is pending and the apply keeps
    // this hash.
    m_view.Database->Hash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    TfrmFileProps& dialog = Loaded();
    dialog.ui->chkSecondEye->click();
    EXPECT_TRUE(dialog.ui->chkSecondEye->isChecked());
    EXPECT_FALSE(dialog.FMustChangeSecondPassword);
    dialog.ApplyToView(m_view);
    EXPECT_EQ(m_view.Database->Hash, QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
}

TEST_F(FileProps, CreateBackupWithoutATargetSaysSoAndWritesNothing)
{
    TempDir dir;
    // The name points into an empty temporary folder, so a backup written beside the database
    // would show up in the listing at the end.
    m_view.File.DisplayFileName = dir.File(QStringLiteral("Private.vltd"));
    TfrmFileProps& dialog = Loaded();
    dialog.ui->chkLocalSystem->setChecked(false);
    dialog.ui->chkRemoteLocation->setChecked(false);
    dialog.ui->btnCreate->click();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_boxes.Texts()[0].startsWith(QStringLiteral("No backup target is set.")));
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 0);
}

TEST_F(FileProps, NewBackupServerSaysTheEditorIsNotAvailableYetAndAddsNothing)
{
    TfrmFileProps& dialog = Loaded();
    dialog.ui->chkRemoteLocation->setChecked(true);
    dialog.ui->btnAddStorage->click();
    // This test installs no location editor, so the button shows the not-available message, and
    // neither the settings nor the combo box gains an item.
    EXPECT_EQ(m_boxes.Texts(), QStringList{kFeatureNotAvailable});
    EXPECT_EQ(m_settings.BackupLocations.Count(), 0);
    EXPECT_EQ(dialog.ui->cbLocation->count(), 0);
}

// The storage-location editor as a test drives it.
class ScriptedLocationEditor : public IStorageLocationEditor
{
public:
    // The test has to set this before the button is clicked, since calling an empty std::function
    // throws. Its result is the editor's answer: true accepts the location, false cancels it.
    std::function<bool(TFileStorageItem&)> Edit;
    bool New = false;
    bool ExecuteStorageLocationProfile(TFileStorageItem& location, bool isNew) override
    {
        New = isNew;
        return Edit(location);
    }
};

TEST_F(FileProps, ANewBackupServerJoinsTheBackupLocationsChosenAndIsSavedWithTheDatabase)
{
    TFileStorageItem* existing = m_settings.BackupLocations.Add();
    existing->UUID = QStringLiteral("11111111-2222-3333-4444-555555555555");
    existing->Title = QStringLiteral("Old server");
    existing->LocationID = 276;
    // The raw pointer stays here to script and read the editor, while the install below takes
    // ownership. It must not be deleted here or used after the editor is gone.
    auto* editor = new ScriptedLocationEditor;
    TScopedInstall<IStorageLocationEditor> install(SetStorageLocationEditor,
                                                   std::unique_ptr<IStorageLocationEditor>(editor));
    QString offeredUuid;
    int offeredId = 0;
    // Notes the UUID and ID as the dialog offers them, before the title is changed, and then
    // accepts the location.
    editor->Edit = [&](TFileStorageItem& location) {
        offeredUuid = location.UUID;
        offeredId = location.LocationID;
        location.Title = QStringLiteral("Backups at work");
        return true;
    };
    TfrmFileProps& dialog = Loaded();
    dialog.ui->chkRemoteLocation->setChecked(true);
    dialog.ui->btnAddStorage->click();
    EXPECT_TRUE(editor->New);
    EXPECT_EQ(offeredId, 276);
    // A UUID in its usual form without braces has 32 digits and 4 hyphens, which makes 36
    // characters.
    EXPECT_EQ(offeredUuid.size(), 36);
    // The new location is in the settings as soon as the editor accepts it, before the apply.
    // ApplyToView then stores only its UUID in the database.
    ASSERT_EQ(m_settings.BackupLocations.Count(), 2);
    EXPECT_EQ(m_settings.BackupLocations[1]->UUID, offeredUuid);
    EXPECT_EQ(dialog.ui->cbLocation->currentText(), QStringLiteral("Backups at work"));
    dialog.ApplyToView(m_view);
    EXPECT_EQ(m_view.Database->BackupDisplayName, offeredUuid);
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

// One way for the editor to end without a new server: the test's name, what the editor does, and
// the message boxes that have to appear.
struct TEditorEnd
{
    const char* Name;
    std::function<bool(TFileStorageItem&)> Edit;
    QStringList Boxes;
};

class BackupServerEditorEnds : public FileProps, public ::testing::WithParamInterface<TEditorEnd>
{};

// A false result and an EAbort both end quietly, while another Exception shows its own message in
// a box. None of them may leave a half-made location in the settings.
TEST_P(BackupServerEditorEnds, LeaveTheLocationsAsTheyWere)
{
    auto* editor = new ScriptedLocationEditor;
    editor->Edit = GetParam().Edit;
    TScopedInstall<IStorageLocationEditor> install(SetStorageLocationEditor,
                                                   std::unique_ptr<IStorageLocationEditor>(editor));
    TfrmFileProps& dialog = Loaded();
    dialog.ui->chkRemoteLocation->setChecked(true);
    dialog.ui->btnAddStorage->click();
    EXPECT_EQ(m_settings.BackupLocations.Count(), 0);
    EXPECT_EQ(m_boxes.Texts(), GetParam().Boxes);
}

// The last argument names each case after its Name field, so these names have to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ends, BackupServerEditorEnds,
                         ::testing::Values(TEditorEnd{"Cancelled", [](TFileStorageItem&) { return false; }, {}},
                                           TEditorEnd{"Aborted", [](TFileStorageItem&) -> bool { throw EAbort(); }, {}},
                                           TEditorEnd{"Failed",
                                                      [](TFileStorageItem&) -> bool {
                                                          throw Exception(
                                                              QStringLiteral("The server refused the sign-in."));
                                                      },
                                                      {QStringLiteral("The server refused the sign-in.")}}),
                         [](const ::testing::TestParamInfo<TEditorEnd>& info) { return std::string(info.param.Name); });

// One storage location with the folder text that the dialog has to show for a file kept there.
struct TShownFolder
{
    TFileLocation Location;
    const char* Folder;
};

class ShownFolders : public FileProps, public ::testing::WithParamInterface<TShownFolder>
{};

TEST_P(ShownFolders, NameTheFolderWithSlashes)
{
    m_view.File.Location = GetParam().Location;
    // A cloud file shows the service and its application folder with a slash at the end, not the
    // folder of the local copy. A local file shows its own directory without one: "/data". The
    // file name is the same in every case.
    m_view.File.DisplayFileName = QStringLiteral("Cloud://Private.vltd");
    m_view.File.LocalFileName = QStringLiteral("/home/u/Databases/Cloud/Private.vltd");
    if (GetParam().Location == flLocal)
        m_view.File.DisplayFileName = QStringLiteral("/data/Private.vltd");
    TfrmFileProps& dialog = Loaded();
    EXPECT_EQ(dialog.ui->lblPath->text(), QString::fromUtf8(GetParam().Folder));
    EXPECT_EQ(dialog.ui->edtFileName->text(), QStringLiteral("Private.vltd"));
}

INSTANTIATE_TEST_SUITE_P(Locations, ShownFolders,
                         ::testing::Values(TShownFolder{flLocal, "/data"},
                                           TShownFolder{flDropbox, "Dropbox/Apps/Sentrova Vault/"},
                                           TShownFolder{flGoogleDrive, "Google Drive/Sentrova Vault/"},
                                           TShownFolder{flOneDrive, "OneDrive/Sentrova Vault/"},
                                           TShownFolder{flBoxNet, "Box/Sentrova Vault/"},
                                           TShownFolder{flHiDrive, "HiDrive/Sentrova Vault/"}));

TEST_F(FileProps, TheFileSizeShowsKilobytesOrNotAvailable)
{
    TempDir dir;
    const QString path = dir.File(QStringLiteral("Private.vltd"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 2560 / 1024 = 2.5, which the dialog shows with two decimals. The file is closed before the
    // dialog loads, so all bytes have reached it.
    file.write(QByteArray(2560, 'x'));
    file.close();
    m_view.File.DisplayFileName = path;
    TfrmFileProps& present = Loaded();
    present.show();
    EXPECT_EQ(present.ui->labFileSize->text(), QStringLiteral("2.50 KB"));
    EXPECT_EQ(present.windowTitle(), QStringLiteral("Private.vltd Properties"));

    m_view.File.DisplayFileName = dir.File(QStringLiteral("Gone.vltd"));
    // This call destroys the dialog behind "present", which must not be used from here on.
    // Gone.vltd was never created, so there is no size to show.
    TfrmFileProps& missing = Loaded();
    missing.show();
    EXPECT_EQ(missing.ui->labFileSize->text(), QStringLiteral("Not available"));
}

} // namespace
} // namespace sv::test
