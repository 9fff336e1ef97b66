/*
 * Checks which texts a database tab puts in the status bar, and when it renews them. The fake host
 * keeps the texts by panel number in Status and counts the renewals in StatusRefreshes, so tests
 * note the count before acting and compare it afterwards. Loading a database and changing the
 * folder renew the status at once, while a changed selection waits for the selection timer, which
 * gathers a burst into one renewal. Tests that count renewals after a selection therefore have to
 * let that timer run out first.
 */
#include "view/MainView.h"
#include "view/lists/ViewLists.h"

#include "services/globals/ProgramTitle.h"
#include "tests/view/ViewFixture.h"

#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/options/ProgramOptions.h"
#include "tests/support/ModelItems.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <vector>

namespace sv {
namespace {

// Only an upper limit: the spy's wait returns as soon as the signal arrives.
constexpr int kWaitMs = 5000;

// The top level lists a folder and two entries; the folder holds one more entry.
class MainViewStatus : public test::ViewFixture
{
protected:
    // The item pointers stay valid after the hand-over, because the database object itself is
    // passed on. Tests set the options before this call, since loading already fills the list and
    // the status.
    TMainView& Open()
    {
        auto database = std::make_unique<TPassFile>();
        TInfo2Items& top = database->Passwords();
        m_bank = test::AddFolder(top, QStringLiteral("Bank"));
        test::AddEntry(m_bank->SubItems(), QStringLiteral("card"));
        m_alpha = test::AddEntry(top, QStringLiteral("alpha"));
        m_beta = test::AddEntry(top, QStringLiteral("beta"));
        // The one item of the top level that HideExpiredList hides.
        m_beta->EDate = 1000; // long expired
        return OpenView(LocalFile(QStringLiteral("db.vltd")), std::move(database));
    }

    // Replaces the selection in a single call, so the model sees one change however many items are
    // passed. An empty vector clears the selection.
    void Select(const std::vector<TInfo2Item*>& items)
    {
        TEntryListModel& list = m_view->Lists().EntryListModel();
        QItemSelection selection;
        for (TInfo2Item* item : items) {
            const QModelIndex index = list.IndexOf(list.FindEntry(item));
            selection.select(index, index);
        }
        m_view->Lists().EntriesList()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                                               QItemSelectionModel::Rows);
    }

    // Lets the posted messages and a pending hand-over run, so that a test starts from a settled view.
    void Settle()
    {
        // Messages come first because handling them can start the timer. The wait is skipped for
        // an idle timer, which would never fire and would use up the whole limit.
        QCoreApplication::sendPostedEvents();
        QTimer* timer = m_view->Lists().SelectionTimer();
        if (timer->isActive()) {
            QSignalSpy fired(timer, &QTimer::timeout);
            ASSERT_TRUE(fired.wait(kWaitMs));
        }
    }

