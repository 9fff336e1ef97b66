/*
 * Checks that the program's registration call really connects the password dialogs to their
 * callers. The fixture installs the dialogs, then the tests press buttons in the new-file wizard
 * or call the generator function, and a handler set beforehand operates the dialog that opens.
 * What the dialog produced is then compared with what the caller received, including the key file
 * on disk.
 */
#include "ui_EasyDizGenerator.h"

#include "ui_ExtKeyGenerator.h"
#include "ui_NewFile.h"

#include "tests/tools/GeneratorFixture.h"

#include "core/common/WipingString.h"
#include "databases/wizard/NewFile.h"
#include "services/folders/Paths.h"
#include "services/neighbours/PasswordGenerators.h"
#include "tools/EasyDizGenerator.h"
#include "tools/ExtKeyGenerator.h"
#include "tools/PasswordToolDialogs.h"
#include "tools/RandPass.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>

namespace sv {
namespace {

// What the program installs: the wizard's buttons and the generator seam open the real dialogs.
class ProgramRegistrationTest : public test::GeneratorTest
{
protected:
    // The body runs after the member initialisers, so the real dialogs replace the nullptr entries
    // set below. The other way round, the members would wipe out the registration.
    ProgramRegistrationTest() { InstallPasswordToolDialogs(); }

    // The stand-ins come back for the tests that follow.
    test::TScopedInstall<IPasswordGenerator> m_password{SetPasswordGenerator, nullptr};
    test::TScopedInstall<IKeyFileGenerator> m_keyFile{SetKeyFileGenerator, nullptr};
    test::TScopedInstall<IPrimaryPasswordGenerator> m_primary{SetPrimaryPasswordGenerator, nullptr};
};

// The initials of the phrase, E, g, b, d, 2 and f, must arrive in both the password field and the
// retype field, so that the user need not type the password again.
TEST_F(ProgramRegistrationTest, WizardTakesThePrimaryPassword)
{
    TfrmNewFile wizard;
    // The handler is set before the click, because the click does not return while the dialog is
    // open.
    test::WhenModalOpens<TfrmEasyDizGenerator>([](TfrmEasyDizGenerator& form) {
        form.Form().cbTemplateStyle->setCurrentIndex(csOriginal);
        form.Form().edtPhrase->setPlainText(QStringLiteral("Every good boy deserves 2 fudge"));
        form.Form().btnGenerate->click();
        form.Form().btnOK->click();
    });
    wizard.Form().btnEasyPassword->click();
    EXPECT_EQ(wizard.Form().edbEnterPassword->text(), QStringLiteral("Egbd2f"));
    EXPECT_EQ(wizard.Form().edbRetypePassword->text(), QStringLiteral("Egbd2f"));
}

// The list name "Home" becomes the proposed file name "Home.svk", and the saved file lands in the
// data folder.
TEST_F(ProgramRegistrationTest, WizardTakesTheGeneratedKeyFile)
{
    TfrmNewFile wizard;
    wizard.Form().edbListName->setText(QStringLiteral("Home"));
    QString shown;
    test::WhenModalOpens<TfrmExtKeyGenerator>([&shown](TfrmExtKeyGenerator& form) {
        EXPECT_EQ(form.Form().edtSaveFile->text(), QStringLiteral("Home.svk"));
        form.MovementDelay = [] { return 0; };
        MoveOver(
            form.MatrixGenerator(), [&form] { return form.Moving() && form.Form().Password->text().isEmpty(); }, 101);
        // The text is copied out before saving, since the form no longer exists when the file is
        // compared with it.
        shown = form.Form().Password->text();
        form.Form().btnSave->click();
    });
    wizard.Form().btnExtKeyGenerate->click();
    const QString written = DataFolder + QStringLiteral("/Home.svk");
    // The wizard holds the path in its stored form, while the file is opened through the full
    // path.
    EXPECT_EQ(wizard.Form().cbExtKeyFile->currentText(), StoredFilePath(written));
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), shown.toLatin1());
}

// Cancelling the real dialog gives false, leaves the caller's password as it was and shows no
// message box.
TEST_F(ProgramRegistrationTest, GeneratorSeamOpensThePasswordGenerator)
{
    test::WhenModalOpens<TfrmRandPass>([](TfrmRandPass& form) { form.reject(); });
    TWipingString password(QStringLiteral("kept"));
    EXPECT_FALSE(ExecutePasswordGenerator(nullptr, password));
    EXPECT_EQ(password.Text(), QStringLiteral("kept"));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
} // namespace sv
