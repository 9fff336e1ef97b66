// The main window's tabs: restored and opened databases, the close question, closing by message, the
// captions, and the menus and keys that run the current tab's commands.
#include "tests/mainwindow/MainWindowFixture.h"

#include "core/common/Exceptions.h"
#include "mainwindow/MainViewTab.h"
#include "mainwindow/MainWindowMenu.h"
#include "services/folders/ProgramFolder.h"
#include "services/globals/WindowMessages.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "services/urls/DatabaseAddress.h"
#include "ui/base/OwnerDrawnTabs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <utility>

namespace sv {
namespace {

using test::mainwindow::FakeView;
using test::mainwindow::MainWindow;

TEST_F(MainWindow, RestoredTabsAskForTheirPasswordOnlyWhenFirstActivated)
{
    ProgramOptions.StoreSession = true;
    const QString a = Database(QStringLiteral("a.vlte"));
    const QString b = Database(QStringLiteral("b.vlte"));
    AddRecent(a);
    AddRecent(b);
    // The entry is in the recent list, but its storage location is one the program does not know.
    AddRecent(Database(QStringLiteral("gone-location.vlte")), QStringLiteral("11111111-2222-3333-4444-555555555555"));
    // Four tabs are saved and two come back. tab_2 names a file that is not among the recent ones,
    // tab_3 a file whose location is unknown. With Home that makes three tabs, and b, saved as
    // tab_4, moves up to index 2.
    TSVIniFile& file = m_storage->Module().SettingsFile();
    file.WriteString(QStringLiteral("Session"), QStringLiteral("tab_1"), a);
    file.WriteString(QStringLiteral("Session"), QStringLiteral("tab_2"),
                     m_databases + QStringLiteral("/not-recent.vlte"));
    file.WriteString(QStringLiteral("Session"), QStringLiteral("tab_3"),
                     m_databases + QStringLiteral("/gone-location.vlte"));
    file.WriteString(QStringLiteral("Session"), QStringLiteral("tab_4"), b);

    TfrmMain& window = CreateWindow();
    ASSERT_EQ(TabCount(), 3);
    // The start stays on Home, where there is no current view. Activating a restored tab would
    // already ask for its password.
    EXPECT_EQ(window.PageControl1()->currentIndex(), 0);
    EXPECT_EQ(window.CurrentView(), nullptr);
    EXPECT_EQ(View(1)->CurFile().DisplayFileName, a);
    EXPECT_EQ(View(2)->CurFile().DisplayFileName, b);
    EXPECT_EQ(View(1)->Log.Prompts + View(2)->Log.Prompts, 0);
    EXPECT_TRUE(View(1)->InitializationRequired());
    EXPECT_NE(View(1)->Location, nullptr);

    window.PageControl1()->setCurrentIndex(2);
    EXPECT_EQ(View(2)->Log.Prompts, 1);
    EXPECT_EQ(View(1)->Log.Prompts, 0);
    // Leaving the tab and coming back must not ask again: the prompt belongs to the first
    // activation only.
    window.PageControl1()->setCurrentIndex(0);
    window.PageControl1()->setCurrentIndex(2);
    EXPECT_EQ(View(2)->Log.Prompts, 1);
}

TEST_F(MainWindow, TheCloseQuerySavesTheOpenTabsFromIndexOne)
{
    ProgramOptions.StoreSession = true;
    TfrmMain& window = CreateWindow();
    const QString a = Database(QStringLiteral("a.vlte"));
    const QString b = Database(QStringLiteral("b.vlte"));
    window.OpenFileObject(LocalRecord(a));
    window.OpenFileObject(LocalRecord(b));
    // A key of an older session. It must be gone after the save, which shows that the section is
    // rewritten and not added to.
    m_storage->Module().SettingsFile().WriteString(QStringLiteral("Session"), QStringLiteral("stale"),
                                                   QStringLiteral("x"));

    ASSERT_TRUE(window.FormCloseQuery());
    const TSVIniFile& file = m_storage->Module().SettingsFile();
    // The numbers in the keys are tab indexes. Home has index 0 and is not saved, so the first
    // database is tab_1.
    EXPECT_EQ(file.ReadSection(QStringLiteral("Session")),
              QStringList({QStringLiteral("tab_1"), QStringLiteral("tab_2")}));
    EXPECT_EQ(file.ReadString(QStringLiteral("Session"), QStringLiteral("tab_1"), QString()), a);
    EXPECT_EQ(file.ReadString(QStringLiteral("Session"), QStringLiteral("tab_2"), QString()), b);
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(MainWindow, ARefusingTabStopsTheCloseAndTheTabsAfterItStayClosed)
{
    TfrmMain& window = CreateWindow();
    for (const char* name : {"a.vlte", "b.vlte", "c.vlte"})
        window.OpenFileObject(LocalRecord(Database(QString::fromLatin1(name))));
    // The tabs are asked from the last to the first: c closes, b refuses, and a is never asked.
    // Home, a and b remain, hence the count of three.
    FakeView* middle = View(2);
    middle->AllowClose = false;
    FakeView* first = View(1);

    EXPECT_FALSE(window.FormCloseQuery());
    ASSERT_EQ(TabCount(), 3);
    EXPECT_EQ(View(2), middle);
    EXPECT_EQ(first->Log.CloseQuestions, 0) << "the second tab is asked last";
}

TEST_F(MainWindow, OpeningADatabaseWhoseTabExistsActivatesThatTab)
{
    TfrmMain& window = CreateWindow();
    const QString path = Database(QStringLiteral("a.vlte"));
    // A symbolic link to the database, outside the databases folder, gives the same file a second
    // path.
    ASSERT_TRUE(QFile::link(path, m_sandbox.Path(QStringLiteral("link.vlte"))));
    window.OpenFileObject(LocalRecord(path));
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("b.vlte"))));
    ASSERT_EQ(TabCount(), 3);

