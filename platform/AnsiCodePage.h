#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>

namespace sv {

// The system's ANSI code page, which files of the Windows era were written in: Windows-1252.
QString AnsiToString(std::span<const std::uint8_t> bytes);

// Characters the code page cannot hold become '?'.
QByteArray StringToAnsi(QStringView text);

} // namespace sv
