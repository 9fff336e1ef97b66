#include "tests/entries/dialogs/DialogFixture.h"

#include "ui_NewModPasswd.h"

#include "core/model/PswFields.h"
#include "databases/items/MassAccessGuard.h"
#include "services/folders/ProgramFolder.h"
#include "services/launchers/ProcessStarter.h"
#include "tests/services/support/FakeNeighbours.h"
#include "ui/base/TickCount.h"
#include "ui/widgets/TaskDialog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

namespace sv {
namespace {

using test::Column;
using test::EntryDialogTest;

class EntryFiles : public EntryDialogTest
{
protected:
    EntryFiles()
    {
        // The raw pointer is taken before the move. Ownership then passes to the installation,
        // while the tests still read Started through m_starter.
        auto starter = std::make_unique<test::RecordingProcessStarter>();
        m_starter = starter.get();
        m_starterInstall.emplace(SetProcessStarter, std::move(starter));
        // m_choice is read when the chooser is called, not here, so a test sets it before it
        // triggers the add action. The filter text is kept for checking.
        EntryDialogEnvironment().ChooseFile = [this](QWidget*, bool, const QString& filters, const QString&) {
            m_filters = filters;
            return std::optional<TFileChoice>(TFileChoice{m_choice, 1});
        };
        // The trailing slash lets a path be formed by plain concatenation. It is also part of the
        // folder value stored in a record and compared later.
        m_folder = m_sandbox.Path(QStringLiteral("enc")) + QLatin1Char('/');
        QDir().mkpath(m_folder);
        QDir().mkpath(m_sandbox.ProgramFolder());
        // The folder exists but holds no file tools program yet. A test that needs it calls
        // MakeFile(Tools(), true); one test depends on its absence.
        OverrideProgramFolder(m_sandbox.ProgramFolder());
        // Title and text are joined with a bar so that one string comparison covers both. The
        // default button is recorded separately, in the same order.
        EntryDialogEnvironment().RunTaskDialog = [this](QWidget*, TTaskDialog& dialog) {
            m_questions << dialog.Title + QLatin1Char('|') + dialog.Text;
            m_defaults << dialog.DefaultResult;
            return m_answer;
        };
        m_entry = AddEntry(icEncryptedFile, QStringLiteral("Tax files"));
        // Starts from no last used item, so a value found after decrypting was set by that action.
        SetLastUsedItem(nullptr);
    }
    ~EntryFiles() override
    {
        OverrideProgramFolder({});
        // Forgotten as long ago, so that the next test's first use is no mass access.
        const std::uint32_t longAgo = TickCount() - MassAccessInterval - 1;
        // The false clock is needed only while the use is stamped; afterwards nullptr ends the
        // replacement. The time is an unsigned 32 bit value, so subtracting more than the clock
        // shows wraps round instead of becoming negative.
        SetTickCountSource([longAgo] { return longAgo; });
        SetLastUsedItem(nullptr);
        SetTickCountSource(nullptr);
    }

    // Returns the path so that a file can be created inside another expression. Without the
    // executable flag the permissions stay as they were created, which the refused archive case
    // relies on.
    QString MakeFile(const QString& path, bool executable = false)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }
    QString Tools() const { return m_sandbox.ProgramFolder() + QStringLiteral("svFileTools"); }
    // A record is a field whose name is the file name and whose value is the folder. An empty
    // folder argument means m_folder, so an empty value cannot be stored through this helper.
    void Record(const QString& name, const QString& folder = {})
    {
        TPswField* field = m_entry->GetFields().Add();
        field->Name = name;
        field->SetValue(folder.isEmpty() ? m_folder : folder);
    }
    static QTreeWidget& List(TfrmNewModPasswd& form) { return *form.Form().lvEncFiles; }
    // Decrypts the record in the first row.
    void Decrypt()
    {
        // The row has to be current before the action is triggered, and at least one record must
        // exist. The action runs inside the open dialog, on the real form.
        Modify(*m_entry, [](TfrmNewModPasswd& form) {
            List(form).setCurrentItem(List(form).topLevelItem(0));
            form.Action("acEncFileDecrypt")->trigger();
        });
    }

