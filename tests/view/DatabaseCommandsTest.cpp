/*
 * Exercises the database commands of a view from the triggered action to the result on disk, in
 * the model and in the main window. SavedView writes a one-entry database and opens it, Run
 * triggers a command by its name, and the test then compares the view's current file with m_file,
 * which keeps the original location. Dialogs, exchange, passkeys and notifications are replaced by
 * recorders that note the calls made to them. ExpiryNotice adds a steerable clock, and the
 * InsertDataMenu tests check the menu's rows without any view.
 */
#include "view/MainView.h"
#include "view/ViewAutoSave.h"
#include "view/lists/ViewQuickSearch.h"

#include "tests/view/ViewFixture.h"

#include "core/common/MemoryStream.h"
#include "core/container/Container.h"
#include "core/crypto/StringCipher.h"
#include "core/document/BuiltDocument.h"
#include "core/files/FileTypes.h"
#include "core/files/PassFileIO.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "databases/core/saving/ChangeProtection.h"
#include "databases/core/saving/SaveDatabase.h"
#include "databases/properties/FileProps.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/neighbours/Passkeys.h"
#include "services/notify/Toast.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/TranslatedTexts.h"
#include "services/texts/Translations.h"
#include "ui_FileProps.h"
#include "view/ViewActions.h"
#include "view/commands/InsertDataMenu.h"
#include "view/exchange/ExchangeDialogs.h"

#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/RecordingNotifications.h"
#include "tests/support/Bytes.h"
#include "tests/support/FileModes.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::FileBytes;

// Builds a repeatable key: seed 1 gives 1, 4, 7 and so on, seed 9 gives 9, 12, 15. The cast keeps
// the low byte, and these two keys differ by 8 at every position, so one cannot pass for the
// other.
TKey256 KeyOf(int seed)
{
    TKey256 key{};
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(seed + 3 * i);
    return key;
}

// Fails halfway on purpose: five bytes are already in the target when the exception leaves, so a
// caller has partial output to deal with.
void FailingWriter(QIODevice& target, const TBuiltDocument&, const TKey256&)
{
    target.write("<?xml", 5);
    throw EWriteError();
}

// Records what the exchange subsystem was asked to do.
class RecordingExchange : public IExchangeDialogs
{
public:
    explicit RecordingExchange(QStringList& calls) : m_calls(calls) {}
    void RunExportWizard(IEntryEditorView&, TInfo2Items*) override { m_calls << QStringLiteral("Export"); }
    void PrintFolderEntries(IEntryEditorView&, TInfo2Items& collection) override
    {
        // Notes the entry count too, so a recorded call shows which size of collection was passed.
        m_calls << QStringLiteral("PrintFolder:%1").arg(collection.Count());
    }

private:
    // The list belongs to the test and must outlive the installed recorder.
    QStringList& m_calls;
};

// Counts the requests and answers each one with an exception, as when the user cancels at the
// authenticator; it never returns an assertion.
class CountingPasskeys : public IPasskeyClient
{
public:
    explicit CountingPasskeys(int& asked) : m_asked(asked) {}
    TPasskeyAssertion GetAssertion(QWidget*, const QByteArray&, const std::optional<SecureBytes>&) override
    {
        ++m_asked;
        throw EPasskeyError(QStringLiteral("The operation was cancelled."), 0x800704C7);
    }

private:
    int& m_asked;
};

class FinishingDialog : public IChangeProtectionDialog
{
public:
    bool Execute(QWidget*, TPassFile&, const TCurFile& curFile, TProtectionChange& change) override
    {
        // Starts from the current file so that name, location and type carry over, then replaces
        // only the key and the authentication type. Returning true reports the change as
        // confirmed.
        change.NewFile = curFile;
        change.NewFile.Key = KeyOf(9);
        change.NewFile.AuthType = atPasswordOnly;
        change.NewPassword = TWipingString(QStringLiteral("fresh"));
        return true;
    }
};

class DatabaseCommands : public test::ViewFixture
{
protected:
    void TearDown() override
    {
        // The writer and SaveAsLocalFile are global, so they are reset here, before the base class
        // tears down, even if a test stopped early.
        SetDocumentWriter({});
        SaveAsLocalFile = false;
        ViewFixture::TearDown();
    }

