/*
 * Drives the functions that copy an entry's values to the clipboard, ask before different entries
 * are used in quick succession, and open an entry's address or connection. The fixture puts
 * recorders and fakes in place of the main window, sounds, notifications and message boxes, so a
 * test sets options, makes the call and reads what was recorded. Time runs on two independent
 * clocks: m_tick feeds the check for quick use, while the host's Advance drives the countdown that
 * clears the clipboard. Prompts are modal, so their answers must be armed before the call that
 * raises them.
 */
#include "databases/items/ItemOperations.h"
#include "databases/items/MassAccessGuard.h"
#include "databases/prompts/PermissionForm.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/TANItems.h"
#include "services/desktop/Clipboard.h"
#include "services/desktop/Sounds.h"
#include "services/launchers/Launchers.h"
#include "services/notify/Toast.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "services/texts/DateTexts.h"
#include "services/warnings/WarningStorage.h"
#include "ui/base/TickCount.h"

#include "tests/databases/items/FakeItemHost.h"
#include "tests/services/support/FakeNeighbours.h"
#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/RecordingNotifications.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ModelItems.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace sv {
namespace {

// The player is handed over to the install guard, so it keeps nothing itself and writes into a
// vector of the fixture, which must outlive it.
class RecordingPlayer : public ISoundPlayer
{
public:
    explicit RecordingPlayer(std::vector<QString>& played) : m_played(played) {}
    void Play(const QString& soundName) override { m_played.push_back(soundName); }

private:
    std::vector<QString>& m_played;
};

QString ClipboardText()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

// Stands in for the user copying something by hand: text set this way does not count as the
// program's own copy, even when the words are identical.
void SetClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

// Two password entries A and B of a database, the main window's side as a fake with a movable clock, a tick
// count that the test sets, and recorders for notifications, sounds and message boxes.
class ItemOperations : public test::OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads the platform name while the application object is constructed, so this must
        // come before the next line. The offscreen platform needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    ItemOperations()
    {
        // The lambda captures this fixture, so the destructor has to remove it again; a later tick
        // request would otherwise read a destroyed object.
        SetTickCountSource([this] { return m_tick; });
        m_a = MakeEntry("A", "alice", "secret A");
        m_b = MakeEntry("B", "bob", "secret B");
        // Start far from the last use, whatever a test before left.
        SetLastUsedItem(nullptr);
        // The call above records the current tick, 0, as the last use. At 100000 the first copy of
        // a test is well past the four-second limit and raises no prompt, although the stored null
        // differs from every entry.
        m_tick += 100000;
        // A known text lets tests prove that a refused or blank copy left the clipboard alone.
        SetClipboardText(QStringLiteral("before"));
    }
    ~ItemOperations() override
    {
        // Done in the destructor body, while the fake host is still installed; the members are
        // destroyed only after it. It keeps a test's copy from being taken as the program's own in
        // the next test.
        ClearOwnClipboard();
        SetTickCountSource(nullptr);
    }

    TInfo2Item* MakeEntry(const char* title, const char* login, const char* password)
    {
        TInfo2Item* entry = test::AddEntry(m_database.Passwords(), QString::fromUtf8(title));
        entry->SetLogin(QString::fromUtf8(login));
        entry->SetPass(QString::fromUtf8(password));
        // The host name is the lower-cased title, so entry A points to a.example; the address
        // tests below count on that.
        entry->SetURL(QStringLiteral("https://%1.example/").arg(QString::fromUtf8(title).toLower()));
        return entry;
    }

    // Counts the permission prompts and answers them.
    void AnswerPermission(bool allow)
    {
        // Arm this before the copy: the prompt runs modally inside the call, so nothing after the
        // call could answer it. If no prompt opens, m_prompts stays unchanged.
        test::WhenModalOpens<TfrmPermission>([this, allow](TfrmPermission& dialog) {
            ++m_prompts;
            (allow ? dialog.btnAllow() : dialog.btnCancel())->click();
        });
    }

