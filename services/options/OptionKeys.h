#pragma once

#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace sv {

using TOptionMember =
    std::variant<bool TProgramOptions::*, std::int32_t TProgramOptions::*, std::uint8_t TProgramOptions::*,
                 std::uint16_t TProgramOptions::*, QString TProgramOptions::*>;

// What happens to a number read outside [Low, High].
struct TReadRule
{
    enum TKind { rkNone, rkKeep, rkReplace, rkClamp };
    TKind Kind = rkNone;
    int Low = 0;
    int High = 0;
    int Replacement = 0;
};

// One key of a settings file and the option it holds.
struct TOptionKey
{
    QString Section;
    QString Key;
    TOptionMember Member;
    TReadRule Rule = {};
    bool Written = true;      // false: kept only when put into the file by hand
    bool ZeroDefault = false; // read with 0 as its default instead of the current value
};

// The keys of the settings file that are read and written one for one, in the order they are written.
const std::vector<TOptionKey>& SettingsFileKeys();
// The keys of "DefSettings.ini" that are taken one for one.
const std::vector<TOptionKey>& DefaultSettingsKeys();

// Reads the key with the option's current value as the default, then applies the key's rule.
void ReadOption(const TSVIniFile& file, const TOptionKey& key, TProgramOptions& options);
void WriteOption(TSVIniFile& file, const TOptionKey& key, const TProgramOptions& options);

} // namespace sv
