// The import wizard as the user reaches it: Tools > Import in the main window, with the program's exchange
// dialogs installed.
#include "tests/exchange/import/ImportWizardWindow.h"

#include "ui_ImportWizard.h"

#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "exchange/core/text/ImportFile.h"
#include "exchange/core/wizard/ImportFormats.h"
#include "exchange/import/ImportReaders.h"
#include "mainwindow/MainWindowIdle.h"
#include "services/globals/Globals.h"
#include "services/neighbours/ServerItems.h"
#include "services/neighbours/SignInPrompts.h"
#include "tests/services/support/EnteringPrompts.h"
#include "tests/support/FakeServerClient.h"
#include "tests/support/ModalDialogs.h"
#include "ui/base/ProgressWindow.h"
#include "view/MainView.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewLists.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace sv {
namespace {

using namespace Qt::Literals::StringLiterals;

// Bank has a value in each column but the last, Mail a title and a password only. That difference
// decides which of the two gets an auto-type sequence, and the two data lines are the "2" that the
// result page shows.
const QByteArray kTypicalCsv = "Title;User Name;Password;URL;Notes;Folder\n"
                               "Bank;anna;b4nk;https://bank.example;two words;\n"
                               "Mail;;m4il;;;\n";

// Acts on the progress window of a reading once it shows, from the loop that waits for the reading.
void WhenReadingShows(std::function<void(TfrmProgress&)> act)
{
    // With an interval of 0 the timer fires whenever an event loop is idle, including the nested
    // loop that runs while the click on Next has not returned. It belongs to the application, so
    // it survives the return of this function.
    auto* poll = new QTimer(QCoreApplication::instance());
    const QDeadlineTimer deadline(5000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, act = std::move(act)] {
        auto* progress = dynamic_cast<TfrmProgress*>(QApplication::activeModalWidget());
        // Once the five seconds are over the code goes on even without a window, so that the timer
        // is removed and the failure reported instead of polling on.
        if (progress == nullptr && !deadline.hasExpired())
            return;
        // Stopped before act runs, because act may enter an event loop in which the timer would
        // fire a second time. Being inside the timer's own signal, it is released with deleteLater
        // and not deleted directly.
        poll->stop();
        poll->deleteLater();
        ASSERT_NE(progress, nullptr) << "no progress window showed";
        act(*progress);
    });
    poll->start(0);
}

// A reader of format 0 that reads one entry and then waits for Cancel; ended tells that it returned.
class BlockingReader
{
public:
    // SetImportReader returns the reader it replaces, which the destructor puts back. The flag is
    // captured by reference and has to outlive this object, so the tests declare it first.
    explicit BlockingReader(std::atomic_bool& ended)
        : m_previous(SetImportReader(0, [&ended](const QByteArray&, TInfo2Items& into, const std::atomic_bool& cancel) {
              into.Add()->ID = u"read before the cancel"_s;
              // Sleeps as long as the flag is false. Setting the flag is not enough to wake it:
              // the side that cancels also has to notify the atomic.
              cancel.wait(false);
              // Set only after the wait, so a true value proves that the reader saw the cancel and
              // was about to return.
              ended = true;
              return NotAllImportedText();
          }))
    {
    }
    ~BlockingReader() { SetImportReader(0, m_previous); }

private:
    TImportReader m_previous;
};

// Drives the real wizard through its widgets. The lambda given to ChooseToolsImport works on the
// open wizard; the checks after that call look at what closing it left in the database.
class ImportWizardTest : public ImportWizardWindow
{
protected:
    static int Page(const TfrmImportWizard& wizard) { return wizard.ui->PageControl->currentIndex(); }

    // Closes the wizard through its Cancel, answering the question with Yes.
    void Quit(TfrmImportWizard& wizard)
    {
        // The answer is set before the click, because the question comes up while the click is
        // still being handled.
        m_boxes.Answer(true);
        wizard.ui->btnCancel->click();
    }

    // Reads the file as CSV with its first line as names, up to the result page.
    static void ReadCsv(TfrmImportWizard& wizard, const QString& path)
    {
        ChooseCsv(wizard, path);
        ClickNext(wizard);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(Page(wizard), 1);
        // Has to be ticked before the second Next, which does the reading; otherwise the line of
        // column names would be read as an entry.
        wizard.ui->chkFirstLine->setChecked(true);
        ClickNext(wizard);
        ASSERT_EQ(Page(wizard), 2);
    }

