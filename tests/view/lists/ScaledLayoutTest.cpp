/*
 * Opens a main view at a screen scale of 1.5 and checks that pane and column widths in an ini file
 * are logical pixels. Widths loaded from one file are compared with what is drawn, then saved to a
 * second file, where the same numbers must come back.
 */
#include "view/MainView.h"
#include "view/ViewFrame.h"
#include "view/details/DetailsPane.h"

#include "tests/services/support/SandboxedDataModule.h"
#include "tests/view/FakeViewHost.h"

#include "core/model/PassFile.h"
#include "services/options/IniFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace sv {
namespace {

class ScaledLayout : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads both variables while the application object is built, so they must be set
        // before EnsureWidgetsApplication.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_SCALE_FACTOR", "1.5");
        test::EnsureWidgetsApplication();
    }

    test::ProgramSandbox m_sandbox;
    test::TSandboxedDataModule m_module{m_sandbox};
};

TEST_F(ScaledLayout, StoredWidthsAreLogicalPixelsScaledOnceOnScreen)
{
    test::FakeViewHost host;
    test::TempDir dir;
    auto* tab = new QWidget;
    // Declared after host, so the tab is destroyed first, while the host given to the view still
    // exists.
    const std::unique_ptr<QWidget> owner(tab);
    TCurFile file;
    file.LocalFileName = file.DisplayFileName = dir.Write(QStringLiteral("db.vltd"), "db");
    auto* view = new TMainView(tab, file, host);
    auto database = std::make_unique<TPassFile>();
    view->LoadWorkingFile(file, database);

    TSVIniFile settings(dir.File(QStringLiteral("layout.ini")));
    settings.WriteInteger("Main", "Details", 300);
    settings.WriteInteger("Main", "Navigation", 200);
    settings.WriteInteger("Main", "wm2", 150);
    tab->resize(1000, 600);
    tab->show();
    view->Frame().LoadLayout(settings);
    QCoreApplication::processEvents();

    ASSERT_DOUBLE_EQ(view->devicePixelRatioF(), 1.5);
    // 300 logical pixels times 1.5 give 450 on screen; scaling twice would give 675.
    EXPECT_EQ(qRound(view->DetailsPane().Panel()->width() * view->devicePixelRatioF()), 450);
    EXPECT_EQ(qRound(view->Frame().NavigationPanel()->width() * view->devicePixelRatioF()), 300);

    // A fresh file with a default of 0 shows that SaveLayout wrote the values.
    TSVIniFile saved(dir.File(QStringLiteral("saved.ini")));
    view->Frame().SaveLayout(saved);
    EXPECT_EQ(saved.ReadInteger("Main", "Details", 0), 300);
    EXPECT_EQ(saved.ReadInteger("Main", "Navigation", 0), 200);
    EXPECT_EQ(saved.ReadInteger("Main", "wm2", 0), 150);
}

} // namespace
} // namespace sv
