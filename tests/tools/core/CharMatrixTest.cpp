/*
 * Drives a TCharMatrix without a window and checks the characters it hands out as well as the
 * picture it paints. The fixture builds each matrix on a scripted random source and records the
 * switches of its timer, so a test can compare drawn characters, the number of draws and the
 * timer's history with exact values. Layout and painting are read back from Frame(), by counting
 * pixels or comparing copied cells. SetGeometry lays out the grid, Start begins the animation and
 * ScrollMatrix moves it one row, so the tests step the rain by hand.
 */
#include "tools/core/CharMatrix.h"

#include "tests/support/TestApplication.h"
#include "tests/tools/core/MatrixCodes.h"
#include "tests/tools/core/ScriptedRandom.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace sv {
namespace {

class CharacterMatrix : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt picks its platform plugin when the application object is created, so the variable has
        // to be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureApplicationOf<QGuiApplication>();
    }

    void SetUp() override
    {
        // Installed after construction, so m_switches holds only what happens from here on.
        m_matrix.OnTimerSwitch = [this](bool run) { m_switches.push_back(run); };
    }

    // Declared before m_matrix because members are built in this order and the matrix receives the
    // source in its initialiser.
    test::ScriptedRandom m_random;
    TCharMatrix m_matrix{m_random};
    std::vector<bool> m_switches;
};

// The ten characters left out by default: codes 33 to 126 make 94, and 94 - 10 = 84.
const QByteArray kBad = "\"',01IO`l|";

TEST_F(CharacterMatrix, TheDefaultsGiveEightyFourCharactersWithoutTheExcludedTen)
{
    const QByteArray alphabet = m_matrix.Alphabet();
    EXPECT_EQ(alphabet.size(), 84);
    for (const char bad : kBad)
        EXPECT_FALSE(alphabet.contains(bad)) << bad;
    EXPECT_EQ(alphabet.front(), '!');
    EXPECT_EQ(alphabet.back(), '~');
    for (int i = 0; i < 84 * 3; ++i)
        EXPECT_FALSE(kBad.contains(char(m_matrix.GetRandomChar())));
}

TEST_F(CharacterMatrix, NothingAllowedStopsTheAnimationAndGivesZero)
{
    m_matrix.Start();
    // ctExcludeBad only takes characters away, so on its own it leaves an empty alphabet.
    m_matrix.FCharTypes = {ctExcludeBad};
    EXPECT_EQ(m_matrix.GetRandomChar(), 0);
    EXPECT_FALSE(m_matrix.Started());
    // The class is ticked, but no custom character has been set.
    m_matrix.FCharTypes = {ctCustomChars};
    EXPECT_EQ(m_matrix.GetRandomChar(), 0);
    m_matrix.FCharTypes = {ctNumbers, ctExcludeBad};
    m_matrix.FBadChars = CharSetOf(u"0123456789");
    EXPECT_EQ(m_matrix.GetRandomChar(), 0) << "every digit excluded";
    // An empty alphabet is noticed before the random source is asked.
    EXPECT_EQ(m_random.AnsiCalls, 0);

    // Ticking a class again and asking restarts it.
    m_matrix.FCharTypes = {ctNumbers};
    EXPECT_TRUE(QByteArray("0123456789").contains(char(m_matrix.GetRandomChar())));
    EXPECT_TRUE(m_matrix.Started());
    // Start gives the first true and the first empty request the false. The two further empty
    // requests add nothing, as the matrix has stopped already, and the digit brings the last true.
    EXPECT_EQ(m_switches, (std::vector<bool>{true, false, true}));
}

TEST_F(CharacterMatrix, CustomCharactersReachAboveTheAsciiRange)
{
    m_matrix.FCharTypes = {ctCustomChars};
    m_matrix.FCustomChars = CharSetOf(u"\u00c4");
    EXPECT_EQ(m_matrix.GetRandomChar(), 0xC4);

    // The custom set still holds 0xC4, but its class is no longer ticked, so just the 94 ASCII
    // characters remain.
    m_matrix.FCharTypes = {ctLowerCase, ctUpperCase, ctSpecials, ctNumbers};
    const QByteArray alphabet = m_matrix.Alphabet();
    EXPECT_EQ(alphabet.size(), 94);
    // Where char is signed, 0xC4 would be negative and pass the comparison without the cast.
    EXPECT_TRUE(std::all_of(alphabet.begin(), alphabet.end(), [](char c) { return uchar(c) <= 126; }));
}

TEST_F(CharacterMatrix, HandsOutOnlyWhatTheRandomSourceGives)
{
    m_matrix.Start();
    QByteArray handedOut;
    for (int i = 0; i < 200; ++i) {
        handedOut.append(char(m_matrix.GetRandomChar()));
        // Scrolling between the draws would leave extra characters in m_random.Chars if the rain
        // used the same source.
        m_matrix.ScrollMatrix();
    }
    m_matrix.UpdateGenerator();
    EXPECT_EQ(handedOut, m_random.Chars);
    EXPECT_EQ(m_random.AnsiCalls, 200) << "the animation draws nothing from the secure source";
    EXPECT_TRUE(m_random.Bounds.empty());
}

// pixel() returns the alpha along with the colour, so the wanted colour is made opaque before
// comparing. Only exact matches count; blended pixels at a glyph's edge do not.
int CountPixels(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == (colour | 0xFF000000u) ? 1 : 0;
    return count;
}

