// The main window's global hot keys: what each types, when it runs, and their registration.
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/AutoType.h"
#include "mainwindow/HotKeyAction.h"
#include "services/desktop/GlobalHotKeys.h"
#include "services/globals/ModalState.h"
#include "services/globals/WindowMessages.h"
#include "services/options/ProgramOptions.h"
#include "tests/support/ScopedInstall.h"
#include "ui/base/TickCount.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace sv {
namespace {

using test::mainwindow::MainWindow;

// A desktop whose foreground window is known and that does nothing else.
class ForegroundOnly : public IDesktopWindows
{
public:
    std::optional<TWindowHandle> FindProcessWindow(std::int64_t) override { return std::nullopt; }
    bool TypeTextIntoWindow(TWindowHandle, const QString&) override { return false; }
    // A fixed handle, so that a hot key finds a window in front and gets as far as typing.
    std::optional<TWindowHandle> ForegroundWindow() override { return 9; }
    QStringList ListTopLevelWindows() override { return {}; }
};

// The player's desktop where there is no display.
class NoDisplayInput : public IAutoTypeInput
{
public:
    // A text here is the reason why typing is impossible; the test expects to see it in a message
    // box. The functions below therefore have nothing to do.
    QString Unavailable() override { return QStringLiteral("no display here"); }
    void TypeCharacter(char32_t, bool, const std::function<void()>&) override {}
    void KeyEvent(x11::TX11KeySym, bool) override {}
    bool CapsLockOn() override { return false; }
    void SetCapsLock(bool) override {}
    void PrimaryButtonEvent(bool) override {}
    QPoint CursorPos() override { return {}; }
    void MoveCursor(const QPoint&) override {}
};

// The main window with one open database whose focused entry has a user name, a password and a
// one-time-password secret, typing into a desktop of the test's.
class HotKeyActions : public MainWindow
{
protected:
    // Records what would be typed and answers the questions about the desktop. A test changes its
    // public members to play another foreground window or held keys.
    class FakeDesktop : public IHotKeyDesktop
    {
    public:
        std::optional<TWindowHandle> Foreground = 0x4400001;
        // Answers of ControlKeyHeld, each after the step; then the key is up.
        std::function<bool()> ControlHeld = [] { return false; };
        // The modifiers held at each poll; by default Ctrl as ControlHeld says.
        std::function<Qt::KeyboardModifiers()> Held = [this] {
            // Asks ControlHeld anew at each poll, so a test can replace that alone. Replacing Held
            // leaves ControlHeld unused.
            return ControlHeld() ? Qt::KeyboardModifiers(Qt::ControlModifier) : Qt::KeyboardModifiers();
        };
        QStringList Typed;
        std::vector<std::pair<TInfo2Item*, QPoint>> Sequences;

        std::optional<TWindowHandle> ForegroundWindow() override { return Foreground; }
        Qt::KeyboardModifiers HeldModifiers() override { return Held(); }
        QPoint CursorPos() override { return QPoint(321, 123); }
        void SendTextKeys(TInfo2Item*, const QString& text) override { Typed << text; }
        void RunAutoTypeSequence(TInfo2Item& item, const QPoint& cursor) override
        {
            Sequences.push_back({&item, cursor});
        }
    };

    // The desktop and the clock are put in place before CreateWindow, as the window takes its
    // desktop when it is created. The database and the focused entry are set on the view directly,
    // without a sign-in.
    HotKeyActions()
    {
        auto desktop = std::make_shared<FakeDesktop>();
        m_desktop = desktop.get();
        m_hotKeyDesktop = desktop;
        // The time is m_now and moves just when a test changes it, so the two-second limit is
        // tested without waiting.
        SetTickCountSource([this] { return m_now; });
        TfrmMain& window = CreateWindow();
        window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
        View(1)->Database = std::make_unique<TPassFile>();
        m_entry = View(1)->Database->Passwords().AddNewItem(icPassword);
        m_entry->SetLogin(QStringLiteral("alice"));
        m_entry->SetPass(QStringLiteral("pa55word"));
        m_entry->Secret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
        View(1)->Focused = m_entry;
    }
    // The clock function uses this fixture, so it must be taken away before the fixture is gone.
    ~HotKeyActions() override { SetTickCountSource(nullptr); }

