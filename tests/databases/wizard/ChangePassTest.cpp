/*
 * Drives the dialog that changes a database's protection through its button handlers and checks
 * the card it stands on, the message boxes and the resulting Change. The fixture describes a
 * password-only file in m_file, whose Key comes from KeyOf, and puts the same KeyOf behind the
 * dialog's KeyDerivation, so a typed password is right when it gives that key. Tests adjust m_file
 * and the dialog's hooks first, then call Init, then move on with Next. The policy rules and the
 * notifier are process-wide, so SetUp replaces them and TearDown puts them back.
 */
#include "databases/wizard/ChangePass.h"

#include "ui_KeyDerivationRows.h"

#include "core/model/PassFile.h"
#include "databases/wizard/KeyDerivationRows.h"
#include "services/images/SvgImages.h"
#include "services/keyfiles/KeyFile.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"

#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace sv {
namespace {

TKey256 KeyOf(const QString& password, const std::optional<TKey256>& keyFile)
{
    // A fast stand-in for the derivation: the same inputs give the same key.
    TKey256 key{};
    const QByteArray bytes = password.toUtf8();
    // Byte i lands in slot i % 32, so a longer password wraps round. Adding i keeps equal
    // characters 32 places apart from cancelling out: 'a' at 0 and at 32 gives 0x61 ^ 0x81 = 0xE0
    // and not 0. "old secret" and "old secreT" differ in slot 9 alone, 0x7D against 0x5D.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        key[static_cast<std::size_t>(i) % key.size()] ^= static_cast<std::uint8_t>(bytes[i] + i);
    key[31] ^= 0x5a;
    if (keyFile)
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] ^= (*keyFile)[i];
    return key;
}

// Collects the text of each refusal and drops the first argument, so that a failed step can print
// why the policy turned a password down.
class RecordingPolicyNotifier : public IPolicyNotifier
{
public:
    QStringList Refusals;
    void ShowPolicyRefusal(const QString&, const QString& text) override { Refusals << text; }
};

