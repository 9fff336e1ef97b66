#include "tools/core/Dictionary.h"

#include "core/common/Exceptions.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {
namespace {

// Closes the descriptor on every path.
class TReadOnlyFile
{
public:
    explicit TReadOnlyFile(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~TReadOnlyFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TReadOnlyFile(const TReadOnlyFile&) = delete;
    TReadOnlyFile& operator=(const TReadOnlyFile&) = delete;

    bool IsOpen() const noexcept { return m_fd >= 0; }
    int Handle() const noexcept { return m_fd; }

private:
    int m_fd;
};

// Reads count records from index on; a file that ends before them cannot be read.
void ReadRecords(int fd, qint64 index, qint64 count, unsigned char* records)
{
    const std::size_t size = std::size_t(count) * kDictionaryRecordSize;
    const off_t start = static_cast<off_t>(index) * kDictionaryRecordSize;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, records + done, size - done, start + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EReadError();
        done += std::size_t(n);
    }
}

// The last steps of a search stay within a few kilobytes, which one read fetches at once: the probes
// are the same, the system calls far fewer.
constexpr qint64 kBlockRecords = 1024;

} // namespace

bool TPasswordDictionary::Open(const QString& path)
{
    m_path = path;
    m_available = false;
    if (!QFile::exists(path))
        return false;
    const TReadOnlyFile file(path);
    m_available = file.IsOpen();
    return m_available;
}

void TPasswordDictionary::Close()
{
    m_available = false;
}

bool TPasswordDictionary::IsWord(const QString& word)
{
    if (!m_available)
        return false;
    const TReadOnlyFile file(m_path);
    if (!file.IsOpen())
        throw EReadError();
    struct stat status
    {};
    if (::fstat(file.Handle(), &status) != 0)
        throw EReadError();
    const QByteArray key = QCryptographicHash::hash(word.toUtf8(), QCryptographicHash::Sha1);
    qint64 lo = 0;
    qint64 hi = qint64(status.st_size / kDictionaryRecordSize) - 1;
    unsigned char single[kDictionaryRecordSize];
    std::vector<unsigned char> block;
    qint64 blockStart = -1;
    while (lo <= hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        if (blockStart < 0 && hi - lo + 1 <= kBlockRecords) {
            block.resize(std::size_t(hi - lo + 1) * kDictionaryRecordSize);
            ReadRecords(file.Handle(), lo, hi - lo + 1, block.data());
            blockStart = lo;
        }
        const unsigned char* record = single;
        if (blockStart >= 0)
            record = block.data() + std::size_t(mid - blockStart) * kDictionaryRecordSize;
        else
            ReadRecords(file.Handle(), mid, 1, single);
        const int order = std::memcmp(record, key.constData(), kDictionaryRecordSize);
        if (order < 0) {
            lo = mid + 1;
        } else {
            if (order == 0)
                return true;
            hi = mid - 1;
        }
    }
    return false;
}

TPasswordDictionary& ProgramDictionary()
{
    static TPasswordDictionary dictionary;
    return dictionary;
}

QString DictionaryFilePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/passwords.dic");
}

void OpenDictionary()
{
    ProgramDictionary().Open(DictionaryFilePath());
}

bool IsDictionaryWord(const QString& word)
{
    return ProgramDictionary().IsWord(word);
}

bool FindDictionaryWord(const QString& password, QString& word, IWordDictionary& dictionary)
{
    word.clear();
    const qsizetype n = password.size();
    if (!dictionary.Available() || n < 3)
        return false;
    const qsizetype shortest = std::max<qsizetype>(n - 3, 3);
    try {
        for (qsizetype length = n; length >= shortest; --length) {
            for (qsizetype start = n - length; start >= 0; --start) {
                const QString candidate = password.mid(start, length);
                if (dictionary.IsWord(candidate)) {
                    word = candidate;
                    return true;
                }
            }
        }
    } catch (...) {
        word.clear();
    }
    return false;
}

bool FindDictionaryWord(const QString& password, QString& word)
{
    return FindDictionaryWord(password, word, ProgramDictionary());
}

} // namespace sv
