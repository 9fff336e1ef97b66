/*
 * Builds a list of square service icons from program resources, at a pixel size chosen by the
 * scale factor, and tells each preset where its icon landed.
 */
#include "services/images/ServiceIcons.h"

namespace sv {

int ServiceIconSize(float scaleFactor)
{
    if (scaleFactor < 1.25F)
        return 16;
    if (scaleFactor < 1.75F)
        return 24;
    return 32;
}

void TServiceIcons::LoadServiceIcons(const TIconResourceReader& reader, float scaleFactor,
                                     std::array<std::int32_t, kServiceIcons>& presetImageIndexes)
{
    m_images.clear();
    m_size = ServiceIconSize(scaleFactor);
    for (int i = 0; i < kServiceIcons; ++i) {
        std::optional<QImage> icon = reader(QStringLiteral("XICO_SERVICE_%1").arg(i), m_size);
        if (!icon || icon->isNull())
            continue;
        if (icon->size() != QSize(m_size, m_size))
            *icon = icon->scaled(m_size, m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_images.push_back(icon->convertToFormat(QImage::Format_ARGB32));
        // Missing icons leave no gap: if only icon 0 is missing, icon 1 becomes image 0 and preset
        // 1 gets index 0.
        presetImageIndexes[std::size_t(i)] = std::int32_t(m_images.size() - 1);
    }
}

} // namespace sv
