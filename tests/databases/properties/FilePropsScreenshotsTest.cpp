/*
 * Opens the properties dialog on a filled database under the xcb platform, turns through its seven
 * tabs and keeps one picture of each. The suite set-up chooses the platform before the application
 * exists, the fixture then builds its data module, and the test fills the view before LoadFromView
 * reads it.
 */
#include "databases/properties/FileProps.h"

#include "tests/databases/properties/FakePropsView.h"
#include "ui_FileProps.h"

#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"

#include "core/model/Info2Item.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QImage>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace sv::test {
namespace {

class FilePropsScreenshots : public OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads this variable when the application object is constructed, so it has to be set
        // first.
        qputenv("QT_QPA_PLATFORM", "xcb");
        EnsureWidgetsApplication();
    }
    // The module needs m_sandbox, which the base class has already constructed by the time this
    // body runs.
    FilePropsScreenshots() { m_module.emplace(m_sandbox); }

    std::optional<TSandboxedDataModule> m_module;
    TRecordingMessageBoxes m_boxes;
};

TEST_F(FilePropsScreenshots, TheSevenPages)
{
    FakePropsView view;
    view.File.DisplayFileName = m_sandbox.Write(QStringLiteral("Private.vltd"), QByteArray(4096, 'x'));
    view.Database->Comments = QStringLiteral("Family accounts");
    view.Database->Hint = QStringLiteral("The usual one, with the year");
    view.Database->BackupPath = QStringLiteral("/home/user/Backups");
    view.Database->BackupInterval = 7;
    TInfo2Item* folder = view.Database->Passwords().Add();
    folder->IsGroup = true;
    folder->ID = QStringLiteral("Bank");
    folder->SubItems().AddNewItem(icPassword)->ID = QStringLiteral("Current account");
    view.Database->Passwords().AddNewItem(icPassword)->ID = QStringLiteral("Mail");

    TfrmFileProps dialog;
    dialog.LoadFromView(view);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The names follow the tab order, and the count check below keeps names[page] within these
    // seven elements.
    const char* const names[] = {"general", "content", "advanced", "notes", "backup", "entries", "security"};
    ASSERT_EQ(dialog.ui->pcMain->count(), 7);
    // Each page's controls lie inside the dialog with their texts fitting.
    for (int page = 0; page < dialog.ui->pcMain->count(); ++page) {
        dialog.ui->pcMain->setCurrentIndex(page);
        const QImage image = KeepPicture(dialog, QStringLiteral("file-properties-%1").arg(QLatin1String(names[page])));
        ASSERT_FALSE(image.isNull());
    }
    dialog.hide();
}

} // namespace
} // namespace sv::test
