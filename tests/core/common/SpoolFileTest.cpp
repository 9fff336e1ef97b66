// The sealed document of a container waits in a spool file before libzip takes it: the file must
// leave no name behind and be ours alone.
#include "core/common/SpoolFile.h"
#include "core/common/Exceptions.h"
#include "tests/support/TempDir.h"

#include <QDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sv {
namespace {

QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(SpoolFile, HoldsWhatIsWrittenUnnamedAndPrivate)
{
    test::TempDir dir;
    {
        const std::unique_ptr<QFile> spool = OpenSpoolFile(dir.Path());
        ASSERT_EQ(spool->write("sealed text"), 11);
        ASSERT_TRUE(spool->flush());
        EXPECT_TRUE(Names(dir.Path()).isEmpty());
        struct stat info
        {};
        ASSERT_EQ(fstat(spool->handle(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(spool->size(), 11);
        ASSERT_TRUE(spool->seek(0));
        EXPECT_EQ(spool->readAll(), QByteArray("sealed text"));
    }
    EXPECT_TRUE(Names(dir.Path()).isEmpty());
}

TEST(SpoolFile, AFolderThatIsNotThereRaises)
{
    test::TempDir dir;
    EXPECT_THROW(OpenSpoolFile(dir.File("missing")), EFCreateError);
}

} // namespace
} // namespace sv