    // Reads a file of titles and fingerprints; UUID is no guess, so its column is assigned in the list.
    static void ReadWithUuids(TfrmImportWizard& wizard, const QString& path)
    {
        ChooseCsv(wizard, path);
        ClickNext(wizard);
        wizard.ui->chkFirstLine->setChecked(true);
        // Row 1 is the second column of the file, here UUID, and column 2 of the grid holds the
        // targets. The editor is driven by its own calls instead of clicks: prepare, begin,
        // choose, end.
        ASSERT_TRUE(wizard.EditLink().PrepareEdit(1, 2));
        wizard.EditLink().BeginEdit();
        wizard.ui->cbSvField->setCurrentIndex(ifUUID);
        wizard.EditLink().EndEdit();
        ClickNext(wizard);
    }

    // Folders add what lies below them but do not count themselves, so inserting an empty folder
    // would leave the result unchanged.
    static int CountEntries(const TInfo2Items& items)
    {
        int count = 0;
        for (const TInfo2Item& item : items)
            count += item.IsGroup ? CountEntries(item.SubItems()) : 1;
        return count;
    }
};

TEST_F(ImportWizardTest, ToolsImportReadsACsvFileIntoTheListedFolderAndTheViewShowsIt)
{
    const QString path = WriteFile(kTypicalCsv);
    TInfo2Items& folder = Folder();
    // The listed folder may hold items already, so the test compares with this count and not with
    // a fixed number.
    const qsizetype before = folder.Count();
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        EXPECT_EQ(wizard.windowTitle(), u"Import Wizard"_s);
        EXPECT_EQ(wizard.SelectedTarget(), &folder);
        EXPECT_EQ(wizard.Format(), -1);
        ChooseCsv(wizard, path);
        EXPECT_EQ(wizard.ui->lblStart->text(), u"Click Next to continue."_s);
        ClickNext(wizard);
        ASSERT_EQ(Page(wizard), 1);
        // One grid row for each column of the file. "Title" is guessed as Description, "User Name"
        // as Username and "Notes" as Comments, while "Folder" gets no guess and stays empty.
        EXPECT_EQ(GridTargets(wizard),
                  (QStringList{u"Description"_s, u"Username"_s, u"Password"_s, u"URL"_s, u"Comments"_s, QString()}));
        wizard.ui->chkFirstLine->setChecked(true);
        ClickNext(wizard);
        ASSERT_EQ(Page(wizard), 2);
        EXPECT_EQ(wizard.ui->lblResults->text(), ImportedText());
        EXPECT_EQ(wizard.ui->lblResults2->text(), u"2"_s);
        // Asks whether the label is hidden within the wizard, which does not depend on the wizard
        // itself being on the screen.
        EXPECT_TRUE(wizard.ui->lblInsert->isVisibleTo(&wizard));
        EXPECT_EQ(wizard.ui->btnNext->text(), u"Finish"_s);
        ClickNext(wizard);
    });
    ASSERT_EQ(folder.Count(), before + 2);
    TInfo2Item* bank = folder.Find(u"Bank"_s);
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->GetLogin(), u"anna"_s);
    EXPECT_EQ(bank->GetPass(), u"b4nk"_s);
    EXPECT_EQ(bank->GetURL(), u"https://bank.example"_s);
    EXPECT_EQ(bank->GetComment(), u"two words"_s);
    // The default sequence only with user name and password.
    EXPECT_EQ(bank->Template, u"<USER><TAB><PASS><ENTER>"_s);
    EXPECT_EQ(folder.Find(u"Mail"_s)->Template, QString());
    EXPECT_NE(Front().Lists().EntryListModel().FindEntry(bank), nullptr) << "the view does not show the entry";
    EXPECT_TRUE(Front().Modified());
    // Not the stand-in's "This feature is not available yet.".
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'|').toStdString();
}

