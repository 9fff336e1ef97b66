/*
 * Tests both second password dialogs: the one that changes the password and the one that asks for
 * it before guarded values can be read. The change is run from a table of inputs through
 * ExecuteChangeSecondPassword. The question is run through TSecondPasswordPrompts on a small
 * database with a guarded entry, a link to it and an open entry. A right answer puts the key into
 * the global UnlockedKeys map, which later questions consult, so the fixtures clear it to keep the
 * tests apart.
 */
#include "databases/prompts/AskSecondPasswordDialog.h"
#include "databases/prompts/SecondPasswordDialog.h"

#include "tests/databases/prompts/PromptFixture.h"

#include "core/crypto/KeyDerivation.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/prompts/PromptTexts.h"
#include "services/neighbours/SignInPrompts.h"
#include "tests/support/ModelItems.h"
#include "tests/support/ScopedInstall.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace sv::test {
namespace {

const QString kSecond = QStringLiteral("Second pass 2");

// Input for the three boxes and the expected end. If message is empty, result holds the password
// returned; otherwise focused names the box that has the focus after the refusal.
struct ChangeCase
{
    const char* name;
    bool withCurrent;
    const char* current;
    const char* newPassword;
    const char* retyped;
    // The first message shown; "" for none, when OK closes with result.
    const char* message;
    const char* result;
    const char* focused;
};

class ChangeOfSecondPassword : public PromptTest, public ::testing::WithParamInterface<ChangeCase>
{};

TEST_P(ChangeOfSecondPassword, ChecksInOrderAndReturnsTheNewPasswordTrimmed)
{
    const ChangeCase& c = GetParam();
    // Stored hashes come from the same derivation in lower or upper case.
    const QString hash = c.withCurrent ? HashSecondPassword(kSecond).Hash.toUpper() : QString();
    QString focused;
    bool currentEnabled = true;
    WhenModalOpens<TfrmSecondPassword>([&](TfrmSecondPassword& dialog) {
        NoteModalCount();
        currentEnabled = ChildNamed<QLineEdit>(dialog, "edbOldPassword")->isEnabled();
        ChildNamed<QLineEdit>(dialog, "edbOldPassword")->setText(QString::fromUtf8(c.current));
        ChildNamed<QLineEdit>(dialog, "edbNewPassword")->setText(QString::fromUtf8(c.newPassword));
        ChildNamed<QLineEdit>(dialog, "edbRetypeNew")->setText(QString::fromUtf8(c.retyped));
        ChildNamed<QPushButton>(dialog, "btnOK")->click();
        // Still visible means that OK was refused. The dialog then has to be rejected, or the call
        // below would not return.
        if (dialog.isVisible()) {
            focused = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
            dialog.reject();
        }
    });
    // The start value shows that a refused or cancelled change leaves the caller's string alone.
    TWipingString newPassword(QStringLiteral("untouched"));
    const bool accepted = ExecuteChangeSecondPassword(hash, newPassword);
    EXPECT_TRUE(WasCountedModal());
    EXPECT_EQ(currentEnabled, c.withCurrent);
    // An empty message is recognised by its first character, the terminating zero.
    if (*c.message == 0) {
        EXPECT_TRUE(accepted);
        EXPECT_TRUE(m_boxes.Texts().isEmpty());
        EXPECT_EQ(newPassword.Text(), QString::fromUtf8(c.result));
    } else {
        EXPECT_FALSE(accepted);
        EXPECT_EQ(m_boxes.Texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(focused, QString::fromLatin1(c.focused));
        EXPECT_EQ(newPassword.Text(), QStringLiteral("untouched"));
    }
}

// The rows fix the order of the checks: current password, then an empty new one, then the
// confirmation. With a wrong current and an empty new password the message is about the current
// one. The confirmation is compared before trimming: " spaced" and "spaced" are refused although
// both would be stored as "spaced", while "  spaced out  " typed twice passes and comes back as
// "spaced out".
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeOfSecondPassword,
    ::testing::Values(
        ChangeCase{"NoCurrentHashIgnoresTheCurrentBox", false, "anything", "new one", "new one", "", "new one", ""},
        ChangeCase{"RightCurrentPassword", true, "Second pass 2", "new one", "new one", "", "new one", ""},
        // The blanks around it are typed but not stored, as the current password is checked trimmed.
        ChangeCase{"CurrentPasswordIsTrimmed", true, "  Second pass 2 ", "n", "n", "", "n", ""},
        ChangeCase{"EmptyCurrentPassword", true, "   ", "new one", "new one", "Please enter the current password.", "",
                   "edbOldPassword"},
        ChangeCase{"WrongCurrentPassword", true, "second pass 2", "new one", "new one", "Invalid password.", "",
                   "edbOldPassword"},
        ChangeCase{"WrongCurrentComesBeforeAnEmptyNewPassword", true, "wrong", "", "", "Invalid password.", "",
                   "edbOldPassword"},
        ChangeCase{"BlankNewPassword", false, "", "  ", "  ", "Please enter a non-empty new password.", "",
                   "edbNewPassword"},
        ChangeCase{"NewPasswordReturnedTrimmed", false, "", "  spaced out  ", "  spaced out  ", "", "spaced out", ""},
        ChangeCase{"ConfirmationComparedUntrimmed", false, "", " spaced", "spaced",
                   "The entered new passwords do not match.", "", "edbNewPassword"},
        ChangeCase{"ConfirmationDiffers", true, "Second pass 2", "one", "two",
                   "The entered new passwords do not match.", "", "edbNewPassword"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptTest, CancellingTheChangeGivesNoPassword)
{
    WhenModalOpens<TfrmSecondPassword>([](TfrmSecondPassword& dialog) {
        // Both boxes match, so OK would have accepted them; the missing password is due to Escape
        // alone.
        ChildNamed<QLineEdit>(dialog, "edbNewPassword")->setText(QStringLiteral("typed"));
        ChildNamed<QLineEdit>(dialog, "edbRetypeNew")->setText(QStringLiteral("typed"));
        QTest::keyClick(ChildNamed<QLineEdit>(dialog, "edbRetypeNew"), Qt::Key_Escape);
    });
    TWipingString newPassword;
    EXPECT_FALSE(ExecuteChangeSecondPassword(QString(), newPassword));
    EXPECT_TRUE(newPassword.IsEmpty());
}

class SecondPasswordPrompt : public PromptTest
{
protected:
    SecondPasswordPrompt()
    {
        m_guarded = AddEntry(m_database.Passwords(), QStringLiteral("Vault door"));
        // The password is stored first and the second key is put on the entry afterwards, so from
        // then on the value needs that key to be read.
        m_guarded->SetPass(QStringLiteral("behind the second door"));
        EXPECT_TRUE(m_guarded->ModifySecondKey(kSecond));
        m_link = AddEntry(m_database.Passwords(), QStringLiteral("Door link"));
        m_link->IsLink = true;
        // A link refers to its master by fingerprint and gets no password of its own here.
        m_link->LinkedItem = m_guarded->FingerPrint;
        m_open = AddEntry(m_database.Passwords(), QStringLiteral("Open entry"));
        m_open->SetPass(QStringLiteral("in plain sight"));
        // The base class cleared the map before these entries existed. Clearing it again starts
        // the tests with the guarded entry locked, whatever creating its key has left there.
        UnlockedKeys().Clear();
    }

    // Types each password in turn, pressing OK after each; cancels when they are used up and it is open.
    void AnswerWith(QStringList passwords)
    {
        // The list is captured by value because the handler runs after AnswerWith has returned;
        // the results go into members, which live as long as the test.
        WhenModalOpens<TfrmAskSecondPassword>([this, passwords](TfrmAskSecondPassword& dialog) {
            NoteModalCount();
            m_description = ChildNamed<QLabel>(dialog, "lblDescription")->text();
            for (const QString& password : passwords) {
                ChildNamed<QLineEdit>(dialog, "edbPassword")->setText(password);
                ChildNamed<QPushButton>(dialog, "btnOK")->click();
                // Leaves before the note below is taken, so m_stayedOpen has one element for each
                // refused password and none for the accepted one. Each element tells whether the
                // focus was back in the password box.
                if (!dialog.isVisible())
                    return;
                m_stayedOpen.push_back(dialog.focusWidget() == ChildNamed<QLineEdit>(dialog, "edbPassword"));
            }
            dialog.reject();
        });
    }

    TPassFile m_database;
    TInfo2Item* m_guarded;
    TInfo2Item* m_link;
    TInfo2Item* m_open;
    // The callback supplies the name shown when a whole database is asked for; for an entry the
    // prompt shows the entry's title.
    TSecondPasswordPrompts m_prompts{[] { return QStringLiteral("Accounts.vltd"); }};
    QString m_description;
    std::vector<bool> m_stayedOpen;
};

TEST_F(SecondPasswordPrompt, AWrongPasswordKeepsItOpenAndTheRightOneUnlocksTheKey)
{
    // The second try differs from the right password only in its first letter, so the check must
    // be case-sensitive. Two refusals give two messages and two notes, and the third try closes
    // the dialog.
    AnswerWith({QStringLiteral("wrong"), QStringLiteral("second pass 2"), kSecond});
    EXPECT_TRUE(m_prompts.AskSecondPasswordForItem(*m_guarded));
    EXPECT_TRUE(WasCountedModal());
    EXPECT_EQ(m_stayedOpen, (std::vector<bool>{true, true}));
    EXPECT_EQ(m_boxes.Texts(), QStringList(2, QStringLiteral("Invalid password.")));
    EXPECT_EQ(m_description, QStringLiteral("Vault door"));
    // The map is keyed by the entry's hash. Once the key is in it, GetPass returns the plain
    // value.
    EXPECT_TRUE(UnlockedKeys().Contains(m_guarded->Hash));
    EXPECT_EQ(m_guarded->GetPass(), QStringLiteral("behind the second door"));
}

TEST_F(SecondPasswordPrompt, CancelRefusesAndUnlocksNothing)
{
    // The list ends after one wrong password, and the handler then rejects the dialog.
    AnswerWith({QStringLiteral("wrong")});
    EXPECT_FALSE(m_prompts.AskSecondPasswordForItem(*m_guarded));
    EXPECT_FALSE(UnlockedKeys().Contains(m_guarded->Hash));
    // While the key is locked, GetPass gives an empty string and not an error.
    EXPECT_TRUE(m_guarded->GetPass().isEmpty());
}

TEST_F(SecondPasswordPrompt, ALinkAsksThroughItsMasterAndIsNotAskedOnceThatIsUnlocked)
{
    AnswerWith({kSecond});
    EXPECT_TRUE(m_prompts.AskSecondPasswordForItem(*m_link));
    // The title is that of the master, not "Door link": the prompt names the entry whose password
    // is wanted.
    EXPECT_EQ(m_description, QStringLiteral("Vault door"));
    // The rest of the test relies on this. If the key were missing, the calls below would open a
    // dialog that nobody answers.
    ASSERT_TRUE(UnlockedKeys().Contains(m_guarded->Hash));

    // Created after the first prompt, so that one is not counted. The link and its master pass
    // because their key is unlocked, the open entry because it has no second password.
    const TModalDialogCounter none;
    EXPECT_TRUE(m_prompts.AskSecondPasswordForItem(*m_link));
    EXPECT_TRUE(m_prompts.AskSecondPasswordForItem(*m_guarded));
    EXPECT_TRUE(m_prompts.AskSecondPasswordForItem(*m_open));
    EXPECT_EQ(none.Opened(), 0);
}

TEST_F(SecondPasswordPrompt, ALinkChainEndsAtTheFirstEntryThatIsNoLink)
{
    TInfo2Item* second = AddEntry(m_database.Passwords(), QStringLiteral("Link to link"));
    second->IsLink = true;
    // Makes a chain of two steps: this entry, the first link, the guarded entry. The prompt has to
    // follow it to the end and unlock the key there.
    second->LinkedItem = m_link->FingerPrint;
    AnswerWith({kSecond});
    EXPECT_TRUE(m_prompts.AskSecondPasswordForItem(*second));
    EXPECT_EQ(m_description, QStringLiteral("Vault door"));
    EXPECT_TRUE(UnlockedKeys().Contains(m_guarded->Hash));
}

TEST_F(SecondPasswordPrompt, AnEntryWhoseValuesUseAKeyWithoutStoredHashAsksToo)
{
    // Copied before the entry's hash is cleared, to compare with at the end.
    const QString hash = m_guarded->Hash;
    m_guarded->Hash.clear();
    // With the hash gone, this flag is what still marks the entry as guarded. A wrong password
    // must be recognised without a stored hash, and the right one puts the same hash back.
    m_guarded->SecondEye = true;
    AnswerWith({QStringLiteral("wrong"), kSecond});
    EXPECT_TRUE(m_prompts.AskSecondPasswordForItem(*m_guarded));
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Invalid password.")});
    EXPECT_EQ(m_guarded->Hash, hash);
}

TEST_F(SecondPasswordPrompt, ADatabaseAsksWithTheActiveViewsName)
{
    // Any password whose hash is stored on the database guards it as a whole; the key is then
    // found in the map under that hash.
    m_database.Hash = HashSecondPassword(kSecond).Hash;
    AnswerWith({QStringLiteral("wrong"), kSecond});
    EXPECT_TRUE(m_prompts.AskSecondPasswordForFile(m_database));
    // The name comes from the callback given to m_prompts, as the database in this test was given
    // none.
    EXPECT_EQ(m_description, QStringLiteral("Accounts.vltd"));
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Invalid password.")});
    EXPECT_TRUE(UnlockedKeys().Contains(m_database.Hash));

    const TModalDialogCounter none;
    EXPECT_TRUE(m_prompts.AskSecondPasswordForFile(m_database));
    EXPECT_EQ(none.Opened(), 0);
}

TEST_F(SecondPasswordPrompt, ThePolicyCheckOfTheProgramShowsThePrompt)
{
    // Installs prompts for the whole program, so the policy check reaches them without being
    // handed m_prompts.
    InstallSecondPasswordPrompts({});
    // Takes the prompts out again however the test ends, so later tests do not find them
    // installed.
    const auto uninstall = qScopeGuard([] { SetSignInPrompts(nullptr); });
    AnswerWith({kSecond});
    // The check passes only because the handler answers the prompt it opens; the key unlocked that
    // way stays in the map.
    EXPECT_TRUE(m_module->Module().CheckItemPolicy(&m_database, m_guarded, rights::Read, 0, false));
    EXPECT_TRUE(WasCountedModal());
    EXPECT_TRUE(UnlockedKeys().Contains(m_guarded->Hash));
}

} // namespace
} // namespace sv::test
