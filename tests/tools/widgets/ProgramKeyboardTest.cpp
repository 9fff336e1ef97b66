/*
 * Opens the keyboard made by CreateProgramKeyboard from the sign-in frame and from the new file
 * wizard, through the links they offer. Each test clicks the link, types a q into the password
 * box, then closes the keyboard and checks that the window that opened it has noticed. Unlike the
 * tests on fakes, these use the keyboard with the program's own services.
 */
#include "databases/wizard/NewFile.h"

#include "services/neighbours/VirtualKeyboard.h"
#include "services/options/ProgramOptions.h"
#include "services/settings/FileStorageItems.h"
#include "services/settings/StorageLocationIds.h"
#include "tests/databases/SignInFixture.h"
#include "tools/widgets/OnScreenKeyboard.h"
#include "tools/widgets/VirtualKbd.h"
#include "ui_NewFile.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sv::test {
namespace {

// The keyboard the program installs, opened from the windows that offer it.
class ProgramKeyboard : public SignInTest
{
protected:
    // Installing in the constructor puts the keyboard in place before any SetUp runs, and the
    // destructor takes it out after TearDown.
    ProgramKeyboard()
    {
        auto keyboard = CreateProgramKeyboard();
        m_keyboard = keyboard.get();
        m_previous = SetVirtualKeyboard(std::move(keyboard));
    }
    ~ProgramKeyboard() override
    {
        SetVirtualKeyboard(std::move(m_previous));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Clicks the key that types q on the English and German layouts alike.
    void ClickQ() { m_keyboard->Form()->SendKey(16); }

    // Not owned: the object belongs to the installed slot until the destructor puts m_previous
    // back.
    TOnScreenKeyboard* m_keyboard = nullptr;
    std::unique_ptr<IVirtualKeyboard> m_previous;
};

TEST_F(ProgramKeyboard, TheSignInFramesLinkOpensItInsideTheMainWindowAndFollowsItsReports)
{
    QWidget mainWindow;
    auto* layout = new QVBoxLayout(&mainWindow);
    m_frame->setParent(&mainWindow);
    layout->addWidget(m_frame.get());
    m_frame->LoadFileObject(Record(CopyFixture(QStringLiteral("ecb-legacy.vltd"))));
    mainWindow.show();
    m_frame->sbVirtualKbdClick();
    ASSERT_NE(m_keyboard->Form(), nullptr);
    EXPECT_TRUE(m_keyboard->Form()->isVisible());
    EXPECT_EQ(m_keyboard->Form()->TargetEdit(), m_frame->PasswordEdit());
    ClickQ();
    EXPECT_EQ(m_frame->PasswordEdit()->text(), QStringLiteral("q"));
    // The frame's flag follows the keyboard's state: true after it opened, false once its Close
    // link has hidden it.
    EXPECT_TRUE(m_frame->KeyboardOpensAutomatically());
    // The keyboard's own Close reaches the frame although it lives inside a window.
    emit m_keyboard->Form()->findChild<QLabel*>(QStringLiteral("Label1"))->linkActivated(QStringLiteral("#"));
    EXPECT_FALSE(m_frame->KeyboardOpensAutomatically());
    // The fixture owns the frame, so it is detached before mainWindow is destroyed; a parent would
    // delete it as well.
    m_frame->setParent(nullptr);
}

TEST_F(ProgramKeyboard, TheWizardsLinkOpensItForThePasswordBoxAndClosingTheWizardClosesIt)
{
    // New files are directed to a temporary folder, which the last line of the test removes.
    ProgramOptions.Passwords = QDir::temp().filePath(QStringLiteral("sv-keyboard-wizard"));
    QDir().mkpath(ProgramOptions.Passwords);
    TfrmNewFile wizard;
    TFileStorageItem local;
    local.UUID = kLocalStorageLocationUuid;
    local.LocationID = slidLocalFolder;
    local.Title = QStringLiteral("Local Files");
    wizard.SetFileStorage(&local);
    wizard.BuildLocations();
    wizard.show();
    wizard.activateWindow();
    QApplication::processEvents();
    wizard.Form().edbListName->setText(QStringLiteral("Home"));
    wizard.Form().btnNext->click();
    wizard.Form().edbEnterPassword->setFocus();
    wizard.lblVKbdClick();
    ASSERT_NE(m_keyboard->Form(), nullptr);
    // The same state is checked in three places: the global query, the wizard's own flag and the
    // text of its link.
    EXPECT_TRUE(VirtualKeyboardVisible());
    EXPECT_TRUE(wizard.KeyboardShown());
    EXPECT_TRUE(wizard.Form().lblVKbd->text().contains(QStringLiteral("Hide virtual keyboard")));
    ClickQ();
    EXPECT_EQ(wizard.Form().edbEnterPassword->text(), QStringLiteral("q"));
    // Hiding the wizard closes the keyboard for good, so Form() becomes null, whereas the
    // keyboard's own Close link only hides the window.
    wizard.hide();
    EXPECT_EQ(m_keyboard->Form(), nullptr);
    EXPECT_FALSE(VirtualKeyboardVisible());
    EXPECT_FALSE(wizard.KeyboardShown());
    QDir(ProgramOptions.Passwords).removeRecursively();
}

} // namespace
} // namespace sv::test
