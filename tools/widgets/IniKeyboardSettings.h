#pragma once

#include "tools/widgets/KeyboardServices.h"

#include <functional>

namespace sv {

class TSVIniFile;

inline const QString kVirtualKeyboardSection = QStringLiteral("Virtual Keyboard");

// The section "Virtual Keyboard" of a settings file, looked up at each use: the keyboard may outlive
// the file's owner, and then reads the defaults and writes nothing.
class TIniKeyboardSettings : public IKeyboardSettings
{
public:
    using TFileSource = std::function<TSVIniFile*()>;
    explicit TIniKeyboardSettings(TFileSource file);

    int ReadInteger(const QString& key, int defaultValue) const override;
    bool ReadBool(const QString& key, bool defaultValue) const override;
    void WriteInteger(const QString& key, int value) override;
    void WriteBool(const QString& key, bool value) override;

private:
    TSVIniFile* File() const;

    TFileSource m_file;
};

} // namespace sv
