/*
 * Keeps the small set of shared values in a QSettings store behind the IRegistry interface.
 * Callers go through Registry(), which returns the installed object, and SetRegistry swaps it. A
 * write first makes sure that the file is private, then stores the value and syncs at once.
 */
#include "services/options/Registry.h"

#include "platform/Slot.h"
#include "services/folders/UserFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {
namespace {

// "Settings" and "g_UpdateMode" give "Settings/g_UpdateMode"; an empty subkey gives the bare name
// without a leading slash.
QString PathOf(const QString& subKey, const QString& name)
{
    return subKey.isEmpty() ? name : subKey + QLatin1Char('/') + name;
}

// QSettings keeps the bits of a file that exists but gives a new one what the umask allows: the first
// write finds a private folder and an empty 0600 file in place.
void PrepareSettingsFile(const QString& fileName)
{
    if (QFileInfo::exists(fileName) || !ForcePrivateDirectories(QFileInfo(fileName).absolutePath()))
        return;
    const int descriptor =
        ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The open also fails when another process has just created the file. That file is left alone,
    // and the write goes on.
    if (descriptor < 0)
        return;
    ::fchmod(descriptor, 0600);
    ::close(descriptor);
}

TSlot<IRegistry>& InstalledRegistry()
{
    static TSlot<IRegistry> registry{std::in_place_type<TQSettingsRegistry>, TSlot<IRegistry>::OnFirstUse};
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

// Defined here because the header only declares QSettings, and unique_ptr needs the full type to
// delete it.
TQSettingsRegistry::~TQSettingsRegistry() = default;

std::optional<QString> TQSettingsRegistry::ReadValue(const QString& subKey, const QString& name) const
{
    const QVariant value = m_settings->value(PathOf(subKey, name));
    // A missing value gives nullopt, which callers can tell from a stored empty string.
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

void TQSettingsRegistry::WriteValue(const QString& subKey, const QString& name, const QString& value)
{
    PrepareSettingsFile(m_settings->fileName());
    m_settings->setValue(PathOf(subKey, name), value);
    // Syncing at once lets other programs see the value without waiting for this one to end.
    m_settings->sync();
}

IRegistry& Registry()
{
    return InstalledRegistry().Get();
}

std::unique_ptr<IRegistry> SetRegistry(std::unique_ptr<IRegistry> registry)
{
    return InstalledRegistry().Set(std::move(registry));
}

} // namespace sv