    // Sends the action to the window and returns when it has been handled, so the results can be
    // read on the next line. HotKeyPressed, in contrast, posts it.
    void Press(int id) { SendMessage(m_window.get(), WM_HOTKEY_ACTION, std::uintptr_t(id)); }

    // Owned through m_hotKeyDesktop; this is the test's way to its members.
    FakeDesktop* m_desktop;
    TInfo2Item* m_entry;
    std::uint32_t m_now = 5000;
};

// Covers three kinds of key: 226, 227 and 229 type one value, 228 runs the entry's sequence, 216
// and 219 pass the foreground window and their own number to the view.
TEST_F(HotKeyActions, EachKeyTypesWhatItNamesOfTheFocusedEntry)
{
    Press(226);
    Press(227);
    Press(229);
    ASSERT_EQ(m_desktop->Typed.size(), 3);
    EXPECT_EQ(m_desktop->Typed[0], QStringLiteral("alice"));
    EXPECT_EQ(m_desktop->Typed[1], QStringLiteral("pa55word"));
    EXPECT_EQ(m_desktop->Typed[2], m_entry->GetOTP());
    // The length is checked as well, since two empty codes would also be equal.
    EXPECT_EQ(m_desktop->Typed[2].size(), 6);
    // Typing the password and the one-time code stamps the entry as used; the user name does not.
    EXPECT_EQ(View(1)->Used, (std::vector<TInfo2Item*>{m_entry, m_entry}));

    Press(228);
    ASSERT_EQ(m_desktop->Sequences.size(), 1u);
    EXPECT_EQ(m_desktop->Sequences[0].first, m_entry);
    // The position is the one the fake desktop reports, so the sequence gets the cursor as it was
    // when the key ran.
    EXPECT_EQ(m_desktop->Sequences[0].second, QPoint(321, 123));

    for (int id : {216, 219})
        Press(id);
    EXPECT_EQ(View(1)->Filled, (std::vector<std::pair<TWindowHandle, int>>{{0x4400001, 216}, {0x4400001, 219}}));
    Press(220);
    // Still the three texts from before: key 220 types nothing and shows no message.
    EXPECT_EQ(m_desktop->Typed.size(), 3);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(HotKeyActions, EntryKeysNeedAFocusedEntryAndTheCodeKeyASecret)
{
    m_entry->Secret.clear();
    // An entry is still focused here, so the missing secret alone must stop the code key.
    Press(229);
    View(1)->Focused = nullptr;
    for (int id : {226, 227, 228, 229})
        Press(id);
    EXPECT_TRUE(m_desktop->Typed.isEmpty());
    EXPECT_TRUE(m_desktop->Sequences.empty());
    EXPECT_TRUE(View(1)->Used.empty());
    // This key works on the view and not on an entry, so it must run even with nothing focused.
    Press(217);
    EXPECT_EQ(View(1)->Filled.size(), 1u);
}

// Takes away one condition at a time and restores it before the next, so each press fails for a
// single reason: no foreground window, a locked view, or the Home tab.
TEST_F(HotKeyActions, NothingRunsWithoutAnOpenUnlockedViewOrAForegroundWindow)
{
    m_desktop->Foreground.reset();
    Press(226);
    m_desktop->Foreground = 7;
    View(1)->Locked = true;
    Press(226);
    View(1)->Locked = false;
    m_window->PageControl1()->setCurrentIndex(0);
    Press(226);
    EXPECT_TRUE(m_desktop->Typed.isEmpty());
    m_window->PageControl1()->setCurrentIndex(1);
    // With everything restored the same key types, which shows that the earlier silence came from
    // the conditions and not from the setup.
    Press(226);
    EXPECT_EQ(m_desktop->Typed, QStringList{QStringLiteral("alice")});
}

// Each poll moves the clock by 500 ms. In the first part Ctrl is held for three polls and up at
// the fourth, 2000 ms after the press, and the name is still typed. In the second part it stays
// down and the action is dropped.
TEST_F(HotKeyActions, TypingWaitsForCtrlAndDropsTheActionAfterTwoSeconds)
{
    int polls = 0;
    m_desktop->ControlHeld = [&] {
        ++polls;
        m_now += 500;
        // A second hot key while the first waits does nothing.
        if (polls == 1)
            Press(227);
        return polls <= 3;
    };
    Press(226);
    // One text: the password key pressed during the first poll neither typed nor waited for its
    // turn.
    EXPECT_EQ(m_desktop->Typed, QStringList{QStringLiteral("alice")});

    polls = 0;
    m_desktop->ControlHeld = [&] {
        m_now += 500;
        // Ctrl would stay down for 99 polls, far beyond the limit, so the end of the wait must
        // come from the clock.
        return ++polls < 100;
    };
    Press(226);
    EXPECT_EQ(m_desktop->Typed.size(), 1);
    // Six polls are 3000 ms, which leaves some room above the two seconds without fixing the exact
    // number of polls.
    EXPECT_LE(polls, 6);
    m_desktop->ControlHeld = [] { return false; };
    Press(227);
    EXPECT_EQ(m_desktop->Typed.size(), 2) << "the flag was cleared after the dropped action";
}

TEST_F(HotKeyActions, ATypingErrorIsShownAndTheNextKeyStillWorks)
{
    // Without this desktop the window created next uses the program's own. m_desktop and m_entry
    // still point to what the first window worked with, so neither is used from here on.
    m_hotKeyDesktop.reset();
    CloseWindow();
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("b.vlte"))));
    View(1)->Database = std::make_unique<TPassFile>();
    View(1)->Focused = View(1)->Database->Passwords().AddNewItem(icPassword);
    View(1)->Focused->SetLogin(QStringLiteral("bob"));
    // The program's own desktop types with the player, which cannot type without a display.
    test::TScopedInstall<IDesktopWindows> windows(SetDesktopWindows, std::make_unique<ForegroundOnly>());
    test::TScopedInstall<IAutoTypeInput> input(SetAutoTypeInput, std::make_unique<NoDisplayInput>());
    Press(226);
    // Pressed twice because an error that left the first action marked as running would silence
    // the second. Two equal messages show that it does not.
    Press(226);
    EXPECT_EQ(m_boxes.Texts(), (QStringList{QStringLiteral("no display here"), QStringLiteral("no display here")}));
}