    // Copies, taking the silent abort of a refused check as the end of the copy.
    void Copy(TInfo2Item* item, int kind, const QString& text = QString())
    {
        try {
            CopyItemToClipboard(item, kind, text);
        } catch (const EAbort&) {
            // Counted rather than swallowed, so that a test can tell a refusal by rule from a copy
            // that simply ended.
            ++m_aborts;
        }
    }

    test::TSandboxedDataModule m_module{m_sandbox};
    test::TRecordingMessageBoxes m_boxes;
    // Ownership passes to the install guard on the next line; this plain pointer only lets tests
    // read and steer the fake and must not be deleted. It is declared first because the guard's
    // initializer uses it.
    test::FakeItemHost* m_host = new test::FakeItemHost;
    test::TScopedInstall<IItemHost> m_hostInstall{SetItemHost, std::unique_ptr<IItemHost>(m_host)};
    // Declared before the player that refers to it, so that it is constructed earlier and
    // destroyed later. The same holds for m_notified and its recorder.
    std::vector<QString> m_played;
    test::TScopedInstall<ISoundPlayer> m_playerInstall{SetSoundPlayer, std::make_unique<RecordingPlayer>(m_played)};
    QStringList m_notified;
    test::TScopedInstall<INotificationCenter> m_centerInstall{SetNotificationCenter,
                                                              std::make_unique<test::RecordingAlertTexts>(m_notified)};
    // Unsigned 32 bits wide, so a test can set values just before the counter wraps around.
    std::uint32_t m_tick = 0;
    TPassFile m_database;
    TInfo2Item* m_a;
    TInfo2Item* m_b;
    int m_prompts = 0;
    int m_aborts = 0;
};

// The refused use of B is stored with its tick, 103999. Ten ticks later B is compared with itself,
// so the copy goes through without a second question.
TEST_F(ItemOperations, AnotherEntryWithinFourSecondsAsksAndARefusalStillMakesItTheLastUsed)
{
    Copy(m_a, kCopyUserName);
    EXPECT_EQ(ClipboardText(), QStringLiteral("alice"));
    // One tick inside the limit: 103999 - 100000 = 3999, and asking stops at 4000.
    m_tick += 3999;
    AnswerPermission(false);
    Copy(m_b, kCopyPassword);
    EXPECT_EQ(m_prompts, 1);
    EXPECT_EQ(ClipboardText(), QStringLiteral("alice")) << "refused, nothing copied";
    EXPECT_EQ(LastUsedItem(), m_b);
    EXPECT_EQ(LastUsedTick(), m_tick);

    m_tick += 10;
    Copy(m_b, kCopyPassword);
    EXPECT_EQ(m_prompts, 1) << "B is the last used entry now";
    EXPECT_EQ(ClipboardText(), QStringLiteral("secret B"));
    // A refused prompt ends the copy quietly, without EAbort, unlike the passkey and policy
    // refusals below.
    EXPECT_EQ(m_aborts, 0);
}

TEST_F(ItemOperations, TheSameEntryAndALaterOneDoNotAsk)
{
    Copy(m_a, kCopyUserName);
    m_tick += 10;
    Copy(m_a, kCopyPassword);
    EXPECT_EQ(ClipboardText(), QStringLiteral("secret A"));
    // The count runs from A's second copy at 100010, so 104010 gives exactly 4000, the first
    // difference that no longer asks.
    m_tick += 4000;
    Copy(m_b, kCopyUserName);
    EXPECT_EQ(ClipboardText(), QStringLiteral("bob"));
    EXPECT_EQ(m_prompts, 0);
}

TEST_F(ItemOperations, AnAllowedPermissionCopies)
{
    Copy(m_a, kCopyUserName);
    // The tick has not moved since A was copied, so the difference is 0 and the prompt is certain.
    AnswerPermission(true);
    Copy(m_b, kCopyUserName);
    EXPECT_EQ(m_prompts, 1);
    EXPECT_EQ(ClipboardText(), QStringLiteral("bob"));
}

// LastTick is the counter at the last use, Now the counter at the question, and Asks the expected
// answer for a different entry.
struct TWrapCase
{
    std::uint32_t LastTick;
    std::uint32_t Now;
    bool Asks;
};

class MassAccessAcrossTheWrap : public ItemOperations, public ::testing::WithParamInterface<TWrapCase>
{};

