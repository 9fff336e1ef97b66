#pragma once

#include "tools/core/RandomSource.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>

#include <bitset>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

namespace sv {

enum TCharType { ctLowerCase, ctUpperCase, ctSpecials, ctNumbers, ctExcludeBad, ctCustomChars };

// A set of TCharType, stored as one byte with bit 1 << type.
struct TCharTypes
{
    std::uint8_t Bits = 0;

    TCharTypes() = default;
    TCharTypes(std::initializer_list<TCharType> types)
    {
        for (const TCharType type : types)
            Include(type);
    }
    bool Has(TCharType type) const noexcept { return Bits & (1u << type); }
    void Include(TCharType type) noexcept { Bits = std::uint8_t(Bits | (1u << type)); }
    void Exclude(TCharType type) noexcept { Bits = std::uint8_t(Bits & ~(1u << type)); }
    bool operator==(const TCharTypes&) const = default;
};

// A set of 8-bit character codes; code c stands for U+00c.
using TCustomCharSet = std::bitset<256>;

TCustomCharSet CharSetOf(QStringView text);

// Draws the animation's codes: a number from 0 to bound - 1.
using TAnimationRandom = std::function<int(int bound)>;

// The character source of the mouse-driven generators and its falling-character animation. The
// characters handed out come from the random source; the animation has its own generator, seeded
// from the clock, and only decorates. The frames are drawn into an image; whoever shows them runs the
// 50 ms timer that OnTimerSwitch turns on and off and calls ScrollMatrix on each tick. A code without
// a printable character, or one the font cannot draw, leaves its cell black.
class TCharMatrix
{
public:
    explicit TCharMatrix(IRandomSource& random = SecureRandomSource());

    TCharTypes FCharTypes{ctLowerCase, ctUpperCase, ctSpecials, ctNumbers, ctExcludeBad};
    TCustomCharSet FCustomChars;
    TCustomCharSet FBadChars;

    // Called with true when the animation starts and false when it stops.
    std::function<void(bool run)> OnTimerSwitch;
    // Called after the frame has changed.
    std::function<void()> OnFrameChanged;

    // One code of the allowed set, or 0 (and the animation stops) when the set is empty.
    unsigned char GetRandomChar();
    // The allowed codes in ascending order.
    QByteArray Alphabet() const;
    void AddUsedChar(unsigned char code) { FUsedChars.set(code); }
    const TCustomCharSet& UsedChars() const noexcept { return FUsedChars; }

    void Start();
    void Stop();
    bool Started() const noexcept { return FStarted; }

    // The size of the frame and the screen's scale (pixels per inch over the default); lays the grid out.
    void SetGeometry(QSize size, double scale);
    void UpdateGenerator() { LayoutMatrix(); }
    void ScrollMatrix();
    // Replaces the animation's generator (the next frames take their codes from it).
    void SetAnimationRandom(TAnimationRandom random) { m_animation = std::move(random); }
    // Tells which codes the font holds a glyph for; the next frames draw none of the others.
    void SetGlyphTest(const std::function<bool(char32_t code)>& hasGlyph);
    const QFont& Font() const noexcept { return m_font; }
    // The codes the animation draws; the others leave their cells black.
    bool Drawable(int code) const { return code >= 0 && code < 256 && m_drawable.test(std::size_t(code)); }

    const QImage& Frame() const noexcept { return FBitmap; }
    int CellWidth() const noexcept { return FCX; }
    int CellHeight() const noexcept { return FCY; }
    int Columns() const noexcept { return XN; }
    int Rows() const noexcept { return YN; }

    static constexpr int kTimerInterval = 50;
    static constexpr QRgb kUsedColor = qRgb(0, 255, 0);
    static constexpr QRgb kColor = qRgb(0, 128, 0);

private:
    void LayoutMatrix();
    void DrawCell(class QPainter& painter, int column, int row, int code);
    void Changed();

    IRandomSource& m_random;
    TAnimationRandom m_animation;
    TCustomCharSet m_drawable;
    QImage FBitmap;
    QFont m_font;
    QSize m_size{540, 256};
    double m_scale = 1;
    int FCX = 0;
    int FCY = 0;
    TCustomCharSet FUsedChars;
    bool FStarted = false;
    int XN = 0;
    int YN = 0;
};

} // namespace sv
