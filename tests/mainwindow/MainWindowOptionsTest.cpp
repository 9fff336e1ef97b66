// The options dialog as the main window opens it: what the program has beside it decides which
// settings it offers, and the autostart entry names the program that runs.
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/SessionEvents.h"
#include "mainwindow/topbar/MainWindowTopBar.h"
#include "mainwindow/topbar/TopBar.h"
#include "services/desktop/Autostart.h"
#include "services/ui/OptionsDialog.h"
#include "tests/mainwindow/ChangingOptionsDialog.h"
#include "tests/mainwindow/MainWindowSandbox.h"
#include "ui/options/OptionsForm.h"

#include "tests/support/ScopedInstall.h"

#include "ui_OptionsForm.h"
#include "ui_TopBar.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace sv {
namespace {

class MainWindowOptions : public MainWindowSandbox
{
protected:
    // The assignment builds the new window before it destroys the one in m_window. A test that
    // needs a second window calls CloseWindow() first, so that two never exist at once.
    TfrmMain& CreateWindow(TTopBarFactory topBarFactory = {})
    {
        TMainWindowServices services;
        services.TopBarFactory = std::move(topBarFactory);
        services.TrayAvailable = [] { return false; };
        services.SessionEvents =
            std::make_shared<TSessionEvents>(QDBusConnection(QString()), QDBusConnection(QString()));
        m_window = std::make_unique<TfrmMain>(std::move(services));
        return *m_window;
    }

    std::unique_ptr<TfrmOptions> OpenOptions()
    {
        auto dialog = std::make_unique<TfrmOptions>(CreateWindow().OptionsDialogHost(), m_window.get());
        // The dialog is never shown; this direct call fills its controls from the options, and the
        // tests read them without running an event loop.
        dialog->OptionsToControls();
        return dialog;
    }

    static QTreeWidgetItem* Page(const TfrmOptions& dialog, const QString& caption)
    {
        const QList<QTreeWidgetItem*> found = dialog.Form()->vtLocations->findItems(caption, Qt::MatchExactly);
        // A caption found twice gives null just like a missing one, so the callers' null checks
        // also catch an ambiguous page.
        return found.size() == 1 ? found.constFirst() : nullptr;
    }
};

TEST_F(MainWindowOptions, TheNetworkPageIsHiddenWhileTheProgramHasNoServerClient)
{
    const auto dialog = OpenOptions();
    QTreeWidgetItem* network = Page(*dialog, QStringLiteral("Network"));
    ASSERT_NE(network, nullptr);
    EXPECT_TRUE(network->isHidden());
    QTreeWidgetItem* browsers = Page(*dialog, QStringLiteral("Browsers"));
    ASSERT_NE(browsers, nullptr);
    EXPECT_FALSE(browsers->isHidden());
    // The card index has to equal the page's index in the tree. The hidden page keeps its place in
    // both; dropping it from one of them would shift the later pages by one.
    dialog->Form()->vtLocations->setCurrentItem(browsers);
    EXPECT_EQ(dialog->Form()->CardPanel->currentIndex(), dialog->Form()->vtLocations->indexOfTopLevelItem(browsers))
        << "the cards after the hidden one still show their own page";
}

TEST_F(MainWindowOptions, TheUpdateOptionsAreOfferedOnlyWithTheUpdateManagerBesideTheProgram)
{
    {
        // The inner block destroys this dialog before its window is closed. As the dialog is never
        // shown, the label is tested with isHidden(), which tells an explicit hide apart from a
        // parent that is not on screen.
        const auto dialog = OpenOptions();
        EXPECT_FALSE(dialog->Form()->gbUpdates->isEnabled());
        EXPECT_FALSE(dialog->Form()->lblUpdaterMissing->isHidden());
    }
    CloseWindow();
    // Written while no window exists, so the next window and dialog both start with the updater
    // already in the program folder.
    m_sandbox.Write(QStringLiteral("program/svUpdater"), "#!/bin/sh\n");
    const auto dialog = OpenOptions();
    EXPECT_TRUE(dialog->Form()->gbUpdates->isEnabled());
    EXPECT_TRUE(dialog->Form()->lblUpdaterMissing->isHidden());
}

TEST_F(MainWindowOptions, TheAutostartEntryStartsTheRunningProgramByItsAbsolutePath)
{
    const auto dialog = OpenOptions();
    dialog->Form()->ckbLaunchStartup->setChecked(true);
    dialog->ControlsToOptions();

    QFile entry(AutostartFilePath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString program = QCoreApplication::applicationFilePath();
    // Without this check the comparison below could succeed with a relative path. The line breaks
    // around the expected text make it a whole line, so nothing may follow the quoted program.
    ASSERT_TRUE(QFileInfo(program).isAbsolute());
    EXPECT_TRUE(entry.readAll().contains("\nExec=\"" + program.toUtf8() + "\"\n"));
}

TEST_F(MainWindowOptions, AFloatingBarTakesTheNewOptionsAtOnceAndStaysWhereItWas)
{
    ProgramOptions.TopBarMode = 0;
    ProgramOptions.TopBarShowCaptions = true;
    ProgramOptions.ShowServerFileSelector = true;
    TfrmMain& window = CreateWindow(MainWindowTopBarFactory());
    window.TopBarMode();
    auto* bar = dynamic_cast<TfrmTopBar*>(window.TopBar());
    ASSERT_NE(bar, nullptr);
    const Ui::TfrmTopBar& form = bar->Form();
    const std::array<const QLabel*, 3> captions{form.lblDatabase, form.lblFolder, form.lblEntry};
    // The captions have to be showing at the start, or the final check would pass without any
    // change having been made.
    for (const QLabel* caption : captions)
        ASSERT_FALSE(caption->isHidden()) << caption->objectName().toStdString();
    // Moved 40 pixels from where the window put it, so a bar set back to its starting place would
    // fail the last comparison.
    bar->move(bar->pos() + QPoint(0, 40));
    const QPoint placed = bar->pos();

    // From here to the end of the test the options command meets this dialog, whose callback
    // clears the caption box.
    const test::TScopedInstall<IOptionsDialog> options(
        SetOptionsDialog, std::make_unique<test::ChangingOptionsDialog>(
                              window, [](Ui::TfrmOptions& ui) { ui.chkShowBarCaptions->setChecked(false); }));
    // No events are processed between this call and the checks, so the bar must have taken the new
    // options by the time the command returns.
    window.Parts().Commands->Tools().acOptionsExecute();

    for (const QLabel* caption : captions)
        EXPECT_TRUE(caption->isHidden()) << caption->objectName().toStdString();
    EXPECT_EQ(bar->pos(), placed);
}

} // namespace
} // namespace sv
