// Renaming a folder, saving and quitting with unsaved changes, through the main window and the real
// database views.
#include "tests/mainwindow/DailyRoundFixture.h"

#include "core/model/PassFile.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/MainWindowMenu.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "view/MainView.h"
#include "view/ViewFrame.h"
#include "view/details/DetailsPane.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewLists.h"

#include <QAction>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Runs the events until the condition holds or a second has passed; the condition's last answer.
bool Eventually(const std::function<bool()>& condition)
{
    // The condition is asked before the first events run, so one that already holds returns
    // without processing any.
    const QDeadlineTimer deadline(1000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    // Asked once more after the loop, so a condition that came true in the last round of events
    // still counts when the time is up.
    return condition();
}

// Works as a user would, through the named menu commands, and reads the results back from the
// widgets and the model.
class FoldersAndSaving : public DailyRound
{
protected:
    // The hook stands in for the user in the edit dialog, so it must be set before the command
    // that opens the dialog. It keeps its own copy of the title and stays set until the next call
    // replaces it.
    void AddEntry(const QString& title)
    {
        m_dialogs->Edit = [title](TInfo2Item& item) { item.ID = title; };
        Menu("miAddPassword");
    }

    // Save's state in the view's tool bar and in the main menu.
    struct TSaveState
    {
        bool Button;
        bool MenuItem;
        // Lets both states be compared in one step, so a button and a menu item that disagree
        // match neither expected state.
        bool operator==(const TSaveState&) const = default;
    };
    TSaveState SaveState(TMainView& view) const
    {
        return {view.Frame().MainToolButton("tbMain1")->isEnabled(),
                m_window->Parts().Menu->MenuItem(QStringLiteral("miSave"))->isEnabled()};
    }
    // True once the button and the menu item both have the wanted state at the same moment. The
    // commands are updated from the event loop, hence the wait of up to a second.
    bool SaveStateSettles(TMainView& view, bool enabled) const
    {
        return Eventually([&] { return SaveState(view) == TSaveState{enabled, enabled}; });
    }

    // "Home" open in tab 1 with a new folder named in its caption editor; none when either failed.
    TInfo2Item* HomeWithNewFolder(const QString& name)
    {
        TMainView* view = OpenHome();
        return view ? NewFolderNamed(*view, name) : nullptr;
    }
};

// The headers are read straight after each rename, with no wait in between, so an update that came
// later would fail.
TEST_F(FoldersAndSaving, ARenamedFolderIsNamedInThePathBoxAndTheDetailsTitleAtOnce)
{
    TInfo2Item* bank = HomeWithNewFolder(QStringLiteral("Bank"));
    ASSERT_NE(bank, nullptr);
    TMainView& view = *View(1);
    EXPECT_EQ(PathBoxText(view), QStringLiteral("Bank"));
    EXPECT_EQ(view.DetailsPane().lblDetailHeader()->text(), QStringLiteral("Bank"));

    // Renamed again through the menu, while the folder is shown.
    Show(view, bank->SubItems());
    Menu("miRenameFolder");
    ASSERT_TRUE(EnterCaption(view, QStringLiteral("Main bank")));
    EXPECT_EQ(bank->ID, QStringLiteral("Main bank"));
    EXPECT_EQ(PathBoxText(view), QStringLiteral("Main bank"));
    EXPECT_EQ(view.DetailsPane().lblDetailHeader()->text(), QStringLiteral("Main bank"));
    EXPECT_EQ(view.Lists().FoldersTree()->currentIndex().data().toString(), QStringLiteral("Main bank"));
}

// Each round opens the editor after the one before ended with Esc, so an ending that left the view
// in its editing state would stop the next editor from opening.
TEST_F(FoldersAndSaving, RenameFolderOpensItsEditorAgainAfterAnEditEndedWithoutANewName)
{
    TInfo2Item* created = HomeWithNewFolder(QStringLiteral("Bank"));
    ASSERT_NE(created, nullptr);
    TInfo2Item& bank = *created;
    TMainView& view = *View(1);
    Show(view, bank.SubItems());

    // Esc ends the edit without a new name.
    const std::vector<std::pair<const char*, std::function<void(QLineEdit&)>>> endings = {
        {"Esc", [](QLineEdit& editor) { QTest::keyClick(&editor, Qt::Key_Escape); }},
        {"Esc again", [](QLineEdit& editor) { QTest::keyClick(&editor, Qt::Key_Escape); }},
    };
    for (const auto& [ending, end] : endings) {
        Menu("miRenameFolder");
        QLineEdit* editor = CaptionEditor(view);
        ASSERT_NE(editor, nullptr) << "before " << ending;
        // The flag must be set while the editor is open and cleared by its end; both are checked,
        // since a flag that is never set would pass the second check.
        EXPECT_TRUE(view.Lists().GroupIsEdited);
        end(*editor);
        EXPECT_FALSE(view.Lists().GroupIsEdited) << ending;
        EXPECT_EQ(bank.ID, QStringLiteral("Bank")) << ending;
    }
    // The loop checks an ending by the next opening, so the last ending needs this extra one.
    Menu("miRenameFolder");
    QLineEdit* editor = CaptionEditor(view);
    ASSERT_NE(editor, nullptr) << "after every ending";
    // Ends the edit so that no caption editor is open when the fixture closes the window.
    QTest::keyClick(editor, Qt::Key_Escape);
}

TEST_F(FoldersAndSaving, SaveIsDisabledAfterASaveInTheToolBarAndTheMenu)
{
    TMainView* opened = OpenHome();
    ASSERT_NE(opened, nullptr);
    TMainView& view = *opened;
    AddEntry(QStringLiteral("Mail"));
    // Save has to be seen enabled first; otherwise the later check for disabled could pass without
    // any change.
    ASSERT_TRUE(SaveStateSettles(view, true)) << "the change enables Save";

    Menu("miSave");
    EXPECT_FALSE(view.Modified());
    EXPECT_TRUE(SaveStateSettles(view, false));
    // A save that works shows no message; the texts of any boxes are printed on failure.
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

// A save that fails leaves the changes unsaved, and Save says so, even when the commands were brought
// up to date while it ran.
struct TFailedSave
{
    const char* Name;
    // Makes the database's file unwritable.
    std::function<void(const QString& file)> Spoil;
};

class FailedSave : public FoldersAndSaving, public ::testing::WithParamInterface<TFailedSave>
{};

TEST_P(FailedSave, LeavesSaveEnabledInTheToolBarAndTheMenu)
{
    TMainView* opened = OpenHome();
    ASSERT_NE(opened, nullptr);
    TMainView& view = *opened;
    AddEntry(QStringLiteral("Mail"));
    ASSERT_TRUE(SaveStateSettles(view, true));
    // Spoiled after the database was opened and changed, so that opening works and the save is the
    // first to meet the unusable file.
    GetParam().Spoil(view.CurFile().LocalFileName);
    // A second change asks for an update of the commands, which comes while the save runs.
    AddEntry(QStringLiteral("Bank"));

    Menu("miSave");
    // The view must still count as changed, or the user could close it without being asked and
    // lose both entries.
    EXPECT_TRUE(view.Modified());
    EXPECT_EQ(m_boxes.Texts().size(), 1) << "the failure is shown";
    EXPECT_TRUE(SaveStateSettles(view, true));
}

// Two ways for a write to fail: a file that may not be written, and a path where no file can be
// opened at all.
INSTANTIATE_TEST_SUITE_P(
    Files, FailedSave,
    ::testing::Values(TFailedSave{"ReadOnlyFile",
                                  [](const QString& file) {
                                      // Owner and group may still read, so writing is all that is
                                      // refused. A failed ASSERT ends just this function, not the
                                      // test that calls it.
                                      ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup));
                                  }},
                      TFailedSave{"FileReplacedByAFolder",
                                  [](const QString& file) {
                                      // The file has to go first, since a folder cannot be created
                                      // under a name that is taken.
                                      ASSERT_TRUE(QFile::remove(file));
                                      ASSERT_TRUE(QDir().mkpath(file));
                                  }}),
    [](const ::testing::TestParamInfo<TFailedSave>& info) { return std::string(info.param.Name); });

