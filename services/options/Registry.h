#pragma once

#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace sv {

// The few values the program shares with its updater and helper programs (the Windows registry key
// "Software\Tolvane\Sentrova Vault 19"). subKey "" is that key itself, "Settings" its subkey.
class IRegistry
{
public:
    virtual ~IRegistry() = default;
    virtual std::optional<QString> ReadValue(const QString& subKey, const QString& name) const = 0;
    virtual void WriteValue(const QString& subKey, const QString& name, const QString& value) = 0;
};

// The values kept by QSettings (organisation "Sentrova", application "Vault"), or in the given file.
class TQSettingsRegistry : public IRegistry
{
public:
    TQSettingsRegistry();
    explicit TQSettingsRegistry(const QString& fileName);
    ~TQSettingsRegistry() override;

    std::optional<QString> ReadValue(const QString& subKey, const QString& name) const override;
    void WriteValue(const QString& subKey, const QString& name, const QString& value) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

// The program's registry, or a replacement installed by a test.
IRegistry& Registry();
// Installs a replacement (nullptr: the QSettings one) and returns the one it replaces.
std::unique_ptr<IRegistry> SetRegistry(std::unique_ptr<IRegistry> registry);

} // namespace sv
