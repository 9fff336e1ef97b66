#pragma once

#include "core/common/Keys.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace sv {

constexpr std::size_t kWipePatternSize = 4096;

// One byte value, drawn once per run, repeated over the whole buffer.
const std::array<std::uint8_t, kWipePatternSize>& WipePattern();

// Overwrites the string's own characters with one random byte value; other copies keep theirs.
void WipeString(QString& text);

void WipeBytes(std::span<std::uint8_t> bytes);
void WipeBytes(QByteArray& bytes);

// Overwrites the whole stream from position 0 with the wipe pattern, then empties it.
void WipeStream(QIODevice& stream);

void WipeKey(TKey256& key);

} // namespace sv