TEST_F(ImportWizardTest, TheFirstPageNeedsAFileATargetAndAFormatBeforeItReads)
{
    // The capitals in the ending and the name itself select no format: with this file chosen, Next
    // is enabled but still does not leave the first page.
    const QString xml = WriteFile("<x/>", u"Export.XML"_s);
    const QString database = WriteFile("not read", u"Other.vltd"_s);
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        EXPECT_FALSE(wizard.ui->btnNext->isEnabled());
        EXPECT_FALSE(wizard.ui->btnBack->isEnabled());
        // A path to a file that does not exist keeps Next disabled and the start hint hidden.
        wizard.ui->edtSource->setText(xml + u".missing"_s);
        EXPECT_FALSE(wizard.ui->btnNext->isEnabled());
        EXPECT_FALSE(wizard.ui->lblStart->isVisibleTo(&wizard));
        wizard.ui->edtSource->setText(xml);
        EXPECT_TRUE(wizard.ui->btnNext->isEnabled());
        EXPECT_TRUE(wizard.ui->lblStart->isVisibleTo(&wizard));
        EXPECT_EQ(wizard.ui->lblStart->text(), u"Click Next to start the import."_s);
        wizard.SelectTarget(nullptr);
        EXPECT_FALSE(wizard.ui->btnNext->isEnabled());
        wizard.SelectTarget(&Folder());
        // No format: Next reads nothing and stays.
        ClickNext(wizard);
        EXPECT_EQ(Page(wizard), 0);
        EXPECT_EQ(wizard.TmpCollection().Count(), 0);
        EXPECT_TRUE(m_boxes.Texts().isEmpty());

        // The open dialog's third filter line selects format 2.
        test::WhenModalOpens<QFileDialog>([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), u"Import passwords..."_s);
            EXPECT_EQ(dialog.nameFilters(), ImportFilterLines());
            dialog.selectNameFilter(ImportFilterLines()[2]);
            // Typed, as the user does: the dialog's own selection follows its directory's loading.
            dialog.findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(database);
            // accept is protected in QFileDialog but still a slot, so it can be called by name
            // through the meta-object.
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        wizard.ui->btnBrowse->click();
        EXPECT_EQ(wizard.Format(), 2);
        EXPECT_EQ(wizard.ui->edtSource->text(), database);
        Quit(wizard);
    });
}

TEST_F(ImportWizardTest, CancelAsksAndNoKeepsTheWizardAsItWas)
{
    const QString path = WriteFile(kTypicalCsv);
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        ChooseCsv(wizard, path);
        ClickNext(wizard);
        m_boxes.Answer(false);
        wizard.ui->btnCancel->click();
        EXPECT_TRUE(wizard.isVisible());
        EXPECT_EQ(Page(wizard), 1);
        // The six rows stand for the six columns of the file, so the reading of the first Next is
        // still in place after the refused cancel.
        EXPECT_EQ(wizard.ui->vtCSV->rowCount(), 6);
        EXPECT_EQ(m_boxes.Texts(), QStringList{u"Do you want to quit the Wizard?"_s});
        Quit(wizard);
        EXPECT_FALSE(wizard.isVisible());
    });
}

TEST_F(ImportWizardTest, TheCsvPageRereadsItsColumnsWithTheBoxesAndKeepsSixteenTargets)
{
    const QString path = WriteFile("\"a;b\";c;Password\n1;2;3\n");
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        ChooseCsv(wizard, path);
        ClickNext(wizard);
        // The quoted "a;b" counts as one column, which gives three rows, and only "Password" is a
        // name that the wizard recognises.
        EXPECT_EQ(GridTargets(wizard), (QStringList{QString(), QString(), u"Password"_s}));
        // A blank and a tab fall back to ";"; each change rereads and clears the targets.
        wizard.ui->edtSepartor->setText(u" "_s);
        EXPECT_EQ(wizard.ui->vtCSV->rowCount(), 3);
        EXPECT_EQ(GridTargets(wizard), (QStringList{QString(), QString(), QString()}));
        wizard.ui->edtSepartor->setText(u"\t"_s);
        EXPECT_EQ(wizard.ui->vtCSV->rowCount(), 3);
        // With a comma the quoted value is one column and what follows its closing quote another.
        wizard.ui->edtSepartor->setText(u","_s);
        // With the comma the first line splits into the quoted a;b and the rest ";c;Password",
        // hence two rows.
        EXPECT_EQ(wizard.ui->vtCSV->rowCount(), 2);
        wizard.ui->edtSepartor->setText(u";"_s);
        // Without a qualifier a quote is a character and the delimiter between two quotes separates.
        wizard.ui->edtQuote->clear();
        // The separator went back to ";" before the qualifier was cleared, so the line now splits
        // into "a, b", c and Password, the quotes staying part of the values. The first grid
        // column numbers the rows from 1, so row 3 shows 4.
        ASSERT_EQ(wizard.ui->vtCSV->rowCount(), 4);
        EXPECT_EQ(wizard.ui->vtCSV->item(0, 1)->text(), u"\"a"_s);
        EXPECT_EQ(wizard.ui->vtCSV->item(1, 1)->text(), u"b\""_s);
        EXPECT_EQ(wizard.ui->vtCSV->item(3, 0)->text(), u"4"_s);
        wizard.ui->btnClearAssign->click();
        EXPECT_EQ(wizard.ui->cbSvField->count(), 16);
        EXPECT_EQ(wizard.ui->cbSvField->itemText(15), u"<Entry Path>"_s);
        Quit(wizard);
    });
}

