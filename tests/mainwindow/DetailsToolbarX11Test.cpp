// Pictures of a database tab's bars and Database menu on the private X server.
#include "tests/mainwindow/NewDatabaseWindow.h"

#include "mainwindow/MainWindow.h"
#include "view/MainView.h"
#include "view/details/DetailsPane.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace sv {
namespace {

void Keep(const QImage& image, const QString& name)
{
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/%1.png").arg(name)));
}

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
    static void SetUpTestSuite() { qputenv("QT_QPA_PLATFORM", "xcb"); }

    TMainView& Shown()
    {
        TMainView& view = OpenHomeDatabase();
        m_window->resize(1100, 640);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // The pane shows the selected entry's rows once the view has caught up.
        EXPECT_TRUE(QTest::qWaitFor([&view] {
            for (const QLabel* label : view.DetailsPanel()->findChildren<QLabel*>())
                if (label->text() == QStringLiteral("anna") && label->isVisible())
                    return true;
            return false;
        }));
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
        m_window->Command(QString::fromLatin1(command))->trigger();
        QCoreApplication::processEvents();
        QToolBar* bar = view.DetailsPane().tbSmall();
        // Five pictures in colour and grey, not a flat bar.
        EXPECT_GT(Colours(bar->grab().toImage()), 12) << name;
        Keep(view.DetailsPanel()->grab().toImage(), QString::fromLatin1(name));
    }
}

TEST_F(DatabaseTabX11, TheDatabaseMenuWithItsKeys)
{
    Shown();
    QMenu* menu = m_window->MainMenu(QStringLiteral("mmDatabase"));
    ASSERT_NE(menu, nullptr);
    menu->popup(m_window->mapToGlobal(QPoint(10, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::qWait(100);
    const QRect area = m_window->frameGeometry().united(menu->geometry());
    Keep(m_window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage(),
         QStringLiteral("database_menu_keys"));
    menu->hide();
}

} // namespace
} // namespace sv
