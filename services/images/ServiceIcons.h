#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace sv {

inline constexpr int kServiceIcons = 12;

// The icon of a program resource ("XICO_SERVICE_3") drawn at size x size; none when it is missing.
using TIconResourceReader = std::function<std::optional<QImage>(const QString& name, int size)>;

// 16 pixels below a scale factor of 1.25, 24 below 1.75, else 32.
int ServiceIconSize(float scaleFactor);

// The icons of the WebDAV service presets in the list the storage-location editor shows.
class TServiceIcons
{
public:
    int Size() const noexcept { return m_size; }
    int Count() const noexcept { return int(m_images.size()); }
    const QImage& Image(int index) const { return m_images.at(std::size_t(index)); }

    // Refills the list; preset i gets the index its icon got, and keeps its own when its icon is missing.
    void LoadServiceIcons(const TIconResourceReader& reader, float scaleFactor,
                          std::array<std::int32_t, kServiceIcons>& presetImageIndexes);

private:
    std::vector<QImage> m_images;
    int m_size = 16;
};

} // namespace sv
