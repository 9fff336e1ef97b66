/*
 * Takes a database tab from the password prompt to the loaded database, and through the ways this
 * can be cut short. Every test builds a TMainView on a file in a temporary directory, with a fake
 * host that records the view's calls by name. PasswordPrompt must run first, because it puts up
 * the sign-in frame that SignIn then fills and confirms. The events of the program keep running
 * while the frame waits for its worker, so a zero timer set before SignIn acts in the middle of
 * the key derivation.
 */
#include "view/MainView.h"

#include "ui_LoginLocalFrame.h"

#include "tests/services/support/SandboxedDataModule.h"
#include "tests/view/FakeViewHost.h"
#include "tests/view/MessageRecorder.h"

#include "core/model/PassFile.h"
#include "databases/LoginLocalFrame.h"
#include "services/globals/MainWindowRef.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The macro is joined to the folder name by literal concatenation, so it has to expand to a string
// literal.
QString FixturePath(const QString& name)
{
    return QStringLiteral(SV_TEST_DATA_DIR "/databases/") + name;
}

class MainViewSignIn : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt picks its platform plugin while the application object is built, so the variable has
        // to be set before that. The offscreen plugin needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    // Runs after the test body has destroyed its own views and before the fixture's members go, so
    // the host and the sandbox outlive the tab.
    void TearDown() override { delete m_tab; }

    // A copy, so that nothing the view does can change the stored fixture.
    TCurFile CopyOf(const QString& fixture)
    {
        TCurFile file;
        file.DisplayFileName = m_dir.File(fixture);
        // An ASSERT would not compile in a function that returns a value. A failed copy is
        // reported here and the test runs on without the file.
        EXPECT_TRUE(QFile::copy(FixturePath(fixture), file.DisplayFileName));
        file.LocalFileName = file.DisplayFileName;
        return file;
    }

    // Calls the click handler directly and touches nothing afterwards, since the view may have
    // been deleted by the time it returns.
    static void SignIn(TMainView& view, const QString& password)
    {
        view.LoginFrameLocal()->PasswordEdit()->setText(password);
        view.LoginFrameLocal()->btnOKClick();
    }

    test::ProgramSandbox m_sandbox;
    // Declared after the sandbox it is built from, and so also destroyed before it.
    test::TSandboxedDataModule m_module{m_sandbox};
    test::FakeViewHost m_host;
    test::TempDir m_dir;
    QWidget* m_tab = new QWidget;
};

class MainViewFixture : public MainViewSignIn, public ::testing::WithParamInterface<const char*>
{};

TEST_P(MainViewFixture, OpensThroughTheSignInFrame)
{
    const TCurFile file = CopyOf(QString::fromUtf8(GetParam()));
    TMainView view(m_tab, file, m_host);
    // Set by hand so that the check after PasswordPrompt proves the prompt cleared it.
    view.StartUp().InitializationRequired = true;
    view.PasswordPrompt(file);
    EXPECT_FALSE(view.StartUp().InitializationRequired);
    // The tab is never shown, so isVisible would be false throughout. isVisibleTo asks whether the
    // frame would show if the view did.
    EXPECT_TRUE(view.LoginFrameLocal()->isVisibleTo(&view));

    SignIn(view, QStringLiteral("Fixture pass 1"));

    ASSERT_NE(view.WorkingFile(), nullptr);
    EXPECT_GT(view.WorkingFile()->PasswordsCount(), 0);
    EXPECT_TRUE(view.MainPanel()->isVisibleTo(&view));
    EXPECT_FALSE(view.LoginFrameLocal()->isVisibleTo(&view));
    EXPECT_EQ(view.CurFile().FileType, ftVLTD);
    EXPECT_TRUE(m_host.Calls.contains("AddToMRUList"));
}

INSTANTIATE_TEST_SUITE_P(Stored, MainViewFixture,
                         ::testing::Values("gcm-argon2id.vltd", "gcm-pbkdf2.vltd", "gcm-legacy.vltd", "cbc-pbkdf2.vltd",
                                           "ecb-legacy.vltd"));

TEST_F(MainViewSignIn, LockAndUnlockKeepTheFramesFailedLoginCount)
{
    const TCurFile file = CopyOf(QStringLiteral("gcm-pbkdf2.vltd"));
    TMainView view(m_tab, file, m_host);
    view.PasswordPrompt(file);
    TLoginLocalFrame* frame = view.LoginFrameLocal();

    SignIn(view, QStringLiteral("wrong"));
    EXPECT_EQ(view.WorkingFile(), nullptr);
    EXPECT_EQ(frame->ErrorCounter(), 1);
    // A wrong password starts a countdown. Calling the timer's handler by hand runs it down to
    // zero without waiting in real time.
    while (frame->TimeCounter() > 0)
        frame->tmrBlockTimer();

    SignIn(view, QStringLiteral("Fixture pass 1"));
    ASSERT_NE(view.WorkingFile(), nullptr);

    view.Lock();
    EXPECT_TRUE(view.ViewLocked());
    EXPECT_EQ(view.WorkingFile(), nullptr);
    EXPECT_EQ(view.LoginFrameLocal(), frame) << "the same frame, with its count, signs in again";
    EXPECT_TRUE(frame->isVisibleTo(&view));
    EXPECT_EQ(frame->Form().btnOK->text(), "UNLOCK");
    EXPECT_EQ(frame->ErrorCounter(), 1);

    SignIn(view, QStringLiteral("Fixture pass 1"));
    ASSERT_NE(view.WorkingFile(), nullptr);
    EXPECT_FALSE(view.ViewLocked());
    // One wrong password and two right ones leave the count at 1: neither a lock nor a successful
    // sign-in resets it.
    EXPECT_EQ(frame->ErrorCounter(), 1);
    EXPECT_EQ(view.CurFile().DisplayFileName, file.DisplayFileName);
}

