#pragma once

#include <QIODevice>

namespace sv {

// Bytes from the current position to the end.
qint64 RemainingSize(const QIODevice& stream);

// Reads until count bytes have arrived or the stream ends; returns how many arrived.
qint64 ReadFully(QIODevice& stream, void* buffer, qint64 count);

// Writes all count bytes or raises EWriteError.
void WriteBuffer(QIODevice& stream, const void* buffer, qint64 count);

// Cuts a memory stream, buffer or file to zero bytes.
void TruncateStream(QIODevice& stream);

} // namespace sv
