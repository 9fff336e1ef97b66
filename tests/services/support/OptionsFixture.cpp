/*
 * Gives option tests a known starting point by putting a stub registry in place and resetting the
 * global options, warnings and monitor lister before and after each test. Settings text is written
 * to sandbox files, which the real load and save routines then work on.
 */
#include "tests/services/support/OptionsFixture.h"

#include "services/folders/DataFolder.h"
#include "services/options/OptionsStore.h"
#include "services/warnings/WarningStorage.h"

#include <QDir>
#include <QFile>

namespace sv::test {

std::optional<QString> StubRegistry::ReadValue(const QString& subKey, const QString& name) const
{
    ++Reads;
    const auto found = Values.find(subKey + QLatin1Char('/') + name);
    return found == Values.end() ? std::nullopt : std::optional(found->second);
}

void StubRegistry::WriteValue(const QString& subKey, const QString& name, const QString& value)
{
    ++Writes;
    Values[subKey + QLatin1Char('/') + name] = value;
}

OptionsTest::OptionsTest()
{
    auto registry = std::make_unique<StubRegistry>();
    // Taken before the move below hands over ownership, so that tests can still reach the stub.
    m_registry = registry.get();
    m_registryInstall.emplace(SetRegistry, std::move(registry));
    ProgramOptions = TProgramOptions();
    WarningStorage() = TWarningStorage();
    SetMonitorDeviceLister({});
    QDir().mkpath(DataFolder());
    // The qualified name is the program's global; the plain call is the fixture's own function.
    sv::DataFolder = DataFolder();
    DefaultDatabaseFolder = DefaultDatabaseFolderText();
}

OptionsTest::~OptionsTest()
{
    m_registryInstall.reset();
    SetMonitorDeviceLister({});
    ProgramOptions = TProgramOptions();
    WarningStorage() = TWarningStorage();
}

QString OptionsTest::WriteSettings(const QByteArray& content) const
{
    return m_sandbox.Write(QStringLiteral("data/sentrova.cfg"), content);
}

QString OptionsTest::WriteDefaults(const QByteArray& content) const
{
    return m_sandbox.Write(QStringLiteral("program/DefSettings.ini"), content);
}

void OptionsTest::LoadFrom(const QByteArray& content) const
{
    const TSVIniFile file(WriteSettings(content));
    LoadProgramSettings(file);
}

TSVIniFile OptionsTest::SaveToNewFile() const
{
    const QString name = m_sandbox.Path(QStringLiteral("saved.cfg"));
    // An older file could leave keys behind that this save did not write.
    QFile::remove(name);
    TSVIniFile file(name);
    SaveProgramSettings(file);
    // Opened anew, so that the test sees what is in the file, not what the first object holds in
    // memory.
    return TSVIniFile(name);
}

} // namespace sv::test
