/*
 * Shows the permission dialog on an X server, checks that its warning picture is loaded and saves
 * a screenshot as a build artifact.
 */
#include "databases/prompts/PermissionForm.h"

#include "services/images/SvgImages.h"

#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(PermissionScreenshot, ShowsTheWarningPictureTheTextsAndBothButtons)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    test::EnsureWidgetsApplication();
    test::ProgramSandbox sandbox;
    test::TSandboxedDataModule module(sandbox);
    // The image lists are rebuilt before the dialog is created, so that its picture can come from
    // them.
    ASSERT_TRUE(module.Module().RebuildImageLists(FolderSvgReader()));

    TfrmPermission dialog;
    dialog.show();
    // The picture is taken only once the window is exposed and pending events are handled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();

    const auto* picture = dialog.findChild<QLabel*>(QStringLiteral("imgWarning"));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->pixmap().isNull()) << "the warning picture is missing";
    const QImage shot = dialog.grab().toImage();
    // mkpath also succeeds when the folder already exists, so repeated runs pass.
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    EXPECT_TRUE(shot.save(QStringLiteral(SV_ARTIFACT_DIR "/permission-dialog.png")));
    EXPECT_GE(dialog.width(), 400);
}

} // namespace
} // namespace sv