TEST_P(MassAccessAcrossTheWrap, CountsTheUnsignedDifference)
{
    // SetLastUsedItem stores the current tick with the entry, so the counter must be set before it
    // and moved on after it.
    m_tick = GetParam().LastTick;
    SetLastUsedItem(m_a);
    m_tick = GetParam().Now;
    EXPECT_EQ(IsMassAccess(m_b), GetParam().Asks);
    // The same entry never counts as mass access, however short the time.
    EXPECT_FALSE(IsMassAccess(m_a));
}

// Subtraction modulo 2^32 carries over the wrap: 0xFFFFFF00 to 0x100 is 512 ticks and asks, to
// 0xEA0 it is exactly 4000 and does not. 0xFFFFF000 to 0 gives 4096, 0xFFFFF100 to 0 gives 3840.
// The last two cases show the same limit without a wrap: 3999 asks, 4000 does not.
INSTANTIATE_TEST_SUITE_P(Ticks, MassAccessAcrossTheWrap,
                         ::testing::Values(TWrapCase{0xFFFFFF00u, 0x00000100u, true},
                                           TWrapCase{0xFFFFFF00u, 0x00000EA0u, false},
                                           TWrapCase{0xFFFFF000u, 0x00000000u, false},
                                           TWrapCase{0xFFFFF100u, 0x00000000u, true}, TWrapCase{1000u, 4999u, true},
                                           TWrapCase{1000u, 5000u, false}));

// Null is compared like any other value: it differs from a stored entry, and an entry differs from
// a stored null. Both questions fall on the tick of the last use, so only the comparison decides.
TEST_F(ItemOperations, NoItemDiffersFromAStoredEntry)
{
    Copy(m_a, kCopyUserName);
    EXPECT_TRUE(IsMassAccess(nullptr));
    SetLastUsedItem(nullptr);
    EXPECT_TRUE(IsMassAccess(m_a));
}

TEST_F(ItemOperations, APasskeysPasswordIsNeverCopied)
{
    TInfo2Item* passkey = MakeEntry("P", "carol", "passkey secret");
    passkey->SetInfoClass(icPasskey);
    passkey->SetPass(QStringLiteral("passkey secret"));
    Copy(passkey, kCopyPassword);
    // The refusal arrives as a silent abort: no notification and no message box, and a countdown
    // already running for an earlier copy would go on.
    EXPECT_EQ(m_aborts, 1);
    EXPECT_EQ(ClipboardText(), QStringLiteral("before"));
    EXPECT_TRUE(m_notified.empty());
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(m_host->TimerStops, 0) << "the timer is not touched";
    EXPECT_EQ(LastUsedItem(), passkey);
}

TEST_F(ItemOperations, ALocalPolicyWithoutCopyingEndsTheCopyBeforeAnythingHappens)
{
    TPolicyContainer& policy = ProgramPolicy();
    // The policy object is shared by the whole program, so its state is kept here and put back
    // before the checks. Left enforced, it would make the copies of later tests abort.
    const TPolicyState state = policy.State;
    policy.State = TPolicyState::Enforced;
    policy.ActionPolicy.CopyToClipboardEnabled = false;
    Copy(m_a, kCopyPassword);
    policy.ActionPolicy.CopyToClipboardEnabled = true;
    policy.State = state;

    EXPECT_EQ(m_aborts, 1);
    EXPECT_EQ(ClipboardText(), QStringLiteral("before"));
    EXPECT_TRUE(m_notified.empty());
    EXPECT_EQ(m_host->TimerStops, 0);
    EXPECT_EQ(LastUsedItem(), m_a) << "a refusal is a use all the same";
}