TEST_F(HotKeyActions, EveryModifierOfTheHotKeyMustBeUpBeforeTyping)
{
    // 226 is Ctrl+Alt+Shift+U: Ctrl goes up first, Alt and Shift later.
    const std::vector<Qt::KeyboardModifiers> held{Qt::ControlModifier | Qt::AltModifier,
                                                  Qt::AltModifier,
                                                  Qt::AltModifier | Qt::ShiftModifier,
                                                  Qt::ShiftModifier,
                                                  {}};
    std::size_t poll = 0;
    m_desktop->Held = [&] {
        // Five polls of 100 ms are 500 ms, well within the limit, so the action cannot be dropped
        // for taking too long.
        m_now += 100;
        EXPECT_TRUE(m_desktop->Typed.isEmpty()) << "typed while a modifier was held";
        return poll < held.size() ? held[poll++] : Qt::KeyboardModifiers();
    };
    Press(226);
    // All five answers were used and no more: typing began at the first poll with every modifier
    // up, not when Ctrl alone was released.
    EXPECT_EQ(poll, held.size());
    EXPECT_EQ(m_desktop->Typed, QStringList{QStringLiteral("alice")});

    // A modifier the hot key does not hold (Meta) does not hold it up.
    m_desktop->Held = [] { return Qt::KeyboardModifiers(Qt::MetaModifier); };
    // The clock stands still in this part, so the key has to be typed without any wait for Meta to
    // go up.
    Press(226);
    EXPECT_EQ(m_desktop->Typed.size(), 2);
}

