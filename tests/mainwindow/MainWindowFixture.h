#pragma once

// The main window over database views and a server of the test's, with the desktop, idle time, tray, top
// bar and session services each test sets; and the same window with open databases, a clock and the shown
// notifications, for the captured forms and the idle lock.
#include "mainwindow/MainWindow.h"

#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "mainwindow/DatabaseView.h"
#include "mainwindow/HotKeyAction.h"
#include "mainwindow/MachineIdle.h"
#include "mainwindow/SessionEvents.h"
#include "services/desktop/GlobalHotKeys.h"
#include "services/neighbours/ServerSession.h"
#include "services/notify/Toast.h"
#include "services/settings/StorageLocationIds.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/RecordingNotifications.h"
#include "tests/support/ScopedInstall.h"
#include "ui/base/OwnerDrawnTabs.h"

#include "tests/mainwindow/MainWindowSandbox.h"

#include <QAction>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace sv {

class TFileStorageItem;

namespace test::mainwindow {

class RecordingWidget : public QWidget
{
public:
    using QWidget::QWidget;
    std::vector<int> Messages;

protected:
    bool event(QEvent* event) override;
};

struct ViewLog
{
    int Prompts = 0;
    int Locks = 0;
    int Closes = 0;
    int CloseQuestions = 0;
    int TakeOvers = 0;
    QString ShellEntry;
    QString ShellPath;
};

class FakeView : public IDatabaseView
{
public:
    FakeView(const TCurFile& file, QWidget* parent);
    QWidget* Widget() override { return m_widget; }
    const TCurFile& CurFile() const override { return m_file; }
    const TCurFile& LockedFile() const override { return m_locked; }
    bool IsLocked() const override { return Locked; }
    bool HasWorkingFile() const override { return Open; }
    TPassFile* WorkingFile() const override { return Open ? Database.get() : nullptr; }
    bool InitializationRequired() const override { return m_initializationRequired; }
    void SetInitializationRequired(bool required) override { m_initializationRequired = required; }
    void SetFileStorageItem(TFileStorageItem* location) override { Location = location; }
    void PasswordPrompt(const TCurFile& file) override;
    void LoadWorkingFile(const TCurFile& file, std::unique_ptr<TPassFile>& database) override;
    bool CanContinueOnSave() override;
    void DeleteLocalFile() override {}
    void ClosePasswordFile() override { ++Log.Closes; }
    void LockView() override;
    bool AutoLockView(QString& failure) override;
    void NoteDialogsDiscarded() override { ++DialogNotes; }
    void KeepUnsavedChanges() override;
    void SelectCurrentItem() override { ++Selections; }
    void SetShellEntry(const QString& entry) override { Log.ShellEntry = entry; }
    void SetShellPath(const QString& path) override { Log.ShellPath = path; }
    QAction* Action(const QString& name) const override;
    TInfo2Item* ActiveInfoItem() const override { return Focused; }
    void UseItem(TInfo2Item* entry) override { Used.push_back(entry); }
    void ProcessFindAndFill(TWindowHandle window, int hotKey) override { Filled.push_back({window, hotKey}); }
    bool AddNewBrowserPassword(const QString& url, std::unique_ptr<TInfo2Item>& entry) override;

    RecordingWidget* m_widget;
    TInfo2Item* Focused = nullptr;
    std::vector<TInfo2Item*> Used;
    std::vector<std::pair<TWindowHandle, int>> Filled;
    QStringList CapturedURLs;
    std::vector<std::unique_ptr<TInfo2Item>> Captured;
    TCurFile m_file;
    TCurFile m_locked;
    bool m_initializationRequired = false;
    bool Locked = false;
    bool Open = false;
    bool AllowClose = true;
    bool RefuseTakeOver = false;
    bool SaveFails = false;
    bool CopyFails = false;
    int AutoLocks = 0;
    int DialogNotes = 0;
    int Selections = 0;
    std::function<void()> OnLock;
    std::function<void()> OnKeep;
    std::unique_ptr<TPassFile> Database;
    TFileStorageItem* Location = nullptr;
    std::map<QString, QAction*> Actions;
    ViewLog Log;
};

class FakeServer : public IServerSession
{
public:
    bool IsConnected = false;
    QString FilledHost;
    int FilledPort = 0;
    int SignInPresses = 0;
    QStringList PendingLinks;
    QStringList Actions;
    bool Connected() const override { return IsConnected; }
    bool Offline() const override { return false; }
    void FillSignIn(const QString& host, int port) override;
    void PressSignIn() override { ++SignInPresses; }
    void AddLinkToOpen(const QString& link) override;
    void RemoveLinkToOpen(const QString& link) override { PendingLinks.removeAll(link); }
    void RunSharedLinkAction(const QString& action, const QString& identifier) override;
};

class MainWindow : public MainWindowSandbox
{
protected:
    MainWindow() { m_server = std::make_shared<FakeServer>(); }

