#include "core/files/ZipArchive.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "core/common/StreamIO.h"
#include "core/crypto/Compression.h"
#include "core/files/FileTypes.h"
#include "platform/AnsiCodePage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

namespace sv {
namespace {

constexpr qint64 kCopyBuffer = 1048576;

// The bytes of an empty archive: its end record alone. libzip leaves nothing for an archive
// without members, which would no longer be recognised as a container.
const QByteArray& EmptyArchive()
{
    static const QByteArray bytes = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    return bytes;
}

SecureBytes CopyOf(const QByteArray& bytes)
{
    return SecureBytes(bytes.begin(), bytes.end());
}

QString ArchiveError(zip* archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

// The errno behind libzip's last error, 0 when it is not the system's.
int ArchiveSystemError(zip* archive)
{
    const zip_error_t* error = zip_get_error(archive);
    return zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
}

// What went wrong in the callback, as libzip reads it back.
zip_int64_t Fail(zip_error_t& error, int code, int system = 0)
{
    zip_error_set(&error, code, system);
    return -1;
}

} // namespace

// Bytes that libzip reads where they lie: a member's in wiping storage of ours, neither copied for
// libzip nor freed unwiped by it; an archive's in memory or in its file. The archive's own buffer also
// passes the new archive's bytes on to a target as libzip makes them, so that no copy of the new
// archive, nor of the old one, is kept in memory.
struct TZipArchive::TBuffer
{
    TBuffer(std::unique_ptr<QIODevice> source, bool member) : Source(std::move(source)), Member(member)
    {
        zip_error_init(&Error);
    }
    ~TBuffer() { zip_error_fini(&Error); }
    TBuffer(const TBuffer&) = delete;
    TBuffer& operator=(const TBuffer&) = delete;

    std::unique_ptr<QIODevice> Source;
    // A member's buffer belongs to libzip, which frees it; the archive's lives as long as the archive.
    bool Member;
    std::time_t Modified = std::time(nullptr);
    zip_error_t Error;
    QIODevice* Target = nullptr;
    // Written bytes not yet passed on: libzip writes small pieces, the file gets large ones, which
    // it writes at once and whose failure keeps the system's reason.
    SecureBytes Pending;
    // Set once the new archive has reached the target.
    bool Written = false;
    std::exception_ptr Failure;

    zip_int64_t Command(void* data, zip_uint64_t length, zip_source_cmd_t command);

private:
    zip_int64_t Stat(void* data, zip_uint64_t length);
    void Send()
    {
        WriteBuffer(*Target, Pending.data(), static_cast<qint64>(Pending.size()));
        Pending.clear();
    }
    // A target that throws fails the command; the exception is raised again once libzip gives up.
    template <typename Write>
    zip_int64_t Guarded(Write write)
    {
        try {
            return write();
        } catch (const EWriteError& error) {
            // The file's reason is read now: what libzip does after a failed write may clear it.
            const auto* file = dynamic_cast<const QFileDevice*>(Target);
            const int reason = file && error.SystemError() == 0 ? WriteFailureErrno(*file) : 0;
            Failure =
                reason != 0 ? std::make_exception_ptr(EWriteError::FromSystemError(reason)) : std::current_exception();
            return Fail(Error, ZIP_ER_WRITE);
        } catch (...) {
            Failure = std::current_exception();
            return Fail(Error, ZIP_ER_WRITE);
        }
    }
};

namespace {

zip_int64_t BufferCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    return static_cast<TZipArchive::TBuffer*>(state)->Command(data, length, command);
}

zip_int64_t Supported(bool member)
{
    if (member)
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, -1);
    return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                          ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                          ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                          ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                          ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
}

} // namespace

// What libzip's own buffer source states, so that the archive written is the same.
zip_int64_t TZipArchive::TBuffer::Stat(void* data, zip_uint64_t length)
{
    auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &Error);
    if (!stat)
        return -1;
    zip_stat_init(stat);
    stat->mtime = Modified;
    stat->size = static_cast<zip_uint64_t>(Source->size());
    stat->comp_size = stat->size;
    stat->comp_method = ZIP_CM_STORE;
    stat->encryption_method = ZIP_EM_NONE;
    stat->valid =
        ZIP_STAT_MTIME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    return sizeof(zip_stat_t);
}

