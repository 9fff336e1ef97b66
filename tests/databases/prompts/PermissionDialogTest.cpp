/*
 * Checks that the permission prompt says yes only when Allow is clicked, and that it keeps the
 * modal count balanced. The tests go through AskAccessPermission for the yes or no, and run
 * TfrmPermission directly for its result codes and texts. Where a dialog is run, the handler that
 * answers it is registered first, because the call blocks until the dialog closes.
 */
#include "databases/prompts/PermissionDialog.h"
#include "databases/prompts/PermissionForm.h"

#include "services/globals/ModalState.h"

#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WhenDialogOpens.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

class PermissionDialog : public test::OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads the platform name when the application object is constructed, so the variable
        // has to be set first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    // m_sandbox belongs to the base class, so it exists before this member is built and outlives
    // it.
    test::TSandboxedDataModule m_module{m_sandbox};
};

TEST_F(PermissionDialog, OnlyAllowGivesPermission)
{
    int modal = 0;
    test::WhenDialogOpens<TfrmPermission>([&](TfrmPermission& dialog) {
        // Read before the click, which ends the dialog; the count must be back at 0 after the
        // call.
        modal = ModalStateCount();
        dialog.btnAllow()->click();
    });
    EXPECT_TRUE(AskAccessPermission());
    EXPECT_EQ(modal, 1);
    EXPECT_EQ(ModalStateCount(), 0);

    test::WhenDialogOpens<TfrmPermission>([](TfrmPermission& dialog) { dialog.btnCancel()->click(); });
    EXPECT_FALSE(AskAccessPermission());
}

TEST_F(PermissionDialog, AllowAndCancelCarryTheirModalResults)
{
    int allowResult = 0;
    test::WhenDialogOpens<TfrmPermission>([&](TfrmPermission& dialog) { dialog.btnAllow()->click(); });
    {
        TfrmPermission dialog;
        allowResult = dialog.exec();
    }
    // Neither 4 nor 2 is one of QDialog's own codes, Accepted (1) and Rejected (0). Code that
    // calls exec has to compare with the exact value: a plain test for non-zero would take the 2
    // of a cancel for a yes.
    EXPECT_EQ(allowResult, 4);

    int escapeResult = 0;
    test::WhenDialogOpens<TfrmPermission>([](TfrmPermission& dialog) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
    });
    {
        TfrmPermission dialog;
        escapeResult = dialog.exec();
    }
    EXPECT_EQ(escapeResult, 2);
}

TEST_F(PermissionDialog, AnEnterTypedAtOnceCancels)
{
    bool cancelFocused = false;
    test::WhenDialogOpens<TfrmPermission>([&](TfrmPermission& dialog) {
        // Focus on Cancel is what turns a Return typed by habit into a refusal.
        cancelFocused = dialog.btnCancel()->hasFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // The key goes to the focused widget, or to the dialog itself if none has the focus.
        QApplication::sendEvent(dialog.focusWidget() ? dialog.focusWidget() : &dialog, &enter);
    });
    EXPECT_FALSE(AskAccessPermission());
    EXPECT_TRUE(cancelFocused);
}

TEST_F(PermissionDialog, SaysWhoAsksAndWhy)
{
    TfrmPermission dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sentrova Vault 19"));
    const auto* title = dialog.findChild<QLabel*>(QStringLiteral("lblTitle"));
    const auto* text = dialog.findChild<QLabel*>(QStringLiteral("lblText"));
    // The labels are found by object name; a renamed one ends the test here instead of being
    // dereferenced as null.
    ASSERT_NE(title, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Sentrova Vault 19 needs your permission to continue."));
    EXPECT_EQ(text->text(),
              QStringLiteral("An attempt was made within a very short time to access multiple entries.\n\n"
                             "If it was you who accessed the entries, click \"Allow\".\n\n"
                             "If you did not access the entries, please scan your computer for malware "
                             "immediately!"));
    EXPECT_EQ(dialog.btnAllow()->text(), QStringLiteral("Allow"));
    EXPECT_EQ(dialog.btnCancel()->text(), QStringLiteral("Cancel"));
}

} // namespace
} // namespace sv
