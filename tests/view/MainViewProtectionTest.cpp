/*
 * Exercises backups, re-keying and the identifier notice on an open database view. The fixture
 * first saves a small database into the test's directory, so the commands work on a real file that
 * can be loaded back with a known key. Message boxes and notifications go to recorders, and the
 * dialog for changing protection is replaced by a scripted one only in tests that install it. A
 * test then compares the view's file record, the file on disk and what was shown.
 */
#include "view/MainView.h"
#include "view/commands/DatabaseCommands.h"
#include "view/commands/ViewCommands.h"

#include "tests/view/ViewFixture.h"

#include "core/files/PassFileIO.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/Backups.h"
#include "databases/core/saving/ChangeProtection.h"
#include "databases/core/saving/SaveDatabase.h"
#include "services/notify/Toast.h"
#include "services/options/ProgramOptions.h"

#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/RecordingNotifications.h"
#include "tests/support/ScopedInstall.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Fills the key with seed, seed + 3, seed + 6 and so on, wrapping at 256. The result is
// repeatable, and different seeds give different keys: KeyOf(1) starts 1, 4, 7 and KeyOf(9) starts
// 9, 12, 15.
TKey256 KeyOf(std::uint8_t seed)
{
    TKey256 key;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(seed + 3 * i);
    return key;
}

// Finishes the dialog with a new key at once, as a user who filled in every card.
class FinishingDialog : public IChangeProtectionDialog
{
public:
    explicit FinishingDialog(int* shown = nullptr) : m_shown(shown) {}
    bool Execute(QWidget*, TPassFile&, const TCurFile& curFile, TProtectionChange& change) override
    {
        if (m_shown)
            ++*m_shown;
        // Starts from the current record, so the file names stay and only the key and the kind of
        // sign-in differ. The tests recognise a completed change by KeyOf(9).
        change.NewFile = curFile;
        change.NewFile.Key = KeyOf(9);
        change.NewFile.AuthType = atPasswordOnly;
        change.NewPassword = TWipingString(QStringLiteral("fresh"));
        change.HistoryLimit = 3;
        return true;
    }

private:
    // Optional counter owned by the test; it must outlive the installed dialog. Null means that
    // nobody counts.
    int* m_shown;
};

class MainViewProtection : public test::ViewFixture
{
protected:
    void SetUp() override
    {
        // The limit of three is above the two copies that a test makes, so the counts are not
        // affected by old copies being dropped.
        ProgramOptions.Backups = m_dir.File(QStringLiteral("backups"));
        ProgramOptions.NumberOfBackups = 3;
    }

    TMainView& OpenDatabase()
    {
        m_file.DisplayFileName = m_dir.File(QStringLiteral("Private.vltd"));
        m_file.LocalFileName = m_file.DisplayFileName;
        m_file.FileType = ftVLTD;
        m_file.Key = KeyOf(1);
        auto database = std::make_unique<TPassFile>();
        database->Passwords().Add()->ID = QStringLiteral("Bank");
        // Written before the view opens, so a backup has a file to copy and a later load can prove
        // which key the file uses.
        EXPECT_TRUE(SaveDatabaseToLocation(m_file.DisplayFileName, m_file, *database));
        return OpenView(m_file, std::move(database));
    }
    QStringList Copies() const { return QDir(ProgramOptions.Backups).entryList(QDir::Files); }

    TCurFile m_file;
    QStringList m_toasts;
    // Declared after m_toasts because members are built in order and destroyed in reverse: the
    // list exists before the recorder that fills it and outlasts it.
    test::TScopedInstall<INotificationCenter> m_center{SetNotificationCenter,
                                                       std::make_unique<test::RecordingAlertTexts>(m_toasts)};
    test::TRecordingMessageBoxes m_boxes;
};

TEST_F(MainViewProtection, ABackupChosenByTheUserAlwaysWritesAndSaysWhere)
{
    TMainView& view = OpenDatabase();
    view.Commands().Database().acBackupExecute(true);
    view.Commands().Database().acBackupExecute(true);
    const QString first = NumberedBackupPath(ProgramOptions.Backups, m_file.DisplayFileName, 1);
    EXPECT_EQ(Copies().size(), 2);
    ASSERT_EQ(m_toasts.size(), 2);
    // The second toast names number 1 again, so the newest copy takes that number.
    EXPECT_EQ(m_toasts[1], QStringLiteral("Backup file created.\r\n") + first);
    EXPECT_EQ(LoadPassFileFromFile(first, KeyOf(1))->Passwords()[0]->ID, QStringLiteral("Bank"));
}

