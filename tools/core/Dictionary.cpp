/*
 * Answers whether a word is in a sorted file of fixed-size digests without loading that file.
 * IsWord hashes the word and runs a binary search whose probes are positioned reads. Between
 * BeginLookups and EndLookups the searches share one descriptor and a bounded store of records
 * already read, while outside a batch each lookup opens the file for itself. Open has to succeed
 * first, because until then IsWord returns false without reading. FindDictionaryWord builds on
 * this by trying long substrings of a password inside one batch, and the free functions without a
 * dictionary parameter use one program-wide instance.
 */
#include "tools/core/Dictionary.h"

#include "core/common/Exceptions.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unordered_map>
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
    // A copy would hold the same descriptor, and the second destructor would close a number that
    // may by then belong to another file.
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
    // pread may deliver fewer bytes than asked, so the loop continues behind what has arrived. An
    // interrupted call is repeated; zero bytes means the file ended early and counts as an error
    // like any other failure.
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

// Enough for the upper levels of every search of a batch; records past it are read again.
constexpr std::size_t kMaxRememberedRecords = 8192;

using TRecord = std::array<unsigned char, kDictionaryRecordSize>;

} // namespace

// The open file of a batch, its record count and the single records its searches have read.
struct TPasswordDictionary::TBatch
{
    // Empty until the first lookup of the batch, so a batch without lookups never opens the file.
    std::optional<TReadOnlyFile> File;
    qint64 Count = 0;
    std::unordered_map<qint64, TRecord> Records;
};

// These members are defaulted here rather than in the header because destroying the unique_ptr
// needs the complete TBatch.
TPasswordDictionary::TPasswordDictionary() = default;
TPasswordDictionary::~TPasswordDictionary() = default;
TPasswordDictionary::TPasswordDictionary(TPasswordDictionary&&) noexcept = default;
TPasswordDictionary& TPasswordDictionary::operator=(TPasswordDictionary&&) noexcept = default;

void TPasswordDictionary::BeginLookups()
{
    // Only the outermost call creates the batch; nested ones just raise the depth and share it.
    if (m_batchDepth++ == 0)
        m_batch = std::make_unique<TBatch>();
}

void TPasswordDictionary::EndLookups() noexcept
{
    if (m_batchDepth > 0 && --m_batchDepth == 0)
        m_batch.reset();
}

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

namespace {

qint64 RecordCount(const TReadOnlyFile& file)
{
    struct stat status
    {};
    if (::fstat(file.Handle(), &status) != 0)
        throw EReadError();
    // The division drops an incomplete record at the end: 50 bytes count as 2 records. An empty
    // file gives 0, and the search then ends without a read.
    return qint64(status.st_size / kDictionaryRecordSize);
}

// The binary search of the file for one digest; single records come through readRecord, which may
// answer from what an earlier search of the batch read.
template <typename ReadRecord>
bool SearchRecords(const TReadOnlyFile& file, qint64 count, const QByteArray& key, ReadRecord&& readRecord)
{
    qint64 lo = 0;
    qint64 hi = count - 1;
    std::vector<unsigned char> block;
    qint64 blockStart = -1;
    while (lo <= hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        // Runs at most once per search. The range only narrows afterwards, so every later mid lies
        // inside the block. With 1,000,000 records, ten single probes shrink the range to at most
        // 976, and one read covers the rest.
        if (blockStart < 0 && hi - lo + 1 <= kBlockRecords) {
            block.resize(std::size_t(hi - lo + 1) * kDictionaryRecordSize);
            ReadRecords(file.Handle(), lo, hi - lo + 1, block.data());
            blockStart = lo;
        }
        const unsigned char* record =
            blockStart >= 0 ? block.data() + std::size_t(mid - blockStart) * kDictionaryRecordSize : readRecord(mid);
        // memcmp orders by unsigned bytes, so the file must be sorted that way for the halving to
        // find a digest.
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

} // namespace

bool TPasswordDictionary::IsWord(const QString& word)
{
    if (!m_available)
        return false;
    const QByteArray key = QCryptographicHash::hash(word.toUtf8(), QCryptographicHash::Sha1);
    if (!m_batch) {
        const TReadOnlyFile file(m_path);
        if (!file.IsOpen())
            throw EReadError();
        TRecord single;
        return SearchRecords(file, RecordCount(file), key, [&](qint64 index) {
            ReadRecords(file.Handle(), index, 1, single.data());
            return single.data();
        });
    }
    TBatch& batch = *m_batch;
    if (!batch.File) {
        TReadOnlyFile& file = batch.File.emplace(m_path);
        if (!file.IsOpen()) {
            // Without the reset, the next lookup of the batch would take the failed object for an
            // open file; now it tries to open again.
            batch.File.reset();
            throw EReadError();
        }
        batch.Count = RecordCount(file);
    }
    TRecord single;
    return SearchRecords(*batch.File, batch.Count, key, [&](qint64 index) -> const unsigned char* {
        if (const auto known = batch.Records.find(index); known != batch.Records.end())
            return known->second.data();
        ReadRecords(batch.File->Handle(), index, 1, single.data());
        // The returned pointer stays valid while the map grows, since rehashing an unordered_map
        // does not move its elements. Once the map is full, the record lives in the local buffer,
        // which lasts until the next probe overwrites it.
        if (batch.Records.size() < kMaxRememberedRecords)
            return batch.Records.emplace(index, single).first->second.data();
        return single.data();
    });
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
    // A password of 12 characters is tried down to length 9, one of 4 only down to 3, so at most 1
    // + 2 + 3 + 4 = 10 candidates are looked up.
    const qsizetype shortest = std::max<qsizetype>(n - 3, 3);
    try {
        const TLookupBatch batch(dictionary);
        for (qsizetype length = n; length >= shortest; --length) {
            // For "password1" the order is the whole text, then "assword1", then "password".
            for (qsizetype start = n - length; start >= 0; --start) {
                const QString candidate = password.mid(start, length);
                if (dictionary.IsWord(candidate)) {
                    word = candidate;
                    return true;
                }
            }
        }
    } catch (...) {
        // A read error raised by IsWord ends here as "no hit"; the batch has already been closed
        // by unwinding.
        word.clear();
    }
    return false;
}

bool FindDictionaryWord(const QString& password, QString& word)
{
    return FindDictionaryWord(password, word, ProgramDictionary());
}

} // namespace sv