TEST_F(MainViewSignIn, ALockDuringTheKeyDerivationDropsItsResult)
{
    const TCurFile file = CopyOf(QStringLiteral("gcm-argon2id.vltd"));
    TMainView view(m_tab, file, m_host);
    view.PasswordPrompt(file);
    bool lockedWhileBusy = false;
    // Runs inside the frame's wait for its worker.
    QTimer::singleShot(0, &view, [&] {
        lockedWhileBusy = view.LoginFrameLocal()->IsBusy();
        view.Lock();
    });

    SignIn(view, QStringLiteral("Fixture pass 1"));
    // Proves that the timer fired during the derivation. Otherwise the checks below would also
    // pass for a lock at some other moment.
    ASSERT_TRUE(lockedWhileBusy);
    EXPECT_EQ(view.WorkingFile(), nullptr);
    EXPECT_TRUE(view.ViewLocked());
    EXPECT_EQ(view.LoginFrameLocal()->Form().btnOK->text(), "UNLOCK");
    EXPECT_FALSE(view.MainPanel()->isVisibleTo(&view));

    SignIn(view, QStringLiteral("Fixture pass 1"));
    ASSERT_NE(view.WorkingFile(), nullptr) << "the next sign-in is not locked again";
    EXPECT_FALSE(view.ViewLocked());
}

TEST_F(MainViewSignIn, ClosingTheViewDuringTheDerivationCancelsItAndWaits)
{
    const TCurFile file = CopyOf(QStringLiteral("gcm-argon2id.vltd"));
    // On the heap because the timer deletes it while SignIn is still running. A view on the stack
    // would be destroyed twice.
    auto* view = new TMainView(m_tab, file, m_host);
    view->PasswordPrompt(file);
    // Becomes null when the view is destroyed, so it can be checked where the raw pointer may no
    // longer be used.
    const QPointer<TMainView> alive(view);
    QTimer::singleShot(0, view, [view] { delete view; });

    SignIn(*view, QStringLiteral("Fixture pass 1"));
    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(m_host.Calls.contains("AddToMRUList")) << "nothing was taken over";
}

TEST_F(MainViewSignIn, AReadOnlyFileOpensWithChangesRefused)
{
    const TCurFile file = CopyOf(QStringLiteral("gcm-pbkdf2.vltd"));
    QFile::setPermissions(file.DisplayFileName,
                          QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    TMainView view(m_tab, file, m_host);
    view.PasswordPrompt(file);
    SignIn(view, QStringLiteral("Fixture pass 1"));

    ASSERT_NE(view.WorkingFile(), nullptr);
    EXPECT_TRUE(view.CurFile().IsReadOnly);
    EXPECT_FALSE(view.WorkingFile()->CanInsert);
    EXPECT_FALSE(view.WorkingFile()->CanModify);
    EXPECT_FALSE(view.WorkingFile()->CanDelete);
}

TEST_F(MainViewSignIn, AFileThatIsNoDatabaseHidesTheFrameTellsTheMainWindowAndRaises)
{
    QObject mainWindow;
    test::MessageRecorder recorder;
    mainWindow.installEventFilter(&recorder);
    SetMainWindow(&mainWindow);
    TCurFile file;
    file.DisplayFileName = m_dir.Write(QStringLiteral("notes.vltd"), "plain text, no database");
    file.LocalFileName = file.DisplayFileName;
    TMainView view(m_tab, file, m_host);
    // The frame is hidden and the tab's closing requested before the exception reaches the caller,
    // so both can be checked right after it.
    EXPECT_ANY_THROW(view.PasswordPrompt(file));
    EXPECT_FALSE(view.LoginFrameLocal()->isVisibleTo(&view));
    EXPECT_EQ(view.WorkingFile(), nullptr);
    EXPECT_EQ(m_host.Calls.filter(QStringLiteral("CloseTab")), QStringList{QStringLiteral("CloseTab:now")});
    // The main window is a local of this test, so the global reference is cleared before it goes
    // out of scope.
    SetMainWindow(nullptr);
}

} // namespace
} // namespace sv
