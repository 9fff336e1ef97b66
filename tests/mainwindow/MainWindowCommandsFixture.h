/*
 * Runs a real TfrmMain whose ways out of the program are replaced by lambdas: starting programs,
 * asking for files and prompting for a rating end in lists and counters of the fixture. A test
 * calls CreateWindow, opens a view if it needs one, triggers a command and reads these members.
 * OpenView and Visible need the window that CreateWindow makes. The view factory hands the
 * CommandView over to the window and keeps a plain pointer to it in m_view. Program folder, mode
 * and browser list are global, so the fixture sets them before and after a test.
 */
#pragma once

// The main window made with the program's command table and a view that records what the commands
// ask of it, for the tests of the main window's commands.

#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowMenu.h"
#include "mainwindow/MainWindowTray.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/RatingPrompt.h"
#include "mainwindow/RunCounter.h"
#include "mainwindow/SessionEvents.h"
#include "mainwindow/commands/AboutBox.h"
#include "mainwindow/commands/DeploymentAddresses.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/DataFolder.h"
#include "services/folders/ProgramFolder.h"
#include "services/folders/TempFiles.h"
#include "services/globals/Globals.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/neighbours/ServerSession.h"
#include "services/notify/Toast.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "services/ui/OptionsDialog.h"
#include "tests/services/support/FakeNeighbours.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/FileModes.h"
#include "tests/support/ScopedInstall.h"
#include "ui/base/OwnerDrawnTabs.h"

#include "tests/mainwindow/MainWindowSandbox.h"
#include "tests/mainwindow/StubDatabaseView.h"

#include <QAction>
#include <QApplication>
#include <QCommandLinkButton>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sv {

class CommandView : public test::StubDatabaseView
{
public:
    CommandView(const TCurFile& file, QWidget* parent) : StubDatabaseView(new QWidget(parent), file)
    {
        // Parented to the view's widget, which frees them. They start disabled, so a test that
        // wants one to run has to enable it.
        for (const char* name : {"acOpenURL", "acAdd", "acAddCustom"}) {
            auto* action = new QAction(QString::fromLatin1(name), m_widget);
            action->setEnabled(false);
            Actions[QString::fromLatin1(name)] = action;
        }
    }
    // Answers the question whether the view may close with AllowClose; false plays a user who
    // refuses.
    bool CanContinueOnSave() override
    {
        ++CloseQuestions;
        return AllowClose;
    }
    // Needs Closes to be set; the view factory in CreateWindow points it at m_closes before the
    // window gets the view.
    void ClosePasswordFile() override { ++*Closes; }
    // Null for a name not in Actions, which tells the caller that this view has no such command.
    QAction* Action(const QString& name) const override
    {
        const auto it = Actions.find(name);
        return it == Actions.end() ? nullptr : it->second;
    }
    TInfo2Item* ActiveInfoItem() const override { return Focused; }
    void UseItem(TInfo2Item* entry) override { Used.push_back(entry); }
    void RefreshToolbars() override { ++ToolbarRefreshes; }
    void RefreshSelection() override { ++SelectionRefreshes; }

    std::map<QString, QAction*> Actions;
    TInfo2Item* Focused = nullptr;
    std::vector<TInfo2Item*> Used;
    int ToolbarRefreshes = 0;
    int SelectionRefreshes = 0;
    int CloseQuestions = 0;
    // Outlives the view, which its tab frees.
    int* Closes = nullptr;
    bool AllowClose = true;
};

// Shows nothing: it counts the run in the caller's variable, which has to outlive the dialog, and
// returns the fixed answer, true for OK. It also expects to be opened on page 0.
class FakeOptionsDialog : public IOptionsDialog
{
public:
    explicit FakeOptionsDialog(bool answer, int* runs) : m_answer(answer), m_runs(runs) {}
    bool Execute(QWidget*, int page) override
    {
        ++*m_runs;
        EXPECT_EQ(page, 0);
        return m_answer;
    }

private:
    bool m_answer;
    int* m_runs;
};

