#include "core/images/GraphicToPng.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;

// 2 x 2: white at the bottom left and top right, red and blue elsewhere.
QImage Picture()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, kRed);
    image.setPixel(1, 0, kWhite);
    image.setPixel(0, 1, kWhite);
    image.setPixel(1, 1, kBlue);
    return image;
}

std::vector<int> Alphas(const QImage& png)
{
    std::vector<int> alphas;
    for (int y = 0; y < png.height(); ++y)
        for (int x = 0; x < png.width(); ++x)
            alphas.push_back(qAlpha(png.pixel(x, y)));
    return alphas;
}

TEST(GraphicToPng, BottomLeftColourOfATransparentBitmapBecomesClear)
{
    const QImage png = GraphicToPng(TBitmap{Picture(), true}).Image;
    ASSERT_TRUE(png.hasAlphaChannel());
    EXPECT_EQ(Alphas(png), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(png.pixel(1, 1) & RGB_MASK, kBlue & RGB_MASK);
}

TEST(GraphicToPng, FixedTransparentColourWins)
{
    const QImage png = GraphicToPng(TBitmap{Picture(), true, TTransparentMode::tmFixed, kRed}).Image;
    EXPECT_EQ(Alphas(png), (std::vector<int>{0, 255, 255, 255}));
}

TEST(GraphicToPng, OpaqueBitmapsAndOtherPicturesGetNoAlphaChannel)
{
    EXPECT_FALSE(GraphicToPng(TBitmap{Picture(), false}).Image.hasAlphaChannel());
    EXPECT_FALSE(GraphicToPng(Picture()).Image.hasAlphaChannel());
    EXPECT_EQ(GraphicToPng(Picture()).Image.pixel(0, 0), kRed);
}

TEST(GraphicToPng, IconMaskMakesItsSetPixelsClear)
{
    QImage mask(2, 2, QImage::Format_RGB32);
    mask.fill(Qt::black);
    mask.setPixel(1, 1, kWhite);
    const QImage png = GraphicToPng(TIcon{Picture(), mask}).Image;
    EXPECT_EQ(Alphas(png), (std::vector<int>{255, 255, 255, 0}));
}

TEST(GraphicToPng, IconAlphaReplacesTheMaskOnlyWhenAnyIsSet)
{
    QImage mask(2, 2, QImage::Format_RGB32);
    mask.fill(Qt::black);
    mask.setPixel(0, 0, kWhite);

    QImage withAlpha = Picture().convertToFormat(QImage::Format_ARGB32);
    withAlpha.setPixel(1, 0, qRgba(255, 255, 255, 128));
    withAlpha.setPixel(0, 1, qRgba(255, 255, 255, 0));
    EXPECT_EQ(Alphas(GraphicToPng(TIcon{withAlpha, mask}).Image), (std::vector<int>{255, 128, 0, 255}));

    QImage noAlpha(2, 2, QImage::Format_ARGB32);
    noAlpha.fill(Qt::transparent);
    const QImage png = GraphicToPng(TIcon{noAlpha, mask}).Image;
    ASSERT_TRUE(png.hasAlphaChannel());
    EXPECT_EQ(Alphas(png), (std::vector<int>{0, 255, 255, 255}));
}

TEST(GraphicToPng, APngStaysAsItIs)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(1, 2, 3, 4));
    EXPECT_EQ(GraphicToPng(TPngImage{image}).Image, image);
}

} // namespace
} // namespace sv