TEST_F(ItemOperations, TheTimerClearsOnlyOurCopyAfterClipDelSeconds)
{
    ProgramOptions.ClipDel = 60;
    Copy(m_a, kCopyPassword);
    // The option is in seconds and the host's timer in milliseconds: 60 becomes 60000, and at
    // 59999 the text is still there.
    EXPECT_EQ(m_host->DueMs, 60000);
    m_host->Advance(59999);
    EXPECT_EQ(ClipboardText(), QStringLiteral("secret A"));
    m_host->Advance(1);
    EXPECT_EQ(ClipboardText(), QString());
    EXPECT_FALSE(m_host->InChain);

    // The same text copied again by hand is the user's: a later timer event leaves it.
    SetClipboardText(QStringLiteral("secret A"));
    // Calls the clearing directly, as a late timer event would. Since the text equals our former
    // copy, ownership cannot be decided by comparing texts.
    ClearOwnClipboard();
    EXPECT_EQ(ClipboardText(), QStringLiteral("secret A"));
}

TEST_F(ItemOperations, ATextTheUserCopiedMeanwhileSurvives)
{
    ProgramOptions.ClipDel = 60;
    Copy(m_a, kCopyPassword);
    SetClipboardText(QStringLiteral("mine"));
    m_host->Advance(60000);
    EXPECT_EQ(ClipboardText(), QStringLiteral("mine"));
}

TEST_F(ItemOperations, EachCopyStartsAFreshCountDown)
{
    ProgramOptions.ClipDel = 60;
    Copy(m_a, kCopyUserName);
    m_host->Advance(30000);
    Copy(m_a, kCopyPassword);
    // Now 60000 after the first copy but only 30000 after the second. Had the first countdown
    // survived, the password would be gone here.
    m_host->Advance(30000);
    EXPECT_EQ(ClipboardText(), QStringLiteral("secret A"));
    m_host->Advance(30000);
    EXPECT_EQ(ClipboardText(), QString());
}

TEST_F(ItemOperations, TheNotificationNamesTheValueAndWhenItGoes)
{
    ProgramOptions.ClipDel = 60;
    Copy(m_a, kCopyPassword);
    EXPECT_EQ(m_notified, (QStringList{QStringLiteral("Password copied into clipboard.\n"
                                                      "It will be deleted in 60 seconds.")}));
    // The sound is a substitute for a switched-off notification, so the two do not come together.
    EXPECT_TRUE(m_played.empty());
}

TEST_F(ItemOperations, ClipDelZeroSaysOneLineAndNeverClears)
{
    ProgramOptions.ClipDel = 0;
    Copy(m_a, kCopyUserName);
    EXPECT_EQ(m_notified, (QStringList{QStringLiteral("User name copied into clipboard.")}));
    // The old countdown is stopped even though no new one starts; otherwise one left from an
    // earlier copy could still clear this text.
    EXPECT_EQ(m_host->TimerStops, 1);
    EXPECT_EQ(m_host->TimerStarts, 0);
    m_host->Advance(24 * 3600 * 1000);
    EXPECT_EQ(ClipboardText(), QStringLiteral("alice"));
}

TEST_F(ItemOperations, OurCopyCarriesThePasswordManagerHint)
{
    Copy(m_a, kCopyPassword);
    // The object belongs to the clipboard and may be replaced by the next copy, so it is read at
    // once and not kept.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QString::fromLatin1(kPasswordManagerHintType)), QByteArray("secret"));
}

TEST_F(ItemOperations, WithTheWarningOffItPlaysTheBalloonSoundUnlessSoundsAreOff)
{
    // A checked entry 7 switches the copy notification off, which is what brings in the sound.
    WarningStorage().Warnings[7].FChecked = true;
    ProgramOptions.NoSounds = false;
    Copy(m_a, kCopyUserName);
    EXPECT_EQ(m_played, std::vector<QString>{QStringLiteral("BALLOON")});
    EXPECT_TRUE(m_notified.empty());

    ProgramOptions.NoSounds = true;
    Copy(m_a, kCopyPassword);
    // Still the one sound from the first copy: with NoSounds set, the second makes neither sound
    // nor notification.
    EXPECT_EQ(m_played.size(), 1u);
    EXPECT_TRUE(m_notified.empty());
}

TEST_F(ItemOperations, ADateKindReadsADayNumberElseToday)
{
    Copy(nullptr, kCopyDate, QStringLiteral("45000"));
    EXPECT_EQ(ClipboardText(), DateToStr(45000));
    // ClipDel is not set in this test, so the 60 seconds come from the option's starting value.
    EXPECT_EQ(m_notified.back(), QStringLiteral("Text copied into clipboard.\nIt will be deleted in 60 seconds."));
    m_tick += 5000;
    Copy(nullptr, kCopyDate, QStringLiteral("abc"));
    // Now() carries the time of day as a fraction; floor leaves the whole day number that the
    // fallback for unreadable text must show.
    EXPECT_EQ(ClipboardText(), DateToStr(std::floor(Now())));
}