TEST_F(CharacterMatrix, StartForgetsTheUsedCharacters)
{
    m_matrix.FCharTypes = {ctNumbers};
    m_matrix.AddUsedChar('7');
    m_matrix.Start();
    EXPECT_TRUE(m_matrix.UsedChars().none());
    EXPECT_EQ(CountPixels(m_matrix.Frame(), TCharMatrix::kUsedColor), 0) << "no cell is lime";
    EXPECT_GT(CountPixels(m_matrix.Frame(), TCharMatrix::kColor), 0);
    // Every character in reach of the rain is marked; then the new rows carry lime.
    for (int c = 33; c <= 182; ++c)
        m_matrix.AddUsedChar(uchar(c));
    m_matrix.ScrollMatrix();
    // New characters enter at the top, so only the first row of cells is examined.
    EXPECT_GT(CountPixels(m_matrix.Frame().copy(0, 0, m_matrix.Frame().width(), m_matrix.CellHeight()),
                          TCharMatrix::kUsedColor),
              0);
}

TEST_F(CharacterMatrix, LaysTheCellsOutFromTheWidthOfW)
{
    m_matrix.SetGeometry(QSize(540, 256), 1.0);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    font.setBold(true);
    // Measured with the frame as paint device, so the widths follow its resolution and not a
    // screen's.
    const QFontMetrics metrics(font, &m_matrix.Frame());
    EXPECT_EQ(m_matrix.CellWidth(), metrics.horizontalAdvance(QLatin1Char('W')) + 8);
    EXPECT_EQ(m_matrix.CellHeight(), metrics.height() + 4);
    // Only whole cells count: with a cell 17 wide, 540 / 17 gives 31 columns and 13 pixels remain.
    EXPECT_EQ(m_matrix.Columns(), 540 / m_matrix.CellWidth());
    EXPECT_EQ(m_matrix.Rows(), 256 / m_matrix.CellHeight());
    EXPECT_EQ(m_matrix.Frame().size(), QSize(540, 256));
    m_matrix.SetGeometry(QSize(540, 256), 2.0);
    // Doubling the scale doubles the margin from 8 to 16, while the width of the W is expected to
    // stay.
    EXPECT_EQ(m_matrix.CellWidth(), metrics.horizontalAdvance(QLatin1Char('W')) + 16);
}

TEST_F(CharacterMatrix, TheRainMovesDownOneRow)
{
    m_matrix.Start();
    const QImage before = m_matrix.Frame();
    m_matrix.ScrollMatrix();
    const QImage after = m_matrix.Frame();
    const int cy = m_matrix.CellHeight();
    // The old picture without its bottom cell height must equal the new one without its top cell
    // height.
    EXPECT_EQ(after.copy(0, cy, after.width(), after.height() - cy),
              before.copy(0, 0, before.width(), before.height() - cy));
}

TEST_F(CharacterMatrix, CodesWithoutAPrintableCharacterLeaveTheirCellsBlack)
{
    test::TMatrixCodes codes(m_matrix);
    // Room for every code of the layout.
    const int controls = codes.ExpectNoBoxesThroughTheRain([this] { m_matrix.SetGeometry(QSize(1200, 640), 1.0); },
                                                           [this] { return m_matrix.Frame(); });
    EXPECT_GE(m_matrix.Columns() * m_matrix.Rows(), 256);
    // The two ranges give 23 and 33 codes, so at least 56 cells must have been counted; the bound
    // keeps the check from passing without having met such codes.
    EXPECT_GE(controls, (149 - 127 + 1) + (159 - 127 + 1));
}

TEST_F(CharacterMatrix, CodesTheFontLacksLeaveTheirCellsBlack)
{
    test::TMatrixCodes codes(m_matrix);
    // Answers in place of the font, so that A is lacking on every machine. It is set before
    // SetGeometry so that the frame compared below is painted by it.
    m_matrix.SetGlyphTest([](char32_t code) { return code != U'A'; });
    m_matrix.SetGeometry(QSize(1200, 640), 1.0);
    EXPECT_FALSE(m_matrix.Drawable('A'));
    EXPECT_TRUE(m_matrix.Drawable('B'));
    // The glyph test above accepts this code, so the refusal comes from a rule of Drawable itself.
    EXPECT_FALSE(m_matrix.Drawable(0xAD)) << "the soft hyphen";
    EXPECT_TRUE(m_matrix.Drawable(0xB6));
    const int cx = m_matrix.CellWidth();
    const int cy = m_matrix.CellHeight();
    int cellsOfA = 0;
    for (int row = 0; row < m_matrix.Rows(); ++row)
        for (int column = 0; column < m_matrix.Columns(); ++column)
            if (codes.CodeAt(column, row) == 'A') {
                ++cellsOfA;
                EXPECT_EQ(m_matrix.Frame().copy(column * cx, row * cy, cx, cy), m_matrix.Frame().copy(0, 0, cx, cy))
                    << "as black as the cell of code 0";
            }
    // Without an A in the frame the loop would have compared nothing.
    EXPECT_GT(cellsOfA, 0);
}

// The first five types fill bits 0 to 4, 1 + 2 + 4 + 8 + 16 = 31, and ctCustomChars is bit 5, 32.
// Moving a type to another bit would change the meaning of numbers already stored.
TEST(CharTypes, AreStoredAsOneBitPerType)
{
    EXPECT_EQ((TCharTypes{ctLowerCase, ctUpperCase, ctSpecials, ctNumbers, ctExcludeBad}.Bits), 31);
    EXPECT_EQ(TCharTypes{ctCustomChars}.Bits, 32);
}

} // namespace
} // namespace sv
