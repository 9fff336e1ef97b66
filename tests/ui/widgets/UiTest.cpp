#include "ui/widgets/Balloon.h"
#include "ui/widgets/ColorBox.h"
#include "ui/widgets/EyeButtons.h"
#include "ui/widgets/Styles.h"
#include "ui/widgets/WidgetMessageBoxes.h"

#include "services/globals/Globals.h"
#include "services/globals/ModalState.h"
#include "services/globals/Theme.h"
#include "services/images/SvgImages.h"
#include "tests/support/TestApplication.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

class Ui : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
};

TEST_F(Ui, AMessageBoxIsModalWhileItIsOpen)
{
    TWidgetMessageBoxes boxes;
    QString seenText;
    int modalWhileOpen = -1;
    QTimer::singleShot(0, [&] {
        const QDeadlineTimer deadline(5000);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        while (!box && !deadline.hasExpired()) {
            QApplication::processEvents();
            box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        }
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        modalWhileOpen = ModalStateCount();
        box->accept();
    });
    boxes.ShowMessage(mtWarning, QStringLiteral("Caption"), QStringLiteral("<b>plain</b>"));
    EXPECT_EQ(seenText, QStringLiteral("<b>plain</b>"));
    EXPECT_EQ(modalWhileOpen, 1);
    EXPECT_EQ(ModalStateCount(), 0);
}

TEST_F(Ui, TheColourBoxKeepsItsFirstItemAndListsTwentyColours)
{
    QComboBox box;
    box.addItem(QStringLiteral("old first"), QStringLiteral("kept"));
    box.addItem(QStringLiteral("stale"));
    PopulateColorBox(box);
    ASSERT_EQ(box.count(), 21);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Select..."));
    EXPECT_EQ(box.itemData(0).toString(), QStringLiteral("kept"));
    EXPECT_EQ(box.itemText(10), QStringLiteral("Red"));
    EXPECT_EQ(box.itemData(10, kColorRole).toUInt(), 0x0000FFu);
}

TEST_F(Ui, EyesShowWhetherThePasswordIsMasked)
{
    TSvgImageCollection collection;
    TVirtualImageList list(collection, 18);
    QLineEdit edit;
    QAction eye;
    edit.setEchoMode(QLineEdit::Password);
    SetPasswordEyeButton(&edit, &eye, list);
    EXPECT_EQ(eye.data().toInt(), 54);
    edit.setEchoMode(QLineEdit::Normal);
    SetPasswordEyeButton(&edit, &eye, list);
    EXPECT_EQ(eye.data().toInt(), 53);

    QToolButton button;
    button.setCheckable(true);
    button.setChecked(true);
    UpdateEyeToolButton(&button, list);
    EXPECT_EQ(button.property("imageIndex").toInt(), 54);
    button.setChecked(false);
    UpdateEyeToolButton(&button, list);
    EXPECT_EQ(button.property("imageIndex").toInt(), 53);
}

TEST_F(Ui, BalloonsPointFromBelowInTheUpperHalf)
{
    EXPECT_EQ(BalloonAnchor(QPoint(10, 100), 20, 1000), QPoint(10, 120));
    EXPECT_EQ(BalloonAnchor(QPoint(10, 499), 20, 1000), QPoint(10, 519));
    EXPECT_EQ(BalloonAnchor(QPoint(10, 500), 20, 1000), QPoint(10, 500));
}

TEST_F(Ui, TheThemeSwitchesTheApplicationsPalette)
{
    InstallStyleSwitcher();
    ApplyColorTheme(2);
    EXPECT_EQ(ActiveStyleName(), kDarkStyleName);
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);
    ApplyColorTheme(1);
    EXPECT_EQ(ActiveStyleName(), kLightStyleName);
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 150);
    SetStyleSwitcher(nullptr);
    SetDarkMode(false);
}

} // namespace
} // namespace sv
