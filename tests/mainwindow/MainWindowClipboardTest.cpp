// Copies to the clipboard through the main window: the entry stamped, the clearing timer and the chain.
#include "mainwindow/MainWindowClipboard.h"
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/ItemOperations.h"
#include "databases/items/MassAccessGuard.h"
#include "services/options/ProgramOptions.h"
#include "ui/base/TickCount.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace sv {
namespace {

using test::mainwindow::MainWindow;

// The clipboard timer and the chain flag, reached by the item operations through the window.
class MainWindowClipboard : public MainWindow
{
protected:
    // Replaces the tick count with m_now, forgets the last used entry and puts a text of its own
    // on the clipboard, so that what an earlier test left there does not count.
    MainWindowClipboard()
    {
        SetTickCountSource([this] { return m_now; });
        SetLastUsedItem(nullptr);
        m_now += 100000;
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    // The installed source captures this object, so it has to be taken out before m_now is gone.
    ~MainWindowClipboard() override { SetTickCountSource(nullptr); }

    static QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

    std::uint32_t m_now = 0;
};

TEST_F(MainWindowClipboard, ACopyThroughTheCurrentViewStampsTheEntryThere)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    // The view owns this database, and the plain entry pointer below is good only as long as the
    // database stays.
    View(1)->Database = std::make_unique<TPassFile>();
    TInfo2Item* entry = View(1)->Database->Passwords().AddNewItem(icPassword);
    entry->SetLogin(QStringLiteral("alice"));
    CopyItemToClipboard(entry, kCopyUserName);
    EXPECT_EQ(ClipboardText(), QStringLiteral("alice"));
    // Exactly one use, recorded by the view that holds the entry.
    EXPECT_EQ(View(1)->Used, std::vector<TInfo2Item*>{entry});
}

TEST_F(MainWindowClipboard, ACopyArmsTheTimerAndItsEventClearsOurCopy)
{
    TfrmMain& window = CreateWindow();
    EXPECT_EQ(window.Parts().Clipboard->ClipboardTimer()->interval(), 30000);
    EXPECT_FALSE(window.Parts().Clipboard->ClipboardTimer()->isActive());

    // The option is in seconds, the timer in milliseconds: 60 becomes an interval of 60000, in
    // place of the 30000 seen before the copy.
    ProgramOptions.ClipDel = 60;
    CopyItemToClipboard(nullptr, kCopyText, QStringLiteral("copied"));
    EXPECT_EQ(ClipboardText(), QStringLiteral("copied"));
    EXPECT_TRUE(window.Parts().Clipboard->ClipboardTimer()->isActive());
    EXPECT_EQ(window.Parts().Clipboard->ClipboardTimer()->interval(), 60000);
    EXPECT_TRUE(window.Parts().Clipboard->InClipboardChain());

    // Calls the timer's handler directly instead of waiting the 60 seconds.
    window.Parts().Clipboard->ClipboardTimerTimer();
    EXPECT_FALSE(window.Parts().Clipboard->ClipboardTimer()->isActive());
    EXPECT_EQ(ClipboardText(), QString());
    EXPECT_FALSE(window.Parts().Clipboard->InClipboardChain());
}

TEST_F(MainWindowClipboard, ReplacingOurCopyLeavesTheChainAndWithoutActivateCMAItIsNeverJoined)
{
    TfrmMain& window = CreateWindow();
    CopyItemToClipboard(nullptr, kCopyText, QStringLiteral("copied"));
    ASSERT_TRUE(window.Parts().Clipboard->InClipboardChain());
    // Set without the item operations, as another owner of the clipboard would do it; this change
    // alone has to take the window out of the chain.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's"));
    EXPECT_FALSE(window.Parts().Clipboard->InClipboardChain());

    ProgramOptions.ActivateCMA = false;
    CopyItemToClipboard(nullptr, kCopyText, QStringLiteral("copied again"));
    EXPECT_FALSE(window.Parts().Clipboard->InClipboardChain());
}

TEST_F(MainWindowClipboard, ClosingTheWindowClearsOurCopy)
{
    CreateWindow();
    ProgramOptions.ClipDel = 0;
    CopyItemToClipboard(nullptr, kCopyText, QStringLiteral("copied"));
    // The timer's handler is not called in this test, so closing the window has to remove the
    // text.
    CloseWindow();
    EXPECT_EQ(ClipboardText(), QString());
}

} // namespace
} // namespace sv