TEST_F(ItemOperations, BlankValuesCopyNothingAndSayNothing)
{
    Copy(nullptr, kCopyText, QStringLiteral(" \t\r\n "));
    // The next copies use A after a null item. Without the step past 4000 ticks they would raise a
    // prompt that nobody answers.
    m_tick += 5000;
    // No one-time-password secret, no TAN.
    Copy(m_a, kCopyTOTP);
    Copy(m_a, kCopyTAN);
    EXPECT_EQ(ClipboardText(), QStringLiteral("before"));
    EXPECT_TRUE(m_notified.empty());
    EXPECT_TRUE(m_boxes.Shown().empty());
    // A blank value must not touch the timer, or an earlier copy would lose its countdown and stay
    // on the clipboard.
    EXPECT_EQ(m_host->TimerStops, 0);
    EXPECT_EQ(LastUsedItem(), m_a);
}

TEST_F(ItemOperations, TheOneTimePasswordAndTheActiveTANAreCopied)
{
    m_a->Secret = QStringLiteral("JBFHX9CSUMMI2IFV");
    Copy(m_a, kCopyTOTP);
    EXPECT_EQ(ClipboardText(), m_a->GetOTP());
    // Guards the comparison above, which two empty texts would pass as well.
    EXPECT_EQ(ClipboardText().size(), 6);

    TTANItem* tan = m_a->TANs().Add();
    tan->SetValue(QStringLiteral("TAN-1"));
    Copy(m_a, kCopyTAN);
    EXPECT_EQ(ClipboardText(), QStringLiteral("TAN-1"));
    // Only the first line is compared, so the sentence about deletion does not matter here.
    EXPECT_EQ(m_notified.back().section(u'\n', 0, 0), QStringLiteral("TAN copied into clipboard."));
}

TEST_F(ItemOperations, TheChainIsJoinedWhileOurCopyIsThereWithActivateCMA)
{
    ProgramOptions.ActivateCMA = true;
    Copy(m_a, kCopyPassword);
    EXPECT_TRUE(m_host->InChain);
    EXPECT_TRUE(ClipboardHoldsOwnCopy());
    SetClipboardText(QStringLiteral("mine"));
    EXPECT_FALSE(ClipboardHoldsOwnCopy());
    // The clipboard holds the user's text, so there is nothing of ours to clear, yet the call
    // still leaves the chain.
    ClearOwnClipboard();
    EXPECT_FALSE(m_host->InChain);

    ProgramOptions.ActivateCMA = false;
    // Set by hand to imitate a membership left from when the option was on; a copy with the option
    // off has to end it.
    m_host->InChain = true;
    Copy(m_a, kCopyPassword);
    EXPECT_FALSE(m_host->InChain);
}

TEST_F(ItemOperations, ACopyThroughAViewStampsTheEntryAsUsed)
{
    m_host->ViewActive = true;
    m_host->Database = &m_database;
    Copy(m_a, kCopyUserName);
    EXPECT_EQ(m_host->UsedItems, std::vector<TInfo2Item*>{m_a});
    // A null item differs from A, so without this step the copy would stop at an unanswered modal
    // prompt.
    m_tick += 5000;
    Copy(nullptr, kCopyText, QStringLiteral("plain"));
    EXPECT_EQ(m_host->UsedItems.size(), 1u) << "a plain text has no entry to stamp";
}

struct TLauncherCase
{
    TInfoClass InfoClass;
    const char* Program;
};

class OpenConnection : public ItemOperations, public ::testing::WithParamInterface<TLauncherCase>
{
protected:
    // Records the start instead of running a program. The guard below owns the object; the pointer
    // is only for reading the record.
    test::RecordingProcessStarter* m_starter = new test::RecordingProcessStarter;
    test::TScopedInstall<IProcessStarter> m_starterInstall{SetProcessStarter,
                                                           std::unique_ptr<IProcessStarter>(m_starter)};
};

