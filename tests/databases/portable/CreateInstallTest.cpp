/*
 * Checks the copying of the program and its databases to a removable drive, first through
 * TPortableInstall and then through the wizard on top of it. Real files in a temporary folder are
 * used; only the list of volumes and their free space are faked. The order is fixed: the target
 * root is set, BuildCopyList picks the files that are newer than the drive's, and CopyFiles copies
 * them and writes the settings on the drive. File ages therefore steer nearly every result, and
 * the tests set them explicitly. In the wizard one click on Next runs all of this, so answers to
 * its questions are prepared beforehand.
 */
#include "databases/portable/CreateInstall.h"

#include "ui_CreateInstall.h"

#include "services/globals/Globals.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/FakeVolumes.h"
#include "tests/support/FileModes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace sv {
namespace {

using TPair = TPortableInstall::TCopyPair;

// The marker text keeps a missing file apart from an empty one, so a comparison with expected
// content shows which it was.
QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Age(const QString& fileName, int daysAgo)
{
    QFile file(fileName);
    // ReadWrite opens the file without truncating it; WriteOnly alone would empty the file whose
    // date is to be changed.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo), QFileDevice::FileModificationTime));
}

// A program folder with a program, its deployment file and settings, a database folder with two databases
// (one with its container twin), and an empty folder presented as a removable drive.
class PortableInstallFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(Program()));
        ASSERT_TRUE(QDir().mkpath(Databases()));
        ASSERT_TRUE(QDir().mkpath(Drive()));
        Make(Program() + "SentrovaVault", "program");
        test::SetMode(Program() + "SentrovaVault", 0755);
        Make(Program() + "svFileTools", "tools");
        Make(Program() + "deployment.ini", "[Deployment]\n");
        // SourceOnly is a marker: if it turns up on the drive, the program's own settings file was
        // copied.
        Make(Program() + "SentrovaVault.ini", "[Options]\nSourceOnly=1\n");
        Make(Program() + "SentrovaVault.appdata", "container");
        Make(Databases() + "Private.vltd", "private");
        Make(Databases() + "Private.vlte", "private container");
        // The upper-case extension checks that databases are recognised regardless of case.
        Make(Databases() + "Work.VLTD", "work");
        Make(Databases() + "notes.txt", "not a database");
        ASSERT_TRUE(QDir().mkpath(Databases() + "sub"));
        // One level too deep: this database must not appear in the list.
        Make(Databases() + "sub/Deep.vltd", "deep");
        volumes.Fake().MountPoints = {Drive()};
        volumes.Fake().RemovableMountPoints = {Drive()};
    }

    void Make(const QString& name, const QByteArray& content)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closed before the date is set, because data written out later would bring the
        // modification time back to now.
        file.close();
        // Thirty days is the base age. Tests make a file newer than its counterpart by giving it a
        // smaller one, such as 1, 2 or 10 days.
        Age(name, 30);
    }

    QString Program() const { return dir.File("prog/"); }
    QString Databases() const { return dir.File("db/"); }
    QString Drive() const { return dir.File("usb"); }
    // Spelled out here rather than asked of the class, so a changed folder layout makes the tests
    // fail.
    QString Target() const { return Drive() + "/Tolvane/SentrovaVault/"; }

    TPortableInstall MakeInstall() const
    {
        TPortableInstall install(Program(), Program() + "SentrovaVault.ini", Databases());
        // The root has to be known before a list is built, since each file is compared with its
        // copy on the drive.
        install.SetTargetRoot(Drive());
        return install;
    }

    // The last pair has the form CopyFiles takes: the language number and the active database.
    TPortableInstallSource Source() const
    {
        return {Program(), Program() + "SentrovaVault.ini", Databases(), {3, Databases() + "Private.vltd"}};
    }

    // Keeps the order of the copy list, so tests can check the sequence as well as the contents.
    static QStringList Targets(const TPortableInstall& install)
    {
        QStringList targets;
        for (const TPair& pair : install.CopyList())
            targets << pair.Target;
        return targets;
    }

    test::TempDir dir;
    test::VolumesGuard volumes;
};

