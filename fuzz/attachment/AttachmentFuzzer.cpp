// The readers of an attachment's stored data on arbitrary bytes: the Base64 text of the database
// document, the binary Data property and inflating what they stored must raise the system's errors
// and never crash, hang or grow without bound.
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/model/Attachments.h"

#include <QIODevice>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// Takes what the attachment inflates and keeps none of it.
class TDiscardingDevice : public QIODevice
{
public:
    TDiscardingDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 maxSize) override { return maxSize; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    sv::TAttachment attachment;
    try {
        // The first byte picks the reader.
        if (data[0] % 2 == 0) {
            attachment.DecodeFromText(
                QString::fromLatin1(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1)));
        } else {
            sv::TMemoryStream stream({data + 1, size - 1});
            attachment.ReadData(stream);
        }
        sv::TMemoryStream encoded;
        attachment.EncodeToStream(encoded);
        TDiscardingDevice sink;
        attachment.SaveToStream(sink);
    } catch (const sv::Exception&) {
    }
    return 0;
}
