/*
 * Checks how start arguments become the start globals, when a second start hands its arguments
 * over or sends a command number instead, and which delay is accepted. The cases are tables run
 * through parameterised tests, and TStartFolder creates the files they name on disk, because the
 * outcome often depends on what exists there. The parse table runs twice, once through
 * ParseCommandLine and once through ReadHandOverText, so both ways in must give the same globals.
 * These globals belong to the whole process, so the parse tests set known values before they call
 * the parser.
 */
#include "services/instance/CommandLine.h"
#include "services/instance/StartDelay.h"

#include "core/common/Text.h"
#include "tests/services/instance/QStringPrinting.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Paths in the cases use "{dir}" for a fresh folder that holds the files the case names; a name that
// ends in '/' is made as a folder, "name->target" as a symbolic link.
class TStartFolder
{
public:
    // The link form is tested first, then the folder form, and whatever is left becomes an empty
    // file. The names are expanded against m_dir, which is ready before this body runs.
    explicit TStartFolder(const QStringList& files)
    {
        for (const QString& file : files) {
            if (file.contains(QStringLiteral("->"))) {
                const QStringList link = file.split(QStringLiteral("->"));
                // QFile::link takes the target first and the name of the link second, the reverse
                // of the order in "name->target".
                QFile::link(Expand(link[1]), Expand(link[0]));
            } else if (file.endsWith(u'/')) {
                QDir().mkpath(Expand(file));
            } else {
                // Opening a file does not create its folder, so for "{dir}/x.vlte.d/db.vltd" the
                // folder x.vlte.d is made first.
                QDir().mkpath(QFileInfo(Expand(file)).path());
                // Opening for writing creates the file, and the temporary closes it at the end of
                // the statement, which leaves it empty.
                QFile(Expand(file)).open(QIODevice::WriteOnly);
            }
        }
    }
    QString Expand(QString text) const { return text.replace(QStringLiteral("{dir}"), m_dir.Path()); }
    QStringList Expand(const QStringList& texts) const
    {
        QStringList expanded;
        for (const QString& text : texts)
            expanded << Expand(text);
        return expanded;
    }

private:
    test::TempDir m_dir;
};

// One row of the parse table. Files lists what is created before the call; the last four fields
// are the values expected in the globals.
struct TParseCase
{
    const char* Name;
    QStringList Files;
    QStringList Arguments;
    QString FileName;
    QString InnerPath; // "KEEP" when it must stay as it was
    QString EntryId;
    QString StorageUuid;
};

class ParseCommandLineCases : public ::testing::TestWithParam<TParseCase>
{};

void ExpectStartGlobals(const TStartFolder& folder, const TParseCase& c)
{
    // The file name alone is expanded. The other expected values are compared as written, so
    // "{dir}" must not be used in them.
    EXPECT_EQ(StartFileName, folder.Expand(c.FileName));
    EXPECT_EQ(StartInnerPath, c.InnerPath);
    EXPECT_EQ(StartEntryId, c.EntryId);
    EXPECT_EQ(StartStorageUuid, c.StorageUuid);
}

TEST_P(ParseCommandLineCases, FirstStartFillsTheStartGlobals)
{
    const TParseCase& c = GetParam();
    const TStartFolder folder(c.Files);
    // The inner path must survive when no document is named, while the entry and storage ids must
    // be cleared when no argument sets them. The two marks make these outcomes visible.
    StartInnerPath = QStringLiteral("KEEP");
    StartEntryId = StartStorageUuid = QStringLiteral("old");
    ParseCommandLine(folder.Expand(c.Arguments));
    ExpectStartGlobals(folder, c);
}

TEST_P(ParseCommandLineCases, HandOverTextIsReadTheSameWay)
{
    const TParseCase& c = GetParam();
    const TStartFolder folder(c.Files);
    StartInnerPath = QStringLiteral("KEEP");
    StartEntryId = StartStorageUuid = QStringLiteral("old");
    // The added blanks and the extra line end must not reach the first or last argument.
    ReadHandOverText(QStringLiteral("  ") + JoinLines(folder.Expand(c.Arguments)) + QStringLiteral("  \r\n"));
    ExpectStartGlobals(folder, c);
}

