// The automation service over a private session bus, answered by the program's main window: the calls come
// from separate programs, as the file-tools program makes them.
#include "tests/mainwindow/AutomationWindowFixture.h"

#include "ui_StorePassword.h"

#include "core/crypto/StringCipher.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "mainwindow/StorePassword.h"
#include "services/automation/AutomationServer.h"
#include "services/folders/ProgramFolder.h"
#include "tests/services/support/PrivateBus.h"
#include "view/MainView.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewLists.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The store test expects the new entry's title to be the last part of this path, q1.pdf.
const QString kFiles = QStringLiteral("/home/u/Reports/q1.pdf");

// StorePassword of the file with the protected form of "abc", as the test's caller takes it.
QStringList StoreCall()
{
    // Method name, parent, files and protected password, in the order the client reads them from
    // its arguments 2 to 5; FromFileTools puts the bus address in front as argument 1.
    return {QStringLiteral("StorePassword"), QStringLiteral("0"), kFiles, ProtectString(QStringLiteral("abc"))};
}

// Runs the server in the test's own process on a private bus and the callers as child processes.
// The caller copies sit in a sandbox directory that OverrideProgramFolder makes the program
// folder, so a case can vary the caller's file name alone. Tests judge the status a caller prints
// together with the state of the window.
class AutomationService : public AutomationWindow
{
protected:
    AutomationService()
    {
        EXPECT_TRUE(m_bus.Start());
        m_programFolder = m_sandbox.Path(QStringLiteral("program"));
        QDir().mkpath(m_programFolder);
        OverrideProgramFolder(m_programFolder);
        // Both names are copies of one binary in one directory, so a different answer to them can
        // come only from the name.
        for (const char* name : {"svFileTools", "svOtherTool"}) {
            const QString copy = m_programFolder + QLatin1Char('/') + QString::fromLatin1(name);
            EXPECT_TRUE(QFile::copy(QStringLiteral(SV_AUTOMATION_CLIENT), copy));
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Comes after m_bus.Start(), because it connects to that bus.
        m_server.emplace(QDBusConnection::connectToBus(m_bus.Address(), QStringLiteral("sv-automation-server")));
        EXPECT_TRUE(m_server->Start());
    }
    ~AutomationService() override
    {
        // The server goes before the connection it uses, and the bus, a member, outlives both. The
        // folder override is not tied to this object, so it is cleared here for the next test.
        m_server.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("sv-automation-server"));
        OverrideProgramFolder(QString());
    }

    // Runs the caller to its end, serving the service meanwhile, and returns the status it printed.
    std::optional<uint> Status(const QString& program, const QStringList& arguments)
    {
        // The service answers from this process's event loop, so a blocking wait for the caller
        // would leave its request unanswered. After 30 seconds the loop gives up and whatever was
        // printed is judged; destroying the QProcess kills a caller that still runs.
        QProcess caller;
        caller.start(program, arguments);
        EXPECT_TRUE(caller.waitForStarted()) << program.toStdString();
        const QDeadlineTimer deadline(30000);
        while (caller.state() != QProcess::NotRunning && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        const QString output = QString::fromUtf8(caller.readAllStandardOutput());
        // Takes the number at the end of the output, which fits both the client's bare number and
        // the typed reply of dbus-send: a last line of "uint32 7" gives 7, not 32.
        const QRegularExpressionMatch status = QRegularExpression(QStringLiteral("(\\d+)\\s*$")).match(output);
        if (!status.hasMatch()) {
            ADD_FAILURE() << program.toStdString() << ": " << caller.readAllStandardError().toStdString();
            return std::nullopt;
        }
        return status.captured(1).toUInt();
    }
    std::optional<uint> FromFileTools(const QStringList& call, const char* name = "svFileTools")
    {
        return Status(m_programFolder + QLatin1Char('/') + QString::fromLatin1(name),
                      QStringList{m_bus.Address()} + call);
    }
    // "Not now" tells a client to ask again later, as the file tools do: on a loaded machine the window
    // can still be busy with its start when the first request comes.
    std::optional<uint> FromFileToolsUntilTaken(const QStringList& call)
    {
        // Each try starts a new process. An empty status differs from kAutomationNotNow and ends
        // the loop at once; when the time runs out, the last status is returned as it is.
        const QDeadlineTimer deadline(10000);
        std::optional<uint> status = FromFileTools(call);
        while (status == kAutomationNotNow && !deadline.hasExpired())
            status = FromFileTools(call);
        return status;
    }
    static void Choose(TfrmStorePassword& dialog, const QString& folder)
    {
        // Items are compared without surrounding spaces. If none matches, the box silently keeps
        // its selection; if several do, the last one wins.
        QComboBox* box = dialog.Form()->cbGroup;
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).trimmed() == folder)
                box->setCurrentIndex(i);
    }

    static int CountTitled(const TInfo2Items& items, const QString& title)
    {
        // Counts folders as well as entries with the title, at every depth: the comparison adds 0
        // or 1, and a folder adds the count of its own items.
        int count = 0;
        for (qsizetype i = 0; i < items.Count(); ++i)
            count += (items[i]->ID == title) + (items[i]->IsGroup ? CountTitled(items[i]->SubItems(), title) : 0);
        return count;
    }

    test::TPrivateBus m_bus;
    QString m_programFolder;
    std::optional<TAutomationServer> m_server;
};

