/*
 * Triggers a view's copy and open-address actions by object name, then checks the system clipboard
 * or the list of recorded program starts. The fixture holds the tick count still and puts a known
 * text on the clipboard before each test. OpenWithEntry creates the actions, adds one entry and
 * selects it, while OpenWithCommands stops after the actions, which gives the case without an
 * entry.
 */
#include "tests/view/ViewChangesFixture.h"

#include "databases/items/MassAccessGuard.h"
#include "ui/base/TickCount.h"
#include "view/ViewActions.h"

#include "tests/databases/items/FakeItemHost.h"
#include "tests/services/support/FakeNeighbours.h"
#include "tests/support/ScopedInstall.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

#include <cstdint>

namespace sv {
namespace {

// An entry with every value the commands copy, focused in the root folder of an open view; the tick count
// stands still, the last use lies far back, programs are recorded instead of started.
class ClipboardCommands : public test::ViewChanges
{
protected:
    ClipboardCommands()
    {
        SetTickCountSource([this] { return m_tick; });
        SetLastUsedItem(nullptr);
        // Moves the clock after the last used item was reset, so whatever was noted at tick 0 now
        // lies 100000 ticks back.
        m_tick += 100000;
        // A marker: if it is still there after a command, nothing was copied.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    ~ClipboardCommands() override
    {
        // Runs before the base destructor deletes the view, and while the tick source still works.
        // The source is removed afterwards because its lambda reads m_tick through this object.
        ClearOwnClipboard();
        SetTickCountSource(nullptr);
    }

    TMainView& OpenWithCommands()
    {
        TMainView& view = Open();
        CreateDatabaseActions(view);
        return view;
    }

    TMainView& OpenWithEntry()
    {
        TMainView& view = OpenWithCommands();
        m_entry = AddItem(Database().Passwords(), QStringLiteral("Mail"));
        m_entry->SetLogin(QStringLiteral("alice"));
        m_entry->SetPass(QStringLiteral("s3cret"));
        m_entry->SetURL(QStringLiteral("https://mail.example/"));
        SelectFolder(&Database().Passwords(), {m_entry});
        return view;
    }

    // Finds the action among the view's children; the result is null for an unknown name or before
    // CreateDatabaseActions has run.
    QAction* Command(const char* name) const { return m_view->findChild<QAction*>(QString::fromLatin1(name)); }

    std::uint32_t m_tick = 0;
    TInfo2Item* m_entry = nullptr;
    // Declared before the install that takes ownership of it, because members are initialised in
    // the order of their declaration. The same holds for m_starter below.
    test::FakeItemHost* m_itemHost = new test::FakeItemHost;
    test::TScopedInstall<IItemHost> m_itemHostInstall{SetItemHost, std::unique_ptr<IItemHost>(m_itemHost)};
    test::RecordingProcessStarter* m_starter = new test::RecordingProcessStarter;
    test::TScopedInstall<IProcessStarter> m_starterInstall{SetProcessStarter,
                                                           std::unique_ptr<IProcessStarter>(m_starter)};
};

struct TCopyCommand
{
    const char* Name;
    Qt::Key Key;
    const char* Copied;
};

// Runs the test once per command: F3 copies "alice", F2 "s3cret" and F4 the address.
class CopyCommands : public ClipboardCommands, public ::testing::WithParamInterface<TCopyCommand>
{};

TEST_P(CopyCommands, CopyTheirValueOfTheFocusedEntry)
{
    OpenWithEntry();
    QAction* command = Command(GetParam().Name);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->shortcut(), QKeySequence(GetParam().Key));
    command->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(GetParam().Copied));
}

INSTANTIATE_TEST_SUITE_P(Commands, CopyCommands,
                         ::testing::Values(TCopyCommand{"acCopyUserToClip", Qt::Key_F3, "alice"},
                                           TCopyCommand{"acCopyPassToClip", Qt::Key_F2, "s3cret"},
                                           TCopyCommand{"acCopyURLToClip", Qt::Key_F4, "https://mail.example/"}));

TEST_F(ClipboardCommands, WithoutAFocusedEntryNothingIsCopied)
{
    OpenWithCommands();
    Command("acCopyPassToClip")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(ClipboardCommands, OpenURLOpensTheEntrysAddressWithoutWaiting)
{
    OpenWithEntry();
    m_itemHost->PrimaryBrowser = QStringLiteral("/usr/bin/true");
    QAction* command = Command("acOpenURL");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->shortcut(), QKeySequence(Qt::Key_F5));
    command->trigger();
    ASSERT_EQ(m_starter->Started.size(), 1u);
    EXPECT_EQ(m_starter->Started[0].Program, QStringLiteral("/usr/bin/true"));
    // value(0) gives an empty string if no argument was passed, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(m_starter->Started[0].Arguments.value(0), QStringLiteral("https://mail.example/"));
}

TEST_F(ClipboardCommands, OpenURLChecksTheEntrysConditionsFirst)
{
    OpenWithEntry();
    // The entry may only be used while the server is connected, which it is not.
    Database().SVServer = QStringLiteral("server.example");
    // With this set and no connection, the command must stop before any program is started and
    // show exactly one message box.
    m_entry->ServerRqrd = true;
    Command("acOpenURL")->trigger();
    EXPECT_TRUE(m_starter->Started.empty());
    EXPECT_EQ(m_boxes.Shown().size(), 1u) << "the check tells why";
}

} // namespace
} // namespace sv
