// Pictures of a database tab's bars and Database menu on the private X server.
#include "tests/mainwindow/NewDatabaseWindow.h"

#include "core/model/PswFields.h"
#include "core/model/TANItems.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowMenu.h"
#include "tests/support/PictureChecks.h"
#include "view/MainView.h"
#include "view/details/DetailsPane.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Writes the picture as a PNG into the artifact folder, which is created if needed:
// "entry_menu_tans" becomes entry_menu_tans.png. The ASSERTs end only this function, so the
// calling test goes on after a picture that could not be kept.
void Keep(const QImage& image, const QString& name)
{
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/%1.png").arg(name)));
}

// Counts the distinct pixel values by visiting each pixel; a bar of one flat colour gives 1, an
// empty image 0.
int Colours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

class DatabaseTabX11 : public NewDatabaseWindow
{
protected:
    // Qt picks its platform plugin when the application object is created, so the variable counts
    // only if it is set before that.
    static void SetUpTestSuite() { qputenv("QT_QPA_PLATFORM", "xcb"); }

    // prepare changes the selected entry before the view shows it.
    TMainView& Shown(const std::function<void(TInfo2Item&)>& prepare = {})
    {
        TMainView& view = OpenHomeDatabase();
        if (prepare)
            prepare(SelectedEntry());
        // A fixed size keeps the layout in the pictures comparable between runs.
        m_window->resize(1100, 640);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // The pane shows the selected entry's rows once the view has caught up.
        EXPECT_TRUE(QTest::qWaitFor([&view] {
            // Hidden labels are found too, hence the visibility check; a label that merely exists
            // does not end the wait.
            for (const QLabel* label : view.DetailsPane().Panel()->findChildren<QLabel*>())
                if (label->text() == QStringLiteral("anna") && label->isVisible())
                    return true;
            return false;
        }));
        // The waits above use EXPECT, so the view is returned even after a timeout, with the
        // failure recorded.
        return view;
    }
};

TEST_F(DatabaseTabX11, TheDetailsPaneWithItsToolbarAtEachIconSize)
{
    TMainView& view = Shown();
    const std::pair<const char*, const char*> sizes[] = {
        {"acSmallMinibarIcons", "details_toolbar_small"},
        {"acMediumMinibarIcons", "details_toolbar_medium"},
        {"acLargeMinibarIcons", "details_toolbar_large"},
    };
    for (const auto& [command, name] : sizes) {
        m_window->Parts().Menu->Command(QString::fromLatin1(command))->trigger();
        // Lets the pending layout and repaint for the new icon size happen before the bar is
        // grabbed.
        QCoreApplication::processEvents();
        QToolBar* bar = view.DetailsPane().tbSmall();
        // Five pictures in colour and grey, not a flat bar.
        EXPECT_GT(Colours(bar->grab().toImage()), 12) << name;
        Keep(view.DetailsPane().Panel()->grab().toImage(), QString::fromLatin1(name));
    }
}

// The window and the open menus around it, as the screen shows them.
void KeepScreen(const QWidget& window, std::initializer_list<const QMenu*> menus, const QString& name)
{
    // Frame and menus are top-level windows, so their rectangles share global coordinates. A frame
    // over x 0 to 1099 and a menu over x 1000 to 1299 give an area 1300 wide.
    QRect area = window.frameGeometry();
    for (const QMenu* menu : menus)
        area = area.united(menu->geometry());
    // Window id 0 grabs the screen itself, so the menus appear on top of the window; grabbing the
    // widget would leave them out.
    Keep(window.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage(), name);
}

// Opens the highlighted item's sub-menu with the key, as the user does, and gives it.
QMenu* OpenSubMenu(QMenu& menu, QAction& item)
{
    // The key acts on the active item, so it has to be set first.
    menu.setActiveAction(&item);
    QTest::keyClick(&menu, Qt::Key_Right);
    QMenu* sub = item.menu<QMenu*>();
    // Null stands for an item without a sub-menu as well as for one not exposed in time; callers
    // compare the result with the menu they expect, so both fail there.
    return sub && QTest::qWaitForWindowExposed(sub) ? sub : nullptr;
}

