#include "services/options/Registry.h"

#include <QSettings>

namespace sv {
namespace {

QString PathOf(const QString& subKey, const QString& name)
{
    return subKey.isEmpty() ? name : subKey + QLatin1Char('/') + name;
}

std::unique_ptr<IRegistry>& Installed()
{
    static std::unique_ptr<IRegistry> registry;
    return registry;
}

} // namespace

TQSettingsRegistry::TQSettingsRegistry()
    : m_settings(std::make_unique<QSettings>(QStringLiteral("Sentrova"), QStringLiteral("Vault")))
{
}

TQSettingsRegistry::TQSettingsRegistry(const QString& fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
}

TQSettingsRegistry::~TQSettingsRegistry() = default;

std::optional<QString> TQSettingsRegistry::ReadValue(const QString& subKey, const QString& name) const
{
    const QVariant value = m_settings->value(PathOf(subKey, name));
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

void TQSettingsRegistry::WriteValue(const QString& subKey, const QString& name, const QString& value)
{
    m_settings->setValue(PathOf(subKey, name), value);
    m_settings->sync();
}

IRegistry& Registry()
{
    if (!Installed())
        Installed() = std::make_unique<TQSettingsRegistry>();
    return *Installed();
}

std::unique_ptr<IRegistry> SetRegistry(std::unique_ptr<IRegistry> registry)
{
    auto previous = std::move(Installed());
    Installed() = std::move(registry);
    return previous;
}

} // namespace sv
