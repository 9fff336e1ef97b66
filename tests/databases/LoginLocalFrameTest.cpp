/*
 * Drives the frame that opens and unlocks databases, using copies or rewritten versions of stored
 * files in a sandbox. A test loads a file record, fills the boxes and calls btnOKClick; the frame
 * then derives a key and either hands the opened database to m_owner or shows a message. Wrong
 * passwords and key files are counted in the settings and block the frame for some seconds, while
 * damaged files, cancels, locks and refused take-overs are not counted. btnOKClick processes
 * events while the key is derived, so a zero-delay timer set before it can cancel, lock or destroy
 * the busy frame.
 */
#include "tests/databases/SignInFixture.h"

#include "ui_LoginLocalFrame.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/container/Container.h"
#include "core/crypto/AesStreams.h"
#include "core/files/PassFileIO.h"
#include "databases/LoginFrameTexts.h"
#include "services/folders/Paths.h"
#include "services/globals/ModalState.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/globals/WindowMessages.h"
#include "services/keyfiles/KeyFile.h"
#include "services/options/ProgramOptions.h"
#include "tests/support/Bombs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <future>
#include <mutex>

#include <gtest/gtest.h>

namespace sv::test {
namespace {

class SignInFrame : public SignInTest
{
protected:
    // A database with the fixtures' content, rewritten by save.
    QString Rewrite(const QString& target, const std::function<void(TPassFile&)>& change,
                    const std::function<TKey256(const TCurFile&)>& keyOf, bool container = false) const
    {
        // The order matters: change edits the database first, then its AuthType is copied into the
        // record, and only then does keyOf derive the key from that record. AuthType is the only
        // setting carried over, so a change to the key derivation would not be seen by keyOf.
        const TLoadedFixture fixture = LoadFixture();
        change(*fixture.Database);
        const QString path = m_sandbox.Path(target);
        TCurFile changed = fixture.File;
        changed.AuthType = fixture.Database->AuthType;
        const TKey256 key = keyOf(changed);
        if (container)
            SavePassFileToContainer(path, key, *fixture.Database);
        else
            SavePassFileToFile(path, key, *fixture.Database);
        return path;
    }

    QString WriteKeyFile(const QString& name) const
    {
        TKey256 key;
        // A fixed pattern that gives the same key on every run: byte 0 is 1, byte 1 is 8 and byte
        // 31 is 218. Files written under different names therefore hold the same key, which is
        // enough for tests about the list of names.
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<std::uint8_t>(i * 7 + 1);
        const QString path = m_sandbox.Path(name);
        SaveKeyFile(key, path);
        return path;
    }

    void UseKeyFile(const QString& keyFile) { m_frame->Form().cbExtKeyFile->setEditText(keyFile); }

