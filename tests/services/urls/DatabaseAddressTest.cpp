/*
 * Checks how a database address is sorted into a kind of location and which local path its working
 * copy gets. Remote kinds map to a folder of their own plus the cleaned last segment of the
 * address; local paths are resolved against the program folder. Names that could lead out of the
 * working folder must raise EArgumentException. The path tests share a fixture that places the
 * global WorkingFolders inside a sandbox.
 */
#include "services/urls/DatabaseAddress.h"

#include "core/common/Exceptions.h"
#include "tests/services/support/ProgramSandbox.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

struct LocationCase
{
    const char* Address;
    TFileLocation Location;
};

class FileLocations : public ::testing::TestWithParam<LocationCase>
{};

TEST_P(FileLocations, TheFirstSchemeFoundAnywhereDecides)
{
    EXPECT_EQ(URLToFileLocation(QString::fromUtf8(GetParam().Address)), GetParam().Location);
}

// Schemes match in either case and anywhere in the text. The last case shows that their rank
// decides and not their position: http comes first in the text, yet sv-server wins. An unknown
// scheme such as gopher counts as local.
INSTANTIATE_TEST_SUITE_P(
    Addresses, FileLocations,
    ::testing::Values(LocationCase{"vlts://host/db", flDIZServer},
                      LocationCase{"SV-Server://host:25019/x", flDIZServer},
                      LocationCase{"dropbox://Databases/db.vltd", flDropbox}, LocationCase{"x/Box://y", flBoxNet},
                      LocationCase{"GDrive://a", flGoogleDrive}, LocationCase{"onedrive://a", flOneDrive},
                      LocationCase{"HiDrive://a", flHiDrive}, LocationCase{"HTTPS://host/db.vltd", flInternet},
                      LocationCase{"ftp://h/a", flInternet}, LocationCase{"sftp://h/a", flInternet},
                      LocationCase{"davs://h/a", flInternet}, LocationCase{"dav://h/a", flInternet},
                      LocationCase{"/home/u/db.vltd", flLocal}, LocationCase{"C:\\db.vltd", flLocal},
                      LocationCase{"gopher://h/a", flLocal},
                      LocationCase{"see http://x in sv-server://h/d", flDIZServer}));

// The sandbox is a member, so it exists before SetUp builds paths from it and is still there when
// TearDown clears the global folders.
class WorkingCopies : public ::testing::Test
{
protected:
    void SetUp() override { WorkingFolders = TWorkingFolders::Under(m_sandbox.Path(QStringLiteral("dbs"))); }
    void TearDown() override { WorkingFolders = {}; }

    QString Folder(const char* name) const { return m_sandbox.Path(QStringLiteral("dbs/")) + QLatin1String(name); }

    test::ProgramSandbox m_sandbox;
};

TEST_F(WorkingCopies, ARemoteDatabaseLivesInItsKindsFolder)
{
    // Host, port and the folders of the address are dropped; just the last segment reaches the
    // local path.
    EXPECT_EQ(GetLocalWorkingCopyPath(QStringLiteral("sv-server://host:25019/data/db/Sales.vltd")),
              Folder("Network/Sales.vltd"));
    EXPECT_EQ(GetLocalWorkingCopyPath(QStringLiteral("dropbox://Databases/db.vltd")), Folder("Dropbox/db.vltd"));
    EXPECT_EQ(GetLocalWorkingCopyPath(QStringLiteral("Box://x/db.vltd")), Folder("Box/db.vltd"));
    EXPECT_EQ(GetLocalWorkingCopyPath(QStringLiteral("sftp://h/srv/db.vltd")), Folder("Internet/db.vltd"));
}

TEST_F(WorkingCopies, ARemoteNameIsMadeSafeAndNeverExpanded)
{
    EXPECT_EQ(GetLocalWorkingCopyPath(QStringLiteral("ftp://h/a:b?c.vltd")), Folder("Internet/a_b_c.vltd"));
    // HOME is set in the sandbox, so an expansion would show up as a different path here.
    EXPECT_EQ(GetLocalWorkingCopyPath(QStringLiteral("ftp://h/%HOME%")), Folder("Internet/%HOME%"));
}

// WorkingCopies already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EscapingNames : public WorkingCopies, public ::testing::WithParamInterface<const char*>
{};

