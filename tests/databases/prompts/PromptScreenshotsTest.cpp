/*
 * Saves a screenshot of each of the four prompts and checks that its picture was found. The
 * fixture starts the application on X and loads the images; the test then fills the dialogs one
 * after another and passes them to Keep, which shows, captures and hides them.
 */
#include "databases/prompts/AskPasswordDialog.h"
#include "databases/prompts/AskSecondPasswordDialog.h"
#include "databases/prompts/ConfirmReasonDialog.h"
#include "databases/prompts/SecondPasswordDialog.h"

#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/SandboxedDataModule.h"

#include "services/images/SvgImages.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace sv::test {
namespace {

class PromptScreenshots : public OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        EnsureWidgetsApplication();
    }
    PromptScreenshots()
    {
        m_module.emplace(m_sandbox);
        // EXPECT and not ASSERT, because ASSERT macros contain a return statement that a
        // constructor cannot hold.
        EXPECT_TRUE(m_module->Module().RebuildImageLists(FolderSvgReader()));
    }

    // Shows the dialog on the X server and keeps its picture as build/artifacts/<name>.png.
    static void Keep(QDialog& dialog, const char* name, const char* picture)
    {
        const QPixmap icon = ChildNamed<QLabel>(dialog, picture)->pixmap();
        EXPECT_FALSE(icon.isNull()) << name << ": the picture comes from the icon set";
        // A failure leaves only Keep, so the test still goes on to the remaining prompts.
        ASSERT_FALSE(KeepPicture(dialog, QString::fromLatin1(name)).isNull());
        dialog.hide();
    }

    std::optional<TSandboxedDataModule> m_module;
};

TEST_F(PromptScreenshots, EachPromptShowsItsPictureAndTexts)
{
    TCurFile file;
    file.AuthType = atPasswordAndExtKey;
    // Set before the dialog is built, so the key file box has an entry to show in the picture.
    ProgramOptions.MRUKeyFiles = {m_sandbox.Write(QStringLiteral("door.svk"), "key")};
    TfrmAskPassword askPassword(file, 1);
    Keep(askPassword, "prompt-master-password", "imgWarning");

    TfrmSecondPassword change(QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    Keep(change, "prompt-change-second-password", "imgWarning");

    TfrmAskSecondPassword ask;
    ask.SetDescription(QStringLiteral("Vault door"));
    Keep(ask, "prompt-second-password", "imgWarning");

    TfrmConfirmReason reason;
    // Caption and mode are set before Keep shows the dialog, so the picture has the final texts.
    reason.SetCaptionText(QStringLiteral("Delete the entry \"Vault door\"?"));
    reason.SetReasonMode(1, true);
    Keep(reason, "prompt-reason", "imgReason");
}

} // namespace
} // namespace sv::test
