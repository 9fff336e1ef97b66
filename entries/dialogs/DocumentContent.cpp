/*
 * Moves document bytes between memory, streams and disk files, and looks at a shared cancel flag
 * between blocks. The device only refers to the caller's buffer and flag, so both must outlive it.
 * File reading collects blocks until the end is found, and writing passes blocks to the atomic
 * writer.
 */
#include "entries/dialogs/DocumentContent.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "core/common/StreamIO.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace sv {

TDocumentDevice::TDocumentDevice(SecureBytes& bytes, const std::atomic<bool>& cancel, OpenMode mode)
    : m_bytes(bytes), m_cancel(cancel)
{
    open(mode);
}

qint64 TDocumentDevice::readData(char* data, qint64 maxSize)
{
    if (m_cancel)
        throw EAbort();
    const qint64 at = pos();
    // At or past the end this gives 0. With 10 bytes held, position 8 and maxSize 4, two bytes are
    // copied.
    const qint64 n = std::clamp<qint64>(size() - at, 0, maxSize);
    if (n > 0)
        std::memcpy(data, m_bytes.data() + at, std::size_t(n));
    return n;
}

qint64 TDocumentDevice::writeData(const char* data, qint64 size)
{
    if (m_cancel)
        return -1;
    // Written bytes go to the end whatever pos() says, so a seek does not move them.
    m_bytes.append(reinterpret_cast<const std::uint8_t*>(data), std::size_t(size));
    return size;
}

SecureBytes ReadDocumentFile(const QString& fileName, const std::atomic<bool>& cancel)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    SecureBytes bytes;
    // The extra block leaves room for the last read, the one that finds the end.
    bytes.reserve(std::size_t(std::max<qint64>(file.size(), 0) + kDocumentBlockSize));
    for (;;) {
        if (cancel)
            throw EAbort();
        std::uint8_t* block = bytes.append_space(std::size_t(kDocumentBlockSize));
        const qint64 n = file.read(reinterpret_cast<char*>(block), kDocumentBlockSize);
        if (n < 0)
            throw EFOpenError(fileName, file.errorString());
        if (n == 0)
            break;
        bytes.commit_append(std::size_t(n));
    }
    return bytes;
}

void WriteDocumentFile(const QString& target, const SecureBytes& bytes, const std::atomic<bool>& cancel)
{
    struct stat info
    {};
    // lstat looks at the link itself, where stat would follow it. A target that does not exist yet
    // fails the call and goes on to be created.
    if (::lstat(QFile::encodeName(target).constData(), &info) == 0 && S_ISLNK(info.st_mode))
        throw EFCreateError(target, QStringLiteral("The target is a symbolic link."));
    WriteFileAtomically(target, [&](QIODevice& file) {
        for (std::size_t done = 0; done < bytes.size();) {
            if (cancel)
                throw EAbort();
            const std::size_t n = std::min<std::size_t>(bytes.size() - done, std::size_t(kDocumentBlockSize));
            WriteBuffer(file, bytes.data() + done, qint64(n));
            done += n;
        }
    });
}

} // namespace sv
