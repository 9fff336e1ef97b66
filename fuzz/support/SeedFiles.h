#pragma once

#include "core/common/MemoryStream.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace sv {
class TInfo2Items;
}

// The seed writer's parts. The settings readers and the database model each declare an export
// filter of the same name, so their seeds are made in separate files.
namespace sv::seeds {

QDir& Corpus();
void Write(const QString& target, const QString& name, const QByteArray& bytes);
QByteArray Bytes(const TMemoryStream& stream);
QByteArray ReadFile(const QString& fileName);

// The entries as published-property XML.
QByteArray ItemsXml(const TInfo2Items& items);
// The settings containers, the configuration files and a key file.
void WriteSettingsSeeds(const QTemporaryDir& scratch);
// Small inputs of each decompression-bomb shape.
void WriteBombSeeds(const QTemporaryDir& scratch);

} // namespace sv::seeds
