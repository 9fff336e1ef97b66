/*
 * Drives the dialog that unlocks a database file, with no user at hand. A typical test puts a file
 * in place, passes its record to Prepare, fills the child widgets and calls done(Accepted), which
 * makes the sign-in attempt. What came of it is then read from the prompt's own state, from the
 * recorded message boxes and from the failed logins counted per file name. Prepare has to come
 * first, because the attempt works on the record it was given.
 */
#include "databases/PasswordFilePrompt.h"

#include "tests/databases/SignInFixture.h"

#include "core/files/CurFile.h"
#include "core/files/PassFileIO.h"
#include "core/model/Info2Items.h"
#include "databases/UnlockKeys.h"
#include "services/options/ProgramOptions.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace sv::test {
namespace {

class PasswordFilePrompt : public SignInTest
{
protected:
    // Looks a widget up by its object name, so renaming a widget in the dialog breaks these tests
    // at run time and not at compile time. EXPECT is used because ASSERT needs a function that
    // returns void; a missing widget is reported by name and comes back as null.
    template <class T>
    T* Child(const char* name)
    {
        T* child = m_prompt.findChild<T*>(QLatin1StringView(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Presses OK with the password; true when the prompt closed with the database.
    bool TryPassword(const QString& password)
    {
        Child<QLineEdit>("edtPassword")->setText(password);
        // done() runs the whole attempt before it returns. After a failed one the prompt keeps
        // itself open, so result() does not become Accepted.
        m_prompt.done(QDialog::Accepted);
        return m_prompt.result() == QDialog::Accepted;
    }
    void RunOutBlock()
    {
        // Calls the timer's handler directly instead of waiting for real ticks, so even the block
        // of ten seconds passes at once. The loop ends only because the handler counts the block
        // down.
        while (m_prompt.IsBlocked())
            m_prompt.tmrBlockTimer();
    }

    // Built after the SignInTest base and destroyed before it, so what the base sets up is there
    // for the prompt's whole life. Each test gets a new prompt with its own failure count.
    TfrmPasswordFilePrompt m_prompt;
};

TEST_F(PasswordFilePrompt, TheRightPasswordReturnsTheDatabase)
{
    const QString path = CopyFixture(QStringLiteral("gcm-pbkdf2.vltd"));
    TCurFile file = Record(path);
    // Differs from the path on purpose, so that the label shows which of the two names the prompt
    // used.
    file.DisplayFileName = QStringLiteral("Shown name");
    m_prompt.Prepare(file);
    EXPECT_EQ(Child<QLabel>("edtDatabase")->text(), QStringLiteral("Shown name"));
    ASSERT_TRUE(TryPassword(kFixturePassword));
    ASSERT_NE(m_prompt.Result, nullptr);
    // The prompt must leave the key it derived in FFileInfo. The test derives the key again from
    // the same password and compares the two.
    EXPECT_TRUE(SameKey(m_prompt.FFileInfo.Key, m_prompt.FFileInfo.KeyFromPassword(kFixturePassword, std::nullopt)));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(PasswordFilePrompt, FailuresBlockThreeThreeThenTenSecondsAndCountUnderTheLocalName)
{
    const QString path = CopyFixture(QStringLiteral("gcm-pbkdf2.vltd"));
    TCurFile file = Record(path);
    file.DisplayFileName = QStringLiteral("Shown name");
    m_prompt.Prepare(file);
    // Each round makes one wrong attempt, checks the block and runs it out. The first two rounds
    // block for 3 seconds and the third for 10, so its label ends in "for 10 sec.". BlockSeconds
    // has to be read before RunOutBlock counts it down.
    for (const int seconds : {3, 3, 10}) {
        EXPECT_FALSE(TryPassword(QStringLiteral("wrong")));
        EXPECT_TRUE(m_prompt.IsBlocked());
        EXPECT_EQ(m_prompt.BlockSeconds, seconds);
        EXPECT_EQ(Child<QLabel>("lblPrevent")->text(),
                  QStringLiteral("To prevent Brute-Force attacks the dialog box is disabled for %1 sec.").arg(seconds));
        EXPECT_FALSE(Child<QPushButton>("btnOK")->isEnabled());
        EXPECT_FALSE(Child<QComboBox>("cbAuthenticationType")->isEnabled());
        // OK while blocked makes no attempt.
        m_prompt.done(QDialog::Accepted);
        RunOutBlock();
        EXPECT_TRUE(Child<QPushButton>("btnOK")->isEnabled());
        EXPECT_TRUE(Child<QComboBox>("cbAuthenticationType")->isEnabled()) << "the list is usable again";
    }
    // The loop called done() six times, twice a round, yet only the three calls made outside a
    // block count as failures. The three message boxes below follow the same rule.
    EXPECT_EQ(m_prompt.err, 3);
    EXPECT_EQ(FailedLogins(path), 3);
    EXPECT_EQ(FailedLogins(QStringLiteral("Shown name")), 0);
    ASSERT_EQ(m_boxes.Shown().size(), 3u);
    EXPECT_EQ(m_boxes.Shown()[0].Type, mtWarning);
    // Earlier failures do not lock the file for good: once the last block has run out, the right
    // password still opens it.
    EXPECT_TRUE(TryPassword(kFixturePassword));
}

TEST_F(PasswordFilePrompt, ADamagedFileShowsItsOwnMessageAndCountsNothing)
{
    const QString path = CopyFixture(QStringLiteral("gcm-pbkdf2.vltd"));
    m_prompt.Prepare(Record(path));
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    QByteArray bytes = damaged.readAll();
    // The file is damaged after Prepare has accepted it, so the fault can only come to light
    // during the attempt. Renaming the data element leaves the rest of the text as it was, and the
    // password typed below is the right one.
    bytes.replace("<data>", "<date>").replace("</data>", "</date>");
    damaged.resize(0);
    // Writing starts again at the beginning of the emptied file, so the changed bytes replace the
    // old content. The close below flushes them before the attempt reads the file.
    damaged.seek(0);
    damaged.write(bytes);
    damaged.close();
    EXPECT_FALSE(TryPassword(kFixturePassword));
    EXPECT_FALSE(m_prompt.IsBlocked());
    EXPECT_EQ(m_prompt.err, 0);
    EXPECT_EQ(FailedLogins(path), 0);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Type, mtError);
    EXPECT_NE(m_boxes.Shown()[0].Text, QStringLiteral("The master password and/or key file are incorrect. Please "
                                                      "check the authentication mode, password and selected key "
                                                      "file. Passwords are case-sensitive. Make sure CAPS LOCK is "
                                                      "not on."));
}

TEST_F(PasswordFilePrompt, APasskeyDatabaseOpensWithTheKeyOfItsClient)
{
    // A database whose key is the passkey's output, as the client gives it.
    TKey256 passkeyKey;
    // Gives every byte its own value, 0xa0, 0xa1 and so on, so a key that was shifted or reordered
    // on its way would not open the database.
    for (std::size_t i = 0; i < passkeyKey.size(); ++i)
        passkeyKey[i] = static_cast<std::uint8_t>(0xa0 + i);
    TPassFile database;
    database.AuthType = atWebAuthn;
    database.RpId = QStringLiteral("vault.example");
    database.Passwords().Add()->ID = QStringLiteral("Bank");
    // Writes an empty file first to get a path inside the sandbox; SavePassFileToFile then fills
    // it.
    const QString path = m_sandbox.Write(QStringLiteral("passkey.vltd"), QByteArray());
    SavePassFileToFile(path, passkeyKey, database);
    m_prompt.Prepare(Record(path));
    EXPECT_EQ(Child<QComboBox>("cbAuthenticationType")->currentIndex(), atWebAuthn);
    int asked = 0;
    // Takes the place of the passkey client. The prompt calls it from within done(), with no
    // password typed, and asked shows that one attempt asks for the key just once.
    m_prompt.UnlockKey = [&](TAuthenticationType type) {
        EXPECT_EQ(type, atWebAuthn);
        ++asked;
        return passkeyKey;
    };
    m_prompt.done(QDialog::Accepted);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(m_prompt.result(), QDialog::Accepted);
    EXPECT_EQ(m_prompt.Result->Passwords()[0]->ID, QStringLiteral("Bank"));
}

TEST_F(PasswordFilePrompt, ARefusedPasskeySignInIsNoWrongPasswordAndNeverDeciphers)
{
    TPassFile database;
    database.AuthType = atWebAuthn;
    const QString path = m_sandbox.Write(QStringLiteral("passkey.vltd"), QByteArray());
    SavePassFileToFile(path, EmptyKey(), database);
    m_prompt.Prepare(Record(path));
    // The exception leaves UnlockKey in the middle of done(). The prompt must end the attempt
    // there, without a block and without adding to the file's failed logins.
    m_prompt.UnlockKey = [](TAuthenticationType) -> TKey256 { throw EIdentitySignInFailed(); };
    m_prompt.done(QDialog::Accepted);
    EXPECT_NE(m_prompt.result(), QDialog::Accepted) << "the zero key is never tried";
    EXPECT_FALSE(m_prompt.IsBlocked());
    EXPECT_EQ(FailedLogins(path), 0);
}

TEST_F(PasswordFilePrompt, AFileOfAnotherTypeIsRefusedBeforeTheDialogShows)
{
    const QString path = m_sandbox.Write(QStringLiteral("notes.txt"), "just text");
    TCurFile file = Record(path);
    // Calls the free function rather than the fixture's m_prompt, because the check of the file
    // type comes before any dialog. A dialog opened here would have nobody to close it.
    EXPECT_EQ(ExecutePasswordFilePrompt(file), nullptr);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Type, mtWarning);
}

TEST_F(PasswordFilePrompt, ANonOfflineRecordShowsTheServerFieldsOfTheOptionsButNoOfflinePanel)
{
    // Has to be set before Prepare, which fills the server fields from the options.
    ProgramOptions.ServerAddress = QStringLiteral("vault.example");
    m_prompt.Prepare(Record(CopyFixture(QStringLiteral("gcm-pbkdf2.vltd"))));
    EXPECT_EQ(Child<QLineEdit>("edServer")->text(), QStringLiteral("vault.example"));
    // The prompt is never shown in this test, so isVisible() would be false for every child.
    // isHidden() asks for the panel's own state.
    EXPECT_TRUE(Child<QWidget>("pnlOffline")->isHidden());
}

// The database's way of protection and what the key-file box offers once the prompt shows.
struct TKeyFileOffer
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique in the list.
    const char* Name;
    const char* Fixture;
    bool Offered;
};

class PasswordFilePromptKeyFile : public PasswordFilePrompt, public ::testing::WithParamInterface<TKeyFileOffer>
{};

TEST_P(PasswordFilePromptKeyFile, TheFirstRecentKeyFileIsOfferedOnlyWhereAKeyFileIsAsked)
{
    const QString recent = CopyFixture(QStringLiteral("keyfile.svk"));
    ProgramOptions.MRUKeyFiles = {recent};
    m_prompt.Prepare(Record(CopyFixture(QString::fromLatin1(GetParam().Fixture))));
    // The offer is made when the prompt shows, so Prepare alone would not be enough here.
    m_prompt.show();
    auto* box = Child<QComboBox>("cbExtKeyFile");
    // The list holds one entry in both cases. Only the current text differs: the recent path for
    // keyfile.vltd, and empty for the database that takes a password only.
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentText(), GetParam().Offered ? recent : QString());
    m_prompt.hide();
}

INSTANTIATE_TEST_SUITE_P(Types, PasswordFilePromptKeyFile,
                         ::testing::Values(TKeyFileOffer{"KeyFile", "keyfile.vltd", true},
                                           TKeyFileOffer{"PasswordOnly", "gcm-pbkdf2.vltd", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv::test
