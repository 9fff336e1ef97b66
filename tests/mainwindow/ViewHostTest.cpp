/*
 * Checks the reminder that asks for a second password, once for each way of answering it. A
 * handler waits for the message box, notes its texts and presses a button, and the test compares
 * the host's return value with the answer expected for that button.
 */
#include "mainwindow/MainViewTab.h"

#include "tests/support/ModalDialogs.h"
#include "tests/support/TestApplication.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace sv {
namespace {

struct TReminderAnswer
{
    const char* Name;
    const char* Button; // none: the box is closed
    TSecondPasswordAnswer Answer;
};

class SecondPasswordReminder : public ::testing::TestWithParam<TReminderAnswer>
{
protected:
    static void SetUpTestSuite()
    {
        // Set before the application exists, since the platform is chosen when it is created; no
        // display is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
};

TEST_P(SecondPasswordReminder, AsksWithTheTextsAndGivesTheAnswerOfTheButton)
{
    const TReminderAnswer& c = GetParam();
    QString text;
    QString details;
    // Must be set up first: AskSetSecondPassword blocks in the modal box until the handler has
    // clicked.
    test::WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
        text = box.text();
        details = box.informativeText();
        if (c.Button == nullptr) {
            // Clicking the escape button has the same effect as closing the box with the Escape
            // key.
            box.escapeButton()->click();
            return;
        }
        for (QAbstractButton* button : box.buttons())
            if (button->text() == QString::fromUtf8(c.Button))
                button->click();
    });
    TMainWindowViewHost host;
    EXPECT_EQ(host.AskSetSecondPassword(), c.Answer);
    EXPECT_EQ(text, QStringLiteral("Second password required."));
    EXPECT_EQ(details, QStringLiteral("Please set a second password for the corresponding object."));
}

INSTANTIATE_TEST_SUITE_P(Answers, SecondPasswordReminder,
                         ::testing::Values(TReminderAnswer{"Set", "Set second password", TSecondPasswordAnswer::SetNow},
                                           TReminderAnswer{"Later", "Remind me later", TSecondPasswordAnswer::Later},
                                           TReminderAnswer{"Closed", nullptr, TSecondPasswordAnswer::Closed}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
