/*
 * Checks small widget helpers: message boxes, the colour box, password eyes, the anchor of
 * balloons and the light and dark themes. The message box blocks its caller, so a timer queued
 * beforehand inspects and closes it. The theme tests change state shared by the whole process, the
 * style switcher and dark mode, and put it back at their end so that later tests do not inherit
 * it.
 */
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
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
    // Queued before ShowMessage, which returns only once the box is closed. The locals captured by
    // reference are still alive then, as the timer fires inside that call.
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
    // The tags arrive as given, neither stripped nor escaped.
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
    // The first item keeps its data under a new text, the stale one goes and twenty colours
    // follow: 1 + 20 = 21.
    ASSERT_EQ(box.count(), 21);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Select..."));
    EXPECT_EQ(box.itemData(0).toString(), QStringLiteral("kept"));
    EXPECT_EQ(box.itemText(10), QStringLiteral("Red"));
    // Red sits in the low byte, the reverse of the order in Qt's own RGB values.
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
    // The image index is kept in the action's data: 54 while the text is masked, 53 while it can
    // be read.
    EXPECT_EQ(eye.data().toInt(), 54);
    edit.setEchoMode(QLineEdit::Normal);
    SetPasswordEyeButton(&edit, &eye, list);
    EXPECT_EQ(eye.data().toInt(), 53);

    QToolButton button;
    button.setCheckable(true);
    // There is no edit to ask here, so the checked state stands for masked.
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
    // The last row of the upper half: 499 is below 1000 / 2, so the height of 20 is added. At 500
    // the lower half begins and the point stays as it is.
    EXPECT_EQ(BalloonAnchor(QPoint(10, 499), 20, 1000), QPoint(10, 519));
    EXPECT_EQ(BalloonAnchor(QPoint(10, 500), 20, 1000), QPoint(10, 500));
}

TEST_F(Ui, TheThemeSwitchesTheApplicationsPalette)
{
    InstallStyleSwitcher();
    ApplyColorTheme(2);
    EXPECT_EQ(ActiveStyleName(), kDarkStyleName);
    // Lightness runs from 0 to 255. The gap between the two limits, 100 and 150, tells the themes
    // apart without fixing their exact colours.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);
    ApplyColorTheme(1);
    EXPECT_EQ(ActiveStyleName(), kLightStyleName);
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 150);
    SetStyleSwitcher(nullptr);
    SetDarkMode(false);
}

// The contrast of two colours as the accessibility guidelines define it, from 1 (equal) to 21.
double Contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& color) {
        // Undoes the sRGB curve for a channel from 0 to 1: a straight line near black, a power
        // curve above it. A full channel stays 1, and as the weights below add up to 1, white has
        // luminance 1 and black 0.
        const auto linear = [](double channel) {
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const auto [darker, lighter] = std::minmax(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

TEST_F(Ui, IconsAndTextStayVisibleOnASelectedRowInBothThemes)
{
    InstallStyleSwitcher();
    // Runs however the test is left. The light theme is applied while the switcher is still
    // installed, and only then is the switcher removed.
    const auto light = qScopeGuard([] {
        ApplyColorTheme(1);
        SetStyleSwitcher(nullptr);
        SetDarkMode(false);
    });
    for (const int theme : {1, 2}) {
        ApplyColorTheme(theme);
        QTreeView tree;
        // The tree is never shown, so its style has to be applied by hand before the palette is
        // read.
        tree.ensurePolished();
        const QPalette palette = tree.palette();
        const QColor icon(IconColors(IsDarkMode()).Normal);
        const QColor highlight = palette.color(QPalette::Highlight);
        // Icons need only 2.0 here, while text must reach 4.5, the guidelines' minimum for text of
        // normal size.
        EXPECT_GE(Contrast(icon, highlight), 2.0) << "theme " << theme;
        EXPECT_GE(Contrast(palette.color(QPalette::HighlightedText), highlight), 4.5) << "theme " << theme;
    }
}

} // namespace
} // namespace sv