zip_int64_t TZipArchive::TBuffer::Command(void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    switch (command) {
    case ZIP_SOURCE_OPEN:
        return Source->seek(0) ? 0 : Fail(Error, ZIP_ER_SEEK, EIO);
    case ZIP_SOURCE_READ: {
        const qint64 got = Source->read(static_cast<char*>(data), static_cast<qint64>(length));
        return got >= 0 ? got : Fail(Error, ZIP_ER_READ, EIO);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT:
        return Stat(data, length);
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t to = zip_source_seek_compute_offset(
            static_cast<zip_uint64_t>(Source->pos()), static_cast<zip_uint64_t>(Source->size()), data, length, &Error);
        if (to < 0)
            return -1;
        return Source->seek(to) ? 0 : Fail(Error, ZIP_ER_SEEK, EIO);
    }
    case ZIP_SOURCE_TELL:
        return Source->pos();
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&Error, data, length);
    case ZIP_SOURCE_FREE:
        if (Member)
            delete this;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return Supported(Member);
    case ZIP_SOURCE_BEGIN_WRITE:
        return Target ? 0 : Fail(Error, ZIP_ER_WRITE);
    case ZIP_SOURCE_WRITE:
        return Guarded([&] {
            Pending.append(static_cast<const std::uint8_t*>(data), length);
            if (Pending.size() >= static_cast<std::size_t>(kCopyBuffer))
                Send();
            return static_cast<zip_int64_t>(length);
        });
    case ZIP_SOURCE_SEEK_WRITE:
        return Guarded([&]() -> zip_int64_t {
            Send();
            const zip_int64_t to =
                zip_source_seek_compute_offset(static_cast<zip_uint64_t>(Target->pos()),
                                               static_cast<zip_uint64_t>(Target->size()), data, length, &Error);
            if (to < 0)
                return -1;
            // The seek writes out what the file still holds back, so it fails as a write does.
            if (!Target->seek(to))
                throw EWriteError();
            return 0;
        });
    case ZIP_SOURCE_TELL_WRITE:
        return Target->pos() + static_cast<qint64>(Pending.size());
    case ZIP_SOURCE_COMMIT_WRITE:
        return Guarded([&] {
            Send();
            Written = true;
            return zip_int64_t(0);
        });
    case ZIP_SOURCE_ROLLBACK_WRITE:
        Pending.clear();
        return 0;
    case ZIP_SOURCE_REMOVE:
        // libzip leaves nothing for an archive without members, which would no longer be
        // recognised as a container.
        return Guarded([&] {
            WriteBuffer(*Target, EmptyArchive().constData(), EmptyArchive().size());
            Written = true;
            return zip_int64_t(0);
        });
    default:
        return Fail(Error, ZIP_ER_OPNOTSUPP);
    }
}

TZipMemberReader::TZipMemberReader(zip_file* file, qint64 size, qint64 storedSize, bool deflated)
    : m_file(file), m_size(size), m_storedSize(storedSize), m_deflated(deflated)
{
    open(QIODevice::ReadOnly);
}

TZipMemberReader::~TZipMemberReader()
{
    if (m_file)
        zip_fclose(m_file);
}

qint64 TZipMemberReader::readData(char* data, qint64 maxSize)
{
    maxSize = std::min(maxSize, m_size - m_read);
    if (maxSize <= 0)
        return -1;
    const zip_int64_t got = zip_fread(m_file, data, static_cast<zip_uint64_t>(maxSize));
    if (got < 0)
        return -1;
    m_read += got;
    if (m_deflated)
        CountInflatedBytes(got);
    return got;
}

TZipArchive::TZipArchive(QString fileName, std::unique_ptr<QIODevice> original, bool create)
    : m_fileName(std::move(fileName)), m_buffer(std::make_unique<TBuffer>(std::move(original), false))
{
    zip_error_t error;
    zip_error_init(&error);
    m_source = zip_source_function_create(BufferCallback, m_buffer.get(), &error);
    if (!m_source) {
        zip_error_fini(&error);
        throw std::bad_alloc();
    }
    m_archive = zip_open_from_source(m_source, create ? ZIP_CREATE | ZIP_TRUNCATE : ZIP_CHECKCONS, &error);
    zip_error_fini(&error);
    if (!m_archive) {
        zip_source_free(m_source);
        m_source = nullptr;
        throw EInvalidFileFormat();
    }
    // Kept past the close, which frees the archive's sources.
    zip_source_keep(m_source);
}

