/*
 * Drives ConfirmMasterPassword through the real dialog and checks its answer, the recorded message
 * boxes and the number of dialogs opened. A test builds a record, registers a handler where a
 * dialog is expected and only then makes the call, because the call does not return until the
 * dialog has closed. Password and key file records are answered inside that handler. For passkey
 * records a fake client gives the answer and reports back through a struct that the test keeps,
 * and no password dialog may open.
 */
#include "databases/prompts/AskPasswordDialog.h"

#include "tests/databases/prompts/PromptFixture.h"

#include "databases/CredentialTexts.h"
#include "databases/UnlockKeys.h"
#include "databases/prompts/PromptTexts.h"
#include "services/globals/ProgramTitle.h"
#include "services/neighbours/Passkeys.h"
#include "services/options/ProgramOptions.h"
#include "tests/support/ScopedInstall.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace sv::test {
namespace {

const QString kRight = QStringLiteral("Right pass 1");

// The type and the KDF fields are filled in before KeyFromPassword is called on the same record,
// so the stored key belongs to these settings. Without a keyFileKey the key is made from the
// password alone.
TCurFile ProtectedRecord(TAuthenticationType type, const std::optional<TKey256>& keyFileKey = std::nullopt)
{
    TCurFile file;
    file.DisplayFileName = QStringLiteral("Accounts.vltd");
    file.AuthType = type;
    file.KDFType = kdfPBKDF2;
    file.KDFIterations = 1000;
    file.KDFSalt = QStringLiteral("c2FsdHNhbHQ=");
    file.Key = file.KeyFromPassword(kRight, keyFileKey);
    return file;
}

class ConfirmMasterPasswordTest : public PromptTest
{
protected:
    // Types the password into the open dialog and presses OK; the dialog is then still open or gone.
    static void TypeAndConfirm(TfrmAskPassword& dialog, const QString& password)
    {
        ChildNamed<QLineEdit>(dialog, "edbPassword")->setText(password);
        ChildNamed<QPushButton>(dialog, "btnOK")->click();
    }
};

class PassingWithoutDialog : public ConfirmMasterPasswordTest, public ::testing::WithParamInterface<TAuthenticationType>
{};

TEST_P(PassingWithoutDialog, NoTypedInputIsAskedFor)
{
    // The counter counts from its construction on, so it has to stand before the calls it watches.
    const TModalDialogCounter dialogs;
    const TCurFile file = ProtectedRecord(GetParam());
    EXPECT_TRUE(ConfirmMasterPassword(0, &file));
    EXPECT_TRUE(ConfirmMasterPassword(1, &file));
    EXPECT_EQ(dialogs.Opened(), 0);
}

INSTANTIATE_TEST_SUITE_P(KeyFileAccountAndProviders, PassingWithoutDialog,
                         ::testing::Values(atExtKeyOnly, atIntegrated, atAzure, atOidc));

TEST_F(ConfirmMasterPasswordTest, WithoutAnActiveViewNothingIsConfirmed)
{
    const TModalDialogCounter dialogs;
    // Without a record the answer is false, and it comes without a dialog.
    EXPECT_FALSE(ConfirmMasterPassword(1, nullptr));
    EXPECT_EQ(dialogs.Opened(), 0);
}

TEST_F(ConfirmMasterPasswordTest, AWrongPasswordEmptiesTheBoxAsOftenAsTriedAndTheRightOneConfirms)
{
    const TCurFile file = ProtectedRecord(atPasswordOnly);
    std::vector<QString> boxAfterWrong;
    // Capturing by reference works because the handler runs inside the ConfirmMasterPassword call
    // below, while boxAfterWrong is alive.
    WhenModalOpens<TfrmAskPassword>([&](TfrmAskPassword& dialog) {
        NoteModalCount();
        EXPECT_EQ(dialog.windowTitle(), kProgramTitle);
        EXPECT_TRUE(ChildNamed<QComboBox>(dialog, "cbExtKeyFile")->isHidden());
        EXPECT_EQ(dialog.focusWidget(), ChildNamed<QLineEdit>(dialog, "edbPassword"));
        EXPECT_TRUE(ChildNamed<QLabel>(dialog, "lblVKbd")->text().contains(kShowVirtualKeyboard));
        for (int attempt = 0; attempt < 5; ++attempt) {
            TypeAndConfirm(dialog, QStringLiteral("wrong %1").arg(attempt));
            // ASSERT_TRUE returns from the lambda only, not from the test.
            ASSERT_TRUE(dialog.isVisible());
            boxAfterWrong.push_back(ChildNamed<QLineEdit>(dialog, "edbPassword")->text());
            EXPECT_TRUE(ChildNamed<QPushButton>(dialog, "btnOK")->isEnabled());
        }
        // The sixth attempt goes to the same dialog, so five refusals must neither close it nor
        // lock it.
        TypeAndConfirm(dialog, kRight);
    });
    EXPECT_TRUE(ConfirmMasterPassword(0, &file));
    EXPECT_TRUE(WasCountedModal());
    // Qt compares a null string equal to an empty one, so five default strings say that the box
    // was empty after each of the attempts 0 to 4.
    EXPECT_EQ(boxAfterWrong, std::vector<QString>(5));
    // Five wrong attempts give five warnings; the right one adds none.
    EXPECT_EQ(m_boxes.Texts(), QStringList(5, kWrongMasterPassword));
    EXPECT_EQ(m_boxes.Shown().front().Type, mtWarning);
}

TEST_F(ConfirmMasterPasswordTest, EnterConfirmsAndEscapeCancels)
{
    const TCurFile file = ProtectedRecord(atPasswordOnly);
    WhenModalOpens<TfrmAskPassword>([](TfrmAskPassword& dialog) {
        auto* box = ChildNamed<QLineEdit>(dialog, "edbPassword");
        // The right password is in the box in both halves of the test, so the key pressed is all
        // that decides between true here and false below.
        box->setText(kRight);
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_TRUE(ConfirmMasterPassword(1, &file));
    WhenModalOpens<TfrmAskPassword>([](TfrmAskPassword& dialog) {
        auto* box = ChildNamed<QLineEdit>(dialog, "edbPassword");
        box->setText(kRight);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_FALSE(ConfirmMasterPassword(1, &file));
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

TEST_F(ConfirmMasterPasswordTest, TheKeyFileBoxStartsWithTheRecentKeyFileAndBothMustBeRight)
{
    const QString keyPath = m_sandbox.Path(QStringLiteral("door.svk"));
    TKey256 keyFileKey;
    keyFileKey[0] = 0x42;
    keyFileKey[31] = 0x24;
    ASSERT_TRUE(m_module->Module().SaveExternalKeyToFile(keyFileKey, keyPath));
    // The list has to be set before the dialog opens, as the box takes its starting text from it.
    // The second file is there to show that the first entry is the one chosen.
    ProgramOptions.MRUKeyFiles = {keyPath, m_sandbox.Write(QStringLiteral("other.svk"), "x")};
    const TCurFile file = ProtectedRecord(atPasswordAndExtKey, keyFileKey);

    QString preFilled;
    WhenModalOpens<TfrmAskPassword>([&](TfrmAskPassword& dialog) {
        auto* keyBox = ChildNamed<QComboBox>(dialog, "cbExtKeyFile");
        EXPECT_FALSE(keyBox->isHidden());
        preFilled = keyBox->currentText();
        // The password alone, without the key file, is not enough.
        keyBox->setEditText(QString());
        TypeAndConfirm(dialog, kRight);
        ASSERT_TRUE(dialog.isVisible());
        keyBox->setEditText(keyPath);
        // Right key file, wrong password: the second refusal. Together with the missing key file
        // before it this makes the two messages expected below, and the last attempt, with both
        // right, adds none.
        TypeAndConfirm(dialog, QStringLiteral("wrong"));
        ASSERT_TRUE(dialog.isVisible());
        TypeAndConfirm(dialog, kRight);
    });
    EXPECT_TRUE(ConfirmMasterPassword(1, &file));
    EXPECT_EQ(preFilled, keyPath);
    EXPECT_EQ(m_boxes.Texts(), QStringList(2, kWrongMasterPassword));
}

// What the fake client answers and how often it was asked. The test keeps the struct and the
// client only refers to it, so Asked can still be read after the client has been handed to
// TScopedInstall.
struct PasskeyAnswer
{
    QString Id;
    QString UserHandle;
    bool Cancel = false;
    int Asked = 0;
};

class ConfirmingPasskeys : public IPasskeyClient
{
public:
    explicit ConfirmingPasskeys(PasskeyAnswer& answer) : m_answer(answer) {}
    TPasskeyAssertion GetAssertion(QWidget*, const QByteArray&, const std::optional<SecureBytes>&) override
    {
        // Counted before the cancel check, so a cancelled request counts as asked too.
        ++m_answer.Asked;
        if (m_answer.Cancel)
            throw EPasskeyError(QStringLiteral("The operation was cancelled."), 0x800704C7);
        // WebAuthn's JSON form carries clientDataJSON as base64url without padding.
        const QByteArray clientData = QByteArrayLiteral("{\"origin\":\"https://vault.example\"}")
                                          .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        TPasskeyAssertion assertion;
        // The JSON is joined by hand without escaping, so Id and UserHandle must not contain
        // quotes or backslashes.
        assertion.ResponseJson = "{\"type\":\"public-key\",\"id\":\"" + m_answer.Id.toUtf8() +
                                 "\",\"response\":{\"userHandle\":\"" + m_answer.UserHandle.toUtf8() +
                                 "\",\"clientDataJSON\":\"" + clientData + "\"}}";
        return assertion;
    }

private:
    PasskeyAnswer& m_answer;
};

// One answer of the client with its expected outcome. The number of messages tells a refusal,
// which shows one box, from a cancel, which stays silent.
struct PasskeyCase
{
    const char* name;
    const char* id;
    const char* userHandle;
    bool cancel;
    bool confirmed;
    int messages;
};

class PasskeyConfirmation : public ConfirmMasterPasswordTest, public ::testing::WithParamInterface<PasskeyCase>
{};

TEST_P(PasskeyConfirmation, OnlyTheDatabasesOwnCredentialConfirmsWithoutAPasswordDialog)
{
    const PasskeyCase& c = GetParam();
    // Declared before the install and so destroyed after the client that refers to it. Asked keeps
    // its default of 0.
    PasskeyAnswer answer{QString::fromLatin1(c.id), QString::fromLatin1(c.userHandle), c.cancel};
    const TScopedInstall<IPasskeyClient> passkeys(SetPasskeyClient, std::make_unique<ConfirmingPasskeys>(answer));
    TCurFile file;
    file.AuthType = atWebAuthn;
    file.RpId = QStringLiteral("vault.example");
    file.CredId = QStringLiteral("cred-7");
    // The text is credential id and user handle joined: cred-7 and u-42 give cred-7u-42. The
    // AnotherUser case has the right id, but joined with u-43 it gives cred-7u-43.
    file.Key = LegacyTextKey(u"cred-7u-42");
    const TModalDialogCounter dialogs;
    EXPECT_EQ(ConfirmMasterPassword(0, &file), c.confirmed);
    EXPECT_EQ(answer.Asked, 1);
    EXPECT_EQ(dialogs.Opened(), 0);
    EXPECT_EQ(m_boxes.Texts().size(), c.messages);
}

INSTANTIATE_TEST_SUITE_P(Answers, PasskeyConfirmation,
                         ::testing::Values(PasskeyCase{"TheDatabasesCredential", "cred-7", "u-42", false, true, 0},
                                           PasskeyCase{"AnotherCredential", "cred-8", "u-42", false, false, 1},
                                           PasskeyCase{"AnotherUser", "cred-7", "u-43", false, false, 1},
                                           PasskeyCase{"Cancelled", "", "", true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfirmMasterPasswordTest, APasskeyDatabaseIsRefusedWhileThereIsNoPasskeyClient)
{
    TCurFile file;
    file.AuthType = atWebAuthn;
    file.Key = LegacyTextKey(u"cred-7u-42");
    // This test installs no client, so the refusal has to explain itself with a message, unlike a
    // cancel.
    EXPECT_FALSE(ConfirmMasterPassword(1, &file));
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("This feature is not available yet.")});
}

} // namespace
} // namespace sv::test
