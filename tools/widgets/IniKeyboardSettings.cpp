/*
 * Reads and writes the keyboard's values in one section of a settings file that a callback
 * supplies anew for each call. A missing callback, a null result and a thrown std::exception all
 * become a null file, which the readers answer with the caller's default and the writers with
 * doing nothing.
 */
#include "tools/widgets/IniKeyboardSettings.h"

#include "services/options/IniFile.h"

#include <exception>

namespace sv {

TIniKeyboardSettings::TIniKeyboardSettings(TFileSource file) : m_file(std::move(file)) {}

TSVIniFile* TIniKeyboardSettings::File() const
{
    // Only the lookup is guarded; what the file's own reads and writes throw still reaches the
    // caller.
    try {
        return m_file ? m_file() : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

int TIniKeyboardSettings::ReadInteger(const QString& key, int defaultValue) const
{
    const TSVIniFile* file = File();
    return file ? file->ReadInteger(kVirtualKeyboardSection, key, defaultValue) : defaultValue;
}

bool TIniKeyboardSettings::ReadBool(const QString& key, bool defaultValue) const
{
    const TSVIniFile* file = File();
    return file ? file->ReadBool(kVirtualKeyboardSection, key, defaultValue) : defaultValue;
}

void TIniKeyboardSettings::WriteInteger(const QString& key, int value)
{
    if (TSVIniFile* file = File())
        file->WriteInteger(kVirtualKeyboardSection, key, value);
}

void TIniKeyboardSettings::WriteBool(const QString& key, bool value)
{
    if (TSVIniFile* file = File())
        file->WriteBool(kVirtualKeyboardSection, key, value);
}

} // namespace sv
