#pragma once

#include <QString>
#include <QTemporaryDir>

namespace sv::test {

// A private folder removed with everything in it when the test ends.
class TempDir
{
public:
    TempDir();
    QString Path() const { return m_dir.path(); }
    QString File(const QString& name) const { return m_dir.filePath(name); }
    // Writes the bytes to name inside the folder and returns the full path.
    QString Write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
};

} // namespace sv::test
