/*
 * Tests the parts the password prompts share, the virtual keyboard link and the eye that unmasks a
 * box, using the second password dialog as host. A fake keyboard writes its calls into a
 * KeyboardCalls struct that the tests read and sometimes change. Control runs both ways: the link
 * opens and closes the keyboard, and WM_VKBD_STATE messages tell the dialog of changes made
 * elsewhere.
 */
#include "databases/prompts/PromptParts.h"

#include "tests/databases/prompts/PromptFixture.h"

#include "databases/CredentialTexts.h"
#include "databases/prompts/SecondPasswordDialog.h"
#include "services/globals/WindowMessages.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "tests/support/ScopedInstall.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

namespace sv::test {
namespace {

// Lives in the fixture, not in the fake, so the tests can read it after the fake has been handed
// over to TScopedInstall.
struct KeyboardCalls
{
    std::vector<QString> Shown; // the object name of the box each Show was for
    int Closed = 0;
    bool Visible = false;
};

class FakeKeyboard : public IVirtualKeyboard
{
public:
    explicit FakeKeyboard(KeyboardCalls& calls) : m_calls(calls) {}
    void Show(QWidget*, QWidget* editBox) override
    {
        // A call without a box is recorded as an empty name, so it still shows up in the list.
        m_calls.Shown.push_back(editBox ? editBox->objectName() : QString());
        m_calls.Visible = true;
    }
    void Close() override
    {
        ++m_calls.Closed;
        m_calls.Visible = false;
    }
    bool Visible() const override { return m_calls.Visible; }

private:
    KeyboardCalls& m_calls;
};

class PromptParts : public PromptTest
{
protected:
    QString LinkText() { return ChildNamed<QLabel>(m_dialog, "lblVKbd")->text(); }
    // Emits the label's signal directly; with no mouse click involved, the focus stays where the
    // test put it.
    void ClickLink() { emit ChildNamed<QLabel>(m_dialog, "lblVKbd")->linkActivated(QStringLiteral("#")); }

    // The order of these three matters: the fake refers to m_calls, and the dialog, destroyed
    // first, still finds the keyboard installed.
    KeyboardCalls m_calls;
    TScopedInstall<IVirtualKeyboard> m_keyboard{SetVirtualKeyboard, std::make_unique<FakeKeyboard>(m_calls)};
    TfrmSecondPassword m_dialog{QString()};
};

TEST_F(PromptParts, TheLinkOpensTheKeyboardForTheLastFocusedBoxAndFollowsItsReports)
{
    m_dialog.show();
    ChildNamed<QLineEdit>(m_dialog, "edbRetypeNew")->setFocus();
    ClickLink();
    EXPECT_TRUE(LinkText().contains(kHideVirtualKeyboard));
    // The keyboard was closed on its own.
    SendMessage(&m_dialog, WM_VKBD_STATE, 0);
    EXPECT_TRUE(LinkText().contains(kShowVirtualKeyboard));
    // The message changed the dialog's state but not the fake's Visible, which is still true. That
    // this click shows the keyboard again, and does not close it, proves that the link follows the
    // reports.
    ClickLink();
    SendMessage(&m_dialog, WM_VKBD_STATE, 1);
    EXPECT_TRUE(LinkText().contains(kHideVirtualKeyboard));
    ClickLink();
    EXPECT_TRUE(LinkText().contains(kShowVirtualKeyboard));
    EXPECT_EQ(m_calls.Shown, (std::vector<QString>{QStringLiteral("edbRetypeNew"), QStringLiteral("edbRetypeNew")}));
    EXPECT_EQ(m_calls.Closed, 1);
}

TEST_F(PromptParts, HidingTheDialogClosesAnOpenKeyboard)
{
    m_dialog.show();
    m_dialog.hide();
    // With no keyboard open, hiding must not call Close; after the link has opened one, the second
    // hide brings the count to 1.
    EXPECT_EQ(m_calls.Closed, 0);
    m_dialog.show();
    ClickLink();
    m_dialog.hide();
    EXPECT_EQ(m_calls.Closed, 1);
    EXPECT_TRUE(LinkText().contains(kShowVirtualKeyboard));
}

TEST_F(PromptParts, TheSecondPasswordChangeTakesOverAKeyboardOpenForAnotherWindow)
{
    m_dialog.show();
    m_dialog.hide();
    EXPECT_TRUE(m_calls.Shown.empty());

    // Set directly, without a Show call, as if another window had opened the keyboard. The dialog
    // must then close it once and reopen it for its own first box.
    m_calls.Visible = true;
    TfrmSecondPassword withCurrent(QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    withCurrent.show();
    EXPECT_EQ(m_calls.Closed, 1);
    EXPECT_EQ(m_calls.Shown, std::vector<QString>{QStringLiteral("edbOldPassword")});
    EXPECT_TRUE(ChildNamed<QLabel>(withCurrent, "lblVKbd")->text().contains(kHideVirtualKeyboard));
}

TEST_F(PromptParts, TheEyeShowsAndMasksItsBox)
{
    auto* box = ChildNamed<QLineEdit>(m_dialog, "edbNewPassword");
    auto* eye = m_dialog.findChild<QAction*>(QStringLiteral("edbNewPasswordEye"));
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    eye->trigger();
    // The first trigger unmasks and the second masks again; the retype box has to stay masked
    // throughout.
    EXPECT_EQ(box->echoMode(), QLineEdit::Normal);
    eye->trigger();
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    EXPECT_EQ(ChildNamed<QLineEdit>(m_dialog, "edbRetypeNew")->echoMode(), QLineEdit::Password);
}

} // namespace
} // namespace sv::test