TEST_F(PortableInstallFixture, AFreshDriveGetsProgramContainerAndCheckedDatabasesWithTheirTwin)
{
    TPortableInstall install = MakeInstall();
    // Only Private.vltd is passed; its .vlte twin joins by itself. The false leaves the settings
    // file out.
    install.BuildCopyList({Databases() + "Private.vltd"}, false);
    // svVirtKbd and svUpdater are not beside the program: skipped without a word.
    EXPECT_EQ(Targets(install),
              (QStringList{Target() + "SentrovaVault", Target() + "svFileTools", Target() + "deployment.ini",
                           Target() + "SentrovaVault.appdata", Target() + "Passwords/Private.vltd",
                           Target() + "Passwords/Private.vlte"}));

    // A new list replaces the former one: Work is in, the settings file comes with true, and
    // Private is gone.
    install.BuildCopyList({Databases() + "Work.VLTD"}, true);
    EXPECT_TRUE(Targets(install).contains(Target() + "SentrovaVault.ini"));
    EXPECT_TRUE(Targets(install).contains(Target() + "Passwords/Work.VLTD"));
    EXPECT_FALSE(Targets(install).contains(Target() + "Passwords/Private.vltd"));
}

TEST_F(PortableInstallFixture, DatabaseListHoldsOnlyDatabasesDirectlyInTheFolderCheckedWhenNewer)
{
    TPortableInstall install = MakeInstall();
    ASSERT_TRUE(QDir().mkpath(install.TargetPassDir()));
    QFile::copy(Databases() + "Work.VLTD", install.TargetPassDir() + "Work.VLTD");
    // The source is 30 days old and the drive's copy now 1 day, so the row is listed but not
    // marked as newer.
    Age(install.TargetPassDir() + "Work.VLTD", 1); // the drive's copy is newer

    QStringList names;
    QStringList checked;
    for (const auto& row : install.DatabaseRows()) {
        names << QFileInfo(row.FileName).fileName();
        if (row.Newer)
            checked << QFileInfo(row.FileName).fileName();
    }
    EXPECT_EQ(names, (QStringList{"Private.vltd", "Private.vlte", "Work.VLTD"}));
    // Both Private files are missing on the drive, and a missing copy counts as older than an
    // existing file.
    EXPECT_EQ(checked, (QStringList{"Private.vltd", "Private.vlte"}));
}

TEST_F(PortableInstallFixture, CopiesKeepExecuteBitsAndAnUpToDateDriveGetsAnEmptyList)
{
    TPortableInstall install = MakeInstall();
    install.BuildCopyList({Databases() + "Private.vltd"}, true);
    const QStringList log = install.CopyFiles({1, {}}, {}, {});

    // One log line for each file in the list; the settings written afterwards add none.
    EXPECT_EQ(log.size(), qsizetype(install.CopyList().size()));
    EXPECT_EQ(log.value(0), "Copying: " + Target() + "SentrovaVault - The operation completed successfully.");
    EXPECT_EQ(ReadAll(Target() + "Passwords/Private.vlte"), "private container");
    EXPECT_EQ(test::ModeOf(Target() + "SentrovaVault"), 0755u);

    // The same choice again gives nothing to do, so the copies must not end up with dates older
    // than their sources.
    install.BuildCopyList({Databases() + "Private.vltd"}, true);
    EXPECT_TRUE(install.CopyList().empty());
    EXPECT_EQ(install.SpaceRequired(), 0);
}

TEST_F(PortableInstallFixture, ASecondRunTruncatesUsbIniAndStillWritesTheFourSettings)
{
    TPortableInstall install = MakeInstall();
    install.BuildCopyList({}, false);
    install.CopyFiles({1, {}}, {}, {});
    // Leftover content proves that the second run empties the file rather than only creating it
    // when missing.
    Make(Target() + "usb.ini", "left over");

    install.BuildCopyList({}, false);
    ASSERT_TRUE(install.CopyList().empty());
    // Even with an empty list the call is needed: it writes the language and folders, and 7
    // replaces the 1 from the first run.
    install.CopyFiles({7, Databases() + "Private.vltd"}, {}, {});

    EXPECT_EQ(QFileInfo(Target() + "usb.ini").size(), 0);
    const TSVIniFile settings(Target() + "SentrovaVault.ini");
    EXPECT_EQ(settings.ReadInteger("Options", "Language", 0), 7);
    // Passed in as a full path but stored relative to the program folder on the drive.
    EXPECT_EQ(settings.ReadString("Directories", "LastFile", "-"), "Passwords/Private.vltd");
    EXPECT_EQ(settings.ReadString("Directories", "Passwords", "-"), "Passwords/");
    EXPECT_EQ(settings.ReadString("Directories", "Backups", "-"), "Backup/");
    // The settings file itself was not chosen: nothing of the program's own came along.
    EXPECT_FALSE(settings.ValueExists("Options", "SourceOnly"));
    EXPECT_EQ(ReadAll(Target() + "SentrovaVault.appdata"), "container");
}

