/*
 * Drives the global search dialog with keys and clicks and checks the rows it lists, its keyboard
 * handling, sorting, tint and stored size, and what choosing a result does. The fixture opens
 * databases as views and registers them with a fake host, which gives them to the dialog and notes
 * the tab switches asked of it. Program options and dark mode are global, so TearDown puts them
 * back. Most tests use a dialog on the stack; those that choose a result run it modally through
 * ShowGlobalSearch, with their steps set up beforehand.
 */
#include "view/searchdialogs/GlobalSearch.h"

#include "tests/support/ModalDialogs.h"
#include "tests/view/ViewFixture.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/Globals.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/EntryTexts.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/searchdialogs/GlobalSearchHost.h"

#include <QColor>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The main window's side of the search: the views of its tabs, and the tab switches asked of it.
class FakeSearchHost : public IGlobalSearchHost
{
public:
    std::vector<TMainView*> Views;
    // Filled in call order, so a test can tell which view was asked for and also that no switch
    // was asked for at all.
    std::vector<ISearchDialogView*> Selected;

    // The list is built anew on each call, so a view taken out of Views is no longer offered, even
    // to a dialog that is already open.
    std::vector<ISearchDialogView*> SearchViews() override { return {Views.begin(), Views.end()}; }
    void SelectFrame(ISearchDialogView& view) override { Selected.push_back(&view); }
};

TInfo2Item* Entry(TInfo2Items& items, const char* name)
{
    TInfo2Item* item = items.AddNewItem(icPassword);
    item->ID = QString::fromUtf8(name);
    return item;
}

TInfo2Item* Folder(TInfo2Items& items, const char* name)
{
    TInfo2Item* item = items.Add();
    item->IsGroup = true;
    item->ID = QString::fromUtf8(name);
    return item;
}

class GlobalSearch : public test::ViewFixture
{
protected:
    void TearDown() override
    {
        // Both settings are global and would carry over into the next test if they were not reset
        // here.
        ProgramOptions = TProgramOptions();
        SetDarkMode(false);
        ViewFixture::TearDown();
    }

    // An open view of a database whose top level holds one entry of the given name.
    TMainView& OpenWith(const QString& fileName, const char* entry, std::unique_ptr<TPassFile> file = nullptr)
    {
        if (!file)
            file = std::make_unique<TPassFile>();
        // Added after the items a given file already has, so in an unsorted list it follows them.
        // It must happen before the file is moved into the view on the next line.
        Entry(file->Passwords(), entry);
        TMainView& view = OpenView(LocalFile(fileName), std::move(file));
        m_host.Views.push_back(&view);
        return view;
    }

    static void Search(TfrmGlobalSearch& dialog, const QString& text)
    {
        auto* box = test::ChildNamed<QLineEdit>(dialog, "edtSearch");
        box->setText(text);
        // Return starts the search at once, whatever the typing delay, and the rows can be read as
        // soon as this call is back.
        QTest::keyClick(box, Qt::Key_Return);
    }

    // The rows' texts of one column, in list order.
    static QStringList Column(TfrmGlobalSearch& dialog, int column)
    {
        QStringList texts;
        // Reads the model, so the order includes any sorting and the window need not be shown.
        for (int row = 0; row < dialog.Results().rowCount(); ++row)
            texts << dialog.Results().index(row, column).data().toString();
        return texts;
    }