TZipArchive::TZipArchive(TZipArchive&& other) noexcept
    : m_fileName(std::move(other.m_fileName)), m_buffer(std::move(other.m_buffer)),
      m_source(std::exchange(other.m_source, nullptr)), m_archive(std::exchange(other.m_archive, nullptr))
{
}

TZipArchive::~TZipArchive()
{
    if (m_archive)
        zip_discard(m_archive);
    if (m_source)
        zip_source_free(m_source);
}

TZipArchive::TZipArchive(const QString& fileName) : m_fileName(fileName)
{
    int code = 0;
    m_archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (m_archive)
        return;
    if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
        throw EInvalidFileFormat();
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString reason = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    throw EFOpenError(fileName, reason);
}

// Read straight from the file: only the members asked for are read.
TZipArchive TZipArchive::OpenForReading(const QString& fileName)
{
    return TZipArchive(fileName);
}

TZipArchive TZipArchive::OpenForReading(QIODevice& stream)
{
    stream.seek(0);
    bool cut = false;
    return TZipArchive(QString(), std::make_unique<TMemoryStream>(ReadStreamBytes(stream, 0, cut)), false);
}

TZipArchive TZipArchive::OpenForWriting(const QString& fileName)
{
    // The old archive is read from its file while the new one is written, and only the members
    // that stay: the file is locked against other writers meanwhile, and replaced only at the end.
    if (QFileInfo::exists(fileName) && DetectFileType(fileName) == ftVLTE) {
        auto file = std::make_unique<QFile>(fileName);
        if (!file->open(QIODevice::ReadOnly))
            throw EFOpenError(fileName, file->errorString());
        return TZipArchive(fileName, std::move(file), false);
    }
    return CreateNew(fileName);
}

TZipArchive TZipArchive::CreateNew(const QString& fileName)
{
    return TZipArchive(fileName, std::make_unique<TMemoryStream>(), true);
}

QStringList TZipArchive::Names() const
{
    QStringList names;
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t k = 0; k < count; ++k) {
        const char* name = zip_get_name(m_archive, static_cast<zip_uint64_t>(k), ZIP_FL_ENC_RAW);
        if (name)
            names << AnsiToString(std::span(reinterpret_cast<const std::uint8_t*>(name), std::strlen(name)));
    }
    return names;
}

qint64 TZipArchive::Locate(const QString& name) const
{
    return zip_name_locate(m_archive, StringToAnsi(name).constData(), ZIP_FL_ENC_RAW);
}

bool TZipArchive::HasMember(const QString& name) const
{
    return Locate(name) >= 0;
}

TZipMemberReader TZipArchive::OpenMember(const QString& name) const
{
    const qint64 index = Locate(name);
    if (index < 0)
        throw EFOpenError(name, QStringLiteral("The archive has no such member."));
    return OpenMember(index);
}

TZipMemberReader TZipArchive::OpenMember(qint64 index) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        throw EFOpenError(m_fileName, ArchiveError(m_archive));
    // The directory is outside data too: its sizes bound what is read, so they are checked first.
    if (!(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE) || stat.comp_size > kMaxInflatedSize ||
        stat.size > static_cast<zip_uint64_t>(InflateLimit(static_cast<qint64>(stat.comp_size))))
        throw EInvalidFileFormat();
    const bool stored = (stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method == ZIP_CM_STORE;
    // Every writer stores the database member: one that must be inflated is read before any key
    // can be checked, so it is refused unread.
    if (!stored && (stat.valid & ZIP_STAT_NAME) && kDatabaseMember == QLatin1StringView(stat.name))
        throw EInvalidFileFormat();
    zip_file* file = zip_fopen_index(m_archive, static_cast<zip_uint64_t>(index), 0);
    if (!file)
        throw EFOpenError(m_fileName, ArchiveError(m_archive));
    return TZipMemberReader(file, static_cast<qint64>(stat.size), static_cast<qint64>(stat.comp_size), !stored);
}

