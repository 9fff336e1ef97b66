/*
 * Checks the auto-type player without a desktop: what it sends, in which order and with which
 * pauses, is compared as a list of strings. The fixture installs a recording input, a pause
 * function that returns at once and a fake main window. Input and pauses write to one shared list,
 * so their relative order can be tested too. A test prepares the entry, runs the player and
 * compares either the whole list or the list without its pauses. The list grows across calls until
 * a test clears it.
 */
#include "databases/items/AutoType.h"
#include "databases/items/ItemOperations.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "entries/core/SequenceSteps.h"
#include "services/options/ProgramOptions.h"

#include "tests/databases/items/FakeItemHost.h"
#include "tests/services/support/OptionsFixture.h"
#include "tests/support/ModelItems.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace sv {
namespace {

constexpr x11::TX11KeySym kTab = 0xff09;
constexpr x11::TX11KeySym kReturn = 0xff0d;

// Records what the player sends, one line per event, and the pauses it makes (the clock is ours).
class RecordingInput : public IAutoTypeInput
{
public:
    QStringList& Events;
    bool CapsLock = false;
    QString Reason;
    QPoint Cursor{10, 20};
    // Runs when a key goes down, as a target reacting to it would.
    std::function<void(x11::TX11KeySym)> OnKeyDown;
    // Throws at the nth character typed (1-based), as a failing server would.
    int FailAtCharacter = 0;

    explicit RecordingInput(QStringList& events) : Events(events) {}

