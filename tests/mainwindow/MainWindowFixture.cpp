/*
 * Backs the main window tests with fakes that count calls, record arguments and give preset
 * answers. CreateWindow packs the fixture's members into the window's services: shared objects are
 * copied in at that moment, while the lambdas look at the fixture again when they are called. The
 * window receives ownership of the fake views it asks for, and m_views keeps plain pointers to
 * them for the checks. The captured form and idle lock fixtures add databases and a clock, then
 * deliver what the window posted to itself so that results can be checked right after the call.
 */
#include "tests/mainwindow/MainWindowFixture.h"
#include "mainwindow/MainWindowIdle.h"
#include "mainwindow/SubmittedWebForm.h"

#include "core/common/Exceptions.h"
#include "core/model/UnlockedKeys.h"
#include "mainwindow/MainUnit.h"
#include "services/folders/Paths.h"
#include "services/globals/Globals.h"
#include "services/globals/WindowMessages.h"
#include "services/settings/SettingsContainer.h"
#include "ui/base/TickCount.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace sv::test::mainwindow {

bool RecordingWidget::event(QEvent* event)
{
    // Zero from MessageOf means nothing to record; the event goes on to QWidget in both cases.
    if (const int message = MessageOf(event))
        Messages.push_back(message);
    return QWidget::event(event);
}

FakeView::FakeView(const TCurFile& file, QWidget* parent) : m_widget(new RecordingWidget(parent)), m_file(file) {}

void FakeView::PasswordPrompt(const TCurFile& file)
{
    ++Log.Prompts;
    m_file = file;
    m_initializationRequired = false;
    Open = true;
}

void FakeView::LoadWorkingFile(const TCurFile& file, std::unique_ptr<TPassFile>& database)
{
    ++Log.TakeOvers;
    // A refusal empties the caller's pointer before throwing and leaves m_file, Database and Open
    // as they were, so the caller gets neither an open view nor its database back.
    if (RefuseTakeOver) {
        database.reset();
        throw ESVException(QStringLiteral("refused"));
    }
    m_file = file;
    Database = std::move(database);
    Open = true;
}

bool FakeView::CanContinueOnSave()
{
    ++Log.CloseQuestions;
    return AllowClose;
}

void FakeView::LockView()
{
    ++Log.Locks;
    if (OnLock)
        OnLock();
    // As the view's Lock: a database whose save fails stays open with its error.
    Locked = !SaveFails || !Open;
}

bool FakeView::AutoLockView(QString& failure)
{
    ++AutoLocks;
    if (OnLock)
        OnLock();
    // A failed save alone still locks here; it takes a failed copy as well to return false with a
    // text. OnLock has run by then in either case.
    if (SaveFails && CopyFails) {
        failure = QStringLiteral("could not lock ") + m_file.DisplayFileName;
        return false;
    }
    Locked = true;
    return true;
}

void FakeView::KeepUnsavedChanges()
{
    if (OnKeep)
        OnKeep();
}

QAction* FakeView::Action(const QString& name) const
{
    const auto it = Actions.find(name);
    return it == Actions.end() ? nullptr : it->second;
}

// Takes the entry over: the caller's pointer is empty afterwards, and the entry lives in Captured
// at the same index as its address in CapturedURLs.
bool FakeView::AddNewBrowserPassword(const QString& url, std::unique_ptr<TInfo2Item>& entry)
{
    CapturedURLs << url;
    Captured.push_back(std::move(entry));
    return true;
}

void FakeServer::FillSignIn(const QString& host, int port)
{
    FilledHost = host;
    FilledPort = port;
}

void FakeServer::AddLinkToOpen(const QString& link)
{
    if (!PendingLinks.contains(link))
        PendingLinks << link;
}

void FakeServer::RunSharedLinkAction(const QString& action, const QString& identifier)
{
    Actions << action + QLatin1Char('/') + identifier;
}