    ~MainWindow() override { CloseWindow(); }

    TfrmMain& CreateWindow(const QStringList& arguments = {});

    QString Database(const QString& name) const;

    static TCurFile LocalRecord(const QString& path) { return LocalDatabaseRecord(path); }

    void AddRecent(const QString& path, const QString& locationUuid = kLocalStorageLocationUuid);

    int TabCount() const { return m_window->PageControl1()->count(); }
    FakeView* View(int tab) const { return static_cast<FakeView*>(m_window->ViewOfTab(tab)); }

    std::shared_ptr<FakeServer> m_server;
    std::shared_ptr<IHotKeyDesktop> m_hotKeyDesktop;
    // No grabs on whatever X server the test machine has; the hot-key tests put a recorder here.
    THotKeyRegistrarFactory m_hotKeyRegistrar = [](std::function<void(int)>) {
        return std::unique_ptr<IHotKeyRegistrar>();
    };
    std::shared_ptr<IMachineIdleTime> m_machineIdle;
    bool m_trayAvailable = true;
    TTopBarFactory m_topBarFactory;
    std::shared_ptr<TSessionEvents> m_sessionEvents;
    std::vector<FakeView*> m_views;
    test::TRecordingMessageBoxes m_boxes;
    int m_localCopyQuestions = 0;
    TLocalCopyAnswer m_localCopyAnswer = TLocalCopyAnswer::OpenAnyway;
    int m_surveyPrompts = 0;
    int m_wizardRuns = 0;
    int m_openDialogs = 0;
    bool m_refuseNextTakeOver = false;
    TFileStorageItem* m_wizardLocation = nullptr;
    std::function<bool(TCurFile&, std::unique_ptr<TPassFile>&)> m_wizard;
};

// Records the private messages that reach an object, handled or not.
class MessageWatch : public QObject
{
public:
    explicit MessageWatch(QObject* watched) { watched->installEventFilter(this); }
    std::vector<int> Messages;

protected:
    bool eventFilter(QObject*, QEvent* event) override;
};

// The main window with one open database in its current tab, a clock of the test's and the shown
// notifications, for the forms a browser extension captures.
class CapturedForms : public MainWindow
{
protected:
    CapturedForms();
    ~CapturedForms() override;

    static QString Request(const QString& url, const QString& title = QStringLiteral("Sign in"));
    // Posts the form and handles what it posted; false when nothing was posted.
    bool Post(const QString& request);

    std::uint32_t m_now = 100000;
    QStringList m_shown;
    test::TScopedInstall<INotificationCenter> m_center{SetNotificationCenter,
                                                       std::make_unique<test::RecordingAlertTexts>(m_shown)};
};

class FakeMachineIdle : public IMachineIdleTime
{
public:
    std::optional<std::uint32_t> Idle = 0U;
    std::optional<std::uint32_t> IdleMilliseconds() override { return Idle; }
};

// The main window with two open databases, a clock and the machine's idle time of the test's, and the
// shown notifications.
class IdleLock : public CapturedForms
{
protected:
    IdleLock();
    ~IdleLock() override;

    TfrmMain& WindowWithDatabases();
    // One tick of the idle timer, and what it posted.
    void Tick();
    void MachineIdleFor(int seconds) { m_idle->Idle = std::uint32_t(seconds) * 1000U; }
    int LockedViews() const;

    std::shared_ptr<FakeMachineIdle> m_idle;
};

} // namespace test::mainwindow
} // namespace sv
