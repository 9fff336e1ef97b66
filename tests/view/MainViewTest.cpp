#include "view/MainView.h"
#include "view/ViewHost.h"

#include "model/PassFile.h"
#include "support/TestApplication.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

class MainView : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
};

TEST_F(MainView, TakesTheOpenedDatabase)
{
    QWidget tab;
    TCurFile file;
    file.DisplayFileName = QStringLiteral("/nowhere/db.vltd");
    auto* view = new TMainView(&tab, file);
    auto database = std::make_unique<TPassFile>();
    EXPECT_TRUE(view->LoadWorkingFile(file, database));
    EXPECT_NE(view->WorkingFile, nullptr);
}

} // namespace
} // namespace sv