    // A database saved to its file, open in a view.
    TMainView& SavedView(const QString& name, TFileType type)
    {
        // m_file stays as it was before the command, so tests can compare against it after the
        // view has moved to another file.
        m_file.DisplayFileName = m_dir.File(name);
        m_file.LocalFileName = m_file.DisplayFileName;
        m_file.FileType = type;
        m_file.Key = KeyOf(1);
        auto database = std::make_unique<TPassFile>();
        database->Passwords().Add()->ID = QStringLiteral("Bank");
        EXPECT_TRUE(SaveDatabaseToLocation(m_file.DisplayFileName, m_file, *database));
        TMainView& view = OpenView(m_file, std::move(database));
        // The actions have to exist before Run can look one up by name.
        CreateDatabaseActions(view);
        return view;
    }

    // Runs the command's handler whatever the action states say; they are tested on their own.
    void Run(TMainView& view, const char* command)
    {
        QAction* action = view.ViewAction(command);
        ASSERT_NE(action, nullptr) << command;
        // trigger() does nothing on a disabled action, so the state is forced first.
        action->setEnabled(true);
        action->trigger();
    }

    TCurFile m_file;
    test::TRecordingMessageBoxes m_boxes;
};

TEST_F(DatabaseCommands, SaveAsOfAContainerKeepsItsDocumentsUnderTheNewName)
{
    TMainView& view = SavedView(QStringLiteral("Private.vlte"), ftVLTE);
    TInfo2Item* document = view.WorkingFile()->Passwords().AddNewItem(icDocument);
    // The document is stored in the container before the save, so finding it afterwards proves
    // that it was carried over and not just listed in the model.
    TMemoryStream content(test::Span(QByteArrayLiteral("scanned contract")));
    view.CurFile().SaveDocumentToDB(*document, content);
    m_host.SaveAsName = m_dir.File(QStringLiteral("Copy.vlte"));
    // Drops the calls made while opening, so the later checks see only those of Save As.
    m_host.Calls.clear();

    Run(view, "acSaveListAs");
    EXPECT_TRUE(m_host.OfferedSaveAs.endsWith(QStringLiteral("|Private.vlte|VLTE Database (*.vlte)")));
    EXPECT_EQ(view.CurFile().LocalFileName, m_host.SaveAsName);
    EXPECT_TRUE(view.CurFile().IsDocumentInDB(*document));
    TMemoryStream back;
    view.CurFile().LoadDocumentFromDB(*document, back);
    EXPECT_EQ(test::StreamByteArray(back), "scanned contract");
    // The new file may be read and written by its owner only.
    EXPECT_EQ(test::ModeOf(m_host.SaveAsName), 0600u);
    EXPECT_TRUE(m_host.TabCaption.contains(QStringLiteral("Copy"))) << m_host.TabCaption.toStdString();
    EXPECT_TRUE(m_host.Calls.contains(QStringLiteral("AddToMRUList")));
    EXPECT_EQ(ProgramOptions.LastFile, m_host.SaveAsName);
}

TEST_F(DatabaseCommands, SaveAsWithThePlainFilterWritesAPlainFileOfAContainer)
{
    TMainView& view = SavedView(QStringLiteral("Private.vlte"), ftVLTE);
    // The name has no extension; the chosen filter supplies it, so the result is expected at
    // Plain.vltd.
    m_host.SaveAsName = m_dir.File(QStringLiteral("Plain"));
    m_host.SaveAsFilter = QStringLiteral("VLTD Database (*.vltd)");
    Run(view, "acSaveListAs");
    const QString written = m_dir.File(QStringLiteral("Plain.vltd"));
    EXPECT_EQ(DetectFileType(written), ftVLTD);
    EXPECT_EQ(view.CurFile().FileType, ftVLTD);
    // Loading with KeyOf(1) shows that the change of format kept both the key and the entry.
    EXPECT_EQ(LoadPassFileFromFile(written, KeyOf(1))->Passwords()[0]->ID, QStringLiteral("Bank"));
}

