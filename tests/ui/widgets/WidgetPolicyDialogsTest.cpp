/*
 * Drives the modal message boxes of TWidgetPolicyDialogs the way a user would and checks the
 * answers they return. A dialog call blocks until its box closes, so a test first queues its
 * clicks with WhenBoxOpens and only then makes the call; the queued code runs inside the box's own
 * event loop. Buttons are looked up by their visible text, so a changed caption also fails a test.
 */
#include "ui/widgets/WidgetPolicyDialogs.h"

#include "tests/support/TestApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace sv {
namespace {

void WhenBoxOpens(std::function<void(QMessageBox&)> act)
{
    // The zero timer fires as soon as an event loop runs, which here is the one of the modal box.
    // If the box is not active yet, events are pumped for up to 5 seconds.
    QTimer::singleShot(0, [act = std::move(act)] {
        const QDeadlineTimer deadline(5000);
        QMessageBox* box = nullptr;
        while (!box && !deadline.hasExpired()) {
            QApplication::processEvents();
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        }
        ASSERT_NE(box, nullptr);
        act(*box);
    });
}

QAbstractButton* ButtonNamed(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* button : box.buttons())
        if (button->text() == text)
            return button;
    return nullptr;
}

class PolicyDialogBoxes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
    TWidgetPolicyDialogs m_dialogs;
};

TEST_F(PolicyDialogBoxes, TheAgreementEnablesOkExactlyWhileTheBoxIsTicked)
{
    std::vector<bool> enabled;
    // Filled by reference while AgreeToWarning blocks: untouched gives false, ticked true,
    // unticked false. The last tick is needed because click() does nothing on a disabled button.
    WhenBoxOpens([&](QMessageBox& box) {
        QAbstractButton* ok = ButtonNamed(box, QStringLiteral("OK"));
        ASSERT_NE(ok, nullptr);
        enabled.push_back(ok->isEnabled());
        box.checkBox()->setChecked(true);
        enabled.push_back(ok->isEnabled());
        box.checkBox()->setChecked(false);
        enabled.push_back(ok->isEnabled());
        box.checkBox()->setChecked(true);
        ok->click();
    });
    EXPECT_TRUE(m_dialogs.AgreeToWarning(nullptr, QStringLiteral("Warning"), QStringLiteral("Critical"),
                                         QStringLiteral("I agree")));
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false}));
}

TEST_F(PolicyDialogBoxes, TheLaunchIsTrustedOnlyWithAllowAndTheBoxTicked)
{
    // The tick alone must not count: with the launch refused, TrustLocation stays false.
    WhenBoxOpens([](QMessageBox& box) {
        box.checkBox()->setChecked(true);
        ButtonNamed(box, QStringLiteral("Do not allow"))->click();
    });
    const TLaunchAnswer denied =
        m_dialogs.ConfirmLaunch(QStringLiteral("Unknown"), QStringLiteral("/tmp/x"), QStringLiteral("Trust"));
    EXPECT_FALSE(denied.Allow);
    EXPECT_FALSE(denied.TrustLocation);

    WhenBoxOpens([](QMessageBox& box) {
        EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("Do not allow"));
        box.checkBox()->setChecked(true);
        ButtonNamed(box, QStringLiteral("Allow"))->click();
    });
    const TLaunchAnswer allowed =
        m_dialogs.ConfirmLaunch(QStringLiteral("Unknown"), QStringLiteral("/tmp/x"), QStringLiteral("Trust"));
    EXPECT_TRUE(allowed.Allow);
    EXPECT_TRUE(allowed.TrustLocation);
}

} // namespace
} // namespace sv