    // The relative form starts from the program folder, not from the current directory of the
    // test.
    const QString relative = QDir(ProgramFolder()).relativeFilePath(path);
    for (const QString& alias : {relative, m_sandbox.Path(QStringLiteral("link.vlte")), path}) {
        // The other database is made current first, so that the change to tab 1 can be seen for
        // each of the three spellings.
        window.PageControl1()->setCurrentIndex(2);
        window.OpenFileObject(LocalRecord(alias));
        EXPECT_EQ(TabCount(), 3) << alias.toStdString();
        EXPECT_EQ(window.PageControl1()->currentIndex(), 1) << alias.toStdString();
    }
    // The password was asked at the first opening only; activating an existing tab is not another
    // sign-in.
    EXPECT_EQ(View(1)->Log.Prompts, 1);
}

TEST_F(MainWindow, TheLockedRecordAlsoFindsTheTab)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    // The view's current file is still a.vlte. Only its locked record has the other name, so
    // finding the tab proves that the lookup compares both.
    View(1)->m_locked.DisplayFileName = Database(QStringLiteral("locked.vlte"));
    EXPECT_EQ(window.FindTabByDisplayName(m_databases + QStringLiteral("/locked.vlte")),
              window.PageControl1()->widget(1));
    // Names are compared with their case: A.vlte is not a.vlte.
    EXPECT_EQ(window.FindTabByDisplayName(m_databases + QStringLiteral("/A.vlte")), nullptr);
}

TEST_F(MainWindow, OpeningReportsAMissingLocationOrFile)
{
    TfrmMain& window = CreateWindow();
    // The location is known and the path lies in an existing folder, but the file was never
    // created.
    TCurFile record = LocalRecord(m_databases + QStringLiteral("/missing.vlte"));
    try {
        window.OpenFileObject(record);
        ADD_FAILURE();
    } catch (const ESVException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Could not open the file \"%1\"").arg(record.DisplayFileName));
    }
    // The file is still absent, yet now the location is reported: it is looked up before the file
    // is.
    record.FileStorageUUID = QStringLiteral("no-such-location");
    try {
        window.OpenFileObject(record);
        ADD_FAILURE();
    } catch (const ESVException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Could not find the file storage \"no-such-location\""));
    }
    EXPECT_EQ(TabCount(), 1);
}

TEST_F(MainWindow, AFileInTheServersWorkingFolderAsksFirst)
{
    TfrmMain& window = CreateWindow();
    // The folder and the file must exist, or the opening would end with the error for an absent
    // file before any question is asked.
    QDir().mkpath(WorkingFolders.Network);
    const QString path = WorkingFolders.Network + QStringLiteral("/copy.vlte");
    QFile(path).open(QIODevice::WriteOnly);

    m_localCopyAnswer = TLocalCopyAnswer::Cancel;
    window.OpenFileObject(LocalRecord(path));
    EXPECT_EQ(TabCount(), 1);
    m_localCopyAnswer = TLocalCopyAnswer::OpenAnyway;
    window.OpenFileObject(LocalRecord(path));
    EXPECT_EQ(TabCount(), 2);
    // Each opening asks again; the first answer is not remembered. A file outside the folder,
    // opened next, asks nothing.
    EXPECT_EQ(m_localCopyQuestions, 2);
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("elsewhere.vlte"))));
    EXPECT_EQ(m_localCopyQuestions, 2);
}

