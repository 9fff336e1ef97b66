/*
 * Works the main window through the ways a user or the session reaches it: menu actions, title bar
 * buttons, a clicked notification, a log-off request and the About dialog. Each test makes its
 * window with the fixture's CreateWindow and then reads the outcome from the window, its tray menu
 * or a fake view. ProgramOptions is shared by the whole process, so a test that switches
 * CloseAsMinimize on switches it off again at its end.
 */
#include "tests/mainwindow/MainWindowCommandsFixture.h"

namespace sv {
namespace {

TEST_F(Commands, ExitClosesEvenWhenClosingWouldMinimise)
{
    ProgramOptions.CloseAsMinimize = true;
    TfrmMain& window = CreateWindow();
    window.show();
    window.Parts().Menu->Command(QStringLiteral("acExit"))->trigger();
    EXPECT_FALSE(window.isVisible());
    ProgramOptions.CloseAsMinimize = false;
}

TEST_F(Commands, AClickOnANotificationWithTagThreeRestoresTheWindowWhileItLives)
{
    TfrmMain& window = CreateWindow();
    window.hide();
    NotificationClicked(3);
    EXPECT_TRUE(window.isVisible());
    window.hide();
    // The handler is called once more after the window has been closed, so it must not reach for a
    // window that is no longer there.
    CloseWindow();
    EXPECT_NO_THROW(NotificationClicked(3)) << "the handler went with the window";
}

TEST_F(Commands, TheTrayMenuAndTheOptionsButtonCarryTheWorkingCommands)
{
    // Declared before the fake dialog, which keeps its address and adds to it, so the counter
    // outlives the fake.
    int runs = 0;
    test::TScopedInstall<IOptionsDialog> dialog(SetOptionsDialog, std::make_unique<FakeOptionsDialog>(false, &runs));
    TfrmMain& window = CreateWindow();
    for (const char* name : {"acOptions", "acGeneratePassword", "acAbout"}) {
        QAction* command = window.Parts().Menu->Command(QString::fromLatin1(name));
        EXPECT_TRUE(window.Parts().Tray->TrayMenu()->actions().contains(command)) << name;
        EXPECT_TRUE(window.TitleBarButtons()[0]->menu()->actions().contains(command)) << name;
        EXPECT_TRUE(command->isEnabled() && command->isVisible()) << name;
    }
    // Going by position also pins the order of the menu: the second entry has to be the options
    // command, or runs stays 0.
    window.TitleBarButtons()[0]->menu()->actions()[1]->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(Commands, TheTitleButtonsCarryTheWhiteHeaderPicturesRebuiltForTheDpi)
{
    TfrmMain& window = CreateWindow();
    ASSERT_EQ(window.SVGHeader().size(), 6u);
    const QImage lock = window.TitleBarButtons()[1]->icon().pixmap(16, 16).toImage();
    int white = 0, other = 0;
    for (int y = 0; y < lock.height(); ++y)
        for (int x = 0; x < lock.width(); ++x) {
            const QColor pixel = lock.pixelColor(x, y);
            // Fully transparent pixels carry no colour worth checking. The half-transparent edge
            // pixels still count, as pixelColor gives their colour without the alpha mixed in.
            if (pixel.alpha() == 0)
                continue;
            (pixel.red() > 250 && pixel.green() > 250 && pixel.blue() > 250 ? white : other)++;
        }
    EXPECT_GT(white, 0);
    EXPECT_EQ(other, 0);
    window.FormAfterMonitorDpiChanged();
    // Still six after the rebuild: the new pictures replace the old ones and are not added to
    // them.
    EXPECT_EQ(window.SVGHeader().size(), 6u);
    EXPECT_FALSE(window.TitleBarButtons()[2]->icon().isNull());
}

TEST_F(Commands, ALogOffWithTheUserThereAsksTheViewsAndARefusalCancelsIt)
{
    ProgramOptions.CloseAsMinimize = true;
    TfrmMain& window = CreateWindow();
    CommandView& view = OpenView();
    view.AllowClose = false;
    EXPECT_FALSE(window.CommitDataRequest(true)) << "the view kept its unsaved changes";
    EXPECT_EQ(view.CloseQuestions, 1) << "closing as minimise does not stand in the way of a log-off";
    // The home page and the view that refused. Once the view agrees, only the home page is left
    // and the count falls to 1.
    EXPECT_EQ(window.PageControl1()->count(), 2);
    EXPECT_FALSE(window.isMinimized());
    view.AllowClose = true;
    EXPECT_TRUE(window.CommitDataRequest(true));
    EXPECT_EQ(m_closes, 1);
    EXPECT_EQ(window.PageControl1()->count(), 1);
    ProgramOptions.CloseAsMinimize = false;
}

TEST_F(Commands, TheAboutBoxShowsTheVersionAs64BitAndHasNoOwnerWhileTheWindowIsHidden)
{
    TfrmMain& window = CreateWindow();
    // A value that is neither null nor a real widget, and is only ever compared. The null expected
    // at the end therefore proves that the timer's function ran and stored the parent.
    QWidget* owner = reinterpret_cast<QWidget*>(1);
    QString version;
    // ShowAboutDialog does not return until the box is closed, so the checks are queued first and
    // run inside its modal loop. The accept() at their end is what lets the call return.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        owner = about->parentWidget();
        version = static_cast<TfrmAbout*>(about)->VersionText();
        EXPECT_TRUE(IsInModalState());
        about->accept();
    });
    window.hide();
    ShowAboutDialog(&window);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(version, QStringLiteral("Program version: ") + GetProgramVersion() + QStringLiteral(" (64-bit)"));
    EXPECT_FALSE(IsInModalState());
}

} // namespace
} // namespace sv
