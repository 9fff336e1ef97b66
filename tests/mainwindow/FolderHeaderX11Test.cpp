// The header of a renamed folder on the private X server: the path box and the details title.
#include "tests/mainwindow/DailyRoundFixture.h"

#include "core/model/PassFile.h"
#include "mainwindow/MainWindow.h"
#include "view/MainView.h"
#include "view/details/DetailsPane.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Renames a new folder in a window that is really shown under X11, checks the path box and the
// details title, and saves a picture of the window. The window must be exposed before the folder
// is made, since visibility and the picture depend on it.
class FolderHeaderX11 : public DailyRound
{
protected:
    // Qt reads this variable when the application object is created, so it is set before the first
    // test of the suite.
    static void SetUpTestSuite() { qputenv("QT_QPA_PLATFORM", "xcb"); }
};

TEST_F(FolderHeaderX11, ARenamedFolderShowsItsNewNameInTheHeader)
{
    TMainView* view = OpenHome();
    ASSERT_NE(view, nullptr);
    TfrmMain& window = *m_window;
    window.resize(1100, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    ASSERT_NE(NewFolderNamed(*view, QStringLiteral("Household bills")), nullptr);
    QCoreApplication::processEvents();

    EXPECT_EQ(PathBoxText(*view), QStringLiteral("Household bills"));
    EXPECT_EQ(view->DetailsPane().lblDetailHeader()->text(), QStringLiteral("Household bills"));
    EXPECT_TRUE(view->findChild<QComboBox*>(QStringLiteral("edtPath"))->isVisible());

    const QImage image = window.grab().toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    // The picture is kept for people to look at; the test checks just that it could be written.
    EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/renamed-folder-header.png")));
}

} // namespace
} // namespace sv