    TInfo2Item* m_entry = nullptr;
    QString m_folder;
    QString m_choice;
    QString m_filters;
    // No is the answer unless a test says otherwise, so an archive starts only where a test sets
    // Yes.
    int m_answer = TTaskDialog::mrNo;
    QStringList m_questions;
    QList<int> m_defaults;
    test::RecordingProcessStarter* m_starter = nullptr;
    // Filled in the constructor body, once the raw pointer has been taken. m_starter refers to the
    // object handed over here and does not own it.
    std::optional<test::TScopedInstall<IProcessStarter>> m_starterInstall;
};

class FileToolsRecord : public EntryFiles, public ::testing::WithParamInterface<const char*>
{};

TEST_P(FileToolsRecord, IsHandedToTheFileToolsProgramAsItsOneArgument)
{
    // Only the tools program is created, not the recorded file: the path is handed on without the
    // file having to exist.
    MakeFile(Tools(), true);
    Record(QString::fromLatin1(GetParam()));
    Decrypt();
    ASSERT_EQ(m_starter->Started.size(), 1U);
    EXPECT_EQ(m_starter->Started[0].Program, Tools());
    EXPECT_EQ(m_starter->Started[0].Arguments, QStringList{m_folder + QString::fromLatin1(GetParam())});
    EXPECT_EQ(LastUsedItem(), m_entry) << "the real entry, never the dialog's copy";
    EXPECT_EQ(LastUsedItemField(), QString::fromLatin1(GetParam()));
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Extensions, FileToolsRecord, ::testing::Values("taxes.vlfz", "TAXES.VLFE", "notes.txt"));

struct TArchiveCase
{
    const char* Name;
    bool Executable;
    // Has an effect only where Asked is true. In the refused cases it is Yes, which shows that the
    // refusal does not depend on it.
    int Answer;
    bool Asked;
    bool Started;
    // "%1" stands for the archive's path; an empty text means that no message box appears.
    const char* Message;
};

class ArchiveRecord : public EntryFiles, public ::testing::WithParamInterface<TArchiveCase>
{};

TEST_P(ArchiveRecord, StartsOnlyAnExecutableLinuxArchive)
{
    MakeFile(Tools(), true);
    const QString path = MakeFile(m_folder + QString::fromLatin1(GetParam().Name), GetParam().Executable);
    Record(QString::fromLatin1(GetParam().Name));
    m_answer = GetParam().Answer;
    Decrypt();
    if (GetParam().Asked) {
        EXPECT_EQ(m_questions, QStringList{QStringLiteral("Do you want to run this program?|The self-decrypting "
                                                          "archive \"%1\" is a program and will be run.")
                                               .arg(path)});
        EXPECT_EQ(m_defaults, QList<int>{TTaskDialog::mrNo});
    } else {
        EXPECT_TRUE(m_questions.isEmpty());
    }
    if (GetParam().Started) {
        ASSERT_EQ(m_starter->Started.size(), 1U);
        EXPECT_EQ(m_starter->Started[0].Program, path);
        EXPECT_TRUE(m_starter->Started[0].Arguments.isEmpty());
    } else {
        EXPECT_TRUE(m_starter->Started.empty());
    }
    QString message = QString::fromUtf8(GetParam().Message);
    message.replace(QStringLiteral("%1"), path);
    // With no box the joined text is empty and equals an empty message. A second box would add a
    // bar and fail the comparison.
    EXPECT_EQ(m_boxes.Texts().join(u'|'), message);
}

// The first archive is executable and would be answered Yes, yet its extension refuses it, in
// capitals too. The last lacks the execute permission and is refused before the question.
INSTANTIATE_TEST_SUITE_P(
    Archives, ArchiveRecord,
    ::testing::Values(
        TArchiveCase{"Setup.EXE", true, TTaskDialog::mrYes, false, false,
                     "This self-decrypting archive is a Windows program and cannot be opened on this system."},
        TArchiveCase{"taxes.run", true, TTaskDialog::mrYes, true, true, ""},
        TArchiveCase{"taxes.run", true, TTaskDialog::mrNo, true, false, ""},
        TArchiveCase{"taxes.run", false, TTaskDialog::mrYes, false, false, "Access is denied.\n%1"}));

// A record's name is a file name only, and its folder a full path: nothing else reaches a program.
TEST_F(EntryFiles, ARecordNamesAFileInAFullFolderOnly)
{
    MakeFile(Tools(), true);
    m_answer = TTaskDialog::mrYes;
    // A real executable lies one level above m_folder, so following "../evil.run" would find
    // something to run.
    MakeFile(m_sandbox.Path(QStringLiteral("evil.run")), true);
    const auto decrypt = [this](const QString& name, const QString& folder) {
        // Removes the previous record, because Decrypt takes the first row.
        m_entry->GetFields().Clear();
        Record(name, folder);
        Decrypt();
    };
    // The directory part of the name is dropped: "../../taxes.vlfz" becomes "taxes.vlfz" inside
    // m_folder. The second record fails on its relative folder, the third because m_folder itself
    // holds no "evil.run".
    decrypt(QStringLiteral("../../taxes.vlfz"), m_folder);
    decrypt(QStringLiteral("-taxes.vlfz"), QStringLiteral("relative/"));
    decrypt(QStringLiteral("../evil.run"), m_folder);
    ASSERT_EQ(m_starter->Started.size(), 1U);
    EXPECT_EQ(m_starter->Started[0].Arguments, QStringList{m_folder + QStringLiteral("taxes.vlfz")});
    EXPECT_EQ(m_boxes.Texts(),
              (QStringList{QStringLiteral("The system cannot find the file specified.\n"
                                          "relative/-taxes.vlfz"),
                           QStringLiteral("Access is denied.\n") + m_folder + QStringLiteral("evil.run")}));
    EXPECT_TRUE(m_questions.isEmpty());
}

TEST_F(EntryFiles, WithoutTheFileToolsProgramTheFileNotFoundTextIsShownAndNothingStarts)
{
    // The tools program is not created here, and the message names its path rather than the
    // record's.
    Record(QStringLiteral("taxes.vlfz"));
    Decrypt();
    EXPECT_TRUE(m_starter->Started.empty());
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("The system cannot find the file specified.\n") + Tools()});
}