// One way to answer the store dialog. Button is the object name that findChild looks up, and Added
// is how many entries the answer leaves behind, 0 or 1.
struct TStoreAnswer
{
    const char* Name;
    const char* Button;
    uint Status;
    int Added;
};

class AutomationStore : public AutomationService, public ::testing::WithParamInterface<TStoreAnswer>
{};

TEST_P(AutomationStore, TheDialogsAnswerDecidesAndTheWindowTakesClicksAfterwards)
{
    const TStoreAnswer& c = GetParam();
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    // The fixture waited before the window was shown; showing it can make it busy again.
    WaitUntilTheServiceTakesRequests();
    const int before = int(Bank().Count());
    // Has to exist before the call below: the dialog opens while FromFileToolsUntilTaken is still
    // processing events, and this object's timer presses the button from there.
    const TStoreDialogAnswer answer([&](TfrmStorePassword& dialog) {
        EXPECT_FALSE(m_window->isVisible()) << "the main window is hidden while the dialog is open";
        Choose(dialog, QString::fromUtf8("Банк 銀行"));
        dialog.findChild<QPushButton*>(QString::fromLatin1(c.Button))->click();
    });

    EXPECT_EQ(FromFileToolsUntilTaken(StoreCall()), c.Status);
    EXPECT_EQ(answer.Answered(), 1);
    EXPECT_EQ(int(Bank().Count()), before + c.Added);
    // Counted over the whole file, so a copy stored in another folder would be noticed as well.
    EXPECT_EQ(CountTitled(View().WorkingFile()->Passwords(), QStringLiteral("q1.pdf")), c.Added);
    if (c.Added) {
        // A new entry is expected at the end of the folder.
        const TInfo2Item& entry = *Bank()[Bank().Count() - 1];
        EXPECT_EQ(entry.ID, QStringLiteral("q1.pdf"));
        EXPECT_EQ(entry.InfoClass(), icEncryptedFile);
        EXPECT_EQ(entry.GetPass(), QStringLiteral("abc"));
    }

    // The window is back and takes input: a click in the folder tree moves its selection.
    ASSERT_TRUE(m_window->isVisible());
    QTreeView* tree = View().Lists().FoldersTree();
    const QModelIndex bank = View().Lists().FolderTreeModel().IndexOf(View().Lists().FindFolderNode(&Bank()));
    ASSERT_TRUE(bank.isValid());
    // A row under a collapsed parent has an empty rectangle, which would leave the click without a
    // target.
    for (QModelIndex parent = bank.parent(); parent.isValid(); parent = parent.parent())
        tree->expand(parent);
    // Moves the selection off the folder first, to its parent or, for a top-level folder, to the
    // first row; otherwise the click would prove nothing.
    tree->setCurrentIndex(bank.parent().isValid() ? bank.parent() : tree->model()->index(0, 0));
    ASSERT_NE(tree->currentIndex(), bank);
    tree->scrollTo(bank);
    // Through the window system, as a user's click comes, so that a blocked window drops it.
    const QPoint point = tree->viewport()->mapTo(m_window.get(), tree->visualRect(bank).center());
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, {}, point);
    EXPECT_EQ(tree->currentIndex(), bank);
}

