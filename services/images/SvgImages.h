#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace sv {

// The colours the command and entry icons are drawn in, by colour theme.
struct TIconColors
{
    QString Normal;
    QString Disabled;
};
TIconColors IconColors(bool dark);

// Every "currentColor" becomes the colour and every opacity=".4" becomes opacity=".632", ignoring
// case, so that the icons read well on both themes.
QByteArray RecolorSvg(const QByteArray& svg, const QString& color);

// Named SVG images; while in update mode the lists built on the collection are not refreshed.
class TSvgImageCollection
{
public:
    void BeginUpdate() noexcept { ++m_updates; }
    void EndUpdate() noexcept { m_updates = m_updates > 0 ? m_updates - 1 : 0; }
    bool InUpdate() const noexcept { return m_updates > 0; }

    void Clear() { m_items.clear(); }
    void Add(const QString& name, const QByteArray& svg) { m_items.push_back({name, svg}); }
    int Count() const noexcept { return int(m_items.size()); }
    const QString& Name(int index) const { return m_items.at(std::size_t(index)).Name; }
    const QByteArray& Svg(int index) const { return m_items.at(std::size_t(index)).Svg; }
    int IndexOf(const QString& name) const;
    // The image drawn at size x size pixels; a null image for an index outside the collection.
    QImage Render(int index, int size) const;

private:
    struct TItem
    {
        QString Name;
        QByteArray Svg;
    };
    std::vector<TItem> m_items;
    int m_updates = 0;
};

// A list of one size drawn from a collection; sized for the screen by InitImageLists.
class TVirtualImageList
{
public:
    TVirtualImageList(const TSvgImageCollection& collection, int baseSize)
        : m_collection(&collection), m_baseSize(baseSize)
    {
    }

    int BaseSize() const noexcept { return m_baseSize; }
    int Size() const noexcept { return m_size; }
    void Scale(float factor);
    bool AutoFill = true;
    int Count() const { return m_collection->Count(); }
    QImage Image(int index) const { return m_collection->Render(index, m_size); }
    // For a screen with that device pixel ratio: drawn with Size() x ratio pixels, shown at Size(), so
    // that scaled screens get sharp pictures.
    QImage Image(int index, qreal ratio) const;

private:
    const TSvgImageCollection* m_collection;
    int m_baseSize;
    int m_size = m_baseSize;
};

// The raw SVG text of a program resource ("CMD_0", "ICO_12", ...); none when it is missing.
using TSvgResourceReader = std::function<std::optional<QByteArray>(const QString& name)>;
// Reads "<folder>/<name>.svg", by default from the program's Qt resources.
TSvgResourceReader FolderSvgReader(const QString& folder = QStringLiteral(":/svg"));

inline constexpr int kCommandIcons = 160;
inline constexpr int kEntryIcons = 135;
inline constexpr int kStorageIcons = 11;
// The command icons of the password eye: shown and masked.
inline constexpr int kEyeOpenImage = 53;
inline constexpr int kEyeClosedImage = 54;
int PasswordEyeImageIndex(bool masked);

// The shared icon sets of every window: command icons in normal and disabled colouring, entry icons and
// storage-location icons, with their lists at each size.
class TSharedImages
{
public:
    TSharedImages();
    TSharedImages(const TSharedImages&) = delete;
    TSharedImages& operator=(const TSharedImages&) = delete;

    TSvgImageCollection SVGMainList_N;
    TSvgImageCollection SVGMainList_D;
    TSvgImageCollection SVGIcons;
    TSvgImageCollection SVGStorages;

    TVirtualImageList svgSmall{SVGMainList_N, 18};
    TVirtualImageList svgMedium{SVGMainList_N, 24};
    TVirtualImageList svgLarge{SVGMainList_N, 36};
    TVirtualImageList svgSmallD{SVGMainList_D, 18};
    TVirtualImageList svgMediumD{SVGMainList_D, 24};
    TVirtualImageList svgLargeD{SVGMainList_D, 36};
    TVirtualImageList SVGIconsLarge{SVGIcons, 32};
    TVirtualImageList SVGIconsMedium{SVGIcons, 24};
    TVirtualImageList SVGIconsSmall{SVGIcons, 16};
    TVirtualImageList SVGStoragesLarge{SVGStorages, 36};
    TVirtualImageList SVGStoragesSmall{SVGStorages, 18};

    // Sizes every list for the DPI scale factor, rounded to whole pixels.
    void InitImageLists(float scaleFactor);
    // Loads and recolours the three icon sets for the theme. A missing resource raises after the
    // collections and lists are back to normal; the sets loaded so far stay.
    void LoadImageLists(const TSvgResourceReader& reader, bool dark);

private:
    std::vector<TVirtualImageList*> Lists();
};

} // namespace sv