TEST_F(DatabaseCommands, SaveAsToAnUnwritableFolderIsReportedBeforeAnythingIsWritten)
{
    TMainView& view = SavedView(QStringLiteral("Private.vltd"), ftVLTD);
    // A file where the folder should be: no one can write into it, not even the super-user.
    const QString notAFolder = m_dir.File(QStringLiteral("notes.txt"));
    QFile notes(notAFolder);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    // Backup is switched on so that a missing BackupCommand means something: the command gave up
    // before it reached that step.
    ProgramOptions.BackuponSave = true;
    m_host.SaveAsName = notAFolder + QStringLiteral("/Copy.vltd");
    m_host.Calls.clear();
    Run(view, "acSaveListAs");
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Caption, QStringLiteral("Cannot save file \"%1\".").arg(m_host.SaveAsName));
    EXPECT_FALSE(m_host.Calls.contains(QStringLiteral("BackupCommand")));
    // Still empty, so the attempt did not write into the file standing in the folder's place.
    EXPECT_EQ(QFileInfo(notAFolder).size(), 0);
    EXPECT_EQ(view.CurFile().LocalFileName, m_file.LocalFileName);
}

TEST_F(DatabaseCommands, AFailingSaveAsLeavesNothingUnderTheNewNameAndTheOldFileAlone)
{
    for (const TFileType type : {ftVLTD, ftVLTE}) {
        const QString name = type == ftVLTD ? QStringLiteral("Private.vltd") : QStringLiteral("Private.vlte");
        TMainView& view = SavedView(name, type);
        // Taken before the failing save, so the later comparison covers the whole content of the
        // old file.
        const QByteArray before = FileBytes(m_file.LocalFileName);
        SetDocumentWriter(FailingWriter);
        // "Private" has seven characters, so mid(7) leaves the extension: Private.vlte becomes
        // Copy.vlte.
        m_host.SaveAsName = m_dir.File(QStringLiteral("Copy") + name.mid(7));
        m_host.Calls.clear();
        Run(view, "acSaveListAs");
        // Has to happen inside the loop: the next round's SavedView needs the regular writer to
        // create its file.
        SetDocumentWriter({});
        EXPECT_FALSE(QFileInfo::exists(m_host.SaveAsName)) << name.toStdString();
        EXPECT_EQ(FileBytes(m_file.LocalFileName), before);
        EXPECT_EQ(view.CurFile().LocalFileName, m_file.LocalFileName);
        EXPECT_FALSE(m_host.Calls.contains(QStringLiteral("AddToMRUList")));
    }
}

// One command under one kind of authentication. The name becomes part of the test's name, so it
// must be unique and made of letters and digits.
struct GateCase
{
    const char* name;
    const char* command;
    TAuthenticationType type;
    bool asksPassword;
};

// Adds the parameter to the existing fixture, which is not parameterised itself.
class OutputGates : public DatabaseCommands, public ::testing::WithParamInterface<GateCase>
{};

TEST_P(OutputGates, ExportAndPrintConfirmTheMasterPasswordOnlyWhereTypedInputProvesIt)
{
    const GateCase& c = GetParam();
    QStringList calls;
    const test::TScopedInstall<IExchangeDialogs> exchange(SetExchangeDialogs,
                                                          std::make_unique<RecordingExchange>(calls));
    TMainView& view = SavedView(QStringLiteral("Private.vltd"), ftVLTD);
    // Changed on the open view only; the file was saved beforehand, and the command reads the type
    // from the view's current file.
    view.CurFile().AuthType = c.type;
    const test::TModalDialogCounter dialogs;
    Run(view, c.command);
    if (c.asksPassword) {
        // The password prompt was rejected: nothing was exported or printed.
        EXPECT_EQ(dialogs.Opened(), 1);
        EXPECT_TRUE(calls.isEmpty());
    } else {
        // A key file alone offers nothing to type, so no dialog may open and the command goes
        // straight to the exchange, which is called once.
        EXPECT_EQ(dialogs.Opened(), 0);
        EXPECT_EQ(calls.size(), 1);
    }
}

