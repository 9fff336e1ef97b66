#pragma once

#include <QString>

namespace sv::test {

// A tmpfs of the given size mounted over a folder while the object lives: a disk that really fills up. As
// root it is mounted where it is; otherwise in a user and mount namespace of the process's own, which the
// process keeps (it needs the process to have no threads yet). Failure() says why when it cannot be mounted.
class TSmallFileSystem
{
public:
    TSmallFileSystem(const QString& folder, qint64 bytes);
    ~TSmallFileSystem();
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;

    bool Mounted() const { return m_failure.isEmpty(); }
    const QString& Failure() const { return m_failure; }

    // Takes all the free space but keepFree bytes (rounded up to whole pages) with the file name.
    void Fill(const QString& name, qint64 keepFree) const;

private:
    QString m_folder;
    QString m_failure;
};

} // namespace sv::test