TEST_F(PortableInstallFixture, LastFileIsLeftOutWhenTheActiveFileDoesNotExist)
{
    TPortableInstall install = MakeInstall();
    install.BuildCopyList({}, false);
    install.CopyFiles({1, Databases() + "Gone.vltd"}, {}, {});
    // The key is absent rather than written with an empty value.
    EXPECT_FALSE(TSVIniFile(Target() + "SentrovaVault.ini").ValueExists("Directories", "LastFile"));
}

TEST_F(PortableInstallFixture, TheTwinComesOnlyWhenNewerThanTheDrivesCopy)
{
    TPortableInstall install = MakeInstall();
    ASSERT_TRUE(QDir().mkpath(install.TargetPassDir()));
    QFile::copy(Databases() + "Private.vlte", install.TargetPassDir() + "Private.vlte");
    // Database and twin are judged separately: the database has no copy on the drive and goes,
    // while the twin's copy is 1 day old against 30 and stays.
    Age(install.TargetPassDir() + "Private.vlte", 1);
    install.BuildCopyList({Databases() + "Private.vltd"}, false);
    EXPECT_TRUE(Targets(install).contains(Target() + "Passwords/Private.vltd"));
    EXPECT_FALSE(Targets(install).contains(Target() + "Passwords/Private.vlte"));
}

TEST_F(PortableInstallFixture, AnExistingOlderTargetSubtractsItsEstimatedSize)
{
    Make(Databases() + "Private.vltd", QByteArray(16384, 'n'));
    // Make has just set 30 days. With 2 days against the drive's 10, the source is newer and
    // enters the list.
    Age(Databases() + "Private.vltd", 2);
    TPortableInstall install = MakeInstall();
    ASSERT_TRUE(QDir().mkpath(install.TargetPassDir()));
    Make(install.TargetPassDir() + "Private.vltd", QByteArray(16384, 'o'));
    Age(install.TargetPassDir() + "Private.vltd", 10);

    install.BuildCopyList({}, false);
    // The need of the program files alone; subtracting it below leaves just the effect of the
    // database and its twin.
    const std::int64_t without = install.SpaceRequired();
    install.BuildCopyList({Databases() + "Private.vltd"}, false);
    // The database adds 32768 for its 16384 bytes and takes as much off for the drive's copy; the twin is new.
    const std::int64_t twin = TPortableInstall::EstimatedSize(QFileInfo(Databases() + "Private.vlte").size());
    // The twin holds 17 bytes and counts as one block, so the difference is 16384.
    EXPECT_EQ(install.SpaceRequired() - without, twin);
}

struct EstimateCase
{
    std::int64_t size;
    std::int64_t estimate;
};

class SizeEstimate : public ::testing::TestWithParam<EstimateCase>
{};

TEST_P(SizeEstimate, TakesWholeBlocksAndOneMore)
{
    EXPECT_EQ(TPortableInstall::EstimatedSize(GetParam().size), GetParam().estimate);
}

// The estimate is (size / 16384 + 1) * 16384 with integer division: 16383 gives one block, while
// 16384 fills one exactly and still gets a second. Even an empty file counts as 16384.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeEstimate,
                         ::testing::Values(EstimateCase{0, 16384}, EstimateCase{1, 16384}, EstimateCase{16383, 16384},
                                           EstimateCase{16384, 32768}, EstimateCase{16385, 32768}));

TEST(FileVersions, NewerByPackedTimeAndAMissingFileCountsAsMinusOne)
{
    test::TempDir dir;
    const QString old = dir.Write("old", "a");
    const QString young = dir.Write("young", "b");
    Age(old, 5);
    EXPECT_GT(TPortableInstall::CompareFileVersions(young, old), 0);
    EXPECT_LT(TPortableInstall::CompareFileVersions(old, young), 0);
    EXPECT_EQ(TPortableInstall::CompareFileVersions(old, old), 0);
    // An existing file is newer than a missing one, and two missing files are equal, so neither
    // case needs its own check by the caller.
    EXPECT_GT(TPortableInstall::CompareFileVersions(old, dir.File("missing")), 0);
    EXPECT_EQ(TPortableInstall::CompareFileVersions(dir.File("missing"), dir.File("gone")), 0);
}

