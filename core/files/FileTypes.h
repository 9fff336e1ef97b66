#pragma once

#include "core/files/CurFile.h"

#include <QIODevice>
#include <QString>

namespace sv {

// "PK" first: a container; "<passwordfile" within the first 64 bytes: a database document.
// A file that cannot be opened raises EFOpenError; a failure while reading gives ftUnknown.
TFileType DetectFileType(const QString& fileName);

enum TImageFormat { ifBitmap = 0, ifPNG = 1, ifIcon = 2, ifJPEG = 3, ifGIF = 4, ifOther = 5 };

// From the first bytes; the stream is rewound. Anything unreadable is ifOther.
int DetectImageFormat(QIODevice& stream);

} // namespace sv