TEST_F(MainViewProtection, AnAutomaticBackupOfAnUnchangedDatabaseWritesNothingTheSecondTime)
{
    TMainView& view = OpenDatabase();
    view.Commands().Database().acBackupExecute(false);
    ASSERT_EQ(Copies().size(), 1);
    view.Commands().Database().acBackupExecute(false);
    EXPECT_EQ(Copies().size(), 1);
    // Unlike a backup chosen by the user, even the first automatic one, which does write a file,
    // shows no toast.
    EXPECT_TRUE(m_toasts.isEmpty());
}

TEST_F(MainViewProtection, TheChangeOfProtectionRekeysTheFileAndTheView)
{
    TMainView& view = OpenDatabase();
    const test::TScopedInstall<IChangeProtectionDialog> dialog(SetChangeProtectionDialog,
                                                               std::make_unique<FinishingDialog>());
    view.Commands().Database().acChangeListAccessKeyExecute();
    EXPECT_TRUE(SameKey(view.CurFile().Key, KeyOf(9)));
    // Loading with the new key shows that the file itself was written again, not just the record
    // in the view.
    EXPECT_EQ(LoadPassFileFromFile(m_file.LocalFileName, KeyOf(9))->Passwords()[0]->ID, QStringLiteral("Bank"));
    EXPECT_EQ(view.WorkingFile()->MPHistoryItems().Count(), 1);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// No dialog is installed here, so the command has no new key to apply and must leave both the view
// and the file on KeyOf(1).
TEST_F(MainViewProtection, WithoutTheDialogNothingChanges)
{
    TMainView& view = OpenDatabase();
    view.Commands().Database().acChangeListAccessKeyExecute();
    EXPECT_TRUE(SameKey(view.CurFile().Key, KeyOf(1)));
    EXPECT_NO_THROW(LoadPassFileFromFile(m_file.LocalFileName, KeyOf(1)));
}

class IdentifierKeyNotice : public MainViewProtection, public ::testing::WithParamInterface<bool>
{};

TEST_P(IdentifierKeyNotice, ShowsOnceWhenTheKeyRestsOnIdentifiersAndOpensTheChange)
{
    const bool onIdentifiers = GetParam();
    m_file.DisplayFileName = m_dir.File(QStringLiteral("Passkey.vltd"));
    m_file.LocalFileName = m_file.DisplayFileName;
    m_file.FileType = ftVLTD;
    m_file.AuthType = atWebAuthn;
    m_file.Key = KeyOf(4);
    auto database = std::make_unique<TPassFile>();
    database->AuthType = atWebAuthn;
    ASSERT_TRUE(SaveDatabaseToLocation(m_file.DisplayFileName, m_file, *database));
    int dialogs = 0;
    const test::TScopedInstall<IChangeProtectionDialog> dialog(SetChangeProtectionDialog,
                                                               std::make_unique<FinishingDialog>(&dialogs));
    TMainView& view = View(m_file);
    // Noted before the database is taken over, and the answer is prepared as well, because the
    // notice belongs to the opening that follows.
    view.NoteKeyRestsOnIdentifiers(onIdentifiers);
    m_boxes.Answer(true);
    ASSERT_TRUE(view.TakeOverDatabase(std::move(database), m_file));
    // The notice and the dialog it leads to are checked only after the event loop has run, not
    // directly after the takeover.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_boxes.Shown().size(), onIdentifiers ? 1u : 0u);
    EXPECT_EQ(dialogs, onIdentifiers ? 1 : 0);
    if (onIdentifiers) {
        EXPECT_TRUE(SameKey(view.CurFile().Key, KeyOf(9)));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(m_boxes.Shown().size(), onIdentifiers ? 1u : 0u) << "once per opening";
}

INSTANTIATE_TEST_SUITE_P(Keys, IdentifierKeyNotice, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OnIdentifiers" : "HmacSecret"; });

} // namespace
} // namespace sv
