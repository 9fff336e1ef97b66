#pragma once

#include <QIODevice>
#include <QStringView>

namespace sv {

class SecureBytes;

// Bytes from the current position to the end.
qint64 RemainingSize(const QIODevice& stream);

// Reads until count bytes have arrived or the stream ends; returns how many arrived.
qint64 ReadFully(QIODevice& stream, void* buffer, qint64 count);

// Writes all count bytes or raises EWriteError.
void WriteBuffer(QIODevice& stream, const void* buffer, qint64 count);

// Cuts a memory stream, buffer or file to zero bytes.
void TruncateStream(QIODevice& stream);

// The UTF-8 bytes of the text at the stream's position: no byte-order mark, no terminator.
void WriteUtf8Text(QIODevice& stream, QStringView text);

// Copies count bytes from source's position to target's position through one buffer that is
// zero-filled before release, so no plaintext stays behind. A count of 0 or less copies the whole
// source from its start. Raises EReadError when the source ends early. Returns the bytes copied.
qint64 SecureCopyFrom(QIODevice& target, QIODevice& source, qint64 count);

// The rest of the stream into wiping storage, or only size bytes when 0 < size < the rest; cut
// tells whether bytes were left behind.
SecureBytes ReadStreamBytes(QIODevice& stream, qint64 size, bool& cut);

} // namespace sv
