/*
 * Opens the portable installation wizard on a real display and saves pictures of its pages and of
 * its open drive list as PNG files. The tests check the course of the wizard and that each picture
 * was taken and saved; how it looks is not compared with anything. The fixture chooses the display
 * platform and builds the icons before a wizard exists, and each window must be exposed before it
 * is captured.
 */
#include "databases/portable/CreateInstall.h"

#include "ui_CreateInstall.h"

#include "services/images/SvgImages.h"
#include "services/options/ProgramOptions.h"
#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/FakeVolumes.h"
#include "tests/support/TestApplication.h"

#include <QAbstractItemView>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace sv::test {
namespace {

class PortableScreenshots : public OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        // Needs a running X server, because one test grabs the screen itself. It must be set
        // before the application object is created.
        qputenv("QT_QPA_PLATFORM", "xcb");
        EnsureWidgetsApplication();
    }
    PortableScreenshots()
    {
        m_module.emplace(m_sandbox);
        // The icons are built before any wizard opens, so they are ready when its pages are drawn.
        EXPECT_TRUE(m_module->Module().RebuildImageLists(FolderSvgReader()));
    }

    static void Keep(QWidget& window, const QString& name)
    {
        // Lets pending layout and paint events finish, so the picture shows the current state of
        // the window.
        QCoreApplication::processEvents();
        const QImage image = window.grab().toImage();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
        EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/%1.png").arg(name)));
    }

    std::optional<TSandboxedDataModule> m_module;
    TRecordingMessageBoxes m_boxes;
    VolumesGuard m_volumes;
};

TEST_F(PortableScreenshots, TheThreePagesOfThePortableInstallation)
{
    const QString program = m_sandbox.Path(QStringLiteral("prog/"));
    const QString databases = m_sandbox.Path(QStringLiteral("db/"));
    const QString drive = m_sandbox.Path(QStringLiteral("stick"));
    m_sandbox.Write(QStringLiteral("prog/SentrovaVault"), "program");
    m_sandbox.Write(QStringLiteral("prog/deployment.ini"), "[Deployment]\n");
    m_sandbox.Write(QStringLiteral("db/Private.vltd"), "private");
    m_sandbox.Write(QStringLiteral("db/Family.vlte"), "family");
    ASSERT_TRUE(QDir().mkpath(drive));
    m_volumes.Fake().MountPoints = {drive};
    m_volumes.Fake().RemovableMountPoints = {drive};
    ProgramOptions.LastUSBDisk = -1;

    TfrmCreateInstall wizard({program, program + "SentrovaVault.ini", databases, {1, {}}});
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    Keep(wizard, QStringLiteral("portable-destination"));
    // The progress page is up only while the click on Next is running, so its picture is taken
    // from within the copy, at the first step.
    QObject::connect(wizard.ui->ProgressBar2, &QProgressBar::valueChanged, &wizard, [&](int value) {
        if (value == 1)
            Keep(wizard, QStringLiteral("portable-progress"));
    });
    m_boxes.Answer(true);
    wizard.ui->btnNext->click();
    // On failure the recorded message texts are printed, which tell why the wizard did not reach
    // the last page.
    ASSERT_EQ(wizard.Page(), 2) << m_boxes.Texts().join('|').toStdString();
    Keep(wizard, QStringLiteral("portable-finish"));
    wizard.hide();
}

// The drive list open over the wizard: the stick and the volume under /mnt, none of the system's own.
TEST_F(PortableScreenshots, TheDriveListOffersOnlyRemovableMedia)
{
    const QString drive = m_sandbox.Path(QStringLiteral("stick"));
    ASSERT_TRUE(QDir().mkpath(drive));
    m_volumes.Fake().MountPoints = {QStringLiteral("/"), QStringLiteral("/boot/efi"), drive,
                                    QStringLiteral("/mnt/backup")};
    m_volumes.Fake().RemovableMountPoints = {drive};
    ProgramOptions.LastUSBDisk = 0;
    const QString program = m_sandbox.Path(QStringLiteral("prog/"));

    TfrmCreateInstall wizard({program, program + "SentrovaVault.ini", m_sandbox.Path(QStringLiteral("db/")), {1, {}}});
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    ASSERT_EQ(wizard.ui->cbDisk->count(), 2);
    wizard.ui->cbDisk->showPopup();
    // The list opens in a window of its own, so grabbing the wizard alone would miss it.
    QWidget* popup = wizard.ui->cbDisk->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    QCoreApplication::processEvents();
    // The smallest rectangle that covers both windows in global coordinates, since the list may
    // reach beyond the wizard's edge.
    const QRect area = QRect(wizard.mapToGlobal(QPoint(0, 0)), wizard.size())
                           .united(QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size()));
    const QImage image = wizard.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/portable-drive-list.png")));
    wizard.ui->cbDisk->hidePopup();
    wizard.hide();
}

} // namespace
} // namespace sv::test
