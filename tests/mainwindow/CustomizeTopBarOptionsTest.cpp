// The options' "Customize Top Bar" outside top-bar mode: the dialog works on a hidden bar made for it in
// the program's top-bar slot, which goes again afterwards, and the layout is stored only after Save.
#include "mainwindow/MainWindow.h"
#include "mainwindow/SessionEvents.h"
#include "mainwindow/topbar/TopBarLayout.h"
#include "services/options/ProgramOptions.h"
#include "tests/mainwindow/CustomizeTopBarDialog.h"
#include "tests/mainwindow/MainWindowSandbox.h"
#include "ui/options/OptionsForm.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace sv {
namespace {

using namespace test;

// Supplies both top-bar factories itself, so a test can tell by pointer which bar the dialog works
// on: m_shown from the ordinary factory or m_made from the one for customising.
class OptionsCustomize : public MainWindowSandbox
{
protected:
    TfrmMain& CreateWindow()
    {
        TMainWindowServices services;
        services.TrayAvailable = [] { return false; };
        services.SessionEvents =
            std::make_shared<TSessionEvents>(QDBusConnection(QString()), QDBusConnection(QString()));
        services.TopBarFactory = [this](const QString&, TPassFile*, bool) -> std::unique_ptr<ITopBarWindow> {
            auto shown = std::make_unique<TfrmTopBar>(m_host, false);
            m_shown = shown.get();
            return shown;
        };
        services.CustomizingTopBarFactory = [this]() -> std::unique_ptr<ITopBarWindow> {
            // The third argument is the difference from the shown bar, and the tests expect
            // Customizing() to be true for this one and false for the other. The row is loaded
            // before the bar is handed over, so the dialog has buttons to list.
            auto made = std::make_unique<TfrmTopBar>(m_host, false, true);
            made->LoadToolbar();
            made->ApplyOptions();
            // Only an observer, since ownership leaves with the return. The bar is freed after
            // each dialog, and the next call of the factory sets the pointer anew.
            m_made = made.get();
            return made;
        };
        m_window = std::make_unique<TfrmMain>(std::move(services));
        return *m_window;
    }

    TSVIniFile m_settings{m_sandbox.Path(QStringLiteral("bar.cfg"))};
    // Built from m_settings, so it must be declared after it.
    StubTopBarHost m_host{m_settings};
    TfrmTopBar* m_made = nullptr;
    TfrmTopBar* m_shown = nullptr;
};

TEST_F(OptionsCustomize, OutsideTopBarModeItWorksOnAHiddenBarAndStoresOnlyAfterSave)
{
    ProgramOptions.Mode = 0;
    TfrmMain& window = CreateWindow();
    TfrmOptions options(window.OptionsDialogHost(), &window);
    auto* button = options.findChild<QPushButton*>(QStringLiteral("btnCustomizeTopBar"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isHidden());
    // A copy taken before any change, to compare with after Cancel and after Save.
    const TTopBarLayout stored = ProgramOptions.TopBarLayout;

    // Used for both passes. The second can find TOTP among the available buttons again because a
    // new bar is made from the stored layout, which the cancelled pass did not touch.
    const auto addTOTP = [this, &window](TfrmCustomizeTopBar& open) {
        EXPECT_EQ(&open.Bar(), m_made);
        EXPECT_EQ(window.TopBar(), m_made) << "in the program's top-bar slot";
        EXPECT_TRUE(open.Bar().Customizing());
        EXPECT_FALSE(open.Bar().isVisible());
        Select(*open.Form().lbAvailable, "TOTP");
        open.Form().btnAdd->click();
    };
    // Queued before the click, which does not return until the dialog has closed.
    WhenTheDialogOpens(addTOTP, false);
    button->click();
    EXPECT_EQ(ProgramOptions.TopBarLayout, stored);
    EXPECT_EQ(window.TopBar(), nullptr) << "the hidden bar is freed";

    WhenTheDialogOpens(addTOTP, true);
    button->click();
    EXPECT_EQ(window.TopBar(), nullptr);
    // The hidden bar is gone by now, so the result is read from the stored layout.
    const std::vector<int> shown = VisibleTopBarButtons(ProgramOptions.TopBarLayout, 0);
    EXPECT_NE(std::find(shown.begin(), shown.end(), 23), shown.end()) << "the TOTP button is stored as shown";
}

TEST_F(OptionsCustomize, InTopBarModeItWorksOnTheShownBar)
{
    ProgramOptions.Mode = 0;
    TfrmMain& window = CreateWindow();
    // Makes the window ask the ordinary factory for its bar, which sets m_shown.
    window.TopBarMode();
    ASSERT_NE(m_shown, nullptr);
    ASSERT_TRUE(m_shown->isVisible());
    TfrmOptions options(window.OptionsDialogHost(), &window);
    auto* button = options.findChild<QPushButton*>(QStringLiteral("btnCustomizeTopBar"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isHidden());
    const TTopBarLayout stored = ProgramOptions.TopBarLayout;
    WhenTheDialogOpens(
        [this](TfrmCustomizeTopBar& open) {
            EXPECT_EQ(&open.Bar(), m_shown);
            EXPECT_FALSE(open.Bar().Customizing());
            Select(*open.Form().lbCurrent, "Close");
            open.Form().btnRemove->click();
            EXPECT_TRUE(m_shown->Form().tbClose->isHidden()) << "the shown bar changes at once";
        },
        true);
    button->click();
    // The customising factory was never called, as the bar already in the slot served the dialog.
    EXPECT_EQ(m_made, nullptr) << "no second bar";
    EXPECT_EQ(window.TopBar(), m_shown);
    EXPECT_NE(ProgramOptions.TopBarLayout, stored);
    // Leaves top-bar mode, so the window is not torn down in it.
    window.NormalMode();
}

} // namespace
} // namespace sv
