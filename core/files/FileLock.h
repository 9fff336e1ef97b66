#pragma once

#include <QFile>
#include <QString>

#include <memory>

namespace sv {

// An advisory lock on an open file for as long as the object lives. Readers that keep writers
// out take it shared; writers take it exclusive. A lock that another process holds raises
// EFOpenError at once rather than waiting.
class TFileLock
{
public:
    enum TMode { Shared, Exclusive };
    TFileLock(QFile& file, TMode mode);
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;
    ~TFileLock();

private:
    int m_handle;
};

// An exclusive lock on an existing target during a save; nothing to lock for a new file.
class TTargetLock
{
public:
    explicit TTargetLock(const QString& fileName);

private:
    QFile m_file;
    std::unique_ptr<TFileLock> m_lock;
};

} // namespace sv