// The path cases show when a path is cut behind ".vlte". On disk the part before the cut must be
// an existing file, directly or through a link; a folder or a missing container leaves the path
// whole. In "{dir}/f.vlte/g.vlte/doc" the first mark names a folder, so the cut falls behind
// g.vlte. An address cannot be looked up on disk and is cut at its first mark. Of repeated options
// the last one counts, so -entry:A followed by -entry:B gives B.
const TParseCase kParseCases[] = {
    {"NoArguments", {}, {}, "", "KEEP", "", ""},
    {"BusActivationOpensNoDatabase", {}, {"-COMSERVER"}, "", "KEEP", "", ""},
    {"PlainFile", {}, {"{dir}/a.vltd"}, "{dir}/a.vltd", "KEEP", "", ""},
    {"ContainerWithDocument", {"{dir}/a.vlte"}, {"{dir}/a.vlte/doc.txt"}, "{dir}/a.vlte", "doc.txt", "", ""},
    {"ContainerAloneKeepsInnerPath", {"{dir}/a.vlte"}, {"{dir}/a.vlte"}, "{dir}/a.vlte", "KEEP", "", ""},
    {"ContainerMarkIgnoresCase", {"{dir}/A.VLTE"}, {"{dir}/A.VLTE/d/doc.txt"}, "{dir}/A.VLTE", "d/doc.txt", "", ""},
    {"FolderNamedLikeContainerStaysWhole",
     {"{dir}/x.vlte.d/db.vltd"},
     {"{dir}/x.vlte.d/db.vltd"},
     "{dir}/x.vlte.d/db.vltd",
     "KEEP",
     "",
     ""},
    {"MissingContainerIsNotSplit", {}, {"{dir}/a.vlte/doc.txt"}, "{dir}/a.vlte/doc.txt", "KEEP", "", ""},
    {"ContainerFolderIsNotSplit", {"{dir}/b.vlte/"}, {"{dir}/b.vlte/doc.txt"}, "{dir}/b.vlte/doc.txt", "KEEP", "", ""},
    {"SplitAtTheMarkThatNamesAFile",
     {"{dir}/f.vlte/g.vlte"},
     {"{dir}/f.vlte/g.vlte/doc"},
     "{dir}/f.vlte/g.vlte",
     "doc",
     "",
     ""},
    {"LinkToContainerIsFollowed",
     {"{dir}/a.vlte", "{dir}/l.vlte->{dir}/a.vlte"},
     {"{dir}/l.vlte/doc"},
     "{dir}/l.vlte",
     "doc",
     "",
     ""},
    {"AddressSplitAtFirstMark",
     {},
     {"https://srv/db.vlte/docs/x.vlte/y"},
     "https://srv/db.vlte",
     "docs/x.vlte/y",
     "",
     ""},
    {"EntryAndStorage", {}, {"{dir}/a.vltd", "-entry:ABC", "-fsuuid:XYZ"}, "{dir}/a.vltd", "KEEP", "ABC", "XYZ"},
    {"TrimmedAndLastWins", {}, {"f", "  -entry:A ", "-entry:B", "-fsuuid:"}, "f", "KEEP", "B", ""},
    {"PrefixesAreCaseSensitive", {}, {"f", "-ENTRY:A", "-Fsuuid:Z", "other"}, "f", "KEEP", "", ""},
    {"EntryOnlyCountsAfterTheFile", {}, {"-entry:A"}, "-entry:A", "KEEP", "", ""},
};

