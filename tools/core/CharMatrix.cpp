/*
 * Builds an alphabet from the chosen character types, draws single codes from it, and paints a
 * grid of random characters that scrolls down. GetRandomChar ties the two together: the first code
 * it delivers starts the animation, and an empty alphabet stops it. The grid's cell size and row
 * and column counts are set in LayoutMatrix, which ScrollMatrix and DrawCell rely on. FUsedChars
 * links the halves too, since DrawCell paints the codes recorded there in the brighter colour.
 */
#include "tools/core/CharMatrix.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <random>

namespace sv {
namespace {

// Both ends are included and must lie within 0 to 255, because bitset::set throws for a position
// outside the set.
TCustomCharSet Range(int from, int to)
{
    TCustomCharSet set;
    for (int c = from; c <= to; ++c)
        set.set(std::size_t(c));
    return set;
}

// Characters that are easily taken for one another or break quoting.
TCustomCharSet DefaultBadChars()
{
    TCustomCharSet set;
    for (const int code : {34, 39, 44, 48, 49, 73, 79, 96, 108, 124})
        set.set(std::size_t(code));
    return set;
}

// The codes with a printable character: neither DEL nor the C1 controls nor the soft hyphen.
TCustomCharSet PrintableCodes()
{
    TCustomCharSet set;
    for (int c = 0; c < 256; ++c)
        set.set(std::size_t(c), QChar(char16_t(c)).isPrint());
    return set;
}

// The mask keeps the clock value within 31 bits and "| 1u" keeps the seed from being zero. The
// lambda owns its engine and is mutable so that each call advances it; a copy of the returned
// function continues on its own from the same state.
TAnimationRandom ClockSeededRandom()
{
    std::minstd_rand engine(std::minstd_rand::result_type(QDateTime::currentMSecsSinceEpoch() & 0x7FFFFFFF) | 1u);
    return [engine](int bound) mutable { return std::uniform_int_distribution<int>(0, bound - 1)(engine); };
}

} // namespace

// Characters from U+0100 on are dropped silently: "aé€" gives the codes 97 and 233.
TCustomCharSet CharSetOf(QStringView text)
{
    TCustomCharSet set;
    for (const QChar c : text) {
        if (c.unicode() < 256)
            set.set(c.unicode());
    }
    return set;
}

TCharMatrix::TCharMatrix(IRandomSource& random)
    : m_random(random), m_animation(ClockSeededRandom()), m_drawable(PrintableCodes())
{
    FBadChars = DefaultBadChars();
    m_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_font.setPointSize(10);
    m_font.setBold(true);
}

// The types are joined first and the bad characters removed last, so ctExcludeBad also takes them
// out of the custom ones.
QByteArray TCharMatrix::Alphabet() const
{
    TCustomCharSet allowed;
    if (FCharTypes.Has(ctLowerCase))
        allowed |= Range('a', 'z');
    if (FCharTypes.Has(ctUpperCase))
        allowed |= Range('A', 'Z');
    if (FCharTypes.Has(ctSpecials))
        allowed |= Range(33, 47) | Range(58, 64) | Range(91, 96) | Range(123, 126);
    if (FCharTypes.Has(ctNumbers))
        allowed |= Range('0', '9');
    const bool custom = FCharTypes.Has(ctCustomChars);
    if (custom)
        allowed |= FCustomChars;
    if (FCharTypes.Has(ctExcludeBad))
        allowed &= ~FBadChars;
    QByteArray alphabet;
    // Starting at 33 leaves the space out even when it is a custom character. Codes above 126 can
    // come from the custom set alone, so the walk goes on to 255 just for that.
    for (int c = 33; c <= (custom ? 255 : 126); ++c) {
        if (allowed.test(std::size_t(c)))
            alphabet.append(char(c));
    }
    return alphabet;
}

unsigned char TCharMatrix::GetRandomChar()
{
    const TCharTypes onlyBad{ctExcludeBad};
    const TCharTypes onlyCustom{ctCustomChars};
    // These selections cannot yield a character. Others can still end up empty, such as custom
    // characters "0O" with ctExcludeBad, and are caught by the check on the finished alphabet.
    if (FCharTypes.Bits == 0 || FCharTypes == onlyBad || (FCharTypes == onlyCustom && FCustomChars.none())) {
        Stop();
        return 0;
    }
    const QByteArray alphabet = Alphabet();
    if (alphabet.isEmpty()) {
        Stop();
        return 0;
    }
    const auto code = static_cast<unsigned char>(m_random.AnsiChar(alphabet));
    // Start clears FUsedChars, so a caller should record a code with AddUsedChar after this call;
    // one recorded before the first character is lost.
    if (!FStarted)
        Start();
    return code;
}

// While already running, a call still clears the used characters and lays out a new frame, but
// does not report the timer switch again.
void TCharMatrix::Start()
{
    FUsedChars.reset();
    LayoutMatrix();
    if (!FStarted) {
        FStarted = true;
        if (OnTimerSwitch)
            OnTimerSwitch(true);
    }
}

void TCharMatrix::Stop()
{
    if (!FStarted)
        return;
    FStarted = false;
    if (OnTimerSwitch)
        OnTimerSwitch(false);
}

void TCharMatrix::SetGeometry(QSize size, double scale)
{
    m_size = size;
    m_scale = scale;
    LayoutMatrix();
}

// Begins again from the printable codes, so a code ruled out for an earlier font can return. The
// current frame stays as it is.
void TCharMatrix::SetGlyphTest(const std::function<bool(char32_t code)>& hasGlyph)
{
    m_drawable = PrintableCodes();
    for (int c = 0; c < 256; ++c) {
        if (m_drawable.test(std::size_t(c)) && !hasGlyph(char32_t(c)))
            m_drawable.reset(std::size_t(c));
    }
}

// Drawable also does the range check that FUsedChars.test needs. When it fails the cell is not
// touched, so the caller must have blackened it before.
void TCharMatrix::DrawCell(QPainter& painter, int column, int row, int code)
{
    if (!Drawable(code))
        return;
    const QRect cell(column * FCX, row * FCY, FCX, FCY);
    painter.fillRect(cell, Qt::black);
    painter.setPen(QColor(FUsedChars.test(std::size_t(code)) ? kUsedColor : kColor));
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignTop, QString(QChar(char16_t(code))));
}

