/*
 * Checks how a custom browser is packed into one stored string and unpacked again, and how the two
 * dialogs that edit such browsers behave. The value tests touch no widgets and run as plain tests;
 * the dialog tests share a fixture that creates the application first. The list dialog is driven
 * through its actions, with its nested editor and its confirmation replaced by callbacks, so
 * nothing waits for a user.
 */
#include "ui/widgets/CustomBrowsers.h"

#include "services/browsers/Browsers.h"
#include "tests/support/TestApplication.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

const QString kSeparator = QString(kBrowserParameterSeparator);

TEST(CustomBrowserValues, ABrowserWithoutParametersIsStoredAsItsBarePath)
{
    EXPECT_EQ(JoinBrowserValue(QStringLiteral(" /opt/b/browser "), QStringLiteral("  ")),
              QStringLiteral("/opt/b/browser"));
    EXPECT_EQ(JoinBrowserValue(QStringLiteral("/opt/b/browser"), QStringLiteral(" --x ")),
              QStringLiteral("/opt/b/browser") + kSeparator + QStringLiteral("--x"));
    EXPECT_EQ(SplitBrowserValue(QStringLiteral(" /b ") + kSeparator + QStringLiteral(" -p ")),
              std::make_pair(QStringLiteral("/b"), QStringLiteral("-p")));
    // Only the separator splits a value. A space before -p stays in the path, and the parameters
    // come back empty.
    EXPECT_EQ(SplitBrowserValue(QStringLiteral("/b -p")), std::make_pair(QStringLiteral("/b -p"), QString()));
    // The cut is at the first equals sign, so the path may hold one itself.
    EXPECT_EQ(CustomBrowserLine(QStringLiteral("Work=/b=c")), QStringLiteral("Work (/b=c)"));
}

class CustomBrowserDialogs : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
};

TEST_F(CustomBrowserDialogs, OkNeedsADescriptionAndAPath)
{
    TfrmCustomBrowser dialog;
    dialog.SetBrowser(QString(), QString());
    EXPECT_FALSE(dialog.bbnOk->isEnabled());
    dialog.edtDescription->setText(QStringLiteral("Work"));
    EXPECT_FALSE(dialog.bbnOk->isEnabled());
    dialog.edtPath->setText(QStringLiteral("  "));
    EXPECT_FALSE(dialog.bbnOk->isEnabled());
    dialog.edtPath->setText(QStringLiteral("/opt/b"));
    EXPECT_TRUE(dialog.bbnOk->isEnabled());
}

TEST_F(CustomBrowserDialogs, TheListEditsOnlyItsWorkingCopy)
{
    TfrmCustomBrowsers dialog;
    const QStringList rows{QStringLiteral("One=/one"), QStringLiteral("Two=/two")};
    dialog.SetBrowsers(rows, QStringLiteral("Two"), QStringLiteral("/two"));
    EXPECT_EQ(dialog.lbServers->currentRow(), 1);
    dialog.EditBrowser = [](QString& description, QString& value) {
        description = QStringLiteral("Three");
        value = QStringLiteral("/three");
        return true;
    };
    // Confirm captures this by reference, so changing it later changes the answer the dialog gets.
    bool confirmAnswer = false;
    dialog.Confirm = [&](const QString&) { return confirmAnswer; };

    dialog.acAdd->trigger();
    dialog.acEdit->trigger();
    // Add put in one Three and edit turned Two into another, so the selection was still on Two
    // after the add.
    EXPECT_EQ(dialog.FTempList, (QStringList{"One=/one", "Three=/three", "Three=/three"}));
    EXPECT_EQ(dialog.lbServers->item(1)->text(), QStringLiteral("Three (/three)"));
    // The answer is still no here, so all three rows stay.
    dialog.acDelete->trigger();
    EXPECT_EQ(dialog.FTempList.size(), 3);
    confirmAnswer = true;
    dialog.acClear->trigger();
    EXPECT_TRUE(dialog.FTempList.isEmpty());
    EXPECT_EQ(dialog.lbServers->count(), 0);
    EXPECT_FALSE(dialog.acClear->isEnabled());
    EXPECT_FALSE(dialog.acEdit->isEnabled());
}

} // namespace
} // namespace sv
