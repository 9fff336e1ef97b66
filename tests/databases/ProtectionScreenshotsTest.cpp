/*
 * Takes pictures of the open prompt and of the cards of the protection change on a real X server,
 * and checks their layout on the way. The fixture starts the application once for the suite, then
 * builds a data module with its icons for each test. Each test brings a dialog into a state and
 * hands it to Keep, which fails when no picture comes back.
 */
#include "databases/PasswordFilePrompt.h"
#include "databases/wizard/ChangePass.h"

#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"

#include "core/model/PassFile.h"
#include "services/images/SvgImages.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sv::test {
namespace {

class ProtectionScreenshots : public OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads this variable when the application object is created, so it must be set before
        // the next call.
        qputenv("QT_QPA_PLATFORM", "xcb");
        EnsureWidgetsApplication();
    }
    ProtectionScreenshots()
    {
        // Built in the constructor body because it needs the sandbox, which the base class has
        // made by then.
        m_module.emplace(m_sandbox);
        EXPECT_TRUE(m_module->Module().RebuildImageLists(FolderSvgReader()));
    }

    // Shows the dialog on the X server and keeps its picture as build/artifacts/<name>.png; its controls
    // must lie inside it with their texts fitting.
    static void Keep(QWidget& dialog, const QString& name) { ASSERT_FALSE(KeepPicture(dialog, name).isNull()); }

    std::optional<TSandboxedDataModule> m_module;
    TRecordingMessageBoxes m_boxes;
};

TEST_F(ProtectionScreenshots, TheOpenPromptAlsoWhileBlocked)
{
    QFile fixture(QStringLiteral(SV_TEST_DATA_DIR "/databases/gcm-pbkdf2.vltd"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    TCurFile file;
    file.LocalFileName = m_sandbox.Write(QStringLiteral("Private.vltd"), fixture.readAll());
    file.DisplayFileName = file.LocalFileName;
    TfrmPasswordFilePrompt prompt;
    prompt.Prepare(file);
    Keep(prompt, QStringLiteral("open-prompt"));
    // One wrong password is enough to start a block, and the second picture needs the prompt in
    // that state. The ASSERT below keeps a picture of an unblocked prompt from being saved under
    // the blocked name.
    prompt.findChild<QLineEdit*>(QStringLiteral("edtPassword"))->setText(QStringLiteral("wrong"));
    prompt.done(QDialog::Accepted);
    ASSERT_TRUE(prompt.IsBlocked());
    Keep(prompt, QStringLiteral("open-prompt-blocked"));
    prompt.hide();
}

TEST_F(ProtectionScreenshots, TheFourCardsOfTheChangeOfProtection)
{
    TPassFile database;
    database.Comments = QStringLiteral("Family accounts");
    TCurFile file;
    file.LocalFileName = m_sandbox.Path(QStringLiteral("Private.vlte"));
    file.FileType = ftVLTE;
    file.AuthType = atPasswordAndExtKey;
    file.EncType = etAES_GCM;
    file.KDFType = kdfArgon2id;
    TfrmChangePass dialog;
    dialog.InitChangeProtection(database, file);
    for (int card = 0; card < 4; ++card) {
        // The same dialog is moved from card to card, giving the pictures change-protection-card-0
        // to change-protection-card-3.
        dialog.SetCard(card);
        Keep(dialog, QStringLiteral("change-protection-card-%1").arg(card));
    }
    // The show/hide buttons beside the passwords draw their eye, not an empty square.
    for (const char* name : {"sbOldPassword", "sbNewPassword"}) {
        const auto* eye = dialog.findChild<QToolButton*>(QLatin1StringView(name));
        ASSERT_NE(eye, nullptr) << name;
        // Asks for the pixmap at the button's own icon size, since an icon object can exist and
        // still have nothing to draw.
        EXPECT_FALSE(eye->icon().pixmap(eye->iconSize()).isNull()) << name;
    }
    dialog.hide();
}

} // namespace
} // namespace sv::test
