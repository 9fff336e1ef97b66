#pragma once

#include "core/common/Published.h"
#include "core/model/ModelTypes.h"

#include <QIODevice>
#include <QString>
#include <QStringView>

namespace sv {

class TInfo2Item;
class TInfo2Items;
class TXmlNode;

inline const QString kXmlDeclaration = QStringLiteral(R"(<?xml version="1.0" encoding="utf-8"?>)");

// Appends the UTF-8 bytes of the text.
void WriteXmlText(QIODevice& sink, QStringView text);

// The settings form: the object's published content (not its own element), and back. Secret texts
// are stored protected, marked enc="1"; a value without the mark reads as plain text. Reading a
// number under kinds 1, 2 or 9 that is no number raises EInvalidFileFormat.
void WritePublishedXml(QIODevice& sink, TObjectRef object);
void ReadPublishedXml(TObjectRef object, const TXmlNode& element);

// The entry form: an entry's secret texts and a field's value are written in plain text through
// their accessors and protected again when read; numbers that are no number read as 0. The filter's
// sender is the outermost collection being written.
void WriteItemsXml(QIODevice& sink, const TInfo2Items& items, const TOnExportItemEvent& filter = {});
void ReadItemsXml(TInfo2Items& items, const TXmlNode& element);

// A whole document of entries; reading clears the collection first and raises "Invalid XML
// format" for a document without root.
void SaveItemsToXmlStream(QIODevice& stream, const TInfo2Items& items, const TOnExportItemEvent& filter = {});
void LoadItemsFromXmlStream(QIODevice& stream, TInfo2Items& items);

} // namespace sv