    static void SelectRow(TfrmGlobalSearch& dialog, int row)
    {
        auto* list = test::ChildNamed<QTreeView>(dialog, "vtEntries");
        // Makes the row current and selects all its cells in one step, dropping any earlier
        // selection.
        list->selectionModel()->setCurrentIndex(dialog.Results().index(row, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    FakeSearchHost m_host;
};

TEST_F(GlobalSearch, ListsOnlyOpenUnlockedTabs)
{
    OpenWith(QStringLiteral("first.vltd"), "bank one");
    TMainView& locked = OpenWith(QStringLiteral("locked.vltd"), "bank locked");
    // The locked view stays in the host's list, so it is the dialog that has to pass over it.
    locked.Lock();
    // A tab whose sign-in has not finished has no database yet.
    m_host.Views.push_back(&View(LocalFile(QStringLiteral("signing.vltd"))));
    OpenWith(QStringLiteral("second.vltd"), "bank two");

    TfrmGlobalSearch dialog(m_host);
    Search(dialog, QStringLiteral("bank"));

    EXPECT_EQ(Column(dialog, 0), (QStringList{"bank one", "bank two"}));
    // The last column is the path, made of the file name and the title, with the folders between
    // them if there are some.
    EXPECT_EQ(Column(dialog, 4), (QStringList{"first.vltd/bank one", "second.vltd/bank two"}));
}

TEST_F(GlobalSearch, SkipsRecycleBinAndTemplatesAndListsFoldersAsRows)
{
    auto file = std::make_unique<TPassFile>();
    // The pointer stays good after the file is moved into the view: only the owning pointer moves,
    // not the items. It is used again below for the type text.
    TInfo2Item* folder = Folder(file->Passwords(), "bank folder");
    Entry(folder->SubItems(), "bank inner");
    // Every name here begins with "bank", so an entry can be missing from the rows only because of
    // the list it is in.
    Entry(file->TrashCan(), "bank deleted");
    Entry(file->InfoTemplates(), "bank template");
    OpenWith(QStringLiteral("db.vltd"), "bank top", std::move(file));

    TfrmGlobalSearch dialog(m_host);
    Search(dialog, QStringLiteral("bank"));

    // A folder's contents come before the folder itself.
    EXPECT_EQ(Column(dialog, 0), (QStringList{"bank inner", "bank folder", "bank top"}));
    // The folder is the second row, and its Type cell is filled like that of an entry.
    EXPECT_EQ(Column(dialog, 1)[1], ItemTypeToStr(*folder));
    EXPECT_EQ(Column(dialog, 4)[0], "db.vltd/bank folder/bank inner");
}

struct ExpiredCase
{
    bool hideExpired;
    QStringList expected;
};

class GlobalSearchExpired : public GlobalSearch, public ::testing::WithParamInterface<ExpiredCase>
{};

TEST_P(GlobalSearchExpired, HideExpiredSearchLeavesExpiredEntriesOut)
{
    ProgramOptions.HideExpiredSearch = GetParam().hideExpired;
    auto file = std::make_unique<TPassFile>();
    Entry(file->Passwords(), "bank old")->EDate = 40000; // 2009
    OpenWith(QStringLiteral("db.vltd"), "bank new", std::move(file));

    TfrmGlobalSearch dialog(m_host);
    Search(dialog, QStringLiteral("bank"));

    // "bank new" has no date and is expected in both cases; only "bank old" comes and goes with
    // the option.
    EXPECT_EQ(Column(dialog, 0), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Options, GlobalSearchExpired,
                         ::testing::Values(ExpiredCase{true, {"bank new"}},
                                           ExpiredCase{false, {"bank old", "bank new"}}),
                         [](const auto& info) { return info.param.hideExpired ? "Hidden" : "Listed"; });

TEST_F(GlobalSearch, SelectIsEnabledOnlyWithARowSelected)
{
    OpenWith(QStringLiteral("db.vltd"), "bank");
    TfrmGlobalSearch dialog(m_host);
    auto* select = test::ChildNamed<QPushButton>(dialog, "btnOk");
    EXPECT_FALSE(select->isEnabled());

    Search(dialog, QStringLiteral("bank"));
    // Finding a row does not select it, so the button stays off until the user picks one.
    EXPECT_FALSE(select->isEnabled());
    SelectRow(dialog, 0);
    EXPECT_TRUE(select->isEnabled());

    // A new search empties the list, and with it the selection.
    Search(dialog, QStringLiteral("nothing"));
    EXPECT_FALSE(select->isEnabled());
    // A disabled button ignores the click, so the dialog is not accepted and its result keeps the
    // value it started with.
    select->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(GlobalSearch, EscapeAbortsFirstAndClearsSecond)
{
    OpenWith(QStringLiteral("db.vltd"), "bank");
    TfrmGlobalSearch dialog(m_host);
    dialog.show();
    Search(dialog, QStringLiteral("bank"));
    auto* box = test::ChildNamed<QLineEdit>(dialog, "edtSearch");

    QTest::keyClick(box, Qt::Key_Escape);
    // The first Escape only raises the abort flag, even though this search is already over. The
    // row and the text stay.
    EXPECT_TRUE(dialog.FAbortSearch);
    EXPECT_EQ(dialog.Results().rowCount(), 1);
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(dialog.Results().rowCount(), 0);
    // A QDialog normally closes on Escape. Here the second press empties the box and the list, and
    // the dialog stays open.
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(GlobalSearch, CursorDownMovesToTheFirstRow)
{
    OpenWith(QStringLiteral("db.vltd"), "bank one");
    OpenWith(QStringLiteral("other.vltd"), "bank two");
    TfrmGlobalSearch dialog(m_host);
    dialog.show();
    // A widget has focus only in the active window, and show() alone does not make the window
    // active on every platform.
    QApplication::setActiveWindow(&dialog);
    Search(dialog, QStringLiteral("bank"));
    auto* list = test::ChildNamed<QTreeView>(dialog, "vtEntries");

    QTest::keyClick(test::ChildNamed<QLineEdit>(dialog, "edtSearch"), Qt::Key_Down);

    // Leaving the box with the Down key raises the abort flag too, just as Escape does.
    EXPECT_TRUE(dialog.FAbortSearch);
    EXPECT_TRUE(list->hasFocus());
    ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list->selectionModel()->selectedRows().constFirst().row(), 0);
}

struct DelayCase
{
    // In milliseconds. With 0, typing starts no timer and only Return searches.
    int delay;
    bool waits;
};

class GlobalSearchDelay : public GlobalSearch, public ::testing::WithParamInterface<DelayCase>
{};

TEST_P(GlobalSearchDelay, TypingSearchesAfterTheDelayOrOnlyOnEnter)
{
    ProgramOptions.SearchDelay = GetParam().delay;
    OpenWith(QStringLiteral("db.vltd"), "bank");
    TfrmGlobalSearch dialog(m_host);
    auto* box = test::ChildNamed<QLineEdit>(dialog, "edtSearch");

    QTest::keyClicks(box, QStringLiteral("ban"));

    // Right after typing, no search has run in either case. What differs is whether the timer is
    // waiting to start one.
    EXPECT_EQ(dialog.Results().rowCount(), 0);
    EXPECT_EQ(dialog.TimerSearch->isActive(), GetParam().waits);
    if (GetParam().waits) {
        EXPECT_EQ(dialog.TimerSearch->interval(), GetParam().delay);
        // qWaitFor keeps the event loop running, which the timer needs to fire. The limit is far
        // above the delay of 20 to leave room for a slow machine.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Results().rowCount() == 1; }, 5000));
    } else {
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(dialog.Results().rowCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Delays, GlobalSearchDelay, ::testing::Values(DelayCase{0, false}, DelayCase{20, true}),
                         [](const auto& info) { return info.param.waits ? "Delayed" : "OnEnterOnly"; });

TEST_F(GlobalSearch, TypingInTheListFindsADescriptionWhateverCellWasClicked)
{
    OpenWith(QStringLiteral("db.vltd"), "bank one");
    OpenWith(QStringLiteral("other.vltd"), "Mail bank");
    TfrmGlobalSearch dialog(m_host);
    dialog.show();
    Search(dialog, QStringLiteral("bank"));
    auto* list = test::ChildNamed<QTreeView>(dialog, "vtEntries");
    list->setFocus();
    // The Path cell of the first row: "db.vltd/bank one" begins with no "m" either.
    list->selectionModel()->setCurrentIndex(dialog.Results().index(0, 4),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    // The two keys count as one prefix, "ma". It matches only the title "Mail bank" in the second
    // row, whose path begins with "other", so the lookup must use the first column and not the
    // clicked one.
    QTest::keyClicks(list, QStringLiteral("ma"));

    ASSERT_EQ(list->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(list->selectionModel()->selectedRows().constFirst().row(), 1);
}

TEST_F(GlobalSearch, KeepsItsSizeUnderItsOwnName)
{
    {
        // The inner block ends the dialog's life before the settings are read, and by then its
        // size must have been stored.
        TfrmGlobalSearch dialog(m_host);
        dialog.resize(640, 360);
    }
    // Reading the settings directly shows that the size is kept under the section "GlobalSearch".
    // The second dialog then shows that it is also restored.
    EXPECT_EQ(dmStorage().SettingsFile().ReadInteger(QStringLiteral("GlobalSearch"), QStringLiteral("PosRight"), 0),
              640);
    TfrmGlobalSearch again(m_host);
    EXPECT_EQ(again.size(), QSize(640, 360));
}

TEST_F(GlobalSearch, EvenRowsAreTinted)
{
    OpenWith(QStringLiteral("db.vltd"), "bank one");
    OpenWith(QStringLiteral("other.vltd"), "bank two");
    TfrmGlobalSearch dialog(m_host);
    Search(dialog, QStringLiteral("bank"));
    const TGlobalSearchModel& rows = dialog.Results();

    // Rows count from zero, so the first one is tinted. The second gives no colour of its own and
    // keeps the list's background.
    EXPECT_EQ(rows.index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(237, 237, 255));
    EXPECT_FALSE(rows.index(1, 3).data(Qt::BackgroundRole).isValid());
    SetDarkMode(true);
    // The same model answers with the dark colour without a new search, so the tint is not fixed
    // when the rows are found.
    EXPECT_EQ(rows.index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::black));
}

TEST_F(GlobalSearch, HeaderClickSortsAndTheSelectionFollowsItsRow)
{
    OpenWith(QStringLiteral("db.vltd"), "bank b");
    OpenWith(QStringLiteral("other.vltd"), "bank c");
    OpenWith(QStringLiteral("third.vltd"), "bank a");
    TfrmGlobalSearch dialog(m_host);
    Search(dialog, QStringLiteral("bank"));
    // Before any sorting the rows follow the order of the tabs, so this selects "bank b".
    SelectRow(dialog, 0);
    auto* list = test::ChildNamed<QTreeView>(dialog, "vtEntries");

    list->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(Column(dialog, 0), (QStringList{"bank c", "bank b", "bank a"}));
    // In descending order "bank b" stands between "bank c" and "bank a", at row 1. A selection
    // tied to the row number would now be on "bank c".
    EXPECT_EQ(list->selectionModel()->selectedRows().constFirst().row(), 1);
    // The next search keeps the chosen order.
    Search(dialog, QStringLiteral("bank"));
    EXPECT_EQ(Column(dialog, 0), (QStringList{"bank c", "bank b", "bank a"}));
}

TEST_F(GlobalSearch, ChoosingAResultSwitchesToItsTabAndSelectsTheEntry)
{
    OpenWith(QStringLiteral("db.vltd"), "bank one");
    TMainView& second = OpenWith(QStringLiteral("other.vltd"), "bank two");
    // The entry is noted by its address, so the check at the end proves that this very item became
    // active and not one with the same title.
    TInfo2Item* wanted = second.WorkingFile()->Passwords()[0];

    // Has to be set up first: ShowGlobalSearch does not return until the dialog closes, so these
    // steps run while it is open.
    test::WhenModalOpens<TfrmGlobalSearch>([&](TfrmGlobalSearch& dialog) {
        Search(dialog, QStringLiteral("two"));
        SelectRow(dialog, 0);
        // Return in the list chooses the selected row, without the button being pressed.
        QTest::keyClick(test::ChildNamed<QTreeView>(dialog, "vtEntries"), Qt::Key_Return);
    });
    EXPECT_TRUE(ShowGlobalSearch(m_host, nullptr));

    ASSERT_EQ(m_host.Selected.size(), 1u);
    EXPECT_EQ(m_host.Selected[0], &second);
    EXPECT_EQ(second.Changes().ActiveInfoItem(), wanted);
}

// What can happen to a result's tab while the dialog is open: a second start's "-lock" hand-over runs
// Lock all, the tab is closed, or the entry is deleted.
enum class Meanwhile { Locked, Closed, EntryDeleted };

class GlobalSearchStale : public GlobalSearch, public ::testing::WithParamInterface<Meanwhile>
{};

// In all three cases the row is selected while it is still valid, and what it points to disappears
// before the button is clicked.
TEST_P(GlobalSearchStale, ChoosingAGoneResultClosesWithoutTouchingTheView)
{
    TMainView* view = &OpenWith(QStringLiteral("db.vltd"), "bank one");
    bool closed = false;

    test::WhenModalOpens<TfrmGlobalSearch>([&](TfrmGlobalSearch& dialog) {
        Search(dialog, QStringLiteral("bank"));
        SelectRow(dialog, 0);
        switch (GetParam()) {
        case Meanwhile::Locked:
            // Locking drops the view's database, and with it the item the selected row stands for,
            // while the view itself lives on.
            view->Lock();
            break;
        case Meanwhile::Closed:
            // Taken out of the host's list before the view is deleted, so that the host cannot
            // hand out a freed view when the dialog asks again.
            m_host.Views.clear();
            delete view;
            view = nullptr;
            break;
        case Meanwhile::EntryDeleted:
            view->Changes().DeleteInfoItem(view->WorkingFile()->Passwords()[0]);
            break;
        }
        test::ChildNamed<QPushButton>(dialog, "btnOk")->click();
        // Noted here, right after the click and while the dialog can still be asked, to show that
        // it closed even though its result was gone.
        closed = !dialog.isVisible();
    });
    // The call still reports true, as after a good choice. Only the switch to the tab is left out,
    // as the empty Selected list shows.
    EXPECT_TRUE(ShowGlobalSearch(m_host, nullptr));

    EXPECT_TRUE(closed);
    EXPECT_TRUE(m_host.Selected.empty());
    // The view is null after the Closed case, so it is looked at only where it was locked. It must
    // still be locked and without a database: choosing the result has not opened it again.
    if (GetParam() == Meanwhile::Locked) {
        EXPECT_TRUE(view->ViewLocked());
        EXPECT_EQ(view->WorkingFile(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GlobalSearchStale,
                         ::testing::Values(Meanwhile::Locked, Meanwhile::Closed, Meanwhile::EntryDeleted),
                         [](const auto& info) {
                             // The default branch names the EntryDeleted case and also gives the
                             // function a return value on every path.
                             switch (info.param) {
                             case Meanwhile::Locked:
                                 return "Locked";
                             case Meanwhile::Closed:
                                 return "Closed";
                             default:
                                 return "EntryDeleted";
                             }
                         });

} // namespace
} // namespace sv