class ChangePass : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
    void SetUp() override
    {
        m_savedNotifier = SetPolicyNotifier(&m_notifier);
        m_savedRules = ProgramPolicy().MasterPassword;
        // Starts from default rules, so that limits set elsewhere in the process cannot decide
        // these tests.
        ProgramPolicy().MasterPassword = TMasterPasswordPolicy{};
        m_file.LocalFileName = m_dir.File(QStringLiteral("Private.vlte"));
        m_file.DisplayFileName = m_file.LocalFileName;
        m_file.FileType = ftVLTE;
        m_file.AuthType = atPasswordOnly;
        m_file.EncType = etAES_CBC;
        m_file.KDFType = kdfPBKDF2;
        m_file.KDFIterations = 200000;
        m_file.KDFSalt = QStringLiteral("{SALT}");
        m_file.Key = KeyOf(QStringLiteral("old secret"), std::nullopt);
        m_database.Comments = QStringLiteral("mine");
        m_dialog.KeyDerivation = [](const TCurFile&, const QString& password, const std::optional<TKey256>& keyFile) {
            return KeyOf(password, keyFile);
        };
    }
    void TearDown() override
    {
        ProgramPolicy().MasterPassword = m_savedRules;
        SetPolicyNotifier(m_savedNotifier);
    }

    template <class T>
    T* Child(const char* name)
    {
        T* child = m_dialog.findChild<T*>(QLatin1StringView(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // The form's controls, found by their names.
    struct TControls
    {
        // Ui() fills this struct by position, so a new field has to be added at the same place in
        // both.
        QLineEdit* edtOldPassword;
        QComboBox* cbExtKeyFileOld;
        QLabel* lblUnlockNote;
        QComboBox* cbAuthenticationType;
        QLineEdit* edbNewPassword;
        QLineEdit* edbRetypeNew;
        QComboBox* cbExtKeyFile;
        QPlainTextEdit* memComments;
        QStackedWidget* CardPanel;
        QPushButton* btnNext;
        QPushButton* btnCancel;
    };
    // Looks the controls up on the first call and returns the cached set afterwards. The pointers
    // belong to m_dialog and are usable as long as it lives. A name that is not found gives a
    // failed expectation and a null pointer in the set.
    TControls& Ui()
    {
        if (!m_controls)
            m_controls = TControls{Child<QLineEdit>("edtOldPassword"), Child<QComboBox>("cbExtKeyFileOld"),
                                   Child<QLabel>("lblUnlockNote"),     Child<QComboBox>("cbAuthenticationType"),
                                   Child<QLineEdit>("edbNewPassword"), Child<QLineEdit>("edbRetypeNew"),
                                   Child<QComboBox>("cbExtKeyFile"),   Child<QPlainTextEdit>("memComments"),
                                   Child<QStackedWidget>("CardPanel"), Child<QPushButton>("btnNext"),
                                   Child<QPushButton>("btnCancel")};
        return *m_controls;
    }
    std::optional<TControls> m_controls;
    void Init() { m_dialog.InitChangeProtection(m_database, m_file); }
    void Next() { m_dialog.btnNextClick(); }
    int Card() { return m_dialog.Card(); }
    // Enters the password that m_file.Key was made from and expects the second card. A failing
    // ASSERT leaves only this helper; the calling test goes on.
    void PassCurrentCard()
    {
        Ui().edtOldPassword->setText(QStringLiteral("old secret"));
        Next();
        ASSERT_EQ(Card(), 1);
    }

    test::ProgramSandbox m_sandbox;
    test::TSandboxedDataModule m_module{m_sandbox};
    test::TempDir m_dir;
    test::TRecordingMessageBoxes m_boxes;
    TMasterPasswordPolicy m_savedRules;
    RecordingPolicyNotifier m_notifier;
    IPolicyNotifier* m_savedNotifier = nullptr;
    TPassFile m_database;
    TCurFile m_file;
    // Declared last, so it is built after the sandbox, the data module and the message recorder
    // and destroyed before them. m_file and m_database outlive it as well.
    TfrmChangePass m_dialog;
};

TEST_F(ChangePass, AWrongCurrentPasswordStaysOnTheFirstCardAndEmptiesTheBox)
{
    Init();
    Ui().edtOldPassword->setText(QStringLiteral("old secreT"));
    Next();
    EXPECT_EQ(Card(), 0);
    EXPECT_TRUE(Ui().edtOldPassword->text().isEmpty());
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("Incorrect master password and/or key file."));
}

TEST_F(ChangePass, WhileTheCurrentKeyIsDerivedTheDialogPaintsAndTakesNoInput)
{
    Init();
    std::atomic<bool> release{false};
    std::atomic<bool> started{false};
    // Holds the derivation open until the probe has looked at the dialog. If it ran on the thread
    // of the event loop, the probe could not fire; the 5000 ms deadline then ends the wait, so the
    // test fails instead of hanging. The flags are atomic because two threads may touch them.
    m_dialog.KeyDerivation = [&](const TCurFile&, const QString& password, const std::optional<TKey256>& keyFile) {
        started = true;
        const QDeadlineTimer deadline(5000);
        while (!release && !deadline.hasExpired())
            std::this_thread::yield();
        return KeyOf(password, keyFile);
    };
    Ui().edtOldPassword->setText(QStringLiteral("old secret"));
    bool busySeen = false;
    bool inputRefused = false;
    int ticks = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        ++ticks;
        // Ticks before the derivation has begun are counted but not judged, since the dialog need
        // not be busy yet.
        if (!started)
            return;
        busySeen = m_dialog.IsBusy() && !Ui().btnNext->isEnabled() && !Ui().CardPanel->isEnabled() &&
                   !Ui().btnCancel->isEnabled();
        // A second click while busy changes nothing.
        m_dialog.btnNextClick();
        inputRefused = Card() == 0;
        release = true;
    });
    probe.start(1);
    // Comes back only when the derivation is over, although timer events are handled in between.
    // That is why the card can be checked right after it.
    Next();
    probe.stop();
    EXPECT_GT(ticks, 0) << "the event loop ran while the key was derived";
    EXPECT_TRUE(busySeen);
    EXPECT_TRUE(inputRefused);
    EXPECT_EQ(Card(), 1);
    EXPECT_FALSE(m_dialog.IsBusy());
    EXPECT_TRUE(Ui().btnNext->isEnabled());
}

