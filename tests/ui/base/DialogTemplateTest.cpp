/*
 * Checks the header that the dialog template puts on top of its form: its height per screen scale,
 * its place after a derived dialog has added widgets, and its colour and logo as painted. The
 * dialogs are really shown and partly grabbed as images, because position and painting are settled
 * only then. The header colour is state shared by all dialogs, so a test that changes it has to
 * put it back.
 */
#include "ui/base/DialogTemplate.h"

#include "ui/base/HeaderColors.h"
#include "ui/base/SvgIconImage.h"

#include "tests/ui/base/GuiTest.h"

#include <QImage>
#include <QVBoxLayout>

namespace sv {
namespace {

struct HeaderHeightCase
{
    double devicePixelRatio;
    int logicalHeight;
};

class HeaderHeights : public ::testing::TestWithParam<HeaderHeightCase>
{};

TEST_P(HeaderHeights, AreEightyDevicePixelsAtEveryScale)
{
    EXPECT_EQ(DialogHeaderHeight(GetParam().devicePixelRatio), GetParam().logicalHeight);
}

// The height is 80 divided by the ratio: 80 / 1.25 = 64, and 80 / 1.5 = 53.3 becomes 53. A ratio
// of 0 counts as 1 and gives 80.
INSTANTIATE_TEST_SUITE_P(Scales, HeaderHeights,
                         ::testing::Values(HeaderHeightCase{1.0, 80}, HeaderHeightCase{1.25, 64},
                                           HeaderHeightCase{1.5, 53}, HeaderHeightCase{2.0, 40},
                                           HeaderHeightCase{0.0, 80}));

class DialogTemplate : public test::GuiTest
{};

// A dialog of its own with a top panel added to the form layout after the base built the header.
class TDialogWithTopPanel : public TfrmDialogTemplate
{
public:
    TDialogWithTopPanel()
    {
        TopPanel = new QWidget(this);
        TopPanel->setFixedHeight(30);
        // Index 0 pushes the header down to second place, which showing the dialog has to undo.
        FormLayout()->insertWidget(0, TopPanel);
    }
    QWidget* TopPanel;
};

TEST_F(DialogTemplate, ShowingPutsTheHeaderBackAboveADerivedTopPanel)
{
    TDialogWithTopPanel dialog;
    dialog.resize(300, 240);
    dialog.show();
    EXPECT_EQ(dialog.Header()->y(), 0);
    EXPECT_EQ(dialog.Header()->height(), 80);
    EXPECT_EQ(dialog.Header()->width(), dialog.width());
    EXPECT_GE(dialog.TopPanel->y(), dialog.Header()->height());
}

TEST_F(DialogTemplate, HeaderIsPaintedInTheHeaderColourWithTheLogoInside)
{
    TfrmDialogTemplate dialog;
    dialog.resize(300, 200);
    dialog.show();
    ASSERT_TRUE(dialog.LogoImage()->HasImage());
    EXPECT_EQ(dialog.LogoImage()->geometry(), dialog.Header()->rect().adjusted(8, 8, -8, -8));
    const QImage image = dialog.grab().toImage();
    // The pixel at 1, 1 lies in the margin of 8 around the logo, so it has the plain header
    // colour. The one at 5, 150 lies below the 80 pixels of the header.
    EXPECT_EQ(QColor(image.pixel(1, 1)), QColor(13, 78, 136));
    EXPECT_EQ(QColor(image.pixel(5, 150)), dialog.palette().color(QPalette::Base));
}

TEST_F(DialogTemplate, TakesTheHeaderColourThatIsSetWhenItIsMade)
{
    SetHeaderColor(QColor(1, 2, 3));
    TfrmDialogTemplate dialog;
    // Set back before the check, for the other tests expect this colour. It also shows that a
    // dialog already made keeps the colour it started with.
    SetHeaderColor(QColor(13, 78, 136));
    EXPECT_EQ(dialog.Header()->palette().color(QPalette::Window), QColor(1, 2, 3));
}

} // namespace
} // namespace sv