TfrmMain& MainWindow::CreateWindow(const QStringList& arguments)
{
    // m_server, m_machineIdle, the hot-key members, m_topBarFactory and m_sessionEvents have to be
    // set before this call, since replacing them later does not reach the window. m_trayAvailable,
    // the local copy answer and m_wizard may still change afterwards.
    TMainWindowServices services;
    services.Server = m_server;
    services.HotKeyDesktop = m_hotKeyDesktop;
    services.HotKeyRegistrar = m_hotKeyRegistrar;
    services.MachineIdle = m_machineIdle;
    services.TrayAvailable = [this] { return m_trayAvailable; };
    services.TopBarFactory = m_topBarFactory;
    services.SessionEvents =
        m_sessionEvents ? m_sessionEvents
                        : std::make_shared<TSessionEvents>(QDBusConnection(QString()), QDBusConnection(QString()));
    services.Arguments = arguments;
    services.ViewFactory = [this](const TCurFile& file, QWidget* parent) {
        auto view = std::make_unique<FakeView>(file, parent);
        // The exchange resets the flag while reading it, so one set flag makes one view refuse and
        // the next view accepts again.
        view->RefuseTakeOver = std::exchange(m_refuseNextTakeOver, false);
        m_views.push_back(view.get());
        return view;
    };
    services.LocalCopyQuestion = [this](const QString&, const QString&) {
        ++m_localCopyQuestions;
        return m_localCopyAnswer;
    };
    services.SurveyPrompt = [this] {
        ++m_surveyPrompts;
        return TSurveyAnswer::NeverAgain;
    };
    services.OpenDialog = [this](const QString&, const QString&) {
        ++m_openDialogs;
        return QString();
    };
    services.NewDatabaseWizard = [this](TCurFile& file, std::unique_ptr<TPassFile>& database,
                                        TFileStorageItem* location) {
        ++m_wizardRuns;
        // Stored before the wizard callback runs, so the location can be checked even when no
        // callback is set and the answer is false.
        m_wizardLocation = location;
        return m_wizard ? m_wizard(file, database) : false;
    };
    m_window = std::make_unique<TfrmMain>(std::move(services));
    return *m_window;
}

QString MainWindow::Database(const QString& name) const
{
    const QString path = m_databases + QLatin1Char('/') + name;
    // Opening for writing creates the file, or empties an existing one, and the destructor closes
    // it. The path returned therefore names a real file of zero bytes.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

void MainWindow::AddRecent(const QString& path, const QString& locationUuid)
{
    TMRUItem* item = SettingsContainer().MRUItems.Add();
    item->Path = StoredFilePath(path);
    item->FileName = QFileInfo(path).fileName();
    item->FileStorageUUID = locationUuid;
}

bool MessageWatch::eventFilter(QObject*, QEvent* event)
{
    if (const int message = MessageOf(event))
        Messages.push_back(message);
    // False lets the event travel on to the watched object, so watching does not change how it is
    // handled.
    return false;
}

CapturedForms::CapturedForms()
{
    // Installed before the window is built, so ticks read during construction already come from
    // m_now.
    SetTickCountSource([this] { return m_now; });
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    // Tab 0 exists before any database is opened, so the first database is in tab 1. The fake's
    // PasswordPrompt sets Open but supplies no Database, and WorkingFile() would stay null without
    // this line.
    View(1)->Database = std::make_unique<TPassFile>();
}

CapturedForms::~CapturedForms()
{
    // The installed source captures this, so it must not outlive the fixture.
    SetTickCountSource(nullptr);
}

QString CapturedForms::Request(const QString& url, const QString& title)
{
    QJsonObject request{{QStringLiteral("url"), url}, {QStringLiteral("title"), title}};
    request[QStringLiteral("xml")] =
        QStringLiteral("<forms><form><fields><input name=\"user\" type=\"email\">alice@example.com</input>"
                       "<input name=\"pw\" type=\"password\">s3cret!</input></fields></form></forms>");
    return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
}

// The watch has to be in place before the events are delivered. Exactly one WM_ADD_WEBFORM counts
// as success; two would give false just as none does.
bool CapturedForms::Post(const QString& request)
{
    MessageWatch watch(m_window.get());
    m_window->Parts().WebForms->DoPostWebForm(request);
    QCoreApplication::sendPostedEvents(m_window.get());
    return std::count(watch.Messages.begin(), watch.Messages.end(), WM_ADD_WEBFORM) == 1;
}

IdleLock::IdleLock()
{
    // The base constructor has already built a window, and that one was given no idle time source.
    // It is closed and its view pointers are dropped before the source is set; WindowWithDatabases
    // then builds the window that uses it.
    CloseWindow();
    m_views.clear();
    m_idle = std::make_shared<FakeMachineIdle>();
    m_machineIdle = m_idle;
}

IdleLock::~IdleLock()
{
    // The window goes first, while the test clock is still installed. The modal flag and the
    // unlocked keys are reached through global functions, so they are reset here to keep them out
    // of the next test.
    CloseWindow();
    SetClosingModalDialogs(false);
    UnlockedKeys().Clear();
}

TfrmMain& IdleLock::WindowWithDatabases()
{
    TfrmMain& window = CreateWindow();
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("a.vlte"))));
    window.OpenFileObject(LocalRecord(Database(QStringLiteral("b.vlte"))));
    return window;
}

void IdleLock::Tick()
{
    // Called directly, so no test waits for a real timer; the second call delivers events posted
    // to the window itself, not those for other objects.
    m_window->Parts().Idle->TimerAutoMinimizeTimer();
    QCoreApplication::sendPostedEvents(m_window.get());
}

int IdleLock::LockedViews() const
{
    return int(std::count_if(m_views.begin(), m_views.end(), [](const FakeView* view) { return view->Locked; }));
}

} // namespace sv::test::mainwindow
