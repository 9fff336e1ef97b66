#pragma once

#include "core/common/SecureBytes.h"

#include <QIODevice>
#include <QString>

#include <atomic>
#include <cstdint>

namespace sv {

// The largest document an entry keeps: 64 MiB, that size included.
inline constexpr std::int64_t kMaxDocumentSize = 67108864;
// Files are read and written in blocks of this size.
inline constexpr std::int64_t kDocumentBlockSize = 1048576;

// A device over a document's bytes in memory, for the container and the server, which take streams.
// Reading serves the bytes from the start; writing appends. Once cancel is set a read raises EAbort, so a
// reader never mistakes a cancelled read for the end, and a write fails.
class TDocumentDevice : public QIODevice
{
public:
    TDocumentDevice(SecureBytes& bytes, const std::atomic<bool>& cancel, OpenMode mode);

    bool isSequential() const override { return false; }
    qint64 size() const override { return qint64(m_bytes.size()); }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    SecureBytes& m_bytes;
    const std::atomic<bool>& m_cancel;
};

// The whole file, read in blocks; EAbort once cancel is set, EFOpenError when it cannot be read.
SecureBytes ReadDocumentFile(const QString& fileName, const std::atomic<bool>& cancel);

// Replaces target atomically with the bytes (0600, never executable). A target that is a symbolic link is
// refused, as the write would go through it into the file it names.
void WriteDocumentFile(const QString& target, const SecureBytes& bytes, const std::atomic<bool>& cancel);

} // namespace sv