    bool Blocked() const
    {
        return !m_frame->isEnabled() && !m_frame->Form().btnOK->isEnabled() &&
               !m_frame->Form().btnCancel->isEnabled() && !m_frame->Form().btnClose->isEnabled() &&
               !m_frame->Form().cbAuthenticationType->isEnabled();
    }
};

// Every stored cipher and key derivation, a container and a database with a key file.
struct OpenCase
{
    const char* Name;
    const char* File;
};

class StoredDatabase : public SignInFrame, public ::testing::WithParamInterface<OpenCase>
{};

TEST_P(StoredDatabase, OpensThroughTheFrameWithItsPassword)
{
    const QString path = CopyFixture(QString::fromLatin1(GetParam().File));
    SignIn(path, kFixturePassword);
    // On failure the last message the frame showed is printed as the reason; the check for an
    // empty list is needed because back() has nothing to return then.
    ASSERT_EQ(m_owner.TakeOvers, 1) << (m_boxes.Texts().empty() ? std::string() : m_boxes.Texts().back().toStdString());
    EXPECT_GT(m_owner.Database->PasswordsCount(), 0);
    EXPECT_EQ(m_owner.File.FileType, ftVLTD);
    // The key stays in the record handed to the owner, while the password box has to be empty
    // after the sign-in.
    EXPECT_FALSE(m_owner.File.Key.IsZero());
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_EQ(FailedLogins(path), 0);
    EXPECT_EQ(ModalStateCount(), 0);
    EXPECT_TRUE(m_frame->Form().edtPassword->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, StoredDatabase,
                         ::testing::Values(OpenCase{"GcmArgon2id", "gcm-argon2id.vltd"},
                                           OpenCase{"GcmPbkdf2", "gcm-pbkdf2.vltd"},
                                           OpenCase{"GcmLegacy", "gcm-legacy.vltd"},
                                           OpenCase{"CbcPbkdf2", "cbc-pbkdf2.vltd"},
                                           OpenCase{"EcbLegacy", "ecb-legacy.vltd"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SignInFrame, OpensAContainer)
{
    // The last argument selects the container writer. The record is loaded the same way as for a
    // plain file, so the type ftVLTE has to be found from the file itself.
    const QString path = Rewrite(
        QStringLiteral("box.vlte"), [](TPassFile&) {},
        [](const TCurFile& file) { return file.KeyFromPassword(kFixturePassword, std::nullopt); }, true);
    SignIn(path, kFixturePassword);
    ASSERT_EQ(m_owner.TakeOvers, 1);
    EXPECT_EQ(m_owner.File.FileType, ftVLTE);
    EXPECT_GT(m_owner.Database->PasswordsCount(), 0);
}

TEST_F(SignInFrame, OpensADatabaseWithPasswordAndKeyFile)
{
    const QString keyFile = WriteKeyFile(QStringLiteral("db.svk"));
    const TKey256 external = LoadKeyFile(keyFile);
    const QString path = Rewrite(
        QStringLiteral("keyed.vltd"), [](TPassFile& db) { db.AuthType = atPasswordAndExtKey; },
        [&](const TCurFile& file) { return file.KeyFromPassword(kFixturePassword, external); });
    m_frame->LoadFileObject(Record(path));
    // Compares the list position with the enum value itself, so this entry's place in the box must
    // equal the number of atPasswordAndExtKey.
    EXPECT_EQ(m_frame->Form().cbAuthenticationType->currentIndex(), atPasswordAndExtKey);
    EXPECT_FALSE(m_frame->Form().pnlKeyFile->isHidden());
    EXPECT_FALSE(m_frame->Form().pnlPassword->isHidden());

    UseKeyFile(keyFile);
    m_frame->Form().edtPassword->setText(kFixturePassword);
    m_frame->btnOKClick();
    ASSERT_EQ(m_owner.TakeOvers, 1);
    EXPECT_EQ(m_owner.File.AuthType, atPasswordAndExtKey);
    // The key file used comes first in the recent list once the frame is hidden.
    m_frame->hide();
    ASSERT_FALSE(ProgramOptions.MRUKeyFiles.isEmpty());
    EXPECT_EQ(ProgramOptions.MRUKeyFiles.first(), keyFile);
}

TEST_F(SignInFrame, AKeyFileOnlyDatabaseDerivesFromTheHiddenPasswordBox)
{
    const QString keyFile = WriteKeyFile(QStringLiteral("only.svk"));
    const TKey256 external = LoadKeyFile(keyFile);
    // The key is derived from an empty password and the key file, so the database opens only if
    // the hidden password box is empty when OK is pressed.
    const QString path = Rewrite(
        QStringLiteral("keyonly.vltd"), [](TPassFile& db) { db.AuthType = atExtKeyOnly; },
        [&](const TCurFile& file) { return file.KeyFromPassword(QString(), external); });
    m_frame->LoadFileObject(Record(path));
    EXPECT_TRUE(m_frame->Form().pnlPassword->isHidden());
    UseKeyFile(keyFile);

    // Whatever lingers in the hidden box goes into the key.
    m_frame->Form().edtPassword->setText(QStringLiteral("left over"));
    m_frame->btnOKClick();
    EXPECT_EQ(m_owner.TakeOvers, 0);
    EXPECT_EQ(FailedLogins(path), 1);

    // The failed attempt has emptied the password box, so the second one, with the key file
    // entered again, derives the expected key without the test clearing anything.
    RunOutBlock();
    UseKeyFile(keyFile);
    m_frame->btnOKClick();
    EXPECT_EQ(m_owner.TakeOvers, 1);
}

// A key file that cannot be read is treated as wrong input: the sign-in is counted and the frame
// blocked, unlike the damaged databases further down.
TEST_F(SignInFrame, AMissingKeyFileIsAFailedSignIn)
{
    const QString path = Rewrite(
        QStringLiteral("keyed.vltd"), [](TPassFile& db) { db.AuthType = atPasswordAndExtKey; },
        [](const TCurFile& file) { return file.KeyFromPassword(kFixturePassword, TKey256()); });
    m_frame->LoadFileObject(Record(path));
    UseKeyFile(m_sandbox.Path(QStringLiteral("gone.svk")));
    m_frame->Form().edtPassword->setText(kFixturePassword);
    m_frame->btnOKClick();
    EXPECT_EQ(m_owner.TakeOvers, 0);
    EXPECT_EQ(FailedLogins(path), 1);
    EXPECT_TRUE(Blocked());
    // The key file's own warning, then the failed sign-in's.
    ASSERT_EQ(m_boxes.Texts().size(), 2);
    EXPECT_EQ(m_boxes.Texts().back(), kWrongPassOrExtFile);
}

TEST_F(SignInFrame, WrongPasswordsCountAndBlockThreeThreeThenTenSeconds)
{
    const QString path = CopyFixture(QStringLiteral("gcm-pbkdf2.vltd"));
    // The count is kept under the name the user knows the database by.
    TCurFile record = Record(path);
    record.DisplayFileName = QStringLiteral("https://files.example/team.vltd");
    // Seconds of blocking after the first, second, third and fourth failure; from the third on it
    // is 10.
    const std::array<int, 4> blocks{3, 3, 10, 10};
    for (std::size_t attempt = 0; attempt < blocks.size(); ++attempt) {
        // Loading the record again in every round must not reset the count, or the third failure
        // would block for 3 seconds instead of 10.
        m_frame->LoadFileObject(record);
        m_frame->Form().edtPassword->setText(QStringLiteral("wrong"));
        m_frame->btnOKClick();
        EXPECT_EQ(m_owner.TakeOvers, 0);
        EXPECT_EQ(FailedLogins(record.DisplayFileName), static_cast<int>(attempt) + 1);
        EXPECT_EQ(FailedLogins(path), 0);
        EXPECT_EQ(m_frame->ErrorCounter(), static_cast<int>(attempt) + 1);
        EXPECT_EQ(m_frame->TimeCounter(), blocks[attempt]);
        EXPECT_EQ(m_frame->Title(), kFrameBlocked.arg(blocks[attempt]));
        EXPECT_TRUE(m_frame->findChild<QTimer*>(QStringLiteral("tmrBlock"))->isActive());
        EXPECT_TRUE(m_frame->Form().edtPassword->text().isEmpty());
        EXPECT_TRUE(Blocked());
        EXPECT_EQ(m_boxes.Texts().back(), kWrongPassOrExtFile);

        // Usable on the last tick, not before.
        for (int tick = 1; tick < blocks[attempt]; ++tick) {
            m_frame->tmrBlockTimer();
            EXPECT_TRUE(Blocked()) << "tick " << tick;
            EXPECT_EQ(m_frame->Title(), kFrameBlocked.arg(blocks[attempt] - tick));
        }
        m_frame->tmrBlockTimer();
        EXPECT_TRUE(m_frame->isEnabled());
        EXPECT_TRUE(m_frame->Form().btnOK->isEnabled());
        EXPECT_TRUE(m_frame->Form().btnCancel->isEnabled());
        EXPECT_TRUE(m_frame->Form().btnClose->isEnabled());
        EXPECT_TRUE(m_frame->Form().cbAuthenticationType->isEnabled());
        EXPECT_TRUE(m_frame->Form().edtPassword->isEnabled());
        EXPECT_FALSE(m_frame->findChild<QTimer*>(QStringLiteral("tmrBlock"))->isActive());
        EXPECT_EQ(m_frame->Title(), kFrameOpenTitle.arg(record.DisplayFileName));
    }
    // The settings file on disk holds the count too.
    EXPECT_EQ(TSVIniFile(m_module->Module().SettingsFile().FileName())
                  .ReadInteger(QStringLiteral("FailedLogins"), record.DisplayFileName, 0),
              4);
}

TEST_F(SignInFrame, TheCountSurvivesLockAndUnlock)
{
    const QString path = CopyFixture(QStringLiteral("ecb-legacy.vltd"));
    // The first of three failures. The successful sign-in that follows does not set the count
    // back, so the two after the lock are the second, which blocks for 3 seconds, and the third,
    // which blocks for 10.
    SignIn(path, QStringLiteral("wrong"));
    RunOutBlock();
    m_frame->Form().edtPassword->setText(kFixturePassword);
    m_frame->btnOKClick();
    ASSERT_EQ(m_owner.TakeOvers, 1);
    m_frame->hide();

    // Locked: two more failures make the third of the frame's life.
    m_frame->LockFrame(m_owner.File);
    EXPECT_EQ(m_frame->Form().btnOK->text(), QStringLiteral("UNLOCK"));
    EXPECT_EQ(m_frame->Title(), kFrameUnlockTitle.arg(path));
    m_frame->Form().edtPassword->setText(QStringLiteral("wrong"));
    m_frame->btnOKClick();
    EXPECT_EQ(m_frame->TimeCounter(), 3);
    RunOutBlock();
    m_frame->Form().edtPassword->setText(QStringLiteral("wrong"));
    m_frame->btnOKClick();
    EXPECT_EQ(m_frame->TimeCounter(), 10);
    EXPECT_EQ(FailedLogins(path), 3);

    RunOutBlock();
    m_frame->Form().edtPassword->setText(kFixturePassword);
    m_frame->btnOKClick();
    EXPECT_EQ(m_owner.TakeOvers, 2);
}

TEST_F(SignInFrame, LockFrameReadsNoHeader)
{
    const QString path = CopyFixture(QStringLiteral("ecb-legacy.vltd"));
    TCurFile record = Record(path);
    record.FileType = ftVLTD;
    record.AuthType = atWebAuthn;
    // With the file gone, the authentication type and the hidden panels can only come from the
    // record passed in.
    QFile::remove(path);
    m_frame->LockFrame(record);
    EXPECT_EQ(m_frame->Form().cbAuthenticationType->currentText(), QStringLiteral("WebAuthn/Passkeys"));
    EXPECT_TRUE(m_frame->Form().pnlPassword->isHidden());
    EXPECT_TRUE(m_frame->Form().pnlKeyFile->isHidden());
}

// Failures that are no wrong input: shown with their own message, neither counted nor blocked.
struct FileFault
{
    const char* Name;
    // Edits the bytes of a good database in place. The replacements rely on the exact text of the
    // stored fixture; if that changes, they match nothing and the file stays undamaged.
    std::function<void(QByteArray&)> Damage;
    bool RaisedByLoad; // else shown when signing in
    // Without the file's path, which the test adds on a second line before comparing.
    QString Message;
};

class DamagedFile : public SignInFrame, public ::testing::WithParamInterface<FileFault>
{};

TEST_P(DamagedFile, ShowsItsOwnMessageAndPathAndCountsNothing)
{
    const QString path = CopyFixture(QStringLiteral("gcm-pbkdf2.vltd"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    GetParam().Damage(bytes);
    // Written over the copy under the same name, so path now leads to the damaged bytes.
    m_sandbox.Write(QStringLiteral("gcm-pbkdf2.vltd"), bytes);

    // The file is named on a line of its own under the message.
    const QString shown = GetParam().Message + QLatin1Char('\n') + path;
    if (GetParam().RaisedByLoad) {
        try {
            m_frame->LoadFileObject(Record(path));
            // Reached only if the load raised nothing. ADD_FAILURE marks the test as failed but
            // lets it run on to the common checks below.
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), shown);
        }
    } else {
        SignIn(path, kFixturePassword);
        ASSERT_FALSE(m_boxes.Texts().empty());
        EXPECT_EQ(m_boxes.Texts().back(), shown);
        // Other is what sets these failures apart from wrong input, so nothing below may have been
        // counted or blocked.
        EXPECT_EQ(m_frame->LastFailure(), TSignInFailure::Other);
    }
    EXPECT_EQ(m_owner.TakeOvers, 0);
    EXPECT_EQ(FailedLogins(path), 0);
    EXPECT_EQ(m_frame->ErrorCounter(), 0);
    EXPECT_FALSE(m_frame->findChild<QTimer*>(QStringLiteral("tmrBlock"))->isActive());
    EXPECT_TRUE(m_frame->Form().btnOK->isEnabled());
}

// The load reads the header, so faults there are raised at once. Renaming the data element leaves
// the header intact, and that fault shows only when signing in. The cut case keeps the 10
// characters of the closing kdftype tag and nothing after them, so the header is never closed.
INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedFile,
    ::testing::Values(
        FileFault{"NotADatabase", [](QByteArray& b) { b = "just some text\n"; }, true, SysErrorMessage(13)},
        FileFault{"DamagedHeader", [](QByteArray& b) { b.replace("<header>", "<heater>"); }, true, kInvalidFileFormat},
        FileFault{"UnknownKeyDerivation",
                  [](QByteArray& b) { b.replace("<kdftype>1</kdftype>", "<kdftype>7</kdftype>"); }, true,
                  kInvalidFileFormat},
        FileFault{"RefusedKeyDerivation",
                  [](QByteArray& b) {
                      // The iteration count is still a readable number, yet it has to be refused
                      // when the header is loaded, before any derivation starts with it.
                      b.replace("<kdfiterations>10000</kdfiterations>", "<kdfiterations>2000000000</kdfiterations>");
                  },
                  true, kInvalidFileFormat},
        FileFault{"DamagedDocument", [](QByteArray& b) { b.replace("<data>", "<date>").replace("</data>", "</date>"); },
                  false, kInvalidFileFormat},
        FileFault{"CutInsideTheHeader", [](QByteArray& b) { b.truncate(b.indexOf("</kdftype>") + 10); }, true,
                  kInvalidFileFormat},
        // The document as a container's deflated database member, 512 MiB of blanks before its data text.
        FileFault{"DeflatedDatabaseMember",
                  [](QByteArray& b) {
                      // The offset is just behind the 6 characters of the opening data tag, so the
                      // blanks go between it and the text. The size stated for the member is the
                      // original document plus 512 MiB (536870912 bytes), and b still has its old
                      // length when that sum is made.
                      const qsizetype data = b.indexOf("<data>") + 6;
                      const QByteArray prefix = b.left(data), suffix = b.mid(data);
                      b = ZipOfOneDeflatedMember("_database.vltd", RawDeflateAround(prefix, ' ', 512, suffix),
                                                 Crc32Around(prefix, ' ', 512, suffix),
                                                 static_cast<quint32>(b.size()) + (512u << 20));
                  },
                  true, kInvalidFileFormat}),
    [](const auto& info) { return std::string(info.param.Name); });

// A database of the fixture's key whose data block inflates to 720 MiB of blanks after its entries'
// text: the sign-in shows the file's error, not a failure to get memory.
TEST_F(SignInFrame, ADataBlockOfBlanksIsAnInvalidFile)
{
    // Filled in by the lambda while Rewrite derives it, because the test needs the same key again
    // to encrypt its own data block.
    TKey256 key{};
    const QString path = Rewrite(
        QStringLiteral("blanks.vltd"), [](TPassFile& db) { db.Compressed = true; },
        [&key](const TCurFile& file) { return key = file.KeyFromPassword(kFixturePassword, std::nullopt); });
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const QByteArray block = BlankPaddedDataBlock(720);
    TMemoryStream plain(std::span(reinterpret_cast<const std::uint8_t*>(block.constData()), std::size_t(block.size())));
    TMemoryStream sealed;
    AESCryptStream(etAES_GCM, plain, sealed, key, true);
    // Replaces just the text between the data tags, with 6 being the length of the opening one.
    // The block is encrypted with the database's own key and written as base64, so decryption
    // succeeds and the error arises only from its content.
    const qsizetype start = bytes.indexOf("<data>") + 6;
    bytes.replace(
        start, bytes.indexOf("</data>") - start,
        QByteArray(reinterpret_cast<const char*>(sealed.Bytes().data()), static_cast<qsizetype>(sealed.Bytes().size()))
            .toBase64());
    m_sandbox.Write(QStringLiteral("blanks.vltd"), bytes);

    SignIn(path, kFixturePassword);
    ASSERT_FALSE(m_boxes.Texts().empty());
    EXPECT_EQ(m_boxes.Texts().back(), kInvalidFileFormat + QLatin1Char('\n') + path);
    EXPECT_EQ(m_owner.TakeOvers, 0);
    // The password was right, so this failure must not add to the count.
    EXPECT_EQ(FailedLogins(path), 0);
    EXPECT_TRUE(m_frame->Form().btnOK->isEnabled());
}

// The load does not show a message itself but lets the EFOpenError through to its caller, and the
// missing file is not counted as a failed sign-in.
TEST_F(SignInFrame, AMissingFileIsRaisedToTheView)
{
    const QString path = m_sandbox.Path(QStringLiteral("none.vltd"));
    try {
        m_frame->LoadFileObject(Record(path));
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(error.Message().count(path), 1) << "a message that names the file gets no second name";
    }
    EXPECT_EQ(FailedLogins(m_sandbox.Path(QStringLiteral("none.vltd"))), 0);
}

TEST_F(SignInFrame, TheCallersOfflineFlagIsKeptOverTheHeaders)
{
    const QString path = CopyFixture(QStringLiteral("gcm-pbkdf2.vltd"));
    TCurFile record = Record(path);
    // Offline is known only to the caller, while the file type and key derivation are filled in
    // from the header; loading must merge the two instead of replacing the record.
    record.Offline = true;
    m_frame->LoadFileObject(record);
    EXPECT_TRUE(m_frame->FileInfo().Offline);
    EXPECT_EQ(m_frame->FileInfo().FileType, ftVLTD);
    EXPECT_EQ(m_frame->FileInfo().KDFType, kdfPBKDF2);
}

TEST_F(SignInFrame, AnOfflineServerCopyShowsUserHostPortAndName)
{
    const QString path = Rewrite(
        QStringLiteral("server.vltd"),
        [](TPassFile& db) {
            db.SVServer = QStringLiteral("vault.example");
            db.ServerUser = QStringLiteral("bob");
            db.ServerPort = 8443;
        },
        [](const TCurFile& file) { return file.KeyFromPassword(kFixturePassword, std::nullopt); });
    // The title draws on both sources: user bob, host vault.example and port 8443 come from the
    // database, while the name team.vltd and the offline mark come from the record.
    TCurFile record = Record(path);
    record.Location = flDIZServer;
    record.Offline = true;
    record.RemoteFileName = QStringLiteral("team.vltd");
    m_frame->LoadFileObject(record);
    EXPECT_EQ(m_frame->Title(), QStringLiteral("bob - [OFFLINE] - vlts://vault.example:8443/team.vltd"));
    EXPECT_NE(m_frame->Form().pnlTop->palette().color(QPalette::Window), QColor(13, 78, 136));

    m_frame->Form().edtPassword->setText(QStringLiteral("wrong"));
    m_frame->btnOKClick();
    RunOutBlock();
    // After a failed attempt and its block the title is the plain one with the local path, not the
    // server form again. The colour of the top panel is still checked to be a different one.
    EXPECT_EQ(m_frame->Title(), kFrameOpenTitle.arg(path));
    EXPECT_NE(m_frame->Form().pnlTop->palette().color(QPalette::Window), QColor(13, 78, 136));
}

TEST_F(SignInFrame, AReadOnlyFileOpensWithChangesRefusedAlsoForRoot)
{
    const QString path = CopyFixture(QStringLiteral("gcm-legacy.vltd"));
    // Root can open a file for writing whatever its permission bits say, so trying to open it
    // would not reveal the state; the bits themselves have to be looked at.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    SignIn(path, kFixturePassword);
    ASSERT_EQ(m_owner.TakeOvers, 1);
    EXPECT_TRUE(m_owner.File.IsReadOnly);
    EXPECT_FALSE(m_owner.Database->CanInsert);
    EXPECT_FALSE(m_owner.Database->CanModify);
    EXPECT_FALSE(m_owner.Database->CanDelete);
}

TEST_F(SignInFrame, AWritableFileStaysWritable)
{
    SignIn(CopyFixture(QStringLiteral("gcm-legacy.vltd")), kFixturePassword);
    ASSERT_EQ(m_owner.TakeOvers, 1);
    EXPECT_FALSE(m_owner.File.IsReadOnly);
    EXPECT_TRUE(m_owner.Database->CanInsert);
}

TEST_F(SignInFrame, CancelAndCloseAskTheMainWindowToCloseTheTab)
{
    m_frame->LoadFileObject(Record(CopyFixture(QStringLiteral("ecb-legacy.vltd"))));
    m_frame->Form().btnCancel->click();
    m_frame->Form().btnClose->click();
    EXPECT_EQ(m_owner.TabCloses, 2);
}

TEST_F(SignInFrame, AFailedTakeOverClosesTheTabWithoutCounting)
{
    // Makes the owner turn down a database that was opened with the right key. The tab is closed,
    // but this is no wrong input and so nothing is counted.
    m_owner.Refuse = true;
    const QString path = CopyFixture(QStringLiteral("ecb-legacy.vltd"));
    SignIn(path, kFixturePassword);
    EXPECT_EQ(m_owner.TabCloses, 1);
    EXPECT_EQ(FailedLogins(path), 0);
    EXPECT_EQ(m_frame->ErrorCounter(), 0);
}

TEST_F(SignInFrame, ClosingTheViewDuringTheDerivationCancelsTheAttempt)
{
    const QString path = CopyFixture(QStringLiteral("gcm-argon2id.vltd"));
    m_frame->LoadFileObject(Record(path));
    m_frame->Form().edtPassword->setText(kFixturePassword);
    bool busyWhileRunning = false;
    int modalWhileRunning = 0;
    // The timer can fire only when events are processed, which first happens inside btnOKClick
    // while it waits for the key. Its values are stored in locals because the frame no longer
    // exists afterwards.
    QTimer::singleShot(0, [&] {
        busyWhileRunning = m_frame->IsBusy();
        modalWhileRunning = ModalStateCount();
        // Destroys the frame while its own btnOKClick is still on the call stack, so after the
        // wait that method must notice this and touch no member. The modal state it entered still
        // has to be left, as the count of 0 below checks.
        m_frame.reset();
    });
    m_frame->btnOKClick();
    EXPECT_TRUE(busyWhileRunning);
    EXPECT_EQ(modalWhileRunning, 1);
    EXPECT_EQ(m_frame, nullptr);
    EXPECT_EQ(m_owner.TakeOvers, 0);
    EXPECT_EQ(ModalStateCount(), 0);
    EXPECT_EQ(FailedLogins(path), 0);
}

// A derivation that holds the worker until it is released, once, by whoever comes first.
class HeldDerivation
{
public:
    TLoginLocalFrame::TKeyDerivation Derivation()
    {
        // The lambda shares ownership of the state, so a worker that is still waiting keeps it
        // alive even if the HeldDerivation object is gone. It can serve one run only: a second
        // set_value on Ended would throw.
        return [state = m_state](const TCurFile&, int, QStringView, const std::optional<TKey256>&,
                                 const std::optional<TKey256>&) {
            state->Released.wait();
            const TKey256 key;
            state->Ended.set_value();
            return key;
        };
    }
    void Release()
    {
        // Setting a promise twice throws, so the flag lets both the late timer and the end of the
        // test call this.
        std::call_once(m_state->Once, [this] { m_state->Release.set_value(); });
    }
    // Asks with a wait of zero seconds, which returns at once instead of blocking until the
    // release.
    bool Released() const { return m_state->Released.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    // Until the held worker has let go of its key.
    void WaitForTheEnd() { m_ended.wait(); }

private:
    struct TState
    {
        std::promise<void> Release;
        // Must be declared after Release, since members are initialised in that order and this one
        // takes its future from it.
        std::shared_future<void> Released = Release.get_future().share();
        std::promise<void> Ended;
        std::once_flag Once;
    };
    std::shared_ptr<TState> m_state = std::make_shared<TState>();
    // get_future may be called only once per promise, so the future is taken here and kept.
    std::future<void> m_ended = m_state->Ended.get_future();
};

TEST_F(SignInFrame, CancelEndsTheWaitForASlowDerivationAndTheNextSignInDoesNotQueueBehindIt)
{
    const QString path = CopyFixture(QStringLiteral("gcm-pbkdf2.vltd"));
    m_frame->LoadFileObject(Record(path));
    m_frame->Form().edtPassword->setText(kFixturePassword);
    HeldDerivation held;
    m_frame->SetKeyDerivation(held.Derivation());
    bool cancelAnswered = false;
    bool inputsLocked = false;
    // Serves as the context of the late timer: once this object is destroyed, a timer that has not
    // fired yet never will.
    auto lateRelease = std::make_unique<QObject>();
    // Runs inside the wait of the first sign-in. While busy, the inputs are locked but Cancel and
    // Close stay usable, and the click on Cancel must end the wait even though the worker is still
    // held.
    QTimer::singleShot(0, [&] {
        cancelAnswered =
            m_frame->IsBusy() && m_frame->Form().btnCancel->isEnabled() && m_frame->Form().btnClose->isEnabled();
        inputsLocked = !m_frame->Form().edtPassword->isEnabled() && !m_frame->Form().btnOK->isEnabled() &&
                       !m_frame->Form().cbAuthenticationType->isEnabled();
        m_frame->Form().btnCancel->click();
        // Only a wait that goes on after the cancel gets here: it then ends with the derivation.
        QTimer::singleShot(0, lateRelease.get(), [&] { held.Release(); });
    });
    m_frame->btnOKClick();
    // Right after the wait has ended, so the late timer can no longer fire. Had the cancel not
    // ended the wait, the timer would have released the worker, and the next check would fail
    // instead of the test hanging.
    lateRelease.reset();

    EXPECT_FALSE(held.Released()) << "the wait ended while the derivation was still held";
    EXPECT_TRUE(cancelAnswered);
    EXPECT_TRUE(inputsLocked);
    EXPECT_FALSE(m_frame->IsBusy());
    EXPECT_EQ(m_owner.TakeOvers, 0);
    EXPECT_EQ(m_frame->ErrorCounter(), 0);
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_EQ(m_owner.TabCloses, 1);
    EXPECT_TRUE(m_frame->Form().edtPassword->isEnabled()) << "the inputs come back";

    // The first derivation still holds its worker; a new sign-in runs beside it.
    m_frame->SetKeyDerivation(DeriveSignInKey);
    m_frame->Form().edtPassword->setText(kFixturePassword);
    m_frame->btnOKClick();
    EXPECT_EQ(m_owner.TakeOvers, 1);
    EXPECT_FALSE(held.Released());

    // Lets the cancelled derivation finish last. Its key belongs to a sign-in that has ended, so
    // the count of take-overs must stay at 1.
    held.Release();
    held.WaitForTheEnd();
    EXPECT_EQ(m_owner.TakeOvers, 1) << "the late key opens nothing";
}

TEST_F(SignInFrame, ALockDuringTheDerivationDropsTheOpenedDatabase)
{
    const QString path = CopyFixture(QStringLiteral("gcm-argon2id.vltd"));
    m_frame->LoadFileObject(Record(path));
    // Copied before the sign-in starts, so that the timer can lock the frame with the record it
    // was loaded with.
    const TCurFile record = m_frame->FileInfo();
    m_frame->Form().edtPassword->setText(kFixturePassword);
    // The lock arrives while the key is being derived. The frame then belongs to the unlock state,
    // so the result of the older sign-in is dropped without a take-over, a message or a count.
    QTimer::singleShot(0, [&] { m_frame->LockFrame(record); });
    m_frame->btnOKClick();
    EXPECT_EQ(m_owner.TakeOvers, 0);
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_EQ(m_frame->ErrorCounter(), 0);
    EXPECT_FALSE(m_frame->IsBusy());
    EXPECT_EQ(m_frame->Form().btnOK->text(), QStringLiteral("UNLOCK"));
}

TEST_F(SignInFrame, TheKeyFileListDropsMissingFilesOnlyOnFixedDrives)
{
    const QString present = WriteKeyFile(QStringLiteral("present.svk"));
    m_sandbox.Volumes().MountPoints = {QStringLiteral("/media/stick"), QStringLiteral("/mnt/share")};
    m_sandbox.Volumes().RemovableMountPoints = {QStringLiteral("/media/stick")};
    m_sandbox.Volumes().NetworkMountPoints = {QStringLiteral("/mnt/share")};
    // Five entries of which three remain. The first is kept with its blanks trimmed, the empty one
    // goes, and the missing sandbox file goes because it is on no removable or network drive. The
    // other two do not exist either, but their drives may just be absent at the moment, so they
    // are kept.
    ProgramOptions.MRUKeyFiles = {QStringLiteral("  ") + present + QStringLiteral(" "), QString(),
                                  m_sandbox.Path(QStringLiteral("gone.svk")), QStringLiteral("/media/stick/k.svk"),
                                  QStringLiteral("/mnt/share/k.svk")};
    // Nobody signs in here, so the key used does not matter; the type alone makes the frame offer
    // key files.
    const QString path = Rewrite(
        QStringLiteral("keyed.vltd"), [](TPassFile& db) { db.AuthType = atPasswordAndExtKey; },
        [](const TCurFile& file) { return file.KeyFromPassword(kFixturePassword, std::nullopt); });
    m_frame->LoadFileObject(Record(path));
    QStringList items;
    for (int i = 0; i < m_frame->Form().cbExtKeyFile->count(); ++i)
        items << m_frame->Form().cbExtKeyFile->itemText(i);
    EXPECT_EQ(items, (QStringList{present, QStringLiteral("/media/stick/k.svk"), QStringLiteral("/mnt/share/k.svk")}));
    EXPECT_EQ(m_frame->Form().cbExtKeyFile->currentText(), present);
}

TEST_F(SignInFrame, AChosenKeyFileMovesToTheTopOfTheList)
{
    const QString first = WriteKeyFile(QStringLiteral("first.svk"));
    const QString second = WriteKeyFile(QStringLiteral("second.svk"));
    ProgramOptions.MRUKeyFiles = {StoredFilePath(first), StoredFilePath(second)};
    m_frame->LoadFileObject(Record(Rewrite(
        QStringLiteral("keyed.vltd"), [](TPassFile& db) { db.AuthType = atPasswordAndExtKey; },
        [](const TCurFile& file) { return file.KeyFromPassword(kFixturePassword, std::nullopt); })));
    QString offered;
    // Stands in for the file dialog, so nothing waits for a user, and records the path the frame
    // suggests as the starting point, which is the file currently selected.
    m_frame->SetKeyFileChooser([&](QWidget*, const QString& start) {
        offered = start;
        return second;
    });
    m_frame->btnExtKeyFileClick();
    EXPECT_EQ(offered, first);
    // The chosen file was already in the list, so it is moved to the front and the count stays at
    // 2.
    ASSERT_EQ(m_frame->Form().cbExtKeyFile->count(), 2);
    EXPECT_EQ(m_frame->Form().cbExtKeyFile->itemText(0), StoredFilePath(second));
    EXPECT_EQ(m_frame->Form().cbExtKeyFile->itemText(1), StoredFilePath(first));
    EXPECT_EQ(m_frame->Form().cbExtKeyFile->currentText(), StoredFilePath(second));
}

TEST_F(SignInFrame, TheKeyboardStateFollowsItsMessageAndIsKept)
{
    m_frame->LoadFileObject(Record(CopyFixture(QStringLiteral("ecb-legacy.vltd"))));
    TMessageEvent shown(WM_VKBD_STATE, 1);
    // sendEvent delivers the message before it returns, so the state is already set when the frame
    // is hidden; hiding is what stores it in the options. The click afterwards switches it off
    // again, and the second hide stores that.
    QCoreApplication::sendEvent(m_frame.get(), &shown);
    m_frame->hide();
    EXPECT_TRUE(ProgramOptions.VKbdVisible);
    m_frame->show();
    m_frame->sbVirtualKbdClick();
    m_frame->hide();
    EXPECT_FALSE(ProgramOptions.VKbdVisible);
}

} // namespace
} // namespace sv::test