TEST_F(ImportWizardTest, TheTargetEditorOpensOnAClickIntoTheTargetColumnAndEnterTakesTheChoice)
{
    const QString path = WriteFile("Title;Folder\nA;Banking\nB;Cards\n");
    TInfo2Items& folder = Folder();
    // Two near matches for the paths in the file: a folder that differs from "Banking" in case
    // only, and an entry that has the name "Cards" but is no folder. Both are added before the
    // count is taken.
    TInfo2Item& banking = *folder.Add();
    banking.IsGroup = true;
    banking.ID = u"banking"_s;
    TInfo2Item& cards = *folder.Add();
    cards.ID = u"Cards"_s;
    const qsizetype before = folder.Count();
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        ChooseCsv(wizard, path);
        ClickNext(wizard);
        wizard.ui->chkFirstLine->setChecked(true);
        QTableWidget* grid = wizard.ui->vtCSV;
        // Only the target column edits, and only once the click has ended.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 1)).center());
        // Gives a delayed opening the chance to happen, so that the check below means the click
        // was ignored and not merely that it was too early.
        QCoreApplication::processEvents();
        EXPECT_FALSE(wizard.EditLink().Editing());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 2)).center());
        // Directly after the click the editor is still closed; it opens from the event loop, which
        // the wait below runs.
        EXPECT_FALSE(wizard.EditLink().Editing());
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.EditLink().Editing(); }));
        QComboBox* list = wizard.ui->cbSvField;
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->count(), 16);
        EXPECT_EQ(list->geometry().left(), grid->horizontalHeader()->sectionViewportPosition(2));
        // Escape leaves the target as it was.
        list->setCurrentIndex(ifEntryPath);
        QTest::keyClick(list, Qt::Key_Escape);
        EXPECT_FALSE(wizard.EditLink().Editing());
        EXPECT_EQ(GridTargets(wizard)[1], QString());
        // Enter in the grid opens the editor of the current row; Enter in the list takes the choice.
        grid->setCurrentCell(1, 0);
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.EditLink().Editing(); }));
        list->setCurrentIndex(ifEntryPath);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(wizard.EditLink().Editing());
        EXPECT_EQ(GridTargets(wizard), (QStringList{u"Description"_s, u"<Entry Path>"_s}));
        EXPECT_TRUE(wizard.isVisible()) << "Enter in the grid must not press Next";
        // Up and Down in the closed list move to the grid's row above or below.
        grid->setCurrentCell(0, 0);
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.EditLink().Editing(); }));
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_FALSE(wizard.EditLink().Editing());
        // The arrow key closes the editor and moves the grid from row 0 to row 1. The choice in
        // the list does not move with it, so the target of row 0 stays Description.
        EXPECT_EQ(grid->currentRow(), 1);
        EXPECT_EQ(GridTargets(wizard), (QStringList{u"Description"_s, u"<Entry Path>"_s}));
        ClickNext(wizard);
        EXPECT_EQ(wizard.ui->lblResults2->text(), u"2"_s);
        ClickNext(wizard);
    });
    // Banking merged into banking; the entry Cards attracted no folder.
    EXPECT_EQ(folder.Count(), before + 1);
    ASSERT_EQ(banking.SubItems().Count(), 1);
    EXPECT_EQ(banking.SubItems()[0]->ID, u"A"_s);
    TInfo2Item* added = folder[folder.Count() - 1];
    EXPECT_TRUE(added->IsGroup);
    EXPECT_EQ(added->ID, u"Cards"_s);
    EXPECT_EQ(added->SubItems()[0]->ID, u"B"_s);
}