// Password plus key file still asks, because the password part can be confirmed by typing. It is
// covered for export only.
INSTANTIATE_TEST_SUITE_P(Types, OutputGates,
                         ::testing::Values(GateCase{"ExportOfAPasswordDatabase", "acExportList", atPasswordOnly, true},
                                           GateCase{"PrintOfAPasswordDatabase", "acPrintList", atPasswordOnly, true},
                                           GateCase{"ExportOfAKeyFileDatabase", "acExportList", atExtKeyOnly, false},
                                           GateCase{"PrintOfAKeyFileDatabase", "acPrintList", atExtKeyOnly, false},
                                           GateCase{"ExportOfAPasswordAndKeyFileDatabase", "acExportList",
                                                    atPasswordAndExtKey, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseCommands, ExportOfAPasskeyDatabaseRunsTheAssertionAgainAndStopsWhenCancelled)
{
    QStringList calls;
    const test::TScopedInstall<IExchangeDialogs> exchange(SetExchangeDialogs,
                                                          std::make_unique<RecordingExchange>(calls));
    int asked = 0;
    const test::TScopedInstall<IPasskeyClient> passkeys(SetPasskeyClient, std::make_unique<CountingPasskeys>(asked));
    TMainView& view = SavedView(QStringLiteral("Private.vltd"), ftVLTD);
    // The passkey type sends the confirmation to the installed client instead of a password
    // prompt. The client throws, so one request is counted and the export must not start.
    view.CurFile().AuthType = atWebAuthn;
    view.CurFile().RpId = QStringLiteral("vault.example");
    view.CurFile().CredId = QStringLiteral("cred-7");
    Run(view, "acExportList");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(DatabaseCommands, TheStandInsSayThatImportExportAndPrintAreNotAvailableYet)
{
    TMainView& view = SavedView(QStringLiteral("Private.vltd"), ftVLTD);
    // With a key file alone, export and print open no password prompt that would come before the
    // message.
    view.CurFile().AuthType = atExtKeyOnly;
    for (const char* command : {"acImportList", "acExportList", "acPrintList", "acSynchronize", "acSearchAndReplace"}) {
        // Cleared for each command, so the comparison demands exactly one message from each.
        m_boxes.Clear();
        Run(view, command);
        EXPECT_EQ(m_boxes.Texts(), QStringList{kFeatureNotAvailable}) << command;
    }
}

TEST_F(DatabaseCommands, ConfirmedChangeOfProtectionAppliesAfterCancelAndReturnsTrue)
{
    TMainView& view = SavedView(QStringLiteral("Private.vltd"), ftVLTD);
    const test::TScopedInstall<IChangeProtectionDialog> change(SetChangeProtectionDialog,
                                                               std::make_unique<FinishingDialog>());
    // Queued before the command runs, because the properties dialog blocks. The protection is
    // changed first and the dialog then cancelled, so the test shows which edits survive the
    // cancel.
    test::WhenModalOpens<TfrmFileProps>([](TfrmFileProps& dialog) {
        dialog.ui->btnChangeAuth->click();
        dialog.ui->memComments->setPlainText(QStringLiteral("kept"));
        dialog.ui->btnCancel->click();
    });
    // Starts from unmodified, so the flag checked at the end can only come from the command.
    view.MarkModified(false);
    Run(view, "acFileProperties");
    EXPECT_TRUE(SameKey(view.CurFile().Key, KeyOf(9)));
    // Reading the file back with the new key shows that it was written again on disk, beyond the
    // key change in memory.
    EXPECT_EQ(LoadPassFileFromFile(m_file.LocalFileName, KeyOf(9))->Passwords()[0]->ID, QStringLiteral("Bank"));
    EXPECT_EQ(view.WorkingFile()->Comments, QStringLiteral("kept"));
    EXPECT_TRUE(view.Modified());
}

TEST_F(DatabaseCommands, ConfirmedPropertiesHideTheAddCommandsOfUncheckedTypesAndMarkTheDatabase)
{
    TMainView& view = SavedView(QStringLiteral("Private.vltd"), ftVLTD);
    test::WhenModalOpens<TfrmFileProps>([](TfrmFileProps& dialog) {
        EXPECT_EQ(dialog.ui->pcMain->currentIndex(), fpGeneral);
        dialog.EntryTypeBoxes[icCreditCard]->setChecked(false);
        dialog.ui->btnOK->click();
    });
    view.MarkModified(false);
    Run(view, "acFileProperties");
    EXPECT_FALSE(view.ViewAction("acAddCreditCard")->isVisible());
    EXPECT_TRUE(view.ViewAction("acAddPassword")->isVisible());
    // Each entry type has one bit in InfoClasses, at the position of its number; unticking the box
    // must clear that bit besides hiding the command.
    EXPECT_EQ(view.WorkingFile()->InfoClasses & (1u << icCreditCard), 0u);
    EXPECT_TRUE(view.Modified());
}

TEST_F(DatabaseCommands, RefreshOfALocalDatabaseRebuildsAndOfAnOfflineServerOneDoesNothing)
{
    TMainView& view = SavedView(QStringLiteral("Private.vltd"), ftVLTD);
    // Added straight to the model, so the list does not know the entry until a refresh rebuilds
    // it: Bank plus this one makes 2.
    view.WorkingFile()->Passwords().AddNewItem(icPassword)->ID = QStringLiteral("Added behind the tree");
    Run(view, "acRefresh");
    EXPECT_EQ(view.ListedEntries().size(), 2u);
    EXPECT_TRUE(view.isEnabled());

    // The database is now treated as an offline server one. A third entry is added, and the list
    // must stay at 2 without a message.
    view.CurFile().Location = flDIZServer;
    view.CurFile().Offline = true;
    view.WorkingFile()->Passwords().AddNewItem(icPassword)->ID = QStringLiteral("Not shown");
    Run(view, "acRefresh");
    EXPECT_EQ(view.ListedEntries().size(), 2u);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(DatabaseCommands, ExitSearchEmptiesTheBoxAndShowsTheFolderAgain)
{
    TMainView& view = SavedView(QStringLiteral("Private.vltd"), ftVLTD);
    view.QuickSearch().SearchBox()->setText(QStringLiteral("nothing matches this"));
    // Called directly, so the filter has been applied when the next line counts the entries.
    view.QuickSearch().edtSearchChange(false);
    EXPECT_EQ(view.ListedEntries().size(), 0u);
    Run(view, "acExitSearch");
    EXPECT_TRUE(view.QuickSearch().SearchBox()->text().isEmpty());
    EXPECT_TRUE(view.QuickSearch().FAbortSearch);
    // Only Bank is in the database, so one row means that the folder is listed again.
    EXPECT_EQ(view.ListedEntries().size(), 1u);
}

TEST_F(DatabaseCommands, TopBarSwitchesThroughTheMainWindow)
{
    TMainView& view = SavedView(QStringLiteral("Private.vltd"), ftVLTD);
    Run(view, "acTopBar");
    EXPECT_TRUE(m_host.Calls.contains(QStringLiteral("TopBarMode")));
}

class ExpiryNotice : public DatabaseCommands
{
protected:
    TMainView& ViewWithExpiredEntries()
    {
        TMainView& view = SavedView(QStringLiteral("Private.vltd"), ftVLTD);
        // Two entries expired 30 days before the host's clock. Bank has no expiry date set here
        // and must not be counted, so the expected number is 2 of 3 entries.
        for (int i = 0; i < 2; ++i)
            view.WorkingFile()->Passwords().Add()->EDate = m_host.Clock - 30;
        ProgramOptions.CheckExpired = true;
        return view;
    }
    void Tick(TMainView& view)
    {
        // The database is marked as modified before the handler is called directly, so no real
        // timer has to elapse.
        view.MarkModified(true);
        view.AutoSave().TimerAutoSaveTimer();
    }

    // Declared before m_center, whose initialiser uses it; members are built in this order and
    // destroyed in reverse, so the centre goes first.
    std::vector<TToastNotification> m_notices;
    test::TScopedInstall<INotificationCenter> m_center{SetNotificationCenter,
                                                       std::make_unique<test::RecordingCenter>(m_notices)};
};

TEST_F(ExpiryNotice, ComesAtMostOnceInTwoDaysWithTheCleanUpTag)
{
    TMainView& view = ViewWithExpiredEntries();
    Tick(view);
    ASSERT_EQ(m_notices.size(), 1u);
    EXPECT_EQ(m_notices[0].AlertBody,
              QStringLiteral("2 of your entries have expired or will expire soon. Click here to review them."));
    EXPECT_EQ(m_notices[0].Tag, -4);
    EXPECT_EQ(view.AutoSave().ExpiredItems(), 2);
    // The check stamps the time at which it ran; later ticks are measured from this stamp.
    EXPECT_DOUBLE_EQ(view.WorkingFile()->LastExpiryCheck, m_host.Clock);

    for (const double laterDays : {0.4, 1.0, 1.4}) {
        // Sets the clock relative to the stamp, ticks, and moves it back again, so the offsets do
        // not add up. After 0.4, 1.0 and 1.4 days there is still one notice; 2 days bring the
        // second.
        m_host.Clock = view.WorkingFile()->LastExpiryCheck + laterDays;
        Tick(view);
        m_host.Clock -= laterDays;
    }
    EXPECT_EQ(m_notices.size(), 1u);
    m_host.Clock += 2;
    Tick(view);
    EXPECT_EQ(m_notices.size(), 2u);
}

TEST_F(ExpiryNotice, NeverComesForADatabaseStartedMinimisedOrInTheTopBar)
{
    for (const std::uint8_t state : {1, 2}) {
        // Set before the view is opened. Both values must suppress the notice, while the count of
        // expired entries goes on.
        ProgramOptions.StartState = state;
        TMainView& view = ViewWithExpiredEntries();
        Tick(view);
        // The count still runs and stamps the check.
        EXPECT_EQ(view.AutoSave().ExpiredItems(), 2);
    }
    EXPECT_TRUE(m_notices.empty());
}

class InsertDataMenu : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
};

// The login gives each entry something that could be offered, so the empty menu results from the
// type. The row left over from an earlier use must vanish as well.
TEST_F(InsertDataMenu, NeverShowsForInformationAndEncryptedFileEntries)
{
    for (const TInfoClass type : {icInformation, icEncryptedFile}) {
        TInfo2Item entry;
        entry.SetInfoClass(type);
        entry.SetLogin(QStringLiteral("someone"));
        QMenu menu;
        menu.addAction(QStringLiteral("left over"));
        EXPECT_FALSE(FillInsertDataMenu(menu, entry)) << type;
        EXPECT_TRUE(menu.isEmpty());
    }
}

TEST_F(InsertDataMenu, KeepsTheValuesOfAPasswordEntryProtectedInTheHints)
{
    TInfo2Item entry;
    entry.SetLogin(QStringLiteral("someone"));
    entry.SetPass(QStringLiteral("s3cret"));
    QMenu menu;
    ASSERT_TRUE(FillInsertDataMenu(menu, entry));
    const QList<QAction*> items = menu.actions();
    // Guards the access to items[1]; the password is expected as the second row, after the user
    // name.
    ASSERT_GE(items.size(), 2);
    EXPECT_EQ(items[1]->text(), QStringLiteral("Password"));
    // The hint must not hold the plain password, yet UnprotectString has to give it back, since
    // the click handler takes the value from there.
    EXPECT_NE(items[1]->statusTip(), QStringLiteral("s3cret"));
    EXPECT_EQ(UnprotectString(items[1]->statusTip()), QStringLiteral("s3cret"));
}

// German names for the rows of the menu, put back afterwards.
class GermanNames
{
public:
    GermanNames()
    {
        Translations().SetText(langGerman, QStringLiteral("IDS_CardHolder"), QStringLiteral("Karteninhaber"));
        Translations().SetText(langGerman, QStringLiteral("IDS_CardNumber"), QStringLiteral("Kartennummer"));
        Translations().SetActiveLanguage(langGerman);
        // These captions end in a colon, as labels do; the menu is expected to show them without
        // it.
        TranslatedTexts.strSUsername = QStringLiteral("Benutzername:");
        TranslatedTexts.strSPassword = QStringLiteral("Kennwort:");
    }
    ~GermanNames()
    {
        TranslatedTexts = m_saved;
        Translations().SetActiveLanguage(m_language);
    }

private:
    // Both members are initialised before the constructor's body runs, so they hold the state from
    // before the German texts were set.
    TTranslatedTexts m_saved = TranslatedTexts;
    int m_language = Translations().ActiveLanguage();
};

struct TMenuRow
{
    QString Caption;
    QString Value;
};

// Reads the rows as caption and plain value, undoing the protection of the hints so that tests can
// compare them directly.
std::vector<TMenuRow> MenuRows(const QMenu& menu)
{
    std::vector<TMenuRow> rows;
    for (const QAction* item : menu.actions())
        rows.push_back({item->text(), UnprotectString(item->statusTip())});
    return rows;
}

TEST_F(InsertDataMenu, ShowsTranslatedNamesOfTypedFieldsWithTheirStoredValues)
{
    const GermanNames german;
    TInfo2Item card;
    card.SetInfoClass(icCreditCard);
    TPswFields& fields = card.GetFields();
    // Stops here if the card type has fewer fields, as indexes 1 and 2 are used below.
    ASSERT_GE(fields.Count(), 3);
    fields[1]->SetValue(QStringLiteral("Ann Example"));
    fields[2]->SetValue(QStringLiteral("4111111111111111"));
    // Leaves exactly fields 1 and 2 visible. Which other fields the type has then does not matter,
    // and two rows are expected.
    for (qsizetype i = 0; i < fields.Count(); ++i)
        fields[i]->Visible = i == 1 || i == 2;
    QMenu menu;
    ASSERT_TRUE(FillInsertDataMenu(menu, card));
    const std::vector<TMenuRow> rows = MenuRows(menu);
    ASSERT_EQ(rows.size(), 2U) << "hidden fields are left out";
    EXPECT_EQ(rows[0].Caption, QStringLiteral("Karteninhaber"));
    EXPECT_EQ(rows[0].Value, QStringLiteral("Ann Example"));
    EXPECT_EQ(rows[1].Caption, QStringLiteral("Kartennummer"));
    EXPECT_EQ(rows[1].Value, QStringLiteral("4111111111111111"));
}

TEST_F(InsertDataMenu, APasswordEntryShowsTheMainWindowsCaptionsAndItsOwnFieldNames)
{
    const GermanNames german;
    TInfo2Item entry;
    entry.SetLogin(QStringLiteral("someone"));
    entry.SetPass(QStringLiteral("s3cret"));
    // A secret on the entry adds a row whose value is a computed code rather than the stored text.
    entry.Secret = QStringLiteral("JBFHX9CSUMMI2IFV");
    TPswField* pin = entry.GetFields().Add();
    // A name of the user's that happens to be an identifier stays as it is.
    pin->Name = QStringLiteral("IDS_CardHolder");
    pin->SetValue(QStringLiteral("1234"));
    QMenu menu;
    ASSERT_TRUE(FillInsertDataMenu(menu, entry));
    const std::vector<TMenuRow> rows = MenuRows(menu);
    // User name, password, code and the entry's own field, in that order.
    ASSERT_EQ(rows.size(), 4U);
    EXPECT_EQ(rows[0].Caption, QStringLiteral("Benutzername"));
    EXPECT_EQ(rows[0].Value, QStringLiteral("someone"));
    EXPECT_EQ(rows[1].Caption, QStringLiteral("Kennwort"));
    EXPECT_EQ(rows[2].Caption, QStringLiteral("TOTP"));
    // The code changes with time, so only its length of 6 can be checked.
    EXPECT_EQ(rows[2].Value.size(), 6) << "the current code, kept protected in the hint";
    EXPECT_FALSE(menu.actions()[2]->statusTip().contains(rows[2].Value));
    // German text for this identifier is registered by GermanNames, so a lookup would have shown
    // "Karteninhaber" here. Field names of a password entry must bypass that lookup.
    EXPECT_EQ(rows[3].Caption, QStringLiteral("IDS_CardHolder"));
    EXPECT_EQ(rows[3].Value, QStringLiteral("1234"));
}

} // namespace
} // namespace sv
