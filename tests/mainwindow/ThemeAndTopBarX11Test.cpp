// Pictures of the floating top bar after Options took its captions away, and of the main window after
// the switch to the dark theme.
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/topbar/TopBar.h"
#include "services/globals/Globals.h"
#include "services/globals/Theme.h"
#include "services/options/ProgramOptions.h"
#include "tests/mainwindow/ChangingOptionsDialog.h"
#include "tests/mainwindow/TwoDatabasesWindow.h"
#include "tests/mainwindow/WidgetPicture.h"
#include "tests/support/ScopedInstall.h"
#include "ui/widgets/Styles.h"

#include "ui_TopBar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace sv {
namespace {

// Adds a way to change a setting through the options command, so that the tests see the window
// react as it does to a user's change.
class ThemeAndTopBarX11 : public TwoDatabasesWindow
{
protected:
    // Leaves the options with OK after the change.
    void RunOptions(std::function<void(Ui::TfrmOptions&)> change) const
    {
        // The replacement dialog is in place only until this function returns. It takes over the
        // change and applies it to the options form when the command below opens the options.
        const test::TScopedInstall<IOptionsDialog> options(
            SetOptionsDialog, std::make_unique<test::ChangingOptionsDialog>(*m_window, std::move(change)));
        m_window->Parts().Commands->Tools().acOptionsExecute();
        // Handles the events the change has queued, so the caller can check the widgets straight
        // away.
        QCoreApplication::processEvents();
    }
};

TEST_F(ThemeAndTopBarX11, AFloatingBarAfterItsCaptionsWereUntickedInOptions)
{
    ProgramOptions.TopBarMode = 0;
    // Set before the bar is opened, so that it starts with captions. Otherwise the check for
    // hidden labels could pass without the options doing anything.
    ProgramOptions.TopBarShowCaptions = true;
    ProgramOptions.ShowServerFileSelector = true;
    m_window->TopBarMode();
    auto* bar = dynamic_cast<TfrmTopBar*>(m_window->TopBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar));
    const Ui::TfrmTopBar& form = bar->Form();
    const std::array<const QLabel*, 3> captions{form.lblDatabase, form.lblFolder, form.lblEntry};

    RunOptions([](Ui::TfrmOptions& ui) { ui.chkShowBarCaptions->setChecked(false); });

    // isHidden() tells whether the label itself was hidden. isVisible() would also be false if the
    // whole bar had gone, which is why the bar is checked separately.
    for (const QLabel* caption : captions)
        EXPECT_TRUE(caption->isHidden()) << caption->objectName().toStdString();
    EXPECT_TRUE(bar->isVisible());
    test::KeepWidgetPicture(*bar, "topbar-floating-without-captions");
}

TEST_F(ThemeAndTopBarX11, TheMainWindowAfterTheSwitchToDark)
{
    // The program's styles, as its start installs them.
    InstallStyleSwitcher();
    // Theme and style switcher are shared by the whole process, so they are put back even when an
    // ASSERT leaves the test early. The light theme is applied first, while the switcher is still
    // installed.
    const auto light = qScopeGuard([] {
        ApplyColorTheme(1);
        SetStyleSwitcher(nullptr);
    });
    ProgramOptions.ColorTheme = 1;
    ApplyColorTheme(1);
    m_window->resize(1000, 640);
    m_window->move(20, 20);
    m_window->Restore();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

    RunOptions([](Ui::TfrmOptions& ui) { ui.cbTheme->setCurrentIndex(2); });

    ASSERT_TRUE(IsDarkMode());
    // Lightness runs from 0 to 255, so a value below 100 means a dark background. This shows that
    // the new palette reached the window, beyond the mode flag checked above.
    EXPECT_LT(m_window->palette().color(QPalette::Window).lightness(), 100);
    test::KeepWidgetPicture(*m_window, "mainwindow-dark");
}

} // namespace
} // namespace sv