TEST_F(MainWindow, ClosingByMessageFollowsTheCurrentTabAndForgetsTheLastFile)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("b.vlte"))));
    ProgramOptions.LastFile = QStringLiteral("b.vlte");

    // On Home the message has no database to close. LastFile must survive as well, because it is
    // cleared only when a tab really closes.
    window.PageControl1()->setCurrentIndex(0);
    SendMessage(&window, WM_CLOSE_TAB, 0);
    EXPECT_EQ(TabCount(), 3) << "nothing on the Home tab";
    EXPECT_EQ(ProgramOptions.LastFile, QStringLiteral("b.vlte"));

    window.PageControl1()->setCurrentIndex(2);
    View(2)->AllowClose = false;
    SendMessage(&window, WM_CLOSE_TAB, 0);
    EXPECT_EQ(TabCount(), 3) << "the view refused";

    View(2)->AllowClose = true;
    FakeView* closing = View(2);
    SendMessage(&window, WM_CLOSE_TAB, 0);
    EXPECT_EQ(TabCount(), 2);
    EXPECT_EQ(closing->Log.Closes, 1);
    EXPECT_TRUE(ProgramOptions.LastFile.isEmpty());
    // With the tab at index 2 gone, the database before it becomes current, not Home.
    EXPECT_EQ(window.PageControl1()->currentIndex(), 1);

    // The last database goes too, and the status panel returns to the program's name.
    SendMessage(&window, WM_CLOSE_TAB, 1);
    EXPECT_EQ(TabCount(), 1);
    EXPECT_EQ(window.CurrentView(), nullptr);
    EXPECT_EQ(window.StatusPanel(0)->text(), QStringLiteral("Sentrova Vault 19"));
}

TEST_F(MainWindow, AViewNamedByTheCloseMessageClosesItsOwnTabOnly)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("b.vlte"))));
    FakeView* first = View(1);
    FakeView* second = View(2);
    // The first database is made current, so a wrong fall back to the current tab would show in
    // its counters.
    window.PageControl1()->setCurrentIndex(1);

    // A widget that is no tab's view (or one already gone) closes nothing, not the current tab.
    QWidget stranger;
    CloseTabOfView(window, &stranger);
    EXPECT_EQ(TabCount(), 3);
    EXPECT_EQ(first->Log.CloseQuestions + second->Log.CloseQuestions, 0);

    // The second view is not the current one. Its tab must go without the first view being asked
    // anything.
    CloseTabOfView(window, second->Widget());
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(View(1), first);
    EXPECT_EQ(first->Log.CloseQuestions, 0);
    EXPECT_EQ(first->Log.Closes, 0);
}

TEST_F(MainWindow, TabCaptionsArePaddedAndTheHomeTabHasNoCloseButton)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    // The database's caption has eight spaces after the name, Home three on each side. The test
    // compares the whole string, so the padding counts.
    EXPECT_EQ(window.PageControl1()->tabText(1), QStringLiteral("a.vlte        "));
    EXPECT_EQ(window.PageControl1()->tabText(0), QStringLiteral("   Home   "));
    EXPECT_FALSE(window.PageControl1()->MainTabBar()->CarriesCloseButton(0));
    EXPECT_TRUE(window.PageControl1()->MainTabBar()->CarriesCloseButton(1));
}

TEST_F(MainWindow, TheServerModeGoesOnOnlyToUnlockedViews)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("b.vlte"))));
    View(1)->Locked = true;
    // What the widgets received while the tabs were opened is dropped, so only the mode change is
    // counted.
    for (int tab : {1, 2})
        View(tab)->m_widget->Messages.clear();
    PostMessage(&window, WM_SERVER_MODE_CHANGED, 1);
    // Two rounds are needed: the first delivers the message to the window, which passes it on by
    // posting, and the second delivers it to the views' widgets.
    QCoreApplication::sendPostedEvents(&window);
    QCoreApplication::sendPostedEvents();
    const auto count = [](const FakeView* view) {
        return std::count(view->m_widget->Messages.begin(), view->m_widget->Messages.end(), WM_SERVER_MODE_CHANGED);
    };
    EXPECT_EQ(count(View(1)), 0);
    EXPECT_EQ(count(View(2)), 1);
}

