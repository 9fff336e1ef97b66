/*
 * Checks where the program keeps its data and its databases, as a portable copy and as an
 * installed one. InitDataFolder and InitDefaultDatabaseFolder return nothing; their results are
 * read from PortableMode, DataFolder and DefaultDatabaseFolder, which outlive a single test. Tests
 * that depend on folders or volumes therefore build a ProgramSandbox first and call the functions
 * afterwards. The smaller tests at the end cover the version text and the serial of the program's
 * drive.
 */
#include "services/folders/DataFolder.h"

#include "services/folders/Paths.h"
#include "services/folders/ProgramFolder.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/support/FileModes.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sv {
namespace {

// Cuts the last character whatever it is, so the folder must end in a slash, as the sandbox's
// program folder does and DataFolder does not.
QString WithoutDelimiter(QString folder)
{
    folder.chop(1);
    return folder;
}

TEST(PortableInstallation, AMarkerBesideTheProgramMakesItPortableWhateverItHolds)
{
    test::ProgramSandbox sandbox;
    EXPECT_FALSE(IsPortableInstallation());
    // The byte 0xFF cannot occur in UTF-8, so this is no readable text; only the presence of the
    // file may count.
    sandbox.Write(QStringLiteral("program/usb.ini"), "not read at all \xff");
    EXPECT_TRUE(IsPortableInstallation());
}

TEST(PortableInstallation, AProgramOnARemovableVolumeIsPortableWithoutTheMarker)
{
    test::ProgramSandbox sandbox;
    // The program folder is itself the mount point, which puts the program on the removable
    // volume.
    sandbox.Volumes().MountPoints = {sandbox.Path(QStringLiteral("program"))};
    sandbox.Volumes().RemovableMountPoints = sandbox.Volumes().MountPoints;
    EXPECT_TRUE(IsPortableInstallation());
}

TEST(InitDataFolder, PortableKeepsEverythingBesideTheProgram)
{
    test::ProgramSandbox sandbox;
    sandbox.Write(QStringLiteral("program/usb.ini"), "");
    InitDataFolder();
    InitDefaultDatabaseFolder();
    EXPECT_TRUE(PortableMode);
    EXPECT_EQ(DataFolder, WithoutDelimiter(sandbox.ProgramFolder()));
    EXPECT_EQ(DefaultDatabaseFolder, WithoutDelimiter(sandbox.ProgramFolder()));
}

TEST(InitDataFolder, InstalledUsesAPrivateFolderInTheUsersConfiguration)
{
    test::ProgramSandbox sandbox;
    InitDataFolder();
    InitDefaultDatabaseFolder();
    EXPECT_FALSE(PortableMode);
    EXPECT_EQ(DataFolder, sandbox.ConfigFolder() + QStringLiteral("/Tolvane/Sentrova Vault 19"));
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(DataFolder).constData(), &status), 0);
    // The mask drops the file type and keeps the permission bits together with the set-id and
    // sticky bits, so none of those may be set either.
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    EXPECT_EQ(DefaultDatabaseFolder, QStringLiteral("~/Documents/Sentrova Vault")) << "the home written as ~";
    // The stored text with ~ is no path the system understands; it has to pass through
    // ResolveProgramPath before use.
    EXPECT_EQ(ResolveProgramPath(DefaultDatabaseFolder),
              sandbox.HomeFolder() + QStringLiteral("/Documents/Sentrova Vault"));
    EXPECT_FALSE(QFileInfo::exists(sandbox.HomeFolder() + QStringLiteral("/Documents/Sentrova Vault")))
        << "the databases folder is not created here";
}

// The desktop names its documents folder in the user's folder settings, in the user's language.
TEST(InitDataFolder, TheDatabasesFolderLiesInTheDesktopsDocumentsFolder)
{
    test::ProgramSandbox sandbox;
    const QString papers = sandbox.Path(QStringLiteral("papers"));
    ASSERT_TRUE(QDir().mkpath(sandbox.HomeFolder() + QStringLiteral("/Dokumente")));
    ASSERT_TRUE(QDir().mkpath(papers));
    sandbox.Write(QStringLiteral("config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    InitDefaultDatabaseFolder();
    EXPECT_EQ(DefaultDatabaseFolder, QStringLiteral("~/Dokumente/Sentrova Vault"));

    // The settings file is replaced between two calls in one process, so the second call has to
    // read it again and not reuse the first answer.
    sandbox.Write(QStringLiteral("config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + papers.toUtf8() + "\"\n");
    InitDefaultDatabaseFolder();
    EXPECT_EQ(DefaultDatabaseFolder, papers + QStringLiteral("/Sentrova Vault")) << "outside the home: as it is";
}

TEST(InitDataFolder, UnderAnOpenUmaskEveryFolderItMakesIsPrivate)
{
    test::ProgramSandbox sandbox;
    // A umask of 0 takes no bits away, so 0700 can only come from a mode that the code sets
    // itself.
    const test::UmaskGuard umask(0);
    // A known mode that differs from 0700, so that the last check can tell whether the existing
    // folder was touched.
    test::SetMode(sandbox.ConfigFolder(), 0755);
    InitDataFolder();
    // The folder in between is new as well and must be as private as the one below it.
    EXPECT_EQ(test::ModeOf(sandbox.ConfigFolder() + QStringLiteral("/Tolvane")), 0700u);
    EXPECT_EQ(test::ModeOf(DataFolder), 0700u);
    EXPECT_EQ(test::ModeOf(sandbox.ConfigFolder()), 0755u) << "a folder of the user keeps its bits";
}

TEST(ProgramVersion, ShowsMajorMinorAndRelease)
{
    EXPECT_EQ(GetProgramVersion(), QStringLiteral("19.0.0"));
}

TEST(ProgramDriveSerial, IsEightUpperCaseDigitsOrNothing)
{
    test::ProgramSandbox sandbox;
    sandbox.Volumes().Serial = QStringLiteral("ABCD1234");
    EXPECT_EQ(GetProgramDriveSerial(), QStringLiteral("ABCD1234"));
    // A serial of the wrong length is dropped, not padded: "12" gives an empty text and not
    // "00000012".
    sandbox.Volumes().Serial = QStringLiteral("12");
    EXPECT_EQ(GetProgramDriveSerial(), QString());
}

} // namespace
} // namespace sv
