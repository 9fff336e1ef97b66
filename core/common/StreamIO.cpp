#include "common/StreamIO.h"

#include "common/Exceptions.h"
#include "common/MemoryStream.h"

#include <QBuffer>
#include <QFileDevice>

#include <algorithm>

namespace sv {

qint64 RemainingSize(const QIODevice& stream)
{
    return std::max<qint64>(stream.size() - stream.pos(), 0);
}

qint64 ReadFully(QIODevice& stream, void* buffer, qint64 count)
{
    auto* target = static_cast<char*>(buffer);
    qint64 done = 0;
    while (done < count) {
        const qint64 n = stream.read(target + done, count - done);
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

void WriteBuffer(QIODevice& stream, const void* buffer, qint64 count)
{
    if (count > 0 && stream.write(static_cast<const char*>(buffer), count) != count)
        throw EWriteError();
}

void TruncateStream(QIODevice& stream)
{
    if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
        memory->SetSize(0);
    } else if (auto* buffer = dynamic_cast<QBuffer*>(&stream)) {
        buffer->buffer().clear();
        buffer->seek(0);
    } else if (auto* file = dynamic_cast<QFileDevice*>(&stream)) {
        if (!file->resize(0))
            throw EWriteError();
    } else {
        throw EWriteError();
    }
}

} // namespace sv
