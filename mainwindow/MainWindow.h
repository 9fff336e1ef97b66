#pragma once

#include "core/common/WipingString.h"
#include "databases/items/ItemHost.h"
#include "mainwindow/DatabaseView.h"
#include "mainwindow/MainWindowAssembly.h"
#include "mainwindow/RunCounter.h"
#include "mainwindow/StartState.h"
#include "mainwindow/TopBarWindow.h"
#include "services/instance/InstanceReceiver.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QIcon;
class QLabel;
class QMenu;
class QMenuBar;
class QToolButton;
class QSystemTrayIcon;
class QTimer;

namespace sv {

struct TOptionsDialogHost;

class IMachineIdleTime;
class TSessionEvents;
class IServerSession;
enum class TLockOrigin;
class IRemoteFiles;
class IExtensionChannel;
class IHotKeyDesktop;
class IHotKeyRegistrar;
class TSVPasskeyClient;
class TfrmManager;
class TMainPageControl;
class TFileStorageItem;
class TPassFile;
class TSVIniFile;

// The answers of the local-copy question for files in the server's working folder.
enum class TLocalCopyAnswer { OpenAnyway, OpenOffline, Cancel };
// The answers of the survey prompt; closed without a button, it comes again as Remind me later does.
enum class TSurveyAnswer { TakeSurvey, RemindLater, NeverAgain, Closed };

// What the main window uses of the subsystems around it and of the user; tests pass fakes.
struct TMainWindowServices
{
    TDatabaseViewFactory ViewFactory;
    std::shared_ptr<IServerSession> Server;
    std::shared_ptr<IRemoteFiles> RemoteFiles;
    std::shared_ptr<IExtensionChannel> ExtensionChannel;
    // The foreground window, keyboard and typing of the hot-key actions.
    std::shared_ptr<IHotKeyDesktop> HotKeyDesktop;
    // Makes the system-wide hot keys, reporting each press; none: the X11 desktop's grabs.
    std::function<std::unique_ptr<IHotKeyRegistrar>(std::function<void(int)> onHotKey)> HotKeyRegistrar;
    // The command line without the program's name.
    QStringList Arguments;
    // Title and text of the local-copy question.
    std::function<TLocalCopyAnswer(const QString& title, const QString& text)> LocalCopyQuestion;
    // The file chosen in the Open dialog (filter and initial folder given), empty for Cancel.
    std::function<QString(const QString& filter, const QString& folder)> OpenDialog;
    std::function<TSurveyAnswer()> SurveyPrompt;
    std::function<bool()> RatingPrompt;
    std::function<bool()> BeginnerModeQuestion;
    // Opens a web page.
    std::function<void(const QString& address)> OpenAddress;
    // Starts a helper program of the program's folder.
    std::function<void(const QString& program, const QStringList& arguments)> StartProgram;
    // The new-database wizard for an empty record and the location to preselect (none: the default):
    // true on Finish, with the record completed and the new database created and handed over.
    std::function<bool(TCurFile& file, std::unique_ptr<TPassFile>& database, TFileStorageItem* location)>
        NewDatabaseWizard;
    // How long the machine has gone without input; none: the session's own source, when it has one.
    std::shared_ptr<IMachineIdleTime> MachineIdle;
    // Whether the desktop has a tray to hide in; none: the tray icon's own answer.
    std::function<bool()> TrayAvailable;
    // Suspend, shutdown and session changes; none: those of the session's buses.
    std::shared_ptr<TSessionEvents> SessionEvents;
    // Makes the top bar; without one the window never gives way to a bar.
    TTopBarFactory TopBarFactory;
    // Makes the hidden bar that the options' "Customize Top Bar" works on outside top-bar mode.
    TCustomizingTopBarFactory CustomizingTopBarFactory;
    // The files chosen for the file tools (for decrypt: the encrypted files' filter), empty for Cancel.
    std::function<QStringList(bool decrypt)> ExternalFilesDialog;
    // Told the name of each step of the options follow-up before it runs; none in the program.
    std::function<void(const QString& step)> OptionsStepTrace;

