#pragma once

#include "core/model/IconItems.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

namespace sv::test {

// Adds a custom icon of one colour, read from a PNG as the icon dialogs read a file.
inline TIconItem* AddSolidIcon(TIconItems& icons, QColor colour)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(&buffer, "PNG");
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    TIconItem* icon = icons.Add();
    icon->UpdateIcons(buffer);
    return icon;
}

} // namespace sv::test