TEST_F(ImportWizardTest, ALockedTargetAsksForItsSecondPasswordBeforeReadingAndEnciphersWithIt)
{
    const QString path = WriteFile(kTypicalCsv);
    TInfo2Item& locked = *Front().WorkingFile()->Passwords().Add();
    locked.IsGroup = true;
    locked.ID = u"Locked"_s;
    ASSERT_TRUE(locked.ModifySecondKey(u"s3cond"_s));
    // Guards the rest of the test: if the key were already known, the wizard would have no reason
    // to ask.
    ASSERT_TRUE(NeedsSecondPasswordForItem(locked));
    auto owned = std::make_unique<test::EnteringPrompts>();
    // Taken before the ownership moves to the installation below, and valid only as long as that
    // object lives.
    test::EnteringPrompts& prompts = *owned;
    const test::TScopedInstall<ISignInPrompts> install(SetSignInPrompts, std::move(owned));
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        ChooseCsv(wizard, path);
        wizard.SelectTarget(&locked.SubItems());
        // Cancelled: nothing read, the first page stays.
        ClickNext(wizard);
        // The prompt is answered without a password at this point. It comes before the file is
        // looked at, which is why the grid still has no rows.
        EXPECT_EQ(prompts.Asks, 1);
        EXPECT_EQ(Page(wizard), 0);
        EXPECT_EQ(wizard.ui->vtCSV->rowCount(), 0);
        prompts.Password = u"s3cond"_s;
        ClickNext(wizard);
        ASSERT_EQ(Page(wizard), 1);
        wizard.ui->chkFirstLine->setChecked(true);
        ClickNext(wizard);
        ClickNext(wizard);
    });
    ASSERT_EQ(locked.SubItems().Count(), 2);
    TInfo2Item& bank = *locked.SubItems().Find(u"Bank"_s);
    // The entry took over the folder's second password: its Hash is the same, GetPass gives the
    // readable password because the key is now known, and the stored Pass is not the plain text.
    EXPECT_EQ(bank.Hash, locked.Hash);
    EXPECT_EQ(bank.GetPass(), u"b4nk"_s);
    EXPECT_NE(bank.Pass, u"b4nk"_s);
}

TEST_F(ImportWizardTest, SkipDuplicatesDropsKnownItemsAndOtherwiseTheyGetNewFingerprints)
{
    const TInfo2Item& known = EntryInFolder(Front());
    // The first data line carries the fingerprint of an entry already in the database, the second
    // one that is not there.
    const QString path =
        WriteFile("Title;UUID\nKnown;" + known.FingerPrint.toUtf8() + "\nNew;0F0F0F0F-0000-4000-8000-000000000001\n");
    // Both rounds end with Quit and insert nothing, so the second one meets the same database as
    // the first.
    for (const bool skip : {true, false}) {
        ChooseToolsImport([&](TfrmImportWizard& wizard) {
            wizard.ui->chkSkipDuplicates->setChecked(skip);
            ReadWithUuids(wizard, path);
            EXPECT_EQ(wizard.ui->lblResults2->text(), skip ? u"1"_s : u"2"_s);
            const TInfo2Items& read = wizard.TmpCollection();
            // Fingerprints are compared in lower case, so that a mere difference in case cannot
            // pass for a new one.
            for (const TInfo2Item& item : read)
                EXPECT_NE(item.FingerPrint.toLower(), known.FingerPrint.toLower()) << item.ID.toStdString();
            // Without skipping, Known stays at index 0 under a new fingerprint and New follows at
            // index 1. New clashes with nothing, so it has to keep the one from the file.
            if (!skip)
                EXPECT_EQ(read[1]->FingerPrint, u"0F0F0F0F-0000-4000-8000-000000000001"_s);
            Quit(wizard);
        });
    }
}

TEST_F(ImportWizardTest, BackAndNextAddASecondReadingAndFinishLeavesNoSharedFingerprint)
{
    const QString path = WriteFile("Title;UUID\nOne;0F0F0F0F-0000-4000-8000-000000000002\n");
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        ReadWithUuids(wizard, path);
        EXPECT_EQ(wizard.ui->lblResults2->text(), u"1"_s);
        // Going back does not drop what was read. The second Next adds the same line again, so the
        // count goes from 1 to 2 and both items come from one fingerprint in the file.
        wizard.ui->btnBack->click();
        ASSERT_EQ(Page(wizard), 1);
        ClickNext(wizard);
        EXPECT_EQ(wizard.ui->lblResults2->text(), u"2"_s);
        ClickNext(wizard);
    });
    QSet<QString> fingerprints;
    int items = 0;
    // A std::function, because the lambda calls itself by name to go down into each item's
    // SubItems.
    const std::function<void(const TInfo2Items&)> walk = [&](const TInfo2Items& level) {
        for (const TInfo2Item& item : level) {
            ++items;
            fingerprints.insert(item.FingerPrint.toLower());
            walk(item.SubItems());
        }
    };
    walk(Front().WorkingFile()->Passwords());
    // A set keeps a repeated value once. If both readings had kept their fingerprint, the set
    // would be one smaller than the number of items.
    EXPECT_EQ(fingerprints.size(), items);
}

