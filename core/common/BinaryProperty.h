#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

namespace sv {

// The value of a binary property of the component streaming form: the size as a little-endian
// signed 64-bit integer, then that many bytes.
void WriteBinaryProperty(QIODevice& stream, QByteArrayView bytes);
// Raises EReadError when the size is negative or the stream ends before the bytes it claims.
QByteArray ReadBinaryProperty(QIODevice& stream);

} // namespace sv