TEST_P(OpenConnection, StartsTheLauncherAndAnswersFalse)
{
    m_a->SetInfoClass(GetParam().InfoClass);
    m_a->SetURL(QStringLiteral("host.example"));
    m_host->ViewActive = true;
    m_host->Database = &m_database;
    // False here does not mean failure: the launcher was started and the entry stamped as used, as
    // the following checks show.
    EXPECT_FALSE(OpenInfoItem(m_a));
    ASSERT_EQ(m_starter->Started.size(), 1u);
    EXPECT_EQ(m_starter->Started[0].Program, QString::fromLatin1(GetParam().Program));
    EXPECT_EQ(m_host->UsedItems, std::vector<TInfo2Item*>{m_a});
}

INSTANTIATE_TEST_SUITE_P(Types, OpenConnection,
                         ::testing::Values(TLauncherCase{icRDP, kRemoteDesktopProgram},
                                           TLauncherCase{icPuTTy, kTerminalProgram},
                                           TLauncherCase{icTeamViewer, kRemoteSupportProgram}));

class OpenAddress : public ItemOperations
{
protected:
    test::RecordingProcessStarter* m_starter = new test::RecordingProcessStarter;
    test::TScopedInstall<IProcessStarter> m_starterInstall{SetProcessStarter,
                                                           std::unique_ptr<IProcessStarter>(m_starter)};
};

TEST_F(OpenAddress, AWebAddressGoesToThePrimaryBrowser)
{
    m_host->PrimaryBrowser = QStringLiteral("/usr/bin/true");
    EXPECT_TRUE(OpenInfoItem(m_a));
    ASSERT_EQ(m_starter->Started.size(), 1u);
    EXPECT_EQ(m_starter->Started[0].Program, QStringLiteral("/usr/bin/true"));
    // value(0) yields an empty string when there are no arguments, so a missing one fails the
    // check instead of reading out of range.
    EXPECT_EQ(m_starter->Started[0].Arguments.value(0), QStringLiteral("https://a.example/"));

    // An address passed in replaces the entry's own for this call.
    EXPECT_TRUE(OpenInfoItem(m_a, QStringLiteral("https://other.example/")));
    EXPECT_EQ(m_starter->Started.back().Arguments.value(0), QStringLiteral("https://other.example/"));
}

TEST_F(OpenAddress, TheWaitForAutoCompletionServesEvents)
{
    m_host->PrimaryBrowser = QStringLiteral("/usr/bin/true");
    bool served = false;
    // A zero-delay timer fires only when events are processed, so served turns true only if the
    // wait inside the call keeps handling them instead of blocking.
    QTimer::singleShot(0, [&served] { served = true; });
    EXPECT_TRUE(OpenInfoItem(m_a, QString(), 30));
    EXPECT_TRUE(served);
}

// A null item and an empty address are ordinary cases: the answer is false, with no process
// started and no message shown.
TEST_F(OpenAddress, NothingToOpenAnswersFalse)
{
    EXPECT_FALSE(OpenInfoItem(nullptr));
    m_a->SetURL(QString());
    EXPECT_FALSE(OpenInfoItem(m_a));
    EXPECT_TRUE(m_starter->Started.empty());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(OpenAddress, AFailedStartNamesTheEntrysOwnAddress)
{
    // A text beginning with a dash could be read as an option by the program that receives it.
    // Here it ends in the failure path before any process is started, and the message quotes the
    // entry's own address, not the text passed in.
    EXPECT_FALSE(OpenInfoItem(m_a, QStringLiteral("-oProxyCommand=evil")));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Type, mtWarning);
    EXPECT_EQ(m_boxes.Shown()[0].Caption, QStringLiteral("Sentrova Vault 19"));
    EXPECT_TRUE(m_boxes.Shown()[0].Text.startsWith(QStringLiteral("Error opening \"https://a.example/\":")))
        << m_boxes.Shown()[0].Text.toStdString();
    EXPECT_TRUE(m_starter->Started.empty());
}

} // namespace
} // namespace sv