TEST_F(ImportWizardTest, FinishWithNothingReadInsertsNothing)
{
    const QString path = WriteFile("Title;Password\n");
    const int entries = CountEntries(Front().WorkingFile()->Passwords());
    // Cleared first, so that the flag at the end can only come from the import.
    Front().MarkModified(false);
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        ReadCsv(wizard, path);
        EXPECT_EQ(wizard.ui->lblResults2->text(), u"0"_s);
        EXPECT_FALSE(wizard.ui->lblInsert->isVisibleTo(&wizard));
        ClickNext(wizard);
    });
    EXPECT_EQ(CountEntries(Front().WorkingFile()->Passwords()), entries);
    EXPECT_FALSE(Front().Modified());
}

TEST_F(ImportWizardTest, AServerDatabaseSendsTheReadingInOneRequestAndARefusalInsertsNothing)
{
    const QString path = WriteFile(kTypicalCsv);
    auto owned = std::make_unique<test::FakeServerItems>();
    test::FakeServerItems& server = *owned;
    const test::TScopedInstall<IServerItems> install(SetServerItems, std::move(owned));
    Front().CurFile().Location = flDIZServer;
    // Destroyed before the installed server, as it is declared after it: the file is local again
    // by the time the fake goes away, even if an ASSERT ends the test early.
    const auto local = qScopeGuard([this] { Front().CurFile().Location = flLocal; });
    TInfo2Items& folder = Folder();
    const qsizetype before = folder.Count();

    server.Mode = test::FakeServerItems::Refuse;
    server.Response = u"Import is not allowed."_s;
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        ReadCsv(wizard, path);
        ClickNext(wizard);
    });
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Caption, u"Error importing passwords on server."_s);
    EXPECT_EQ(m_boxes.Shown()[0].Text, u"Import is not allowed."_s);
    EXPECT_EQ(folder.Count(), before);
    // The refusal costs a single request; the wizard does not try again or send the entries one by
    // one.
    EXPECT_EQ(server.Calls.filter(u"import:"_s).size(), 1);

    server.Mode = test::FakeServerItems::Online;
    // The recorded calls and boxes of the refused round are dropped, so that the checks below see
    // the second round alone.
    server.Calls.clear();
    m_boxes.Clear();
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        ReadCsv(wizard, path);
        ClickNext(wizard);
    });
    // One call for the whole reading: the fingerprint of the item that owns the folder, then the
    // number of entries, here 2.
    EXPECT_EQ(server.Calls.filter(u"import:"_s), QStringList{u"import:"_s + folder.Owner()->FingerPrint + u":2"_s});
    EXPECT_EQ(folder.Count(), before) << "the server keeps what it was sent";
}

TEST_F(ImportWizardTest, CancelDuringAReadingKeepsWhatWasReadAndSaysNotAllWereImported)
{
    const QString path = WriteFile("<x/>", u"export.xml"_s);
    std::atomic_bool ended = false;
    const BlockingReader reader(ended);
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        wizard.ui->cbFormat->setCurrentIndex(0);
        wizard.ui->edtSource->setText(path);
        bool marquee = false;
        // Has to be set up before the click on Next, which returns only after the reading has
        // ended.
        WhenReadingShows([&](TfrmProgress& progress) {
            marquee = progress.IsMarquee();
            progress.btnCancel->click();
        });
        ClickNext(wizard);
        EXPECT_TRUE(marquee);
        EXPECT_TRUE(ended);
        ASSERT_EQ(Page(wizard), 2);
        EXPECT_EQ(wizard.ui->lblResults->text(), u"Not all passwords imported!"_s);
        // The one entry is the item that the reader added before it began to wait; a cancelled
        // reading keeps what it has.
        EXPECT_EQ(wizard.ui->lblResults2->text(), u"1"_s);
        Quit(wizard);
    });
}