TEST_F(MainWindow, MenuItemsRunTheActiveViewsCommands)
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    QAction save(QStringLiteral("Save"));
    int saves = 0;
    QObject::connect(&save, &QAction::triggered, [&saves] { ++saves; });
    View(1)->Actions[QStringLiteral("acSaveList")] = &save;
    // The action was added while the tab was already current. Going to Home and back makes the
    // menu look up the view's actions again.
    window.PageControl1()->setCurrentIndex(0);
    window.PageControl1()->setCurrentIndex(1);

    QAction* item = window.Parts().Menu->MenuItem(QStringLiteral("miSave"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(window.Parts().Menu->MenuItem(QStringLiteral("miDelete"))->isEnabled())
        << "the view has no such command yet";

    // Home has no view, so the item is switched off, and triggering a disabled action does
    // nothing: the count stays at 1.
    window.PageControl1()->setCurrentIndex(0);
    EXPECT_FALSE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(saves, 1);
}

TEST_F(MainWindow, BackForwardFavouritesAndSearchKeysAndButtonsRunTheCurrentViewsCommands)
{
    TfrmMain& window = CreateWindow();
    // Asking for the window's id makes sure that the native window exists. Without it
    // windowHandle() could be null, and the events below are sent to that object.
    window.winId();
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    // The map owns the actions; the view gets plain pointers. The actions must therefore live as
    // long as the view can be asked for them.
    std::map<QString, std::unique_ptr<QAction>> actions;
    QStringList ran;
    for (const char* name : {"acBackGroup", "acForwardGroup", "acFavorites", "acSearch"}) {
        auto action = std::make_unique<QAction>();
        QObject::connect(action.get(), &QAction::triggered, [&ran, name] { ran << QString::fromLatin1(name); });
        View(1)->Actions[QString::fromLatin1(name)] = action.get();
        actions[QString::fromLatin1(name)] = std::move(action);
    }
    const auto key = [&](Qt::Key pressed) {
        QKeyEvent event(QEvent::KeyPress, pressed, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
    };
    // Press and release are both sent, as a real button does. Each command may run once for the
    // pair, which the list of runs checks.
    const auto button = [&](Qt::MouseButton pressed) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(handle->mapToGlobal(QPoint(5, 5))), pressed,
                          pressed, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &event);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(handle->mapToGlobal(QPoint(5, 5))),
                            pressed, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &release);
    };

    key(Qt::Key_Back);
    key(Qt::Key_Forward);
    key(Qt::Key_Favorites);
    key(Qt::Key_Search);
    button(Qt::BackButton);
    button(Qt::ForwardButton);
    // The last three inputs belong to no command of the view. The expected list therefore has six
    // entries, four from the keys and two from the side buttons.
    key(Qt::Key_A);
    key(Qt::Key_HomePage);
    button(Qt::MiddleButton);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("acBackGroup"), QStringLiteral("acForwardGroup"),
                                QStringLiteral("acFavorites"), QStringLiteral("acSearch"),
                                QStringLiteral("acBackGroup"), QStringLiteral("acForwardGroup")}));

    // Three reasons why nothing may run: the action is disabled, the view has no such action, and
    // no view is current because Home is.
    ran.clear();
    actions[QStringLiteral("acBackGroup")]->setEnabled(false);
    key(Qt::Key_Back);
    View(1)->Actions.erase(QStringLiteral("acSearch"));
    key(Qt::Key_Search);
    window.PageControl1()->setCurrentIndex(0);
    key(Qt::Key_Forward);
    button(Qt::ForwardButton);
    EXPECT_TRUE(ran.isEmpty()) << ran.join(QLatin1Char(' ')).toStdString();
}

TEST_F(MainWindow, ClosingAsMinimiseKeepsTheWindowUnlessTheExitCommandCloses)
{
    ProgramOptions.CloseAsMinimize = true;
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    // close() returns false and the database stays open, since the option turns closing into
    // minimising. The Exit command goes past the option and closes the tabs.
    EXPECT_FALSE(window.close());
    EXPECT_EQ(TabCount(), 2);
    window.Parts().Menu->Command(QStringLiteral("acExit"))->trigger();
    EXPECT_EQ(TabCount(), 1);
}

} // namespace
} // namespace sv