    TInfo2Item* m_bank = nullptr;
    TInfo2Item* m_alpha = nullptr;
    TInfo2Item* m_beta = nullptr;
};

TEST_F(MainViewStatus, WithoutADatabaseOnlyTheTitleStays)
{
    TMainView& view = View(LocalFile(QStringLiteral("db.vltd")));
    // A foreign text in panel 1 shows that the update leaves that panel alone, while panels 2 to 4
    // are written as empty.
    m_host.Status[1] = QStringLiteral("not the view's");
    view.ListContents().UpdateStatusBar();
    EXPECT_EQ(m_host.Status,
              (std::map<int, QString>{{0, kProgramTitle}, {1, "not the view's"}, {2, ""}, {3, ""}, {4, ""}}));
}

struct TStatusCase
{
    const char* Name;
    bool HideExpired;
    std::vector<const char*> Selected;
    const char* Items;
};

class MainViewStatusTexts : public MainViewStatus, public ::testing::WithParamInterface<TStatusCase>
{};

TEST_P(MainViewStatusTexts, CountTheListAndTheWholeDatabase)
{
    const TStatusCase& c = GetParam();
    ProgramOptions.HideExpiredList = c.HideExpired;
    ProgramOptions.GroupMode = 0;
    TMainView& view = Open();
    std::vector<TInfo2Item*> selected;
    // Turns the names into items by their ID. A name that matches none is dropped silently and
    // shows up as a wrong count.
    for (const char* name : c.Selected)
        for (TInfo2Item* item : {m_bank, m_alpha, m_beta})
            if (item->ID == QLatin1String(name))
                selected.push_back(item);
    Select(selected);

    view.ListContents().UpdateStatusBar();
    EXPECT_EQ(m_host.Status[0], kProgramTitle);
    EXPECT_EQ(m_host.Status[2], QString::fromUtf8(c.Items));
    // The list shows Bank, alpha and beta, hence 3 items. The total counts Bank as the folder and
    // card, alpha and beta as the entries, and hiding expired entries does not lower it.
    EXPECT_EQ(m_host.Status[3], QStringLiteral("Total: 1 Folders; 3 Entries")) << "the folder's entry counts too";
}

// A selection replaces the item count and the hidden count altogether. The names become part of
// the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainViewStatusTexts,
    ::testing::Values(TStatusCase{"NothingSelected", false, {}, "3 items"},
                      TStatusCase{"WithHidden", true, {}, "3 items (1 hidden)"},
                      TStatusCase{"WithASelection", false, {"alpha", "Bank"}, "2 item(s) selected"},
                      TStatusCase{"ASelectionWinsOverHidden", true, {"alpha"}, "1 item(s) selected"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainViewStatus, TheStatusFollowsLoadingAndTheFolderShown)
{
    ProgramOptions.HideExpiredList = false;
    TMainView& view = Open();
    EXPECT_EQ(m_host.Status[2], QStringLiteral("3 items"));
    EXPECT_EQ(m_host.Status[3], QStringLiteral("Total: 1 Folders; 3 Entries"));

    // Taken after loading, which has already renewed the status itself.
    const int before = m_host.StatusRefreshes;
    view.Lists().FoldersTree()->setCurrentIndex(
        view.Lists().FolderTreeModel().IndexOf(view.Lists().FindFolderNode(&m_bank->SubItems())));
    EXPECT_EQ(m_host.StatusRefreshes, before + 1) << "at once, not after the delay";
    EXPECT_EQ(m_host.Status[2], QStringLiteral("1 items"));
}

TEST_F(MainViewStatus, ABurstOfSelectionChangesIsHandedOverOnce)
{
    ProgramOptions.HideExpiredList = false;
    TMainView& view = Open();
    // A hand-over still pending from loading would otherwise be counted as part of the burst.
    Settle();
    const int before = m_host.StatusRefreshes;

    Select({m_alpha});
    Select({m_beta});
    Select({m_alpha, m_beta});
    EXPECT_EQ(m_host.StatusRefreshes, before) << "nothing before the delay";
    // Set up after the burst but in time, since no events have been processed since the first
    // change and the timer cannot have fired yet.
    QSignalSpy fired(view.Lists().SelectionTimer(), &QTimer::timeout);
    ASSERT_TRUE(fired.wait(kWaitMs));
    EXPECT_EQ(fired.count(), 1);
    EXPECT_EQ(m_host.StatusRefreshes, before + 1);
    EXPECT_EQ(view.Lists().FSelectionCount, 2);
    EXPECT_EQ(m_host.Status[2], QStringLiteral("2 item(s) selected"));
}

TEST_F(MainViewStatus, AnUnchangedSelectionIsNotHandedOverAgain)
{
    TMainView& view = Open();
    Select({m_alpha, m_beta});
    Settle();
    const int before = m_host.StatusRefreshes;

    view.Lists().vtEntriesChange();
    EXPECT_EQ(m_host.StatusRefreshes, before);

    // A burst that ends where it started.
    Select({m_beta});
    // The same two items that were handed over last, so the burst as a whole changes nothing
    // although each step did.
    Select({m_alpha, m_beta});
    Settle();
    EXPECT_EQ(m_host.StatusRefreshes, before);

    Select({m_beta, m_alpha, m_bank});
    Settle();
    EXPECT_EQ(m_host.StatusRefreshes, before + 1) << "another count";
    EXPECT_EQ(view.Lists().FSelectionCount, 3);
}

} // namespace
} // namespace sv