TEST_F(DatabaseTabX11, TheOpenButtonsBrowserDropDown)
{
    TMainView& view = Shown();
    // The list is shared beyond this test, so it is emptied again at the end. Each line is a name,
    // "=" and a command, which is empty for the default.
    BrowserList() = QStringList{QStringLiteral("<System Default>="), QStringLiteral("Firefox=/usr/bin/firefox"),
                                QStringLiteral("Chromium=/usr/bin/chromium")};
    // Has to follow the change to the list, as the menu is filled from it; the three lines give
    // the three actions checked below.
    m_window->Parts().Menu->UpdateBrowsers();
    QToolButton* open = view.DetailsPane().tbSmallButton("tbSmall7");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(open->menu(), nullptr);
    QMenu& menu = *open->menu();
    // Unlike exec, popup returns at once, so the test can go on while the menu is open.
    menu.popup(open->mapToGlobal(QPoint(0, open->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(menu.actions().size(), 3);
    QCoreApplication::processEvents();
    KeepScreen(*m_window, {&menu}, QStringLiteral("details_open_url_browsers"));
    menu.hide();
    BrowserList().clear();
}

TEST_F(DatabaseTabX11, TheEntryMenuWithItsCustomFieldAndTANSubMenus)
{
    Shown([](TInfo2Item& entry) {
        for (const char* name : {"PIN", "Customer number"}) {
            TPswField* field = entry.GetFields().Add();
            field->Name = QString::fromLatin1(name);
            field->SetValue(QStringLiteral("1234"));
            field->Visible = true;
        }
        for (int index = 0; index < 4; ++index)
            entry.TANs().Add()->SetValue(QStringLiteral("code%1").arg(index + 1));
        // Marks the first of the four codes, code1, as used, which leaves the three that the
        // active TAN menu is checked for.
        entry.TANs()[0]->Used = 45000;
    });
    QMenu* entry = m_window->Parts().Menu->MainMenu(QStringLiteral("mmEntry"));
    QMenu* fields = m_window->Parts().Menu->MainMenu(QStringLiteral("miCustomFields"));
    QMenu* tans = m_window->Parts().Menu->MainMenu(QStringLiteral("miTANs"));
    QMenu* active = m_window->Parts().Menu->MainMenu(QStringLiteral("miActiveTAN"));
    ASSERT_TRUE(entry && fields && tans && active);
    ASSERT_EQ(active->actions().size(), 3);

    // The rectangle is relative to the menu bar, so the bar also does the mapping to the screen in
    // the next line.
    const QPoint below = m_window->Parts().Menu->MainMenuBar()->actionGeometry(entry->menuAction()).bottomLeft();
    entry->popup(m_window->Parts().Menu->MainMenuBar()->mapToGlobal(below));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(entry));
    ASSERT_EQ(OpenSubMenu(*entry, *fields->menuAction()), fields);
    EXPECT_EQ(fields->actions().size(), 2);
    QCoreApplication::processEvents();
    KeepScreen(*m_window, {entry, fields}, QStringLiteral("entry_menu_custom_fields"));

    // Opened level by level: the TAN menu must be showing before the key can open the sub-menu
    // inside it.
    ASSERT_EQ(OpenSubMenu(*entry, *tans->menuAction()), tans);
    ASSERT_EQ(OpenSubMenu(*tans, *active->menuAction()), active);
    QCoreApplication::processEvents();
    KeepScreen(*m_window, {entry, tans, active}, QStringLiteral("entry_menu_tans"));
    entry->hide();
}

TEST_F(DatabaseTabX11, TheDatabaseMenuWithItsKeys)
{
    Shown();
    QMenu* menu = m_window->Parts().Menu->MainMenu(QStringLiteral("mmDatabase"));
    ASSERT_NE(menu, nullptr);
    menu->popup(m_window->mapToGlobal(QPoint(10, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    // The area joins frame and menu, so a menu reaching past the window's edge is kept whole.
    Keep(test::GrabScreenWhenDrawn(m_window->frameGeometry().united(menu->geometry())),
         QStringLiteral("database_menu_keys"));
    menu->hide();
}

} // namespace
} // namespace sv