void TCharMatrix::LayoutMatrix()
{
    // At least one pixel each way, so that the painter has a valid image even for an empty size.
    FBitmap = QImage(m_size.expandedTo(QSize(1, 1)), QImage::Format_RGB888);
    FBitmap.fill(Qt::black);
    QPainter painter(&FBitmap);
    painter.setFont(m_font);
    const QFontMetrics metrics(m_font, &FBitmap);
    // If "W" is 10 pixels wide at scale 1, a cell is 18 wide and a 540-pixel frame has 30 columns.
    // Pixels beyond the last whole cell stay black here.
    FCX = metrics.horizontalAdvance(QLatin1Char('W')) + int(std::lround(8 * m_scale));
    FCY = metrics.height() + int(std::lround(4 * m_scale));
    XN = FBitmap.width() / FCX;
    YN = FBitmap.height() / FCY;
    for (int row = 0; row < YN; ++row) {
        for (int column = 0; column < XN; ++column) {
            // Of the 256 equally likely numbers only 33 to 126 can show, as 127 to 149 are not
            // printable; well over half the cells therefore start black.
            const int c = m_animation(256);
            if (c >= 33 && c <= 149)
                DrawCell(painter, column, row, c);
        }
    }
    painter.end();
    Changed();
}

// Moves the picture down by one cell height and fills the top row anew. Before the first layout
// FCY is 0 and nothing happens.
void TCharMatrix::ScrollMatrix()
{
    if (FCY <= 0 || FBitmap.isNull())
        return;
    const int keep = FBitmap.height() - FCY;
    const qsizetype line = FBitmap.bytesPerLine();
    // Rows move down from the bottom up so that none is overwritten before it is copied.
    for (int y = keep - 1; y >= 0; --y)
        std::memmove(FBitmap.scanLine(y + FCY), FBitmap.constScanLine(y), std::size_t(line));
    QPainter painter(&FBitmap);
    painter.setFont(m_font);
    // The old top row is still here after the copy, and DrawCell skips codes it cannot draw, so
    // without this fill old characters would remain in those cells.
    painter.fillRect(0, 0, FBitmap.width(), FCY, Qt::black);
    for (int column = 0; column < XN; ++column)
        DrawCell(painter, column, 0, 33 + m_animation(150));
    // Painting ends before the callback, so the handler sees a finished frame.
    painter.end();
    Changed();
}

void TCharMatrix::Changed()
{
    if (OnFrameChanged)
        OnFrameChanged();
}

} // namespace sv