    // The program's own: the stand-in views, the unavailable neighbours, real dialogs.
    static TMainWindowServices ForProgram();
};

// The main window: the Home tab and one tab per open database, start-up and shut-down, opening
// databases and the private window messages.
class TfrmMain : public QMainWindow, public IInstanceReceiver
{
    Q_OBJECT

public:
    explicit TfrmMain(TMainWindowServices services, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The hand-over of a second instance: false (answer 0) when refused.
    bool ReceiveCommandLine(const QString& text) override;
    // 0 restore, 1 lock all, 2 (unlock) restores only.
    void ReceiveInstanceCommand(int command) override;

    // Start-up and shut-down.
    bool CreationAborted() const { return m_creationAborted; }
    void RecreateDirectories();
    void LoadLocalPolicy();
    void SaveLocalPolicy();
    void ApplyPolicy() {}
    void RestoreSession();
    void SaveSession();
    void OpenStartFile();
    void UpdateRunCounter();
    void CheckSurveyStatus();
    void StartUpdaterCheck();
    void CheckBeginnerMode();
    void SetDefaultBounds();
    void ShowMainWindow();
    void LoadSharedTexts();
    void AppException(const std::exception& error);
    bool FormCloseQuery();
    void DeferredStart();
    const TRunStatus& RunStatus() const { return m_runStatus; }
    QString SettingsContainerFileName() const;

    // Tabs and opening.
    QWidget* InitializeTab(const TCurFile& file);
    void OpenFileObject(const TCurFile& file);
    // Runs the wizard and opens the new database in a tab of its own; raises what the wizard raises.
    void CreateNewDatabase(TFileStorageItem* location);
    void OpenSharedLink(const QString& link);
    QWidget* FindTabByDisplayName(const QString& name) const;
    IDatabaseView* FindServerFrame(const QString& databaseName) const;
    bool IsStatusActive() const;
    void SelectFrame(IDatabaseView* view);
    void CloseFrame(IDatabaseView* view);
    void CloseServerTabs();
    void AddToMRUList(const TCurFile& file);
    void DeleteFromMRUList(const QString& path);
    void PageControl1Change();
    // The caption and image of the tab that holds the sheet; nothing for a sheet that is no tab (yet).
    void SetTabCaption(const QWidget* sheet, const QString& caption, const QIcon& icon);

    // The parts of the window: the main menu, the clipboard, the tray, the hot keys, the idle timer and Lock
    // all, the captured web forms and the command groups.
    const TMainWindowParts& Parts() const { return m_parts; }
    // The application is being minimised, or comes back from it.
    void AppMinimize();
    void AppRestore();
    bool MinimisedByCommand() const { return m_minimisedByCommand; }
    // The machine shuts down or the program is told to end: nobody can answer, so the close asks nothing,
    // modified databases get recovery copies, and the program ends.
    void EndSessionUnattended();
    // Ends the program as its Exit command does; unattended: unsaved changes go to a recovery copy
    // instead of a question.
    void CloseByCommand(bool unattended);
    // The session manager's commit request before a log-off: with the user there, the close query may ask
    // and refuse (false: the log-off is cancelled); without, the unattended end.
    bool CommitDataRequest(bool interactive);
    TSessionEvents* SessionEvents() const { return m_sessionEvents.get(); }
    void Restore();
    void Minimise();
    void NormalMode();
    void TopBarMode();
    void UpdateStyleColors(bool dark);
    void InitTitleBar();
    // What the options dialog uses of this window.
    TOptionsDialogHost OptionsDialogHost();
    // The options' "Customize Top Bar": on the shown bar, else on a hidden one made for it in the bar's slot.
    void CustomizeTopBar();
    bool IsTerminating() const { return m_terminating; }
    void FormAfterMonitorDpiChanged();
    // The white pictures of the title panel's buttons, for the current DPI.
    void RebuildTitlePictures();
    const std::vector<QIcon>& SVGHeader() const { return m_svgHeader; }

    TMainPageControl* PageControl1() const { return m_pageControl; }
    TfrmManager* frmManager() const { return m_manager; }
    IDatabaseView* CurrentView() const { return m_currentView; }
    IDatabaseView* ViewOfTab(int index) const;
    QLabel* StatusPanel(int index) const;
    QWidget* HeaderBand() const { return m_header; }
    ITopBarWindow* TopBar() const { return m_topBar.get(); }
    const IServerSession& ServerSession() const { return *m_services.Server; }
    // The title panel's buttons: options, lock all, global search.
    const std::vector<QToolButton*>& TitleBarButtons() const { return m_titleButtons; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void RecordLastMonitor(TSVIniFile& settings) const;
    void ApplyStartState();
    void OpenCommandLineOrLastFile();
    void BuildHeader();
    void BuildStatusBar();
    // The tab of that index (0: the current one); a view closing itself is found by CloseTabOfView.
    void HandleCloseTab(int index);
    void FreeTab(int index);
    void CheckOpenPolicy(const TCurFile& file) const;
    bool PrepareLocalFile(const TCurFile& file);
    void OpenRecent(const QString& path);
    void SubscribeSessionSignals();
    int IndexOfView(const IDatabaseView* view) const;

    void BindTitleBarButtons();
    // Hides the window into the tray, or minimises it where there is no tray to come back from.
    void HideIntoTray();
    void FormResize();

    TMainWindowServices m_services;
    TMainWindowParts m_parts;
    bool m_wasMaximised = false;
    std::unique_ptr<ITopBarWindow> m_topBar;
    std::shared_ptr<TSessionEvents> m_sessionEvents;
    bool m_unattendedClose = false;
    int m_endAttempts = 0;
    bool m_terminating = false;
    TMainPageControl* m_pageControl = nullptr;
    QWidget* m_tsHome = nullptr;
    TfrmManager* m_manager = nullptr;
    QWidget* m_header = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_optionsMenu = nullptr;
    std::vector<QToolButton*> m_titleButtons;
    QToolButton* m_lockAllButton = nullptr;
    QToolButton* m_searchButton = nullptr;
    std::map<const QWidget*, std::unique_ptr<IDatabaseView>> m_views;
    IDatabaseView* m_currentView = nullptr;
    std::vector<QIcon> m_svgHeader;
    std::function<void(int)> m_previousClickHandler;
    bool m_clickHandlerInstalled = false;
    std::vector<QLabel*> m_statusPanels;
    std::unique_ptr<TSVPasskeyClient> FSVPasskeyClient;
    QString FClientVersion;
    QString m_databasesFolder;
    QString m_openDialogFolder;
    TRunStatus m_runStatus;
    bool FRegisteredSessionNotification = false;
    bool FPageControlChanging = false;
    bool m_restoringSession = false;
    bool m_creationAborted = false;
    bool m_deferredStartDone = false;
    bool m_minimisedByCommand = false;
    bool m_closeAccepted = false;
    bool m_dpiHandlerInstalled = false;
    int m_tag = 0;
};

} // namespace sv
