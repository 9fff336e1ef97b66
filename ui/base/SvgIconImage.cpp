/*
 * Draws one SVG image from a renderer that lives as long as the widget; loading replaces its
 * content and requests a repaint.
 */
#include "ui/base/SvgIconImage.h"

#include <QPainter>
#include <QSvgRenderer>

namespace sv {

TSVGIconImage::TSVGIconImage(QWidget* parent) : QWidget(parent), m_renderer(std::make_unique<QSvgRenderer>())
{
    setAttribute(Qt::WA_TranslucentBackground);
}

TSVGIconImage::~TSVGIconImage() = default;

bool TSVGIconImage::LoadFromData(const QByteArray& svg)
{
    const bool loaded = m_renderer->load(svg);
    update();
    return loaded;
}

bool TSVGIconImage::HasImage() const
{
    return m_renderer->isValid();
}

void TSVGIconImage::paintEvent(QPaintEvent*)
{
    if (!m_renderer->isValid())
        return;
    QSizeF size = m_renderer->defaultSize();
    // An image without a usable size of its own takes the widget's, and so fills it.
    if (size.isEmpty())
        size = QSizeF(rect().size());
    // A 24 x 12 image in a 100 x 100 widget becomes 100 x 50, with 25 free above and below.
    size.scale(QSizeF(rect().size()), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(QRectF(rect()).center());
    QPainter painter(this);
    m_renderer->render(&painter, target);
}

} // namespace sv