TEST_P(EscapingNames, ANameThatCouldLeaveTheWorkingFolderIsRefused)
{
    EXPECT_THROW(GetLocalWorkingCopyPath(QString::fromUtf8(GetParam())), EArgumentException);
}

// The last segments are "..", ".", an empty one and one with backslashes. The backslashes lead to
// a refusal and are not turned into underscores as a colon is.
INSTANTIATE_TEST_SUITE_P(Addresses, EscapingNames,
                         ::testing::Values("sv-server://host/data/db/..", "ftp://h/.", "dropbox://folder/",
                                           "GDrive://a/..\\..\\x.vltd"));

TEST_F(WorkingCopies, ANulInTheNameIsRefused)
{
    // The NUL is joined in as a QChar because a C string, as used for the cases above, would end
    // at it.
    EXPECT_THROW(GetLocalWorkingCopyPath(QStringLiteral("ftp://h/a") + QChar(0) + QStringLiteral("b")),
                 EArgumentException);
}

TEST_F(WorkingCopies, AServerDatabasesBareNameBecomesAFileOfTheNetworkFolder)
{
    EXPECT_EQ(GetLocalWorkingCopyPathOfName(flDIZServer, QStringLiteral("Sales")), Folder("Network/Sales"));
    EXPECT_EQ(GetLocalWorkingCopyPathOfName(flDIZServer, QStringLiteral("a:b")), Folder("Network/a_b"));
    EXPECT_EQ(GetLocalWorkingCopyPathOfName(flDIZServer, QStringLiteral("%HOME%")), Folder("Network/%HOME%"));
}

TEST_F(WorkingCopies, ABareNameThatCouldLeaveTheNetworkFolderIsRefusedWithItsText)
{
    // A bare name is not split at slashes as an address is, so "a/b" is refused and not shortened
    // to "b".
    const QString names[] = {QString(),
                             QStringLiteral("."),
                             QStringLiteral(".."),
                             QStringLiteral("a/b"),
                             QStringLiteral("../x"),
                             QStringLiteral("a\\b"),
                             QStringLiteral("a") + QChar(0) + QStringLiteral("b")};
    for (const QString& name : names) {
        // The message is compared as well, which EXPECT_THROW cannot do. ADD_FAILURE is reached
        // only when nothing was thrown, and the loop then goes on with the next name.
        try {
            GetLocalWorkingCopyPathOfName(flDIZServer, name);
            ADD_FAILURE() << name.toStdString() << " was accepted";
        } catch (const EArgumentException& error) {
            EXPECT_EQ(error.Message(), QStringLiteral("Invalid file name in address: \"%1\"").arg(name));
        }
    }
}

TEST_F(WorkingCopies, ANameThatIsALinkOutOfTheNetworkFolderIsRefused)
{
    // The link needs an existing parent folder, which the fixture does not create.
    ASSERT_TRUE(QDir().mkpath(Folder("Network")));
    // "Evil" is harmless as a text, so only a look at the file system reveals it. The target is
    // never created: a link that points nowhere must be refused too.
    ASSERT_TRUE(QFile::link(m_sandbox.Path(QStringLiteral("elsewhere.vltd")), Folder("Network/Evil")));
    EXPECT_THROW(GetLocalWorkingCopyPathOfName(flDIZServer, QStringLiteral("Evil")), EArgumentException);
}

TEST_F(WorkingCopies, LocalPathsAreResolvedAgainstTheProgramFolder)
{
    EXPECT_EQ(GetLocalWorkingCopyPath(QStringLiteral("data/db.vltd")),
              m_sandbox.ProgramFolder() + QStringLiteral("data/db.vltd"));
    // An absolute path keeps its root, and its ".." is resolved: /srv/../srv becomes /srv.
    EXPECT_EQ(GetLocalWorkingCopyPath(QStringLiteral("/srv/../srv/db.vltd")), QStringLiteral("/srv/db.vltd"));
}

// Such an address counts as local, but it is not taken as a relative path: host and folder are cut
// off, and db.vltd lands directly in the program folder.
TEST_F(WorkingCopies, AnUnknownSchemeKeepsOnlyItsLastSegment)
{
    EXPECT_EQ(GetLocalWorkingCopyPath(QStringLiteral("gopher://h/x/db.vltd")),
              m_sandbox.ProgramFolder() + QStringLiteral("db.vltd"));
}

} // namespace
} // namespace sv
