/*
 * Wraps a QTemporaryDir so that setup trouble throws: the constructor when no folder could be
 * made, Write when the file cannot be opened or takes fewer bytes.
 */
#include "tests/support/TempDir.h"

#include <QFile>

#include <stdexcept>

namespace sv::test {

TempDir::TempDir()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempDir::Write(const QString& name, const QByteArray& bytes) const
{
    const QString path = File(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test file");
    return path;
}

} // namespace sv::test
