/*
 * Checks the program's private temporary folder, the creation of temporary files and the test
 * whether a folder can be written to. The modes are read from the file system itself, so the tests
 * see what other users of the machine would meet. Failures to create something are expected as
 * EFCreateError, while CanWriteToFolder answers with false and a reason.
 */
#include "services/folders/TempFiles.h"

#include "core/common/Exceptions.h"
#include "tests/services/support/ProgramSandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace sv {
namespace {

// A failed lstat is reported and leaves the zeroed structure, so the result is 0 and matches none
// of the expected modes.
unsigned ModeOf(const QString& path)
{
    struct stat status = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
    return status.st_mode & 07777;
}

TEST(TempFolder, IsPrivateToTheUser)
{
    test::ProgramSandbox sandbox;
    const QString folder = GetTempFolder();
    EXPECT_TRUE(folder.startsWith(sandbox.RuntimeFolder() + QLatin1Char('/')));
    EXPECT_TRUE(folder.endsWith(QLatin1Char('/')));
    EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(TempFolder, RefusesALinkPlantedInItsPlace)
{
    test::ProgramSandbox sandbox;
    const QString elsewhere = sandbox.Path(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    // The link leads to an existing folder of the same user, so simply following it would succeed;
    // the error shows that the link itself is noticed.
    QFile::link(elsewhere, sandbox.RuntimeFolder() + QStringLiteral("/sentrova-vault-19"));
    EXPECT_THROW(GetTempFolder(), EFCreateError);
}

TEST(TempFileNames, EachCallCreatesAnEmptyPrivateFileOfItsOwn)
{
    test::ProgramSandbox sandbox;
    const QString first = CreateTempFileName();
    // The first file is still there, so its name is taken and a second call has to find another.
    const QString second = CreateTempFileName();
    EXPECT_NE(first, second);
    for (const QString& name : {first, second}) {
        const QFileInfo info(name);
        EXPECT_TRUE(info.exists());
        EXPECT_EQ(info.size(), 0);
        EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("sv")));
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".tmp")));
        EXPECT_EQ(ModeOf(name), 0600u);
    }
}

TEST(TempFileNames, AFolderThatCannotTakeFilesRaises)
{
    test::ProgramSandbox sandbox;
    // The missing folder is not created on the way; the call fails instead.
    EXPECT_THROW(CreateTempFileNameIn(sandbox.Path(QStringLiteral("missing"))), EFCreateError);
}

TEST(CanWriteToFolder, AWritableFolderSaysYesAndKeepsNoFile)
{
    test::TempDir dir;
    QString error;
    // db.vltd does not exist and is not needed: the question concerns the folder that would hold
    // it.
    EXPECT_TRUE(CanWriteToFolder(dir.File(QStringLiteral("db.vltd")), error));
    EXPECT_TRUE(QDir(dir.Path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(CanWriteToFolder, AReadOnlyFolderSaysNoWithTheSystemsReason)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write into read-only folders";
    test::TempDir dir;
    const QString folder = dir.File(QStringLiteral("locked"));
    QDir().mkpath(folder);
    // The owner may still enter and list the folder, so what fails is the writing and not the
    // access to the path.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QString error;
    EXPECT_FALSE(CanWriteToFolder(folder + QStringLiteral("/db.vltd"), error));
    // This is the system's own text for EACCES, passed on unchanged.
    EXPECT_EQ(error, QStringLiteral("Permission denied"));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
} // namespace sv