// The old settings do not carry over into the new ones: the type falls back to index 0, kdfLMD is
// shown as PBKDF2, and etAES_ECB leaves the cipher box without a selection, -1, with the label
// saying why. The old type still decides which inputs the first card shows, here both password and
// key file.
TEST_F(ChangePass, TheNewTypeStartsAtMasterPasswordAndALegacyDatabaseShowsPbkdf2)
{
    m_file.AuthType = atPasswordAndExtKey;
    m_file.KDFType = kdfLMD;
    m_file.EncType = etAES_ECB;
    Init();
    EXPECT_EQ(Ui().cbAuthenticationType->currentIndex(), 0);
    EXPECT_EQ(m_dialog.Security->Form().cbKDFType->currentText(), QStringLiteral("PBKDF2-HMAC-SHA1"));
    EXPECT_EQ(m_dialog.Security->Form().cbAlgorithm->currentIndex(), -1);
    EXPECT_EQ(m_dialog.Security->Form().lblAlgorithm->text(), QStringLiteral("Unsupported encryption algorithm."));
    EXPECT_FALSE(Ui().edtOldPassword->isHidden());
    EXPECT_FALSE(Ui().cbExtKeyFileOld->isHidden());
}

// Each show/hide button carries the eye that says whether its boxes are masked, in step with their echo mode.
TEST_F(ChangePass, TheShowHideButtonsShowTheirEyeInStepWithTheEchoMode)
{
    m_file.AuthType = atPasswordAndExtKey;
    Init();
    auto* oldEye = Child<QToolButton>("sbOldPassword");
    auto* newEye = Child<QToolButton>("sbNewPassword");
    const std::pair<QToolButton*, std::vector<QLineEdit*>> buttons[] = {
        {oldEye, {Ui().edtOldPassword}}, {newEye, {Ui().edbNewPassword, Ui().edbRetypeNew}}};
    for (const auto& [button, boxes] : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_EQ(button->property("imageIndex").toInt(), 54) << "masked at the start";
        // The boxes start masked, so the first click has to give Normal and the second Password
        // again. The icon is compared after each click, because one that is set only at the start
        // would pass the check above.
        for (const QLineEdit::EchoMode expected : {QLineEdit::Normal, QLineEdit::Password}) {
            button->click();
            const bool masked = expected == QLineEdit::Password;
            EXPECT_EQ(button->property("imageIndex").toInt(), PasswordEyeImageIndex(masked));
            for (const QLineEdit* box : boxes)
                EXPECT_EQ(box->echoMode(), expected);
        }
    }
}

// atIntegrated needs nothing typed, so the dialog opens at card 1 and the inputs of card 0 are
// hidden. m_file.Key still comes from a password here, so Next from card 0 finds no matching key
// and the dialog stays.
TEST_F(ChangePass, AWindowsAccountDatabaseStartsOnTheSecondCard)
{
    m_file.AuthType = atIntegrated;
    Init();
    EXPECT_EQ(Card(), 1);
    m_dialog.btnBackClick();
    EXPECT_EQ(Card(), 0);
    EXPECT_TRUE(Ui().edtOldPassword->isHidden());
    EXPECT_TRUE(Ui().cbExtKeyFileOld->isHidden());
    Next();
    EXPECT_EQ(Card(), 0) << "no input gives no key of the database";
}

TEST_F(ChangePass, FinishFillsTheChangeWithTheNewKeyAndDerivation)
{
    Init();
    PassCurrentCard();
    Ui().edbNewPassword->setText(QStringLiteral("Brand new 4!"));
    Ui().edbRetypeNew->setText(QStringLiteral("Brand new 4?"));
    Next();
    EXPECT_EQ(Card(), 1);
    // The call to back() below needs at least one message. The refusals are printed because the
    // policy reports through the notifier and not through the boxes.
    ASSERT_FALSE(m_boxes.Shown().empty()) << m_notifier.Refusals.join(u'|').toStdString();
    EXPECT_EQ(m_boxes.Shown().back().Text, QStringLiteral("The entered new passwords do not match."));
    EXPECT_TRUE(Ui().edbRetypeNew->text().isEmpty());
    Ui().edbRetypeNew->setText(QStringLiteral("Brand new 4!"));
    Next();
    ASSERT_EQ(Card(), 2);
    // Index 1 stands for kdfArgon2id in this box and for etAES_GCM in the next one, as the checks
    // on the change show.
    m_dialog.Security->Form().cbKDFType->setCurrentIndex(1);
    m_dialog.Security->Form().cbAlgorithm->setCurrentIndex(1);
    Next();
    ASSERT_EQ(Card(), 3);
    EXPECT_EQ(Ui().btnNext->text(), QStringLiteral("Finish"));
    // The password is "Brand new 4!", so this refusal shows that the search in the description
    // ignores letter case.
    Ui().memComments->setPlainText(QStringLiteral("holds the BRAND NEW 4! keys"));
    Next();
    EXPECT_EQ(m_boxes.Shown().back().Text, QStringLiteral("Description must not contain the password!"));
    Ui().memComments->setPlainText(QStringLiteral("holds the keys"));
    m_boxes.Answer(false);
    Next();
    // result() is also 0 before a dialog has been finished, so this value shows that no acceptance
    // took place.
    EXPECT_EQ(m_dialog.result(), 0) << "anything but Yes to the warning keeps the dialog open";
    m_boxes.Answer(true);
    Next();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    const TProtectionChange& change = m_dialog.Change;
    EXPECT_TRUE(SameKey(change.NewFile.Key, KeyOf(QStringLiteral("Brand new 4!"), std::nullopt)));
    EXPECT_EQ(change.NewFile.KDFType, kdfArgon2id);
    EXPECT_EQ(change.NewFile.EncType, etAES_GCM);
    EXPECT_EQ(change.NewFile.KDFSalt, QStringLiteral("{SALT}"));
    EXPECT_EQ(change.NewFile.LocalFileName, m_file.LocalFileName);
    EXPECT_EQ(change.NewPassword.Text(), QStringLiteral("Brand new 4!"));
    EXPECT_EQ(change.Comments, QStringLiteral("holds the keys"));
    // Nothing of the database changes in the dialog.
    EXPECT_EQ(m_database.Comments, QStringLiteral("mine"));
}

