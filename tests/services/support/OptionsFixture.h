#pragma once

#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "services/options/Registry.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/support/ScopedInstall.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace sv::test {

// The registry as a map, counting every access.
class StubRegistry : public IRegistry
{
public:
    std::map<QString, QString> Values; // "subKey/name"
    mutable int Reads = 0;
    int Writes = 0;

    std::optional<QString> ReadValue(const QString& subKey, const QString& name) const override;
    void WriteValue(const QString& subKey, const QString& name, const QString& value) override;
};

// Built-in options, a fresh warning catalogue, a stubbed registry, no monitors, the program in a sandbox
// with its data folder <temp>/data.
class OptionsTest : public ::testing::Test
{
protected:
    OptionsTest();
    ~OptionsTest() override;

    QString DataPath(const QString& name) const { return DataFolder() + QLatin1Char('/') + name; }
    QString DataFolder() const { return m_sandbox.Path(QStringLiteral("data")); }
    // Writes the settings file or "DefSettings.ini" beside the program.
    QString WriteSettings(const QByteArray& content) const;
    QString WriteDefaults(const QByteArray& content) const;
    // Loads the options from a settings file with this content.
    void LoadFrom(const QByteArray& content) const;
    // Saves the options into a new settings file and reads that back.
    TSVIniFile SaveToNewFile() const;

    ProgramSandbox m_sandbox;
    StubRegistry* m_registry;

private:
    std::optional<TScopedInstall<IRegistry>> m_registryInstall;
};

} // namespace sv::test