TEST_F(EntryFiles, RecordsAreAddedTwiceAndDeletedWithoutAQuestionLeavingTheFiles)
{
    m_choice = MakeFile(m_folder + QStringLiteral("taxes.vlfz"));
    Record(QStringLiteral("gone.vlfe"));
    QStringList cells;
    QStringList names;
    WhenOpen([&](TfrmNewModPasswd& form) {
        form.Action("acEncFileAdd")->trigger();
        form.Action("acEncFileAdd")->trigger();
        EXPECT_EQ(Column(List(form), 0), (QStringList{QStringLiteral("gone.vlfe"), QStringLiteral("taxes.vlfz"),
                                                      QStringLiteral("taxes.vlfz")}));
        // The first two cells belong to a file missing on disk, the third to one that exists.
        cells << List(form).topLevelItem(0)->text(2) << List(form).topLevelItem(0)->text(3)
              << List(form).topLevelItem(1)->text(3);
        List(form).setCurrentItem(List(form).topLevelItem(2));
        form.Action("acEncFileDelete")->trigger();
        names = Column(List(form), 0);
    });
    ASSERT_TRUE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *m_entry, false));
    EXPECT_EQ(cells.mid(0, 2), (QStringList{QStringLiteral("N/A"), QStringLiteral("N/A")}));
    EXPECT_NE(cells.value(2), QStringLiteral("N/A"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("gone.vlfe"), QStringLiteral("taxes.vlfz")}));
    EXPECT_TRUE(QFile::exists(m_choice));
    EXPECT_TRUE(m_filters.contains(QStringLiteral("*.run")));
    // One old record and two added ones, less the deleted row, leave two fields.
    ASSERT_EQ(m_entry->GetFields().Count(), 2);
    EXPECT_EQ(m_entry->GetFields()[1]->GetValue(), m_folder);
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

} // namespace
} // namespace sv