TEST_F(ChangePass, AKeyFileAloneEmptiesThePasswordsAndDerivesFromTheEmptyPassword)
{
    const QString keyFile = m_dir.File(QStringLiteral("door.svk"));
    TKey256 fileKey{};
    fileKey[0] = 7;
    ASSERT_TRUE(WriteKeyFile(fileKey, keyFile));
    // The expected key is built from what ReadKeyFile returns and not from fileKey, so the test
    // does not rely on the two being equal.
    const std::optional<TKey256> read = ReadKeyFile(keyFile);
    ASSERT_TRUE(read);
    Init();
    PassCurrentCard();
    // The enum value serves as the index in the box, so the order of its entries has to follow the
    // enum.
    Ui().cbAuthenticationType->setCurrentIndex(atExtKeyOnly);
    Ui().edbNewPassword->setText(QStringLiteral("left over"));
    Ui().cbExtKeyFile->setCurrentText(keyFile);
    Next();
    ASSERT_EQ(Card(), 2);
    EXPECT_TRUE(Ui().edbNewPassword->text().isEmpty());
    Next();
    Next();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted) << "no primary-password warning for a key file alone";
    EXPECT_TRUE(m_dialog.Change.NewPassword.IsEmpty());
    EXPECT_EQ(m_dialog.Change.NewFile.AuthType, atExtKeyOnly);
    EXPECT_TRUE(SameKey(m_dialog.Change.NewFile.Key, KeyOf(QString(), read)));
}

TEST_F(ChangePass, AnIdentityProviderDatabaseSignsInAgainAndMovesToAPrimaryPassword)
{
    m_file.AuthType = atOidc;
    m_file.Key = KeyOf(QStringLiteral("provider"), std::nullopt);
    int unlocks = 0;
    // Plays the sign-in and returns the same key as m_file.Key, so the unlock succeeds. Counting
    // the calls shows that the user is asked once.
    m_dialog.UnlockKey = [&](TAuthenticationType type) {
        EXPECT_EQ(type, atOidc);
        ++unlocks;
        return KeyOf(QStringLiteral("provider"), std::nullopt);
    };
    Init();
    EXPECT_FALSE(Ui().lblUnlockNote->isHidden());
    Next();
    ASSERT_EQ(Card(), 1);
    EXPECT_EQ(unlocks, 1);
    Ui().edbNewPassword->setText(QStringLiteral("A primary 1!"));
    Ui().edbRetypeNew->setText(QStringLiteral("A primary 1!"));
    Next();
    Next();
    m_boxes.Answer(true);
    Next();
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    // The type box was not touched on the second card; its password-only start value is what
    // replaces atOidc.
    EXPECT_EQ(m_dialog.Change.NewFile.AuthType, atPasswordOnly);
}

TEST_F(ChangePass, AProviderThatAnswersWithAnotherKeyIsRefused)
{
    // m_file.Key is still the one made from "old secret", so the key the hook returns cannot match
    // it.
    m_file.AuthType = atWebAuthn;
    m_dialog.UnlockKey = [](TAuthenticationType) { return KeyOf(QStringLiteral("someone else"), std::nullopt); };
    Init();
    Next();
    EXPECT_EQ(Card(), 0);
}

} // namespace
} // namespace sv