qint64 TZipArchive::ReadMember(const QString& name, TMemoryStream& target) const
{
    const qint64 index = Locate(name);
    if (index < 0)
        throw EFOpenError(name, QStringLiteral("The archive has no such member."));
    return ReadMember(index, target);
}

qint64 TZipArchive::ReadMember(qint64 index, TMemoryStream& bytes) const
{
    TZipMemberReader member = OpenMember(index);
    bytes.SetSize(0);
    bytes.seek(0);
    // The stored size lies within the archive's bytes, so it can be trusted with the room.
    bytes.Bytes().reserve(static_cast<std::size_t>(std::min(member.size(), member.StoredSize())));
    qint64 remaining = member.size();
    while (remaining > 0) {
        const qint64 chunk = std::min(remaining, kCopyBuffer);
        std::uint8_t* at = bytes.Extend(chunk);
        const qint64 got = member.read(reinterpret_cast<char*>(at), chunk);
        if (got != chunk)
            throw EReadError();
        remaining -= got;
    }
    bytes.seek(0);
    return member.StoredSize();
}

void TZipArchive::Delete(const QString& name)
{
    const qint64 index = Locate(name);
    if (index >= 0 && zip_delete(m_archive, static_cast<zip_uint64_t>(index)) != 0)
        throw EWriteError();
}

void TZipArchive::Add(const QString& name, std::unique_ptr<QIODevice> source, bool deflate)
{
    auto* buffer = new TBuffer(std::move(source), true);
    zip_source* member = zip_source_function(m_archive, BufferCallback, buffer);
    if (!member) {
        delete buffer;
        throw EWriteError();
    }
    const zip_int64_t index =
        zip_file_add(m_archive, StringToAnsi(name).constData(), member, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW);
    if (index < 0) {
        zip_source_free(member);
        throw EWriteError();
    }
    if (zip_set_file_compression(m_archive, static_cast<zip_uint64_t>(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 0) != 0)
        throw EWriteError();
}

void TZipArchive::AddStored(const QString& name, const QByteArray& bytes)
{
    AddStored(name, CopyOf(bytes));
}

void TZipArchive::AddStored(const QString& name, SecureBytes bytes)
{
    Add(name, std::make_unique<TMemoryStream>(std::move(bytes)), false);
}

void TZipArchive::AddStored(const QString& name, std::unique_ptr<QIODevice> source)
{
    Add(name, std::move(source), false);
}

void TZipArchive::AddDeflated(const QString& name, const QByteArray& bytes)
{
    Add(name, std::make_unique<TMemoryStream>(CopyOf(bytes)), true);
}

void TZipArchive::CloseInto(QIODevice& target)
{
    if (!m_source) // opened for reading only
        throw EWriteError();
    m_buffer->Target = &target;
    m_buffer->Pending.clear();
    m_buffer->Pending.reserve(static_cast<std::size_t>(kCopyBuffer) * 2);
    m_buffer->Written = false;
    m_buffer->Failure = nullptr;
    if (zip_close(m_archive) != 0) {
        m_buffer->Target = nullptr;
        if (m_buffer->Failure)
            std::rethrow_exception(m_buffer->Failure);
        throw EWriteError::FromSystemError(ArchiveSystemError(m_archive));
    }
    m_archive = nullptr;
    m_buffer->Target = nullptr;
    // libzip writes nothing when nothing changed: the archive stays as it was.
    if (!m_buffer->Written)
        SecureCopyFrom(target, *m_buffer->Source, 0);
}

QByteArray TZipArchive::Finish()
{
    QByteArray bytes;
    QBuffer target(&bytes);
    target.open(QIODevice::ReadWrite);
    CloseInto(target);
    return bytes;
}

void TZipArchive::Commit()
{
    // Enciphered members only, but the database's file keeps the owner-only mode of the others.
    // The new archive goes to the file as libzip makes it.
    WriteFileAtomically(m_fileName, [this](QIODevice& file) { CloseInto(file); });
}

} // namespace sv