TEST_F(ImportWizardTest, ClosingAllDialogsDuringAReadingEndsTheReaderBeforeTheWizardGoes)
{
    const QString path = WriteFile("<x/>", u"export.xml"_s);
    std::atomic_bool ended = false;
    const BlockingReader reader(ended);
    const qsizetype before = Folder().Count();
    // Closing the dialogs can leave a program-wide flag set, which would affect the tests that
    // follow, so it is reset on each way out.
    const auto reset = qScopeGuard([] { SetClosingModalDialogs(false); });
    bool endedWhenClosed = false;
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        // Copies the flag at the moment the wizard finishes. Read after the call, it would be true
        // even if the reader had ended later than the wizard.
        QObject::connect(&wizard, &QDialog::finished, [&] { endedWhenClosed = ended; });
        wizard.ui->cbFormat->setCurrentIndex(0);
        wizard.ui->edtSource->setText(path);
        WhenReadingShows([](TfrmProgress&) { TryToCloseModalDialogs(); });
        ClickNext(wizard);
        // The wizard was closed while this click was still being handled, so the code after a
        // reading must cope with a wizard that is already closed.
        EXPECT_FALSE(wizard.isVisible());
    });
    EXPECT_TRUE(endedWhenClosed);
    EXPECT_EQ(Folder().Count(), before);
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'|').toStdString();
}

TEST_F(ImportWizardTest, ClosingAllDialogsClosesTheWizardWithoutAsking)
{
    const QString path = WriteFile(kTypicalCsv);
    const auto reset = qScopeGuard([] { SetClosingModalDialogs(false); });
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        ChooseCsv(wizard, path);
        ClickNext(wizard);
        EXPECT_EQ(TryToCloseModalDialogs(), 1);
        EXPECT_FALSE(wizard.isVisible());
    });
    // The cancel question would have been recorded here; closing from outside must not stop to ask
    // it.
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'|').toStdString();
}

TEST_F(ImportWizardTest, AFormatWithoutItsReaderSaysSoAndStays)
{
    const QString path = WriteFile("<x/>", u"export.xml"_s);
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        // No reader is registered for this format in the test, so Next shows the message and
        // leaves the wizard on its first page.
        wizard.ui->cbFormat->setCurrentIndex(4);
        wizard.ui->edtSource->setText(path);
        ClickNext(wizard);
        EXPECT_EQ(Page(wizard), 0);
        EXPECT_EQ(m_boxes.Texts(), QStringList{u"This feature is not available yet."_s});
        Quit(wizard);
    });
}

TEST_F(ImportWizardTest, TheKeepassxcExportGivesItsGuessesWithACommaAndImportsEveryEntry)
{
    const QString path = QStringLiteral(SV_TEST_DATA_DIR "/exchange/keepassxc.csv");
    ChooseToolsImport([&](TfrmImportWizard& wizard) {
        ChooseCsv(wizard, path);
        ClickNext(wizard);
        // A new separator clears the targets and does not guess again, so the step back and
        // forward is needed to get guesses for the comma.
        wizard.ui->edtSepartor->setText(u","_s);
        // Back and Next guess again with the comma.
        wizard.ui->btnBack->click();
        ClickNext(wizard);
        // Row 0 is left out, and the five rows after it have to carry these guesses in this order.
        EXPECT_EQ(GridTargets(wizard).mid(1, 5),
                  (QStringList{u"Description"_s, u"Username"_s, u"Password"_s, u"URL"_s, u"Comments"_s}));
        EXPECT_EQ(GridTargets(wizard)[8], u"Modified"_s);
        wizard.ui->chkFirstLine->setChecked(true);
        ClickNext(wizard);
        EXPECT_EQ(wizard.ui->lblResults->text(), ImportedText());
        const TInfo2Item* bank = wizard.TmpCollection().Find(u"Первый банк 銀行"_s);
        ASSERT_NE(bank, nullptr);
        // The password contains a quote and a comma, the qualifier and the separator in force, and
        // the comment a line break. They come out whole only if quoted values are read as units
        // that can span lines.
        EXPECT_EQ(bank->GetPass(), u"pa\"ss,word"_s);
        EXPECT_TRUE(bank->GetComment().contains(u'\n'));
        Quit(wizard);
    });
}

} // namespace
} // namespace sv
