// What a second start hands over to the running window, and the server's shared links.
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/common/Exceptions.h"
#include "services/globals/ModalState.h"
#include "services/globals/SystemErrorTexts.h"
#include "services/globals/WindowMessages.h"
#include "services/instance/CommandLine.h"
#include "services/options/ProgramOptions.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace sv {
namespace {

using test::mainwindow::MainWindow;

// The text carries one argument per line, separated by CR LF: the database first, then the entry
// option. A new window already has one tab, which is why the database shows up as tab 1 and the
// count becomes 2.
TEST_F(MainWindow, TheHandOverOpensTheDatabaseWithItsEntryFromLineTwo)
{
    TfrmMain& window = CreateWindow();
    const QString path = Database(QStringLiteral("a.vlte"));
    EXPECT_TRUE(window.ReceiveCommandLine(path + QStringLiteral("\r\n-entry:E1")));
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(View(1)->Log.ShellEntry, QStringLiteral("E1"));
    // The message to locate the entry is posted rather than sent, so the widget has no record of
    // it until the queue is flushed.
    QCoreApplication::sendPostedEvents();
    EXPECT_NE(std::find(View(1)->m_widget->Messages.begin(), View(1)->m_widget->Messages.end(), WM_LOCATE_START_ENTRY),
              View(1)->m_widget->Messages.end());
    EXPECT_FALSE(IsInModalState());
}

// Position decides, not the look of the text: on the first line even an option is read as a file
// name. No start entry is set, no tab is added, and the message box quotes the text.
TEST_F(MainWindow, AnEntryOnTheFirstHandOverLineIsTakenAsTheDatabase)
{
    TfrmMain& window = CreateWindow();
    EXPECT_TRUE(window.ReceiveCommandLine(QStringLiteral("-entry:E1")));
    EXPECT_TRUE(StartEntryId.isEmpty());
    EXPECT_EQ(TabCount(), 1);
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    EXPECT_TRUE(m_boxes.Texts().first().contains(QStringLiteral("-entry:E1")));
}

TEST_F(MainWindow, TheHandOverGivesTheContainersInnerPath)
{
    TfrmMain& window = CreateWindow();
    const QString path = Database(QStringLiteral("c.vlte"));
    EXPECT_TRUE(window.ReceiveCommandLine(path + QStringLiteral("/Folder/Entry")));
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(View(1)->CurFile().DisplayFileName, path);
    // The inner path arrives without the slash that separated it from the container's file name.
    EXPECT_EQ(View(1)->Log.ShellPath, QStringLiteral("Folder/Entry"));
}

TEST_F(MainWindow, TheHandOverIsRefusedWhileAModalDialogIsOpenButInstanceCommandsWork)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    {
        // The guard covers this block only. A hand-over is refused inside it, while command 1
        // still gets through and locks the open view.
        TModalStateGuard dialog;
        EXPECT_FALSE(window.ReceiveCommandLine(Database(QStringLiteral("b.vlte"))));
        EXPECT_EQ(TabCount(), 2);
        SendMessage(&window, WM_INSTANCE_COMMAND, 1);
        EXPECT_TRUE(View(1)->Locked);
    }
    // The guard is gone by now, so this refusal comes from the empty text itself.
    EXPECT_FALSE(window.ReceiveCommandLine(QString()));
}

TEST_F(MainWindow, TheHandOverIsRefusedWhileAFileDialogIsOpen)
{
    TfrmMain& window = CreateWindow();
    QFileDialog dialog(&window, QStringLiteral("Open Database"));
    // Starts as true so that the test fails if the timer never fires. The zero timer runs inside
    // the event loop of exec(), which is when the dialog is really open, and reject() then ends
    // that loop.
    bool received = true;
    QTimer::singleShot(0, &dialog, [&] {
        received = window.ReceiveCommandLine(Database(QStringLiteral("b.vlte")));
        dialog.reject();
    });
    dialog.exec();
    EXPECT_FALSE(received);
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(MainWindow, UnlockFromASecondInstanceOnlyRestores)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    // Locked is set by hand, so the check after command 2 shows that the window comes back from
    // the minimized state without the view being unlocked.
    View(1)->Locked = true;
    window.showMinimized();
    SendMessage(&window, WM_INSTANCE_COMMAND, 2);
    EXPECT_TRUE(View(1)->Locked);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());
}

TEST_F(MainWindow, ASharedLinkToAnotherHostFillsTheServerFrameWithoutSigningIn)
{
    TfrmMain& window = CreateWindow();
    ProgramOptions.ServerAddress = QStringLiteral("vault.example");
    ProgramOptions.ServerPort = 25019;
    ProgramOptions.SignOnMode = 0;
    const QString link = QStringLiteral("sv-server://other.example:4000/shared/open/abc");
    window.OpenSharedLink(link);
    EXPECT_EQ(m_server->FilledHost, QStringLiteral("other.example"));
    EXPECT_EQ(m_server->FilledPort, 4000);
    EXPECT_EQ(m_server->SignInPresses, 0);
    window.OpenSharedLink(link);
    EXPECT_EQ(m_server->PendingLinks, QStringList{link}) << "stored once";

    // The host matches in spite of its capitals and the port is the configured one, so this link
    // does press sign-in, unlike the two calls before it.
    window.OpenSharedLink(QStringLiteral("sv-server://VAULT.example:25019/shared/open/abc"));
    EXPECT_EQ(m_server->SignInPresses, 1);
}

TEST_F(MainWindow, AConnectedServerRefusesOtherHostsAndUnknownActions)
{
    TfrmMain& window = CreateWindow();
    ProgramOptions.ServerAddress = QStringLiteral("vault.example");
    ProgramOptions.ServerPort = 25019;
    m_server->IsConnected = true;
    // Each link differs from what is accepted in one part: the host, then the port (25020 against
    // 25019), then the action. Reaching ADD_FAILURE means that no exception was thrown.
    for (const char* text :
         {"sv-server://other.example:25019/shared/open/1", "sv-server://vault.example:25020/shared/open/1",
          "sv-server://vault.example:25019/shared/delete/1"}) {
        try {
            window.OpenSharedLink(QString::fromLatin1(text));
            ADD_FAILURE() << text;
        } catch (const ESVException& error) {
            EXPECT_EQ(error.Message(), SysErrorMessage(87));
        }
    }
    // Put on the pending list first, so that the empty list at the end proves a removal. The link
    // names no port and is still accepted, and its action arrives in lower case: "Approve/7" is
    // run as "approve/7".
    m_server->AddLinkToOpen(QStringLiteral("sv-server://vault.example/shared/Approve/7"));
    window.OpenSharedLink(QStringLiteral("sv-server://vault.example/shared/Approve/7"));
    EXPECT_EQ(m_server->Actions, QStringList{QStringLiteral("approve/7")});
    EXPECT_TRUE(m_server->PendingLinks.isEmpty());
}

} // namespace
} // namespace sv
