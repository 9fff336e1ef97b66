// A picture of the customise dialog over a shown bar on the private X server, kept as a test artefact.
#include "mainwindow/topbar/CustomizeTopBar.h"

#include "mainwindow/topbar/TopBar.h"
#include "services/datamodule/DmStorage.h"
#include "services/images/SvgImages.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "tests/mainwindow/TopBarFixture.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WaitUntil.h"
#include "ui_CustomizeTopBar.h"
#include "ui_TopBar.h"

#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(CustomizeTopBarX11, PictureOfTheDialogWithItsButtonImages)
{
    // Set before the application is created, as Qt picks its platform then. The picture needs real
    // windows on an X server, so the offscreen platform will not do.
    qputenv("QT_QPA_PLATFORM", "xcb");
    test::EnsureWidgetsApplication();
    test::TopBarSandbox<> top;
    // The image lists are built before the bar and the dialog, so both find their button images.
    ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
    ProgramOptions.Mode = 0;
    ProgramOptions.TopBarMode = 0;
    TfrmTopBar bar(top.host, false);
    bar.InitializeMonitor(QStringLiteral("no such monitor"));
    bar.InitTopBar(nullptr);
    bar.Show();
    // Waits until the window is really on the screen; a picture taken earlier could miss it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));

    // Declared after the bar it works on, so it is destroyed before it.
    TfrmCustomizeTopBar dialog(bar, &bar);
    dialog.LoadButtons();
    dialog.Form().lbCurrent->setCurrentRow(2);
    dialog.Form().lbAvailable->setCurrentRow(0);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The list lays its items out once it is shown.
    EXPECT_TRUE(test::WaitUntil([&] {
        // Polled, because the first item may not have its final height right after the dialog is
        // exposed.
        return dialog.Form().lbCurrent->visualItemRect(dialog.Form().lbCurrent->item(0)).height() >
               bar.Form().tbClose->iconSize().height();
    })) << "an item is taller than the button image it shows";

    const QString folder = QStringLiteral(SV_ARTIFACT_DIR);
    QDir().mkpath(folder);
    // Covers both windows with a margin of 10 pixels, cut to the screen. For a window at the top
    // edge the margin would begin at -10 and is cut back to 0.
    const QRect area = dialog.frameGeometry()
                           .united(bar.frameGeometry())
                           .adjusted(-10, -10, 10, 10)
                           .intersected(QGuiApplication::primaryScreen()->geometry());
    // Window 0 stands for the whole screen, so the dialog and the bar come out together as they
    // overlap.
    const QPixmap picture =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    EXPECT_TRUE(picture.save(folder + QStringLiteral("/topbar-customize.png")));
}

} // namespace
} // namespace sv
