/*
 * Gives a test its own folders and points the process at them through environment variables and
 * the folder globals. The constructor makes the folders first, then redirects; the destructor
 * clears the globals and restores each variable from what SetEnvironment saved. All of this state
 * is process-wide, so sandboxes must not overlap: the end of one clears the overrides of another
 * still alive.
 */
#include "tests/services/support/ProgramSandbox.h"

#include "services/folders/DataFolder.h"
#include "services/folders/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace sv::test {

ProgramSandbox::ProgramSandbox()
{
    for (const QString& folder :
         {QStringLiteral("program"), QStringLiteral("config"), QStringLiteral("home"), QStringLiteral("run")})
        QDir().mkpath(m_dir.File(folder));
    // The XDG rules want a runtime folder open to its owner alone; mkpath leaves the mode to the
    // umask.
    QFile::setPermissions(RuntimeFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SetEnvironment("XDG_CONFIG_HOME", ConfigFolder());
    SetEnvironment("XDG_RUNTIME_DIR", RuntimeFolder());
    SetEnvironment("XDG_DOCUMENTS_DIR", HomeFolder() + QStringLiteral("/Documents"));
    SetEnvironment("HOME", HomeFolder());
    OverrideProgramFolder(ProgramFolder());
    DataFolder.clear();
    PortableMode = false;
    DefaultDatabaseFolder.clear();
}

ProgramSandbox::~ProgramSandbox()
{
    OverrideProgramFolder(QString());
    DataFolder.clear();
    PortableMode = false;
    DefaultDatabaseFolder.clear();
    for (const auto& [name, value] : m_savedEnvironment) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

QString ProgramSandbox::Write(const QString& relativeName, const QByteArray& bytes) const
{
    const QString path = m_dir.File(relativeName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a sandbox file");
    return path;
}

void ProgramSandbox::SetEnvironment(const char* name, const QString& value)
{
    // Only the first call for a name saves the old value, so setting it twice still restores the
    // original. No value means the variable was unset, and it is then removed instead of left
    // empty.
    if (!m_savedEnvironment.count(name))
        m_savedEnvironment[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    qputenv(name, QFile::encodeName(value));
}

} // namespace sv::test