// Test names may hold letters, digits and underscores only and must differ within the suite, which
// therefore also binds the Name of each case.
INSTANTIATE_TEST_SUITE_P(Arguments, ParseCommandLineCases, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TSecondStartCase
{
    const char* Name;
    QStringList Files;
    QStringList Arguments;
    bool HandOver;
    int Command;
};

class SecondStartCases : public ::testing::TestWithParam<TSecondStartCase>
{};

// The two functions are asked independently: arguments that are handed over still give command 0.
TEST_P(SecondStartCases, HandsOverFilesAndAddressesElseSendsTheCommand)
{
    const TSecondStartCase& c = GetParam();
    const TStartFolder folder(c.Files);
    const QStringList arguments = folder.Expand(c.Arguments);
    EXPECT_EQ(ShouldHandOverCommandLine(arguments), c.HandOver);
    EXPECT_EQ(InstanceCommandOf(arguments), c.Command);
}

// The first argument decides. An existing file, a document in an existing container and an address
// are handed over, while a folder or a missing file is not. -lock gives 1 and -unlock gives 2, in
// lower case and in first place; the remaining rows give 0.
const TSecondStartCase kSecondStartCases[] = {
    {"ExistingFile", {"{dir}/a.vltd"}, {"{dir}/a.vltd", "-entry:X"}, true, 0},
    {"LinkToFile", {"{dir}/a.vltd", "{dir}/l->{dir}/a.vltd"}, {"{dir}/l"}, true, 0},
    {"ContainerDocument", {"{dir}/a.vlte"}, {"{dir}/a.vlte/doc.txt"}, true, 0},
    {"Address", {}, {"svlink://host/x"}, true, 0},
    {"MissingFile", {}, {"{dir}/none.vltd"}, false, 0},
    {"Folder", {"{dir}/sub/"}, {"{dir}/sub"}, false, 0},
    {"Lock", {}, {"-lock"}, false, 1},
    {"Unlock", {}, {"-unlock"}, false, 2},
    {"LockIsCaseSensitive", {}, {"-LOCK"}, false, 0},
    {"LockOnlyAsFirst", {}, {"x", "-lock"}, false, 0},
    {"Nothing", {}, {}, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Arguments, SecondStartCases, ::testing::ValuesIn(kSecondStartCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(HandOverText, RelativeFileBecomesAbsoluteForTheRunningInstance)
{
    const TStartFolder folder({"{dir}/a.vltd"});
    // The working folder belongs to the whole process, so it is put back before the checks and
    // later tests do not see the change.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.Expand(QStringLiteral("{dir}")));
    const QString text = HandOverText({QStringLiteral("a.vltd"), QStringLiteral("-entry:X")});
    QDir::setCurrent(previous);
    // The running instance may have another working folder, where "a.vltd" would mean another
    // file. Every argument ends with a line break, the last one too.
    EXPECT_EQ(text, folder.Expand(QStringLiteral("{dir}/a.vltd\r\n-entry:X\r\n")));
    // An address must not be taken for a relative path and joined to the working folder.
    EXPECT_EQ(HandOverText({QStringLiteral("https://h/a")}), QStringLiteral("https://h/a\r\n"));
}

struct TDelayCase
{
    QStringList Arguments;
    int Seconds;
};

class StartDelayCases : public ::testing::TestWithParam<TDelayCase>
{};

TEST_P(StartDelayCases, OnlyAFirstArgumentWithinOneToThreeHundredWaits)
{
    EXPECT_EQ(StartDelaySeconds(GetParam().Arguments), GetParam().Seconds);
}

// The accepted range is 1 to 300: 300 waits, while 0 and 301 give no delay. A missing number, a
// word, another letter case or a later position gives 0 as well. The cases are named by index
// because they have no name of their own.
INSTANTIATE_TEST_SUITE_P(Arguments, StartDelayCases,
                         ::testing::Values(TDelayCase{{"-delay", "0"}, 0}, TDelayCase{{"-delay", "-5"}, 0},
                                           TDelayCase{{"-delay", "abc"}, 0}, TDelayCase{{"-delay", "301"}, 0},
                                           TDelayCase{{"-delay", "300"}, 300}, TDelayCase{{"-delay", "2"}, 2},
                                           TDelayCase{{"-delay"}, 0}, TDelayCase{{"-Delay", "2"}, 0},
                                           TDelayCase{{"x", "-delay", "2"}, 0}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

} // namespace
} // namespace sv
