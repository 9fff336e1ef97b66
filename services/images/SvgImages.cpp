/*
 * Keeps icons as SVG text in collections and draws them when a list is asked for an image.
 * LoadImageLists gets each text through a resource reader, recolours it for the theme and stores
 * it. The virtual lists hold no pictures, only a pointer to their collection and a size, so newly
 * loaded icons show at the next Image call. InitImageLists sets the sizes independently of the
 * loading, so the two may run in either order.
 */
#include "services/images/SvgImages.h"

#include "core/common/Exceptions.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <cmath>

namespace sv {
namespace {

// Puts a collection in update mode for as long as it is loaded, whatever happens.
class TUpdateBracket
{
public:
    explicit TUpdateBracket(TSvgImageCollection& collection) : m_collection(collection) { m_collection.BeginUpdate(); }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;
    ~TUpdateBracket() { m_collection.EndUpdate(); }

private:
    TSvgImageCollection& m_collection;
};

// Switches AutoFill off in the given lists while it lives and on again at its end, also when a
// load throws. The end sets true whatever the value was before, and the lists must outlive this
// object.
class TAutoFillPause
{
public:
    explicit TAutoFillPause(std::vector<TVirtualImageList*> lists) : m_lists(std::move(lists))
    {
        for (TVirtualImageList* list : m_lists)
            list->AutoFill = false;
    }
    TAutoFillPause(const TAutoFillPause&) = delete;
    TAutoFillPause& operator=(const TAutoFillPause&) = delete;
    ~TAutoFillPause()
    {
        for (TVirtualImageList* list : m_lists)
            list->AutoFill = true;
    }

private:
    std::vector<TVirtualImageList*> m_lists;
};

// A missing resource raises instead of being skipped, because icons are found by position and a
// gap would shift all later ones.
QByteArray ReadResource(const TSvgResourceReader& reader, const QString& name)
{
    std::optional<QByteArray> svg = reader(name);
    if (!svg)
        throw Exception(QStringLiteral("Resource %1 not found").arg(name));
    return std::move(*svg);
}

} // namespace

TIconColors IconColors(bool dark)
{
    return dark ? TIconColors{QStringLiteral("#3B8FDC"), QStringLiteral("#808080")}
                : TIconColors{QStringLiteral("#0D4E88"), QStringLiteral("#CCCCCC")};
}

// This is plain text replacement without parsing: fill-opacity=".4" is changed too, while
// opacity="0.4" stays as it is.
QByteArray RecolorSvg(const QByteArray& svg, const QString& color)
{
    QString text = QString::fromUtf8(svg);
    text.replace(QLatin1String("currentColor"), color, Qt::CaseInsensitive);
    text.replace(QLatin1String("opacity=\".4\""), QLatin1String("opacity=\".632\""), Qt::CaseInsensitive);
    return text.toUtf8();
}

int TSvgImageCollection::IndexOf(const QString& name) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Name == name)
            return int(i);
    return -1;
}

// The SVG is parsed and drawn anew on every call; nothing is cached.
QImage TSvgImageCollection::Render(int index, int size) const
{
    if (index < 0 || index >= Count() || size <= 0)
        return {};
    QSvgRenderer renderer(Svg(index));
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared first. An SVG that cannot be parsed
    // therefore gives a fully transparent image, not a null one.
    image.fill(Qt::transparent);
    if (renderer.isValid()) {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return image;
}

void TVirtualImageList::Scale(float factor)
{
    // Scaling starts from the base size, so repeated calls do not add up: base 18 gives 23 at 1.25
    // (22.5 rounded up) and then 27 at 1.5.
    m_size = int(std::lround(m_baseSize * double(factor)));
}

QImage TVirtualImageList::Image(int index, qreal ratio) const
{
    if (ratio <= 0)
        ratio = 1;
    // Size 18 at ratio 1.5 is drawn with 27 pixels and, through the ratio set below, still shown
    // at 18.
    QImage image = m_collection->Render(index, int(std::lround(m_size * ratio)));
    image.setDevicePixelRatio(ratio);
    return image;
}

TSvgResourceReader FolderSvgReader(const QString& folder)
{
    // The folder is captured by value because the reader lives on after this call.
    return [folder](const QString& name) -> std::optional<QByteArray> {
        QFile file(folder + QLatin1Char('/') + name + QStringLiteral(".svg"));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    };
}

int PasswordEyeImageIndex(bool masked)
{
    return masked ? kEyeClosedImage : kEyeOpenImage;
}

TSharedImages::TSharedImages() = default;

// A new list member must be added here too, or it is neither scaled nor paused during loading.
std::vector<TVirtualImageList*> TSharedImages::Lists()
{
    return {&svgSmall,      &svgMedium,      &svgLarge,      &svgSmallD,        &svgMediumD,      &svgLargeD,
            &SVGIconsLarge, &SVGIconsMedium, &SVGIconsSmall, &SVGStoragesLarge, &SVGStoragesSmall};
}

void TSharedImages::InitImageLists(float scaleFactor)
{
    for (TVirtualImageList* list : Lists())
        list->Scale(scaleFactor);
}

void TSharedImages::LoadImageLists(const TSvgResourceReader& reader, bool dark)
{
    const TIconColors colors = IconColors(dark);
    // Declared before the update brackets, so it ends after them: AutoFill returns only once the
    // collections have left update mode.
    const TAutoFillPause pause(Lists());
    {
        const TUpdateBracket normal(SVGMainList_N);
        const TUpdateBracket disabled(SVGMainList_D);
        SVGMainList_N.Clear();
        SVGMainList_D.Clear();
        for (int i = 0; i < kCommandIcons; ++i) {
            // One text feeds both collections, so index i is the same command in normal and
            // disabled colouring.
            const QByteArray svg = ReadResource(reader, QStringLiteral("CMD_%1").arg(i));
            SVGMainList_N.Add(QString(), RecolorSvg(svg, colors.Normal));
            SVGMainList_D.Add(QString(), RecolorSvg(svg, colors.Disabled));
        }
    }
    {
        const TUpdateBracket entries(SVGIcons);
        SVGIcons.Clear();
        for (int i = 0; i < kEntryIcons; ++i)
            SVGIcons.Add(QString::number(i),
                         RecolorSvg(ReadResource(reader, QStringLiteral("ICO_%1").arg(i)), colors.Normal));
    }
    {
        const TUpdateBracket storages(SVGStorages);
        SVGStorages.Clear();
        for (int i = 0; i < kStorageIcons; ++i)
            SVGStorages.Add(QStringLiteral("st_%1").arg(i),
                            RecolorSvg(ReadResource(reader, QStringLiteral("SVG_STORAGE_%1").arg(i)), colors.Normal));
    }
}

} // namespace sv