    QString Unavailable() override { return Reason; }
    void TypeCharacter(char32_t character, bool spareKeyOnly, const std::function<void()>& whileDown) override
    {
        // Counts down and throws on reaching zero, before the character is recorded. With 2, the
        // first call leaves 1 and types, the second reaches 0 and throws; after that the 0
        // switches the check off.
        if (FailAtCharacter > 0 && --FailAtCharacter == 0)
            throw std::runtime_error("the server went away");
        Events << QStringLiteral("%1%2").arg(spareKeyOnly ? u"spare " : u"", QString::fromUcs4(&character, 1));
        if (whileDown)
            whileDown();
    }
    void KeyEvent(x11::TX11KeySym keySym, bool down) override
    {
        // The key symbol is written in hexadecimal without a prefix, so kTab gives "key ff09 down"
        // and 'v' gives "key 76 down".
        Events << QStringLiteral("key %1 %2").arg(keySym, 0, 16).arg(down ? u"down" : u"up");
        if (down && OnKeyDown)
            OnKeyDown(keySym);
    }
    bool CapsLockOn() override { return CapsLock; }
    void SetCapsLock(bool on) override
    {
        CapsLock = on;
        Events << (on ? QStringLiteral("caps on") : QStringLiteral("caps off"));
    }
    void PrimaryButtonEvent(bool down) override
    {
        Events << (down ? QStringLiteral("button down") : QStringLiteral("button up"));
    }
    QPoint CursorPos() override { return Cursor; }
    void MoveCursor(const QPoint& point) override
    {
        Cursor = point;
        Events << QStringLiteral("move %1,%2").arg(point.x()).arg(point.y());
    }
};

class AutoType : public test::OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        // Qt picks its platform plugin when the application object is constructed, so the variable
        // has to be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    AutoType()
    {
        m_entry = test::AddEntry(m_database.Passwords(), QStringLiteral("Mail"));
        m_entry->SetLogin(QStringLiteral("al"));
        m_entry->SetPass(QStringLiteral("pw"));
        m_entry->ACM = acKbd;
        // Returns without sleeping, so long delays cost no test time. A pause of exactly 10 ms is
        // counted whatever asked for it, so it can't be looked up in the list.
        SetAutoTypePause([this](int ms, bool) {
            if (ms == 10)
                ++m_holds; // a key held down; counted, not listed
            else
                m_events << QStringLiteral("pause %1").arg(ms);
        });
        // Gives the clipboard known content, so that finding it empty later proves that the player
        // cleared it.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    // The pause function captures this fixture, so it must be removed before the fixture is gone.
    ~AutoType() override { SetAutoTypePause(nullptr); }

    // Drops the pauses and keeps keys, characters, Caps Lock changes, clicks and moves in their
    // order.
    QStringList Typed() const
    {
        QStringList typed;
        for (const QString& event : m_events)
            if (!event.startsWith(u"pause"))
                typed << event;
        return typed;
    }

    // Declared before the input, which keeps a reference to this list: members are built in this
    // order and destroyed in reverse, so the list outlives the installed input.
    QStringList m_events;
    int m_holds = 0;
    // The installer below receives the ownership; this plain pointer is only for setting up and
    // inspecting the fake. The same goes for m_host.
    RecordingInput* m_input = new RecordingInput(m_events);
    test::TScopedInstall<IAutoTypeInput> m_inputInstall{SetAutoTypeInput, std::unique_ptr<IAutoTypeInput>(m_input)};
    test::FakeItemHost* m_host = new test::FakeItemHost;
    test::TScopedInstall<IItemHost> m_hostInstall{SetItemHost, std::unique_ptr<IItemHost>(m_host)};
    TPassFile m_database;
    TInfo2Item* m_entry = nullptr;
};

TEST_F(AutoType, TheDefaultSequenceTypesUserTabPasswordEnterWithThePauses)
{
    // An empty template must produce the same events as the default sequence written out.
    for (const QString& sequence : {QString(), QStringLiteral("<user><tab><pass><enter>")}) {
        m_events.clear();
        m_holds = 0;
        m_entry->Template = sequence;
        RunAutoTypeSequence(m_entry, QPoint());
        // DragDelay 200: 200 before the first step and after each, 200 / 10 after each character, and
        // the text typist's own 200 before it starts; twice 200 at the end.
        EXPECT_EQ(m_events,
                  (QStringList{"pause 200",   "pause 200",     "a",           "pause 20",  "l",         "pause 20",
                               "pause 200",   "key ff09 down", "key ff09 up", "pause 0",   "pause 200", "pause 200",
                               "p",           "pause 20",      "w",           "pause 20",  "pause 200", "key ff0d down",
                               "key ff0d up", "pause 0",       "pause 200",   "pause 200", "pause 200"}))
            << sequence.toStdString();
        // One hold for each of the characters a, l, p and w; Tab and Enter show up with "pause 0"
        // instead.
        EXPECT_EQ(m_holds, 4);
    }
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "a whole sequence empties the clipboard";
    EXPECT_FALSE(m_host->InChain);
}

TEST_F(AutoType, DelaysPauseOnlyFromOneTo30000Milliseconds)
{
    m_entry->Template = QStringLiteral("<DELAY=50000><DELAY=1500>x<DELAY=0>");
    RunAutoTypeSequence(m_entry, QPoint());
    // 1500 and 50000 differ from the 200, 20 and 0 that the player pauses by itself, so these
    // counts can only come from the DELAY tokens.
    EXPECT_EQ(m_events.count(QStringLiteral("pause 1500")), 1);
    EXPECT_EQ(m_events.count(QStringLiteral("pause 50000")), 0);
    EXPECT_EQ(Typed(), QStringList{});
}

TEST_F(AutoType, ValuesAreTypedEvenWhenTheyLookLikeTokens)
{
    m_entry->SetLogin(QStringLiteral("<PASS>"));
    m_entry->SetPass(QStringLiteral("<TAB>"));
    RunAutoTypeSequence(m_entry, QPoint());
    // Values are not expanded a second time: "<TAB>" from the password arrives as five characters,
    // and the one real Tab is the default sequence's own, between login and password.
    EXPECT_EQ(Typed(), (QStringList{"<", "P", "A", "S", "S", ">", "key ff09 down", "key ff09 up", "<", "T", "A", "B",
                                    ">", "key ff0d down", "key ff0d up"}));
}

TEST_F(AutoType, AValueLineBreakCutsWithoutEnterAndCharacterThreeInTheSequenceIsOneEnter)
{
    m_entry->SetPass(QStringLiteral("one\r\ntwo"));
    m_entry->Template = QStringLiteral("<PASS>");
    RunAutoTypeSequence(m_entry, QPoint());
    EXPECT_EQ(Typed(), (QStringList{"o", "n", "e", "t", "w", "o"}));

    m_events.clear();
    // The literal is split because a hex escape takes in all hex digits that follow: "\x03b" would
    // be the single character 0x3b.
    m_entry->Template = QStringLiteral("a\x03"
                                       "b");
    RunAutoTypeSequence(m_entry, QPoint());
    // The line end goes through TypeCharacter as "\r", not as a press and release of kReturn.
    EXPECT_EQ(Typed(), (QStringList{"a", "\r", "b"}));
}

TEST_F(AutoType, ClipboardPasteClearsOnlyItsOwnCopy)
{
    m_entry->ACM = acCP2;
    QString pasted;
    // The clipboard has to be read while the paste key is down, since it is already empty again
    // when SendTextKeys returns.
    m_input->OnKeyDown = [&](x11::TX11KeySym key) {
        if (key == 'v')
            pasted = QGuiApplication::clipboard()->text();
    };
    SendTextKeys(m_entry, QStringLiteral("secret"));
    EXPECT_EQ(pasted, QStringLiteral("secret"));
    EXPECT_EQ(Typed(), (QStringList{"key ffe3 down", "key 76 down", "key 76 up", "key ffe3 up"}));
    EXPECT_TRUE(m_events.contains(QStringLiteral("pause 300")));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    // The user copied something else meanwhile: that stays.
    m_input->OnKeyDown = [](x11::TX11KeySym key) {
        if (key == 'v')
            QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
    };
    SendTextKeys(m_entry, QStringLiteral("secret"));
    // The clearing must therefore depend on what the clipboard holds at that moment, not merely on
    // a paste having taken place.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("mine"));

    m_entry->ACM = acCP1;
    // The handler set above is still installed, but this method sends no 'v', so it leaves the
    // clipboard alone.
    m_events.clear();
    SendTextKeys(m_entry, QStringLiteral("secret"));
    EXPECT_EQ(Typed(), (QStringList{"key ffe1 down", "key ff63 down", "key ff63 up", "key ffe1 up"}));
}

TEST_F(AutoType, CapsLockIsOffWhileTypingAndBackOnAfterAnError)
{
    m_input->CapsLock = true;
    SendTextKeys(m_entry, QStringLiteral("Ab"));
    EXPECT_EQ(Typed(), (QStringList{"caps off", "A", "b", "caps on"}));

    m_events.clear();
    // The login is "al": "a" is recorded, "l" throws before it is recorded, and Caps Lock must
    // still be switched back on while the exception passes through.
    m_input->FailAtCharacter = 2;
    EXPECT_THROW(RunAutoTypeSequence(m_entry, QPoint()), std::runtime_error);
    EXPECT_TRUE(m_input->CapsLock);
    EXPECT_EQ(Typed(), (QStringList{"caps off", "a", "caps on"}));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "the clean-up ran";
    EXPECT_FALSE(m_host->InChain);
}

TEST_F(AutoType, InputMethodsAndTheOptionsDefault)
{
    m_entry->ACM = acWM1;
    SendTextKeys(m_entry, QStringLiteral("x\ny"));
    // The "spare " prefix shows that this method asks for the spare key on each character; the
    // line break between them sends nothing.
    EXPECT_EQ(Typed(), (QStringList{"spare x", "spare y"}));

    m_events.clear();
    // Without an item the method comes from this option, so the null calls below follow it.
    ProgramOptions.DefaultACM = 0;
    SendTextKeys(nullptr, QStringLiteral("x"));
    SendTextKeys(m_entry, QStringLiteral(" \t\r\n"));
    EXPECT_TRUE(Typed().isEmpty()) << "option 0 without an item, and blank text, type nothing";
    ProgramOptions.DefaultACM = acKbd;
    SendTextKeys(nullptr, QStringLiteral("z"));
    EXPECT_EQ(Typed(), QStringList{"z"});
}

TEST_F(AutoType, WithoutADesktopNothingPretendsToType)
{
    m_input->Reason = QStringLiteral("no display");
    // Caught by hand rather than with EXPECT_THROW because the message must also be the reason the
    // input gave.
    try {
        RunAutoTypeSequence(m_entry, QPoint());
        ADD_FAILURE() << "typing went on";
    } catch (const EAutoTypeUnavailable& error) {
        EXPECT_STREQ(error.what(), "no display");
    }
    EXPECT_THROW(SendTextKeys(m_entry, QStringLiteral("x")), EAutoTypeUnavailable);
    // Compares the unfiltered list: the refusal has to come before the first pause, not just
    // before the first key.
    EXPECT_TRUE(m_events.isEmpty());
    // A null entry returns quietly even though typing is unavailable; an exception here would fail
    // the test.
    RunAutoTypeSequence(nullptr, QPoint());
}

TEST_F(AutoType, ClicksLandWhereThePointerIsAndClickAndTypeMovesItThereFirst)
{
    DoubleClickAt(QPoint(1, 2));
    // No "move" is recorded, so the point passed in does not shift the pointer.
    EXPECT_EQ(m_events, (QStringList{"button down", "button up", "pause 0", "button down", "button up"}));

    m_events.clear();
    // Gives the fake window an open view on the entry's database, so that the use of the entry can
    // be reported to it.
    m_host->ViewActive = true;
    m_host->Database = &m_database;
    ClickAndTypeText(m_entry, QPoint(50, 60), QStringLiteral("v"));
    EXPECT_EQ(Typed(), (QStringList{"move 50,60", "button down", "button up", "button down", "button up", "v"}));
    // The entry is reported as used exactly once for the whole click-and-type action.
    EXPECT_EQ(m_host->UsedItems, std::vector<TInfo2Item*>{m_entry});
}

} // namespace
} // namespace sv
