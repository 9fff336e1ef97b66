/*
 * Lets Qt draw command images at the moment they are shown. The icon's engine holds only a pointer
 * to the shared images and an index; painting and pixmap requests both end in scaledPixmap, which
 * uses the shared list of the matching size or else renders the SVG at the size needed.
 */
#include "services/images/CommandIcons.h"

#include "services/images/SvgImages.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace sv {
namespace {

class TCommandIconEngine : public QIconEngine
{
public:
    TCommandIconEngine(const TSharedImages& images, int index) : m_images(&images), m_index(index) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical pixels but scaledPixmap expects device pixels: 24 x 24 at a
        // ratio of 2 asks for 48 x 48.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // The size comes in device pixels; the shared list of the matching size draws it.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // Images are square, so the shorter side decides what fits.
        const int side = std::min(size.width(), size.height());
        const bool disabled = mode == QIcon::Disabled;
        // Converts back to logical pixels, in which the lists are compared: 48 at scale 2 looks
        // for the list of size 24. A scale below 1 counts as 1, which also prevents a division by
        // zero.
        const int shown = int(std::lround(side / std::max(scale, 1.0)));
        // Options 0 to 2 are those for which CommandIconList returns a list, so the pointer needs
        // no null check.
        for (int option = 0; option <= 2; ++option)
            if (const TVirtualImageList* list = CommandIconList(*m_images, option, disabled); list->Size() == shown)
                return QPixmap::fromImage(list->Image(m_index, scale));
        const TSvgImageCollection& collection = disabled ? m_images->SVGMainList_D : m_images->SVGMainList_N;
        return QPixmap::fromImage(collection.Render(m_index, side));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int option = 0; option <= 2; ++option) {
            const int side = CommandIconList(*m_images, option, mode == QIcon::Disabled)->Size();
            sizes.append(QSize(side, side));
        }
        return sizes;
    }

    // Only the normal collection is counted, but the same index is used for the disabled one, so
    // both must hold the same images in the same order.
    bool isNull() override { return m_index < 0 || m_index >= m_images->SVGMainList_N.Count(); }
    QString key() const override { return QStringLiteral("SharedCommandImage"); }
    // A clone points to the same shared images, which therefore must outlive it too.
    QIconEngine* clone() const override { return new TCommandIconEngine(*m_images, m_index); }

private:
    const TSharedImages* m_images;
    int m_index;
};

} // namespace

const TVirtualImageList* CommandIconList(const TSharedImages& images, int size, bool disabled)
{
    switch (size) {
    case 0:
        return disabled ? &images.svgSmallD : &images.svgSmall;
    case 1:
        return disabled ? &images.svgMediumD : &images.svgMedium;
    case 2:
        return disabled ? &images.svgLargeD : &images.svgLarge;
    default:
        return nullptr;
    }
}

QIcon CommandIcon(const TSharedImages& images, int index)
{
    // QIcon takes ownership of the engine; copies of the icon share it.
    return QIcon(new TCommandIconEngine(images, index));
}

} // namespace sv
