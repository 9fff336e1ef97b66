#pragma once

#include "tests/support/FakeVolumes.h"
#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

namespace sv::test {

// A private world for one test: the program lies in <temp>/program/, the user's configuration, runtime
// and home folders lie beside it, the volumes are fakes and the folder globals are reset. Everything is
// put back when the sandbox goes.
class ProgramSandbox
{
public:
    ProgramSandbox();
    ~ProgramSandbox();

    QString ProgramFolder() const { return m_dir.File(QStringLiteral("program")) + QLatin1Char('/'); }
    QString ConfigFolder() const { return m_dir.File(QStringLiteral("config")); }
    QString HomeFolder() const { return m_dir.File(QStringLiteral("home")); }
    QString RuntimeFolder() const { return m_dir.File(QStringLiteral("run")); }
    QString Path(const QString& name) const { return m_dir.File(name); }
    const TempDir& Dir() const { return m_dir; }
    FakeVolumes& Volumes() { return m_volumes.Fake(); }

    // Writes bytes into a file below the sandbox, making its folders.
    QString Write(const QString& relativeName, const QByteArray& bytes) const;

private:
    void SetEnvironment(const char* name, const QString& value);

    TempDir m_dir;
    VolumesGuard m_volumes;
    std::map<QByteArray, std::optional<QByteArray>> m_savedEnvironment;
};

} // namespace sv::test
