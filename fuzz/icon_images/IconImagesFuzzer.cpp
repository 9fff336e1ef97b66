// Custom-icon pictures from arbitrary bytes: loading must never crash, hang or allocate without bound,
// and whatever loads gives a 16 x 16 small image.
#include "services/images/IconImages.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    sv::TPngImage small;
    sv::TPngImage large;
    if (sv::LoadIconImageFromStream(stream, small, large) && small.Image.size() != QSize(16, 16))
        std::abort();
    sv::IconItemToBitmap(bytes, 16, 16);
    return 0;
}