// What one save question showed, and the tab that was current while it did.
struct TSaveQuestion
{
    QString Title;
    QString Text;
    QStringList Buttons;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    // Empty when the current tab has no database view, which then fails the comparison with the
    // database's path.
    QString CurrentTab;
};

// Opens two changed databases, quits from the first tab and answers each question from a timer.
// The questions are recorded while they are on screen and compared after the quit, when the tabs
// are gone.
TEST_F(FoldersAndSaving, QuittingAsksForEachChangedDatabaseNamingItWithItsTabCurrent)
{
    TMainView* opened = OpenHome();
    ASSERT_NE(opened, nullptr);
    TMainView& home = *opened;
    AddEntry(QStringLiteral("Unsaved at home"));
    // The answer of the file dialog, so it has to be set before the open command runs.
    m_openChoice = m_databases + QStringLiteral("/Work.vlte");
    // Work is a copy of Home's file on disk, which is why the same master password opens it.
    // Home's new entry is not saved, so the copy does not contain it.
    ASSERT_TRUE(QFile::copy(home.CurFile().LocalFileName, m_openChoice));
    m_window->Parts().Commands->Databases().acOpenDatabaseExecute();
    TMainView* work = View(2);
    ASSERT_NE(work, nullptr);
    SignIn(*work, kMasterPassword);
    ASSERT_NE(work->WorkingFile(), nullptr);
    DeliverPosted();
    Show(*work, work->WorkingFile()->Passwords());
    AddEntry(QStringLiteral("Unsaved at work"));
    // Both must be changed, as two questions are expected later.
    ASSERT_TRUE(home.Modified() && work->Modified());
    // The user is on the first tab when quitting.
    m_window->PageControl1()->setCurrentIndex(1);
    m_window->PageControl1Change();

    // Each question is read and answered "Do not save".
    std::vector<TSaveQuestion> questions;
    // A question blocks inside the quit command until it is answered, so the answer has to come
    // from a timer that fires in the box's own event loop.
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        // With no message box in front the timer does nothing and looks again at the next timeout.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        TSaveQuestion& question = questions.emplace_back();
        question.Title = box->text();
        question.Text = box->informativeText();
        question.Icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            question.Buttons << button->text();
        // The order of a box's buttons depends on the platform's layout, so they are sorted to
        // compare the same everywhere.
        question.Buttons.sort();
        // Read before the click, because the answer lets the tab close.
        const int current = m_window->PageControl1()->currentIndex();
        question.CurrentTab = View(current) ? View(current)->CurFile().DisplayFileName : QString();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("Do not save"))
                button->click();
        // If no button had the expected text, the box is ended here, so the test fails on its
        // checks instead of waiting forever.
        if (box->isVisible())
            box->reject();
    });
    // An interval of 0 fires whenever the event loop has nothing else to do.
    answering.start(0);
    m_host.AskTheUser = true;

    m_window->Parts().Menu->Command(QStringLiteral("acExit"))->trigger();
    answering.stop();

    // The page that remains is the Home tab.
    EXPECT_EQ(m_window->PageControl1()->count(), 1) << "both tabs closed";
    // An ASSERT, because the loop below uses the question's index in an array of two paths.
    ASSERT_EQ(questions.size(), 2u);
    // The expected order is from the last tab to the first: Work in tab 2 is asked about before
    // Home in tab 1, although tab 1 was current.
    const QString databases[] = {m_databases + QStringLiteral("/Work.vlte"),
                                 m_databases + QStringLiteral("/Home.vlte")};
    for (std::size_t i = 0; i < questions.size(); ++i) {
        const TSaveQuestion& question = questions[i];
        const QString& database = databases[i];
        EXPECT_EQ(question.Title, QStringLiteral("Do you want to save the changes?"));
        EXPECT_TRUE(question.Text.contains(database)) << question.Text.toStdString();
        // 1 - i is the other database: for question 0 it is Home, for question 1 it is Work. A
        // question that named both would be no help to the user.
        EXPECT_FALSE(question.Text.contains(databases[1 - i])) << question.Text.toStdString();
        EXPECT_EQ(question.Buttons, (QStringList{"Cancel", "Do not save", "Save"}));
        EXPECT_EQ(question.Icon, QMessageBox::Warning);
        EXPECT_EQ(question.CurrentTab, database) << "the tab asked about is current";
    }
}

} // namespace
} // namespace sv
