/*
 * Checks which edit the keyboard types into while the focus moves, a modal dialog runs, the
 * keyboard is hidden or it is shown again for another dialog. The modal test clicks through the
 * window handle, while the last one sends the key directly with Click.
 */
#include "tests/tools/widgets/KeyboardFixture.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace sv::test {
namespace {

class KeyboardTargets : public KeyboardTest
{
protected:
    // A click as the window system delivers it, so that Qt's modal check applies to it.
    void ClickOnScreen(int row, int position)
    {
        TfrmVirtualKbd& form = Form();
        QToolButton& key = Key(row, position);
        // The event goes to the window as a whole, so the centre of the key is given in the form's
        // coordinates and Qt finds the key under it.
        const QPoint inWindow = key.mapTo(&form, key.rect().center());
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow);
    }

    static void Focus(QWidget& widget)
    {
        widget.activateWindow();
        widget.setFocus();
        // The widget gets the focus only once its window is active, which may take some turns of
        // the event loop.
        QTRY_VERIFY(widget.hasFocus());
    }

    // Runs the work while the dialog runs modally, and ends the dialog afterwards.
    static void WhileModal(QDialog& dialog, const std::function<void()>& work)
    {
        // Queued before exec() blocks, so the work runs inside the dialog's own event loop. The
        // reject() at its end is what lets exec() return.
        QTimer::singleShot(0, &dialog, [&dialog, work] {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            work();
            dialog.reject();
        });
        dialog.exec();
    }
};

// The layout makes the three controls children of Dialog, which deletes them, so the raw pointers
// need no cleanup.
struct TPasswordDialog
{
    TPasswordDialog()
    {
        auto* layout = new QVBoxLayout(&Dialog);
        layout->addWidget(First);
        layout->addWidget(Second);
        layout->addWidget(Button);
    }

    QDialog Dialog;
    QLineEdit* First = new QLineEdit;
    QLineEdit* Second = new QLineEdit;
    QPushButton* Button = new QPushButton(QStringLiteral("Generate"));
};

TEST_F(KeyboardTargets, WhileTheDialogRunsModallyClicksTypeIntoTheFocusedEditAndFollowTheFocus)
{
    TPasswordDialog password;
    WhileModal(password.Dialog, [&] {
        ShowVirtualKeyboard(&password.Dialog, password.First);
        EXPECT_TRUE(password.First->hasFocus());
        // Row 2, position 2 is key 16, which types q.
        ClickOnScreen(2, 2);
        EXPECT_EQ(password.First->text(), QStringLiteral("q"));

        Focus(*password.Second);
        EXPECT_EQ(Form().TargetEdit(), password.Second);
        ClickOnScreen(2, 3);
        EXPECT_EQ(password.Second->text(), QStringLiteral("w"));

        // A button is no edit, so the target becomes null and the next key adds no text to either
        // edit.
        Focus(*password.Button);
        EXPECT_EQ(Form().TargetEdit(), nullptr);
        ClickOnScreen(2, 4);
        EXPECT_EQ(password.First->text() + password.Second->text(), QStringLiteral("qw"));
        ClickOnScreen(2, 1); // Tab still acts
        EXPECT_FALSE(password.Button->hasFocus());

        // A second modal dialog over the first takes the typing once it has the focus.
        TPasswordDialog generator;
        // The Qt::Dialog flag keeps it a window of its own despite the parent. Being declared
        // later than password, it is destroyed first and leaves its parent's children in time.
        generator.Dialog.setParent(&password.Dialog, Qt::Dialog);
        WhileModal(generator.Dialog, [&] {
            Focus(*generator.First);
            EXPECT_EQ(Form().TargetForm(), &generator.Dialog);
            ClickOnScreen(2, 5);
            EXPECT_EQ(generator.First->text(), QStringLiteral("r"));
        });
    });
    // Closed while password still exists, so the window goes before the edits it was given.
    CloseVirtualKeyboard();
}

TEST_F(KeyboardTargets, HidingClearsTheWindowsParentAndStopsFollowingTheFocus)
{
    TPasswordDialog password;
    password.Dialog.show();
    ShowVirtualKeyboard(&password.Dialog, password.First);
    TfrmVirtualKbd& form = Form();
    EXPECT_EQ(form.windowHandle()->transientParent(), password.Dialog.windowHandle());
    form.hide();
    EXPECT_EQ(form.windowHandle()->transientParent(), nullptr);
    // The focus really moves to Second here, yet the target stays First because the form is
    // hidden.
    Focus(*password.Second);
    EXPECT_EQ(form.TargetEdit(), password.First);
}

TEST_F(KeyboardTargets, ASecondShowOnlyChangesTheTargets)
{
    TPasswordDialog one;
    TPasswordDialog two;
    one.Dialog.show();
    two.Dialog.show();
    ShowVirtualKeyboard(&one.Dialog, one.First);
    TfrmVirtualKbd* form = &Form();
    ShowVirtualKeyboard(&two.Dialog, two.Second);
    // The same address shows that the window was reused and not made anew.
    EXPECT_EQ(&Form(), form);
    EXPECT_EQ(form->TargetForm(), &two.Dialog);
    EXPECT_EQ(form->TargetEdit(), two.Second);
    Click(2, 2);
    EXPECT_EQ(two.Second->text(), QStringLiteral("q"));
}

} // namespace
} // namespace sv::test
