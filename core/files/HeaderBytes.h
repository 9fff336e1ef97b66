#pragma once

#include <QByteArray>
#include <QIODevice>

namespace sv {

// The first `first` bytes of a database document from the stream's position, continued chunk by
// chunk until the end of its header when that lies further on: long comments or hints can push
// the salt past the usual read. Bounded by the stream's size.
QByteArray ReadHeaderBytes(QIODevice& stream, qint64 first);

} // namespace sv