// Tries both ways in, the posted one and the direct one, and then repeats a key without the dialog
// to show that it works again.
TEST_F(HotKeyActions, AHotKeyDuringAModalDialogDoesNothing)
{
    {
        TModalStateGuard modal;
        m_window->Parts().HotKeys->HotKeyPressed(216);
        Press(226);
        // The posted action has to be delivered while the guard still exists; after the block it
        // would run as if there were no dialog.
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(m_desktop->Typed.isEmpty());
    EXPECT_TRUE(View(1)->Filled.empty());
    m_window->Parts().HotKeys->HotKeyPressed(216);
    EXPECT_TRUE(View(1)->Filled.empty()) << "posted, not run inside the key's own event";
    QCoreApplication::processEvents();
    EXPECT_EQ(View(1)->Filled, (std::vector<std::pair<TWindowHandle, int>>{{0x4400001, 216}}));
}

// The active window decides. Key 219 opens a database when the main window is in front, while 216,
// which is no command there, fills as a hot key.
TEST_F(HotKeyActions, InOurOwnWindowAHotKeyIsThatWindowsCommandOfTheKeyFirst)
{
    // 219 is Ctrl+Alt+O, which is also Open database's key: grabbed on the desktop, it never reaches the window.
    m_window->show();
    m_window->activateWindow();
    // The window must really be active first, as the choice between command and hot key depends on
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    m_window->Parts().HotKeys->HotKeyPressed(219);
    EXPECT_EQ(m_openDialogs, 0) << "run from the event loop, not inside the hot key's report";
    QCoreApplication::processEvents();
    EXPECT_EQ(m_openDialogs, 1);
    // The command replaces the hot key's action; running both would have filled as well.
    EXPECT_TRUE(View(1)->Filled.empty());
    // A key that no command of the window has is the hot key.
    m_window->Parts().HotKeys->HotKeyPressed(216);
    QCoreApplication::processEvents();
    EXPECT_EQ(View(1)->Filled, (std::vector<std::pair<TWindowHandle, int>>{{0x4400001, 216}}));

    // In front, a window of ours without the command: the hot key again.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    m_window->Parts().HotKeys->HotKeyPressed(219);
    QCoreApplication::processEvents();
    // Still one dialog from before, so the command was not run for a window that does not have it.
    EXPECT_EQ(m_openDialogs, 1);
    EXPECT_EQ(View(1)->Filled.back(), (std::pair<TWindowHandle, int>{0x4400001, 219}));
}

// Records the registrations of the main window's hot keys.
class RecordingRegistrar : public IHotKeyRegistrar
{
public:
    // References to the fixture's lists, so the records can be read without access to the
    // registrar, which belongs to the window.
    std::vector<std::pair<int, std::uint16_t>>& Registered;
    std::vector<int>& Released;
    // The one identifier that is answered with failure; at 0 none of the keys used here is
    // refused.
    int Refuse = 0;

    RecordingRegistrar(std::vector<std::pair<int, std::uint16_t>>& registered, std::vector<int>& released)
        : Registered(registered), Released(released)
    {
    }
    bool RegisterGlobalHotKey(std::uint16_t shortcut, int identifier) override
    {
        // Recorded before the answer, so a refused key is in the list too.
        Registered.push_back({identifier, shortcut});
        return identifier != Refuse;
    }
    bool UnregisterGlobalHotKey(int identifier) override
    {
        Released.push_back(identifier);
        return true;
    }
};

class HotKeyRegistration : public MainWindow
{
protected:
    HotKeyRegistration()
    {
        // Called when the window is created, so it has to be set before CreateWindow. The callback
        // it receives is kept in m_onHotKey, through which a test plays the key press.
        m_hotKeyRegistrar = [this](std::function<void(int)> onHotKey) {
            m_onHotKey = std::move(onHotKey);
            auto registrar = std::make_unique<RecordingRegistrar>(m_registered, m_released);
            // One refusal makes the results differ, so a test can tell whether each key's own
            // answer is kept.
            registrar->Refuse = 217;
            return registrar;
        };
    }
    // The window's registrar writes into the lists below until the window goes.
    ~HotKeyRegistration() override { CloseWindow(); }

    std::vector<std::pair<int, std::uint16_t>> m_registered;
    std::vector<int> m_released;
    std::function<void(int)> m_onHotKey;
};

TEST_F(HotKeyRegistration, RegistersInTheTablesOrderAndKeepsEachResult)
{
    // A shortcut of 0 means that key 215 has none and is not registered. It is set before the
    // window, which registers its keys as it is created.
    ProgramOptions.GlobalTopbar = 0;
    TfrmMain& window = CreateWindow();
    std::vector<int> order;
    for (const auto& [id, shortcut] : m_registered)
        order.push_back(id);
    EXPECT_EQ(order, (std::vector<int>{214, 216, 217, 219, 218, 226, 227, 229, 228}));
    EXPECT_EQ(m_registered.front().second, 0x4000 | 0x8000 | 'R');
    // The results follow the table's order, beginning 214, 215, 216, 217. The second is false
    // because 215 has no shortcut, the fourth because 217 was refused.
    EXPECT_EQ(window.Parts().HotKeys->RegisteredHotKeys(),
              (std::array<bool, 10>{true, false, true, false, true, true, true, true, true, true}));
    // A single refused key is no reason to report hot keys as off altogether.
    EXPECT_TRUE(window.Parts().HotKeys->HotKeysOff().isEmpty());

    window.Parts().HotKeys->UnregisterHotkeys();
    // All ten are released, including 215 and 217, which were not held, and afterwards each result
    // is false.
    EXPECT_EQ(m_released, (std::vector<int>{214, 215, 216, 217, 219, 218, 226, 227, 229, 228}));
    EXPECT_EQ(window.Parts().HotKeys->RegisteredHotKeys(), (std::array<bool, 10>{}));
    // The options outlive the test, so the key gets a shortcut back for the tests that follow.
    ProgramOptions.GlobalTopbar = 0x4000 | 0x8000 | 'T';
}

TEST_F(HotKeyRegistration, TheShowKeyMinimisesOrRestores)
{
    TfrmMain& window = CreateWindow();
    // Calling an empty function would throw, so the test stops here if the window never asked for
    // a registrar.
    ASSERT_TRUE(m_onHotKey);
    // Runs inside the callback itself: the window's state is read directly after it, without
    // processing events.
    m_onHotKey(214);
    EXPECT_TRUE(window.MinimisedByCommand());
    m_onHotKey(214);
    EXPECT_FALSE(window.MinimisedByCommand());
}

// Sets no registrar of its own, so the window falls back to what it finds. The reason must be kept
// as text, and the empty array stands for ten keys that are not registered.
TEST_F(MainWindow, WithoutADesktopWithHotKeysNoneRegistersAndTheReasonIsKept)
{
    TfrmMain& window = CreateWindow();
    EXPECT_EQ(window.Parts().HotKeys->HotKeysOff(), QString::fromLatin1(kHotKeysNeedX11));
    EXPECT_EQ(window.Parts().HotKeys->RegisteredHotKeys(), (std::array<bool, 10>{}));
}

} // namespace
} // namespace sv