class Commands : public MainWindowSandbox
{
protected:
    Commands()
    {
        auto starter = std::make_unique<test::RecordingProcessStarter>();
        // Taken before the move, as the pointer in starter is empty afterwards.
        m_starter = starter.get();
        m_starterInstall.emplace(SetProcessStarter, std::move(starter));
        m_programFolder = m_sandbox.Path(QStringLiteral("program"));
        QDir().mkpath(m_programFolder);
        // A folder inside the sandbox, so the file tools are found there only if a test makes them
        // with MakeProgram.
        OverrideProgramFolder(m_programFolder);
        ProgramOptions.Mode = 0;
        BrowserList().clear();
    }
    ~Commands() override
    {
        // The window goes first, as its services hold lambdas that capture this fixture. The
        // globals below outlive the test and are set back for the next one.
        CloseWindow();
        OverrideProgramFolder(QString());
        SetDeploymentAddressFile(QString());
        ProgramOptions.Mode = 0;
        BrowserList().clear();
    }

    TfrmMain& CreateWindow()
    {
        TMainWindowServices services;
        services.TrayAvailable = [] { return false; };
        services.SessionEvents =
            std::make_shared<TSessionEvents>(QDBusConnection(QString()), QDBusConnection(QString()));
        // m_view points to the latest view made and does not own it, so it must not be used once
        // the tab has freed the view.
        services.ViewFactory = [this](const TCurFile& file, QWidget* parent) {
            auto view = std::make_unique<CommandView>(file, parent);
            view->Closes = &m_closes;
            m_view = view.get();
            return view;
        };
        services.StartProgram = [this](const QString& program, const QStringList& arguments) {
            m_started.push_back({program, arguments});
        };
        services.ExternalFilesDialog = [this](bool decrypt) {
            ++m_fileDialogs;
            m_lastDialogDecrypt = decrypt;
            return m_chosenFiles;
        };
        services.OptionsStepTrace = [this](const QString& step) { m_steps << step; };
        services.RatingPrompt = [this] {
            ++m_ratingPrompts;
            return false;
        };
        m_window = std::make_unique<TfrmMain>(std::move(services));
        return *m_window;
    }

    // Makes an empty file under this name. A failed open ends only this method, not the calling
    // test.
    void MakeProgram(const char* name) const
    {
        QFile file(m_programFolder + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // A database tab with its view made current.
    CommandView& OpenView()
    {
        TCurFile record;
        const QString path = m_databases + QStringLiteral("/a.vlte");
        // Creates an empty file; the temporary closes it at the end of the statement.
        QFile(path).open(QIODevice::WriteOnly);
        record.DisplayFileName = path;
        record.LocalFileName = path;
        record.Location = flLocal;
        record.FileStorageUUID = kLocalStorageLocationUuid;
        m_window->OpenFileObject(record);
        // Set by the view factory while OpenFileObject ran.
        return *m_view;
    }

    // Reads the action's own flag, so it works without a window on screen.
    bool Visible(const char* name) const
    {
        return m_window->Parts().Menu->Command(QString::fromLatin1(name))->isVisible();
    }

    QStringList TempFolderFiles() const { return QDir(GetTempFolder()).entryList(QDir::Files); }

    struct TStart
    {
        QString Program;
        QStringList Arguments;
    };

    test::TRecordingMessageBoxes m_boxes;
    test::RecordingProcessStarter* m_starter = nullptr;
    std::optional<test::TScopedInstall<IProcessStarter>> m_starterInstall;
    QString m_programFolder;
    CommandView* m_view = nullptr;
    std::vector<TStart> m_started;
    QStringList m_chosenFiles;
    int m_fileDialogs = 0;
    bool m_lastDialogDecrypt = false;
    QStringList m_steps;
    int m_ratingPrompts = 0;
    int m_closes = 0;
};

} // namespace sv