class CreateInstallWizard : public PortableInstallFixture
{
protected:
    void SetUp() override
    {
        // Widgets cannot be created without an application object, so this precedes any wizard.
        test::EnsureWidgetsApplication();
        PortableInstallFixture::SetUp();
        // The options are global; -1 means no remembered drive, so a choice from an earlier test
        // cannot decide which one is selected.
        ProgramOptions.LastUSBDisk = -1;
    }

    static bool AutorunAnywhere(const QString& root)
    {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        // next() both advances and returns the path, so it is called exactly once per pass. Hidden
        // files are included by the filter above.
        while (it.hasNext())
            if (QFileInfo(it.next()).fileName().compare("autorun.inf", Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    test::TRecordingMessageBoxes boxes;
};

TEST_F(CreateInstallWizard, TooLittleSpaceShowsTheNeedAndCopiesNothing)
{
    // Each small file is estimated at 16384 bytes, so two of them already exceed this. The message
    // cuts 20000 / 1024 = 19.5 down to 19 Kbytes.
    volumes.Fake().FreeBytes = 20000;
    TfrmCreateInstall wizard(Source());
    wizard.ui->btnNext->click();

    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_TRUE(boxes.Texts()[0].startsWith("Not enough space on disk " + Drive() + "/\nRequired: "))
        << boxes.Texts()[0].toStdString();
    EXPECT_TRUE(boxes.Texts()[0].endsWith("Available: 19 Kbytes"));
    EXPECT_EQ(wizard.Page(), 0);
    // The space check comes before any folder is made, so the drive stays untouched.
    EXPECT_FALSE(QFileInfo::exists(Target()));
}

TEST_F(CreateInstallWizard, AFullRunEndsOnTheFinishPageWithTheLogAndNoAutorun)
{
    TfrmCreateInstall wizard(Source());
    ASSERT_EQ(wizard.AllDrives, QStringList{Drive()});
    EXPECT_EQ(wizard.CheckedDatabases(),
              (QStringList{Databases() + "Private.vltd", Databases() + "Private.vlte", Databases() + "Work.VLTD"}));
    // The question, the copying and the change of page all happen inside click(), so the answer
    // must be ready before it.
    boxes.Answer(true);
    wizard.ui->btnNext->click();

    EXPECT_EQ(boxes.Texts(), QStringList{"Install Sentrova Vault into " + Target() + "?"});
    EXPECT_EQ(wizard.Page(), 2);
    EXPECT_EQ(wizard.ui->btnNext->text(), "&Finish");
    EXPECT_FALSE(wizard.ui->btnCancel->isEnabled());
    EXPECT_TRUE(wizard.ui->memLog->toPlainText().contains("Copying: " + Target() + "Passwords/Work.VLTD"));
    // The index of the chosen drive, kept for the next time the wizard opens.
    EXPECT_EQ(ProgramOptions.LastUSBDisk, 0);
    EXPECT_EQ(ReadAll(Target() + "Passwords/Work.VLTD"), "work");
    EXPECT_FALSE(AutorunAnywhere(Drive()));

    wizard.ui->btnBack->click();
    EXPECT_EQ(wizard.Page(), 0) << "Back from the end goes straight to the start";
}

TEST_F(CreateInstallWizard, CancelDuringTheCopyReturnsToTheStartAndKeepsWhatWasCopied)
{
    TfrmCreateInstall wizard(Source());
    // The signal is delivered directly during the copy, which makes this the place to press Cancel
    // mid-run. The bar shows 2 before the second file is copied: the program itself is there,
    // svFileTools is not.
    QObject::connect(wizard.ui->ProgressBar2, &QProgressBar::valueChanged, &wizard, [&](int value) {
        if (value == 2)
            wizard.ui->btnCancel->click();
    });
    boxes.Answer(true);
    wizard.ui->btnNext->click();

    // Text 0 is the question about the target folder. The abort message follows directly, with no
    // further question in between.
    EXPECT_EQ(boxes.Texts().value(1), "The request was aborted.");
    EXPECT_EQ(wizard.Page(), 0);
    EXPECT_EQ(ReadAll(Target() + "SentrovaVault"), "program");
    EXPECT_FALSE(QFileInfo::exists(Target() + "svFileTools"));
    EXPECT_TRUE(wizard.ui->btnCancel->isEnabled());
}

TEST_F(CreateInstallWizard, AnInaccessibleDriveWarnsOnlyWhenTheUserChoseIt)
{
    // An empty value stands for a volume whose space cannot be read, which the wizard takes as not
    // ready.
    volumes.Fake().FreeBytes.reset();
    TfrmCreateInstall wizard(Source());
    EXPECT_TRUE(boxes.Texts().isEmpty());
    EXPECT_EQ(wizard.ui->lvPswFiles->topLevelItemCount(), 0);

    // False marks a change made by the user; the wizard's own first selection meets the same error
    // and stays silent.
    wizard.cbDiskChange(false);
    EXPECT_EQ(boxes.Texts(), QStringList{"Cannot access disk " + Drive() + "/\nError: The device is not ready."});
}

TEST_F(CreateInstallWizard, ClosingAsksAndNoKeepsTheWizardOpen)
{
    TfrmCreateInstall wizard(Source());
    wizard.show();
    // The answer No must leave the dialog open; the second round with Yes shows that the same
    // button does close it.
    boxes.Answer(false);
    wizard.ui->btnCancel->click();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(boxes.Texts(), QStringList{"Are you sure you want to exit?"});

    boxes.Answer(true);
    wizard.ui->btnCancel->click();
    EXPECT_FALSE(wizard.isVisible());
}

TEST_F(CreateInstallWizard, ClosingBeforeAnIdleLockAsksNothing)
{
    TfrmCreateInstall wizard(Source());
    wizard.show();
    // A program-wide flag that suppresses the closing question. It is cleared right after done(),
    // or other wizards would close without asking.
    SetClosingModalDialogs(true);
    wizard.done(2);
    SetClosingModalDialogs(false);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(CreateInstallWizard, NoAnswersTheQuestionOfTheTargetFolderAndCopiesNothing)
{
    TfrmCreateInstall wizard(Source());
    boxes.Answer(false);
    wizard.ui->btnNext->click();

    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "Install Sentrova Vault into " + Drive() + "/Tolvane/SentrovaVault/?");
    EXPECT_EQ(wizard.Page(), 0);
    // Checks the parent folder too: after a No not even the first level of the target path exists.
    EXPECT_FALSE(QFileInfo::exists(Drive() + "/Tolvane"));
    EXPECT_EQ(ProgramOptions.LastUSBDisk, -1) << "nothing of the copy started";
}

TEST_F(CreateInstallWizard, OnlyRemovableAndMediaVolumesAreOfferedNeverTheSystemsOwn)
{
    // The root and the boot partition are dropped. The volume under /mnt is offered although it is
    // not marked removable, and is labelled a local disk.
    volumes.Fake().MountPoints = {"/", "/boot/efi", "/media/u/STICK", "/mnt/backup"};
    volumes.Fake().RemovableMountPoints = {"/media/u/STICK"};
    TfrmCreateInstall wizard(Source());
    EXPECT_EQ(wizard.AllDrives, (QStringList{"/media/u/STICK", "/mnt/backup"}));
    ASSERT_EQ(wizard.ui->cbDisk->count(), 2);
    EXPECT_EQ(wizard.ui->cbDisk->itemText(0), "STICK - Removable drive");
    EXPECT_EQ(wizard.ui->cbDisk->itemText(1), "backup - Local disk");
}

TEST_F(CreateInstallWizard, WithoutARemovableDriveTheCommandSaysSoAndOpensNothing)
{
    volumes.Fake().MountPoints = {"/", "/boot/efi", "/home"};
    // The root is marked removable here, as on a system running from a stick, and is still not
    // offered.
    volumes.Fake().RemovableMountPoints = {"/"};
    ShowPortableInstall(nullptr, Source());
    EXPECT_EQ(boxes.Texts(), QStringList{"No removable drive was found."});
}

TEST_F(CreateInstallWizard, RemovableDrivesComeFirstAndTheLastChoiceIsRemembered)
{
    const QString fixed = "/mnt/fixed";
    volumes.Fake().MountPoints = {fixed, Drive()};
    {
        TfrmCreateInstall wizard(Source());
        // The removable drive moves to the front although the fixed one was mounted first, so
        // index 0 below means the removable one.
        EXPECT_EQ(wizard.AllDrives, (QStringList{Drive(), fixed}));
        EXPECT_EQ(wizard.ui->cbDisk->currentIndex(), 1) << "without a remembered one the last drive";
    }
    ProgramOptions.LastUSBDisk = 0;
    TfrmCreateInstall wizard(Source());
    EXPECT_EQ(wizard.ui->cbDisk->currentIndex(), 0);
    EXPECT_TRUE(wizard.ui->cbDisk->itemText(0).endsWith(" - Removable drive"));
}

} // namespace
} // namespace sv
