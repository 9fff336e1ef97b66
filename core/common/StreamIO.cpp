/*
 * Reads, writes and copies whole byte counts over QIODevice, whose single calls may transfer less
 * than asked. ReadFully reports a short read by its return value and leaves the judgement to its
 * callers: the copy raises an error on it, while the reader of a stream's rest takes it as the
 * end. Writing raises EWriteError instead, and bytes held on the way lie in SecureBytes, which
 * wipes them.
 */
#include "core/common/StreamIO.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/common/SecureBytes.h"
#include "core/common/Utf8.h"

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
        // Zero and -1 both stop the loop, so an error looks like the end of the stream here.
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

void WriteBuffer(QIODevice& stream, const void* buffer, qint64 count)
{
    // A file stops short without an error when the disk fills up part-way; the next write is the one that
    // fails and leaves the reason in the device.
    const char* data = static_cast<const char*>(buffer);
    while (count > 0) {
        const qint64 written = stream.write(data, count);
        if (written <= 0)
            throw EWriteError();
        data += written;
        count -= written;
    }
}

void TruncateStream(QIODevice& stream)
{
    if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
        memory->SetSize(0);
    } else if (auto* buffer = dynamic_cast<QBuffer*>(&stream)) {
        buffer->buffer().clear();
        // The bytes were cleared behind the device's back, so its position is reset by hand;
        // otherwise the next write would land at the old offset.
        buffer->seek(0);
    } else if (auto* file = dynamic_cast<QFileDevice*>(&stream)) {
        if (!file->resize(0))
            throw EWriteError();
    } else {
        throw EWriteError();
    }
}

void WriteUtf8Text(QIODevice& stream, QStringView text)
{
    const SecureBytes bytes = ToUtf8(text);
    WriteBuffer(stream, bytes.data(), static_cast<qint64>(bytes.size()));
}

qint64 SecureCopyFrom(QIODevice& target, QIODevice& source, qint64 count)
{
    constexpr qint64 maxBufferSize = 1 << 20;
    if (count <= 0) {
        if (!source.seek(0))
            throw EReadError();
        count = source.size();
    }
    // At most 1 MiB is held at once: 2.5 MiB pass as 1, 1 and 0.5, and a smaller count gets a
    // buffer of its own size.
    SecureBytes buffer(static_cast<std::size_t>(std::min(count, maxBufferSize)));
    qint64 left = count;
    while (left > 0) {
        const qint64 n = std::min<qint64>(left, static_cast<qint64>(buffer.size()));
        if (ReadFully(source, buffer.data(), n) != n)
            throw EReadError();
        WriteBuffer(target, buffer.data(), n);
        left -= n;
    }
    return count;
}

SecureBytes ReadStreamBytes(QIODevice& stream, qint64 size, bool& cut)
{
    SecureBytes bytes;
    if (!stream.isSequential()) {
        const qint64 remaining = RemainingSize(stream);
        cut = size > 0 && size < remaining;
        const qint64 count = cut ? size : remaining;
        bytes.resize_for_overwrite(static_cast<std::size_t>(count));
        // Shrinks to what really arrived, since the added bytes were left unset.
        bytes.resize(static_cast<std::size_t>(ReadFully(stream, bytes.data(), count)));
        return bytes;
    }
    constexpr qint64 chunk = 65536;
    cut = false;
    for (;;) {
        qint64 want = chunk;
        // With size 100000 the pieces are 65536 and 34464 bytes; the next want is 0, which ends
        // the loop with cut telling whether more follows. A size of 0 or less sets no limit.
        if (size > 0)
            want = std::min(want, size - static_cast<qint64>(bytes.size()));
        if (want <= 0) {
            cut = !stream.atEnd();
            return bytes;
        }
        const std::size_t old = bytes.size();
        bytes.resize_for_overwrite(old + static_cast<std::size_t>(want));
        const qint64 n = ReadFully(stream, bytes.data() + old, want);
        bytes.resize(old + static_cast<std::size_t>(n));
        if (n < want)
            return bytes;
    }
}

} // namespace sv
