/*
 * Brings the password, key file and primary password generators into a filled-in state on the xcb
 * platform and keeps a picture of each window. The suite chooses the platform before the
 * application exists, and the constructor swaps the fixture's password tools for the real ones.
 * Open builds the password generator on a given page; the tests then feed it movements or call its
 * button handlers directly. They end in Save, which hands the widget to test::KeepPicture and
 * checks the width of the result.
 */
#include "ui_EasyDizGenerator.h"
#include "ui_ExtKeyGenerator.h"
#include "ui_RandPass.h"

#include "tests/support/PictureChecks.h"
#include "tests/tools/GeneratorFixture.h"

#include "core/model/GenTemplates.h"
#include "core/model/PassFile.h"
#include "services/datamodule/DmStorage.h"
#include "services/images/SvgImages.h"
#include "tools/EasyDizGenerator.h"
#include "tools/ExtKeyGenerator.h"
#include "tools/RandPass.h"
#include "tools/core/QualityEstimate.h"

#include <QDir>

namespace sv {
namespace {

// The generators as the user sees them on the private X server, kept as test artefacts.
class GeneratorScreenshotTest : public test::GeneratorTest
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads this variable when the application object is constructed, so it has to be set
        // before EnsureWidgetsApplication.
        qputenv("QT_QPA_PLATFORM", "xcb");
        test::EnsureWidgetsApplication();
    }

    // The real estimate and the program's pictures, as the user sees them.
    GeneratorScreenshotTest()
    {
        // Resetting first ends the fixture's own installation before CreatePasswordTools runs and
        // the new one begins.
        m_toolsInstall.reset();
        m_toolsInstall.emplace(SetPasswordTools, CreatePasswordTools());
        EXPECT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
    }

    // Keeps the picture, whose controls must lie inside the window with their texts fitting.
    static void Save(QWidget& form, const char* name)
    {
        const QImage picture = test::KeepPicture(form, QString::fromLatin1(name));
        EXPECT_GT(picture.width(), 300);
    }

    std::unique_ptr<TfrmRandPass> Open(int page)
    {
        // The page travels through ProgramOptions instead of an argument, so it must be set before
        // the form is built and prepared.
        ProgramOptions.DizGeneratorTab = page;
        auto form = std::make_unique<TfrmRandPass>(nullptr, true, &m_view, nullptr, QString());
        form->MovementDelay = [] { return 0; };
        form->Prepare();
        return form;
    }
};

TEST_F(GeneratorScreenshotTest, StandardPageAfterMovements)
{
    m_view.Database.PolicyForce = false;
    auto form = Open(TfrmRandPass::pgStandard);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    MoveOver(
        form->MatrixGenerator(), [&form] { return form->Moving(); }, 16);
    form->Form().sbtnShowText->click();
    Save(*form, "password-generator-standard.png");
}

TEST_F(GeneratorScreenshotTest, MatrixThroughEveryCodeOfTheRain)
{
    auto form = Open(TfrmRandPass::pgStandard);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TMatrixBox& box = form->MatrixGenerator();
    // One for each code from 127 to 159, both ends included: 159 - 127 + 1 = 33.
    EXPECT_GE(ExpectNoBoxesThroughTheRain(box), 159 - 127 + 1);
    Save(box, "password-generator-matrix.png");
    Save(*form, "password-generator-matrix-window.png");
}

TEST_F(GeneratorScreenshotTest, AdvancedPageWithTemplate)
{
    // Stored before the window opens, so that the template already exists when the form is built.
    TGenTemplate* stored = m_view.Database.GenTemplates().Add();
    stored->ID = QStringLiteral("bank-id");
    stored->TemplateName = QStringLiteral("Online banking");
    stored->MaxLength = 20;
    stored->Special = false;
    auto form = Open(TfrmRandPass::pgAdvanced);
    form->Form().cbTemplate->setCurrentIndex(3);
    // Called directly because setCurrentIndex does not emit activated, which Qt keeps for a choice
    // made by the user.
    form->cbTemplateChange();
    form->btnGenerateClick();
    form->Form().sbtnShowText2->click();
    Save(*form, "password-generator-advanced.png");
}

TEST_F(GeneratorScreenshotTest, PassphrasePage)
{
    auto form = Open(TfrmRandPass::pgPassphrase);
    form->Form().cbLanguage->setCurrentIndex(3);
    form->Form().chkCapitalize->setChecked(true);
    form->btnGenPhraseClick();
    Save(*form, "password-generator-passphrase.png");
}

TEST_F(GeneratorScreenshotTest, KeyFileGeneratorWithMaskedKey)
{
    TKey256 key;
    TfrmExtKeyGenerator form(nullptr, key);
    form.MovementDelay = [] { return 0; };
    form.Form().edtSaveFile->setText(QStringLiteral("Home.svk"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // A hundred movements collect the characters and the 101st makes the key; the condition turns
    // false as soon as the Password field has text.
    MoveOver(
        form.MatrixGenerator(), [&form] { return form.Moving() && form.Form().Password->text().isEmpty(); }, 101);
    EXPECT_FALSE(form.Form().Password->text().isEmpty());
    Save(form, "key-file-generator.png");
}

TEST_F(GeneratorScreenshotTest, PrimaryPasswordGenerator)
{
    TfrmEasyDizGenerator form(nullptr);
    form.Form().edtPhrase->setPlainText(QStringLiteral("My sister Anna bakes 3 apple pies every Sunday morning"));
    form.btnGenerateClick();
    Save(form, "primary-password-generator.png");
}

} // namespace
} // namespace sv
