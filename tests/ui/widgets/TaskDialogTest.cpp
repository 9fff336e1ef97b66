/*
 * Checks a dialog description that is turned into a Qt message box. The tests fill in the fields,
 * call Build for a box, click a button in code and read the outcome with Result, which gives the
 * number the callers compare with. Fields are set before Build, and a new box is built after they
 * change.
 */
#include "ui/widgets/TaskDialog.h"

#include "tests/support/TestApplication.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

class TaskDialog : public ::testing::Test
{
protected:
    TaskDialog()
    {
        // A platform already chosen in the environment is kept, so the tests can also run on
        // another one.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Runs for each test, so the helper has to accept being called again.
        test::EnsureWidgetsApplication();
        m_dialog.Title = QStringLiteral("Open a local copy of a server database");
        m_dialog.Text = QStringLiteral("It will be overwritten.");
        m_dialog.CommonButtons = QMessageBox::Cancel;
        // Each caption comes with its own result. Cancel is a common button without a number here,
        // and 2 is expected for it.
        m_dialog.Buttons = {{QStringLiteral("Open Anyway"), 6}, {QStringLiteral("Open in Offline Mode"), 11}};
        m_dialog.DefaultResult = 6;
    }

    static QAbstractButton* ButtonNamed(QMessageBox& box, const QString& caption)
    {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == caption)
                return button;
        return nullptr;
    }

    TTaskDialog m_dialog;
};

TEST_F(TaskDialog, ItsButtonsGiveTheResultsTheirCallersRead)
{
    for (const auto& [caption, result] :
         std::vector<std::pair<QString, int>>{{QStringLiteral("Open Anyway"), 6},
                                              {QStringLiteral("Open in Offline Mode"), 11},
                                              {QStringLiteral("Cancel"), 2}}) {
        auto box = m_dialog.Build(nullptr);
        QAbstractButton* button = ButtonNamed(*box, caption);
        ASSERT_NE(button, nullptr) << caption.toStdString();
        // Unlike exec, open returns at once, so the click can follow on the next line.
        box->open();
        button->click();
        EXPECT_EQ(m_dialog.Result(*box), result) << caption.toStdString();
    }
    auto box = m_dialog.Build(nullptr);
    // The default is chosen by result and not by position: DefaultResult is 6, the number of this
    // button.
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Open Anyway"));
}

TEST_F(TaskDialog, TheVerificationBoxIsItsCheckBoxAndTheResetClearsItAll)
{
    m_dialog.VerificationText = QStringLiteral("Do not show again");
    m_dialog.VerificationChecked = true;
    auto box = m_dialog.Build(nullptr);
    ASSERT_NE(box->checkBox(), nullptr);
    EXPECT_TRUE(box->checkBox()->isChecked());
    m_dialog.InitTaskDialog();
    EXPECT_TRUE(m_dialog.Buttons.empty());
    EXPECT_TRUE(m_dialog.Title.isEmpty());
    EXPECT_FALSE(m_dialog.VerificationChecked);
    // The check box depends on the verification text, which the reset has cleared.
    EXPECT_EQ(m_dialog.Build(nullptr)->checkBox(), nullptr);
}

TEST_F(TaskDialog, ALinkInTheTextOpensOnlyAWebAddress)
{
    QStringList opened;
    m_dialog.OpenAddress = [&opened](const QString& address) { opened << address; };
    m_dialog.Text = QStringLiteral("<a href=\"https://example.com/help\">help</a>");
    auto box = m_dialog.Build(nullptr);
    // The box creates its labels itself, so the signal is sent from each label found rather than
    // from a known one.
    for (QLabel* label : box->findChildren<QLabel*>()) {
        // If this were on, Qt would open links itself and the OpenAddress callback would not get
        // to decide.
        EXPECT_FALSE(label->openExternalLinks());
        emit label->linkActivated(QStringLiteral("https://example.com/help"));
        emit label->linkActivated(QStringLiteral("file:///usr/bin/xterm"));
    }
    EXPECT_FALSE(opened.isEmpty());
    EXPECT_FALSE(opened.contains(QStringLiteral("file:///usr/bin/xterm")));
    for (const char* link : {"http://example.com", "HTTPS://example.com/a?b"})
        EXPECT_TRUE(IsWebAddressLink(QString::fromLatin1(link))) << link;
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "https://", "relative"})
        EXPECT_FALSE(IsWebAddressLink(QString::fromLatin1(link))) << link;
}

} // namespace
} // namespace sv