INSTANTIATE_TEST_SUITE_P(Answers, AutomationStore,
                         ::testing::Values(TStoreAnswer{"Add", "bbnOk", kAutomationDone, 1},
                                           TStoreAnswer{"Cancel", "bbnCancel", kAutomationFailed, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TUnlockCase
{
    const char* Name;
    int UnlockAfterMs; // -1: stays locked
    uint Status;
};

class AutomationUnlock : public AutomationService, public ::testing::WithParamInterface<TUnlockCase>
{};

// The request is sent to a locked window. A sign-in at 300 ms falls inside the second, so the call
// succeeds; with -1 nothing unlocks the database and the caller gets "not now".
TEST_P(AutomationUnlock, WaitsASecondForTheLockedDatabase)
{
    const TUnlockCase& c = GetParam();
    ASSERT_TRUE(View().Lock());
    ASSERT_TRUE(View().ViewLocked());
    // Fires in the event loop that Status runs while the caller waits. With the window as context,
    // a sign-in still pending when the window goes is dropped.
    if (c.UnlockAfterMs >= 0)
        QTimer::singleShot(c.UnlockAfterMs, m_window.get(), [this] { SignIn(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(FromFileTools({QStringLiteral("UnlockWindow")}), c.Status);
    // Only a lower bound is checked, since the clock also covers starting the caller's process.
    if (c.UnlockAfterMs < 0)
        EXPECT_GE(clock.elapsed(), 1000);
    else
        EXPECT_NE(View().WorkingFile(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutomationUnlock,
                         ::testing::Values(TUnlockCase{"StaysLocked", -1, kAutomationNotNow},
                                           TUnlockCase{"UnlockedWithinTheSecond", 300, kAutomationDone}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A caller other than the file-tools program. Command is a function because the bus address is
// known only once the fixture runs; its first string is the program, the rest are its arguments.
struct TStranger
{
    const char* Name;
    std::function<QStringList(const QString& bus)> Command;
};

class AutomationStranger : public AutomationService, public ::testing::WithParamInterface<TStranger>
{};

TEST_P(AutomationStranger, IsRefusedWithoutADialog)
{
    // Would accept the dialog if one opened, so a request served by mistake shows up as an answer
    // and an extra entry.
    const TStoreDialogAnswer answer([](TfrmStorePassword& dialog) {
        Choose(dialog, QString::fromUtf8("Банк 銀行"));
        dialog.Form()->bbnOk->click();
    });
    const int before = int(Bank().Count());
    QStringList command = GetParam().Command(m_bus.Address());
    const QString program = command.takeFirst();
    EXPECT_EQ(Status(program, command), kAutomationFailed);
    EXPECT_EQ(answer.Answered(), 0);
    EXPECT_EQ(int(Bank().Count()), before);
    // The file-tools program itself is served on the same bus.
    EXPECT_EQ(FromFileTools(StoreCall()), kAutomationDone);
    // One in total: the refused call added nothing, and the same answer object has now accepted
    // the dialog of the second call.
    EXPECT_EQ(answer.Answered(), 1);
    EXPECT_EQ(int(Bank().Count()), before + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Callers, AutomationStranger,
    ::testing::Values(
        TStranger{"TheSameProgramUnderAnotherName",
                  [](const QString& bus) {
                      // Evaluated in the test body, when ProgramFolder() already names the sandbox
                      // directory. The name is appended without a separator, so the returned path
                      // has to end with one.
                      return QStringList{ProgramFolder() + QStringLiteral("svOtherTool"), bus} + StoreCall();
                  }},
        TStranger{"DbusSend",
                  [](const QString& bus) {
                      // The same call as StoreCall, spelled with the type prefixes of dbus-send: a
                      // uint32 and two strings, matching what the client program sends.
                      return QStringList{QStringLiteral("dbus-send"),
                                         QStringLiteral("--bus=") + bus,
                                         QStringLiteral("--print-reply"),
                                         QStringLiteral("--dest=") + kAutomationService,
                                         kAutomationPath,
                                         kAutomationInterface + QStringLiteral(".StorePassword"),
                                         QStringLiteral("uint32:0"),
                                         QStringLiteral("string:") + kFiles,
                                         QStringLiteral("string:") + ProtectString(QStringLiteral("abc"))};
                  }}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
