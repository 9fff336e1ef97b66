#pragma once

#include "core/common/Keys.h"

#include <QtGlobal>

#include <cstdint>
#include <span>

namespace sv {

class TPassFile;

// Reads a whole database document through TXmlParser's trees, as every file was read before the
// pull reader: TPassFile::LoadFromStream leaves to it what that reader does not take (text that
// is not strict UTF-8, unenciphered documents), and it is the reference the pull reader is
// checked against.
void LoadPassFileByTree(TPassFile& db, std::span<const std::uint8_t> bytes, const TKey256& key, qint64 maxInflated);

} // namespace sv
