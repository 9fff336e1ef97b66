#include "core/files/ZipArchive.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "core/common/StreamIO.h"
#include "core/crypto/Compression.h"
#include "core/files/FileTypes.h"
#include "platform/AnsiCodePage.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

QByteArray ReadWholeFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EReadError();
    return bytes;
}

// libzip takes the buffers it is given and frees them itself (it also frees a borrowed buffer
// once it has written a new archive over it), so each gets a copy of its own.
void* OwnedCopy(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    void* copy = std::malloc(static_cast<std::size_t>(bytes.size()));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return copy;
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

} // namespace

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

TZipArchive::TZipArchive(QString fileName, const QByteArray& original, bool create) : m_fileName(std::move(fileName))
{
    zip_error_t error;
    zip_error_init(&error);
    void* copy = OwnedCopy(original);
    m_source = zip_source_buffer_create(copy, static_cast<zip_uint64_t>(original.size()), 1, &error);
    if (!m_source) {
        std::free(copy);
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
    // Kept past the close, which writes the new archive into it.
    zip_source_keep(m_source);
}

TZipArchive::TZipArchive(TZipArchive&& other) noexcept
    : m_fileName(std::move(other.m_fileName)), m_source(std::exchange(other.m_source, nullptr)),
      m_archive(std::exchange(other.m_archive, nullptr))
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
    return TZipArchive(QString(), stream.readAll(), false);
}

TZipArchive TZipArchive::OpenForWriting(const QString& fileName)
{
    if (QFileInfo::exists(fileName) && DetectFileType(fileName) == ftVLTE)
        return TZipArchive(fileName, ReadWholeFile(fileName), false);
    return CreateNew(fileName);
}

TZipArchive TZipArchive::CreateNew(const QString& fileName)
{
    return TZipArchive(fileName, QByteArray(), true);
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

void TZipArchive::Add(const QString& name, const QByteArray& bytes, bool deflate)
{
    void* copy = OwnedCopy(bytes);
    zip_source* source = zip_source_buffer(m_archive, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
    if (!source) {
        std::free(copy);
        throw EWriteError();
    }
    const zip_int64_t index =
        zip_file_add(m_archive, StringToAnsi(name).constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW);
    if (index < 0) {
        zip_source_free(source);
        throw EWriteError();
    }
    if (zip_set_file_compression(m_archive, static_cast<zip_uint64_t>(index), deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 0) != 0)
        throw EWriteError();
}

void TZipArchive::AddStored(const QString& name, const QByteArray& bytes)
{
    Add(name, bytes, false);
}

void TZipArchive::AddDeflated(const QString& name, const QByteArray& bytes)
{
    Add(name, bytes, true);
}

QByteArray TZipArchive::Finish()
{
    if (!m_source) // opened for reading only
        throw EWriteError();
    if (zip_close(m_archive) != 0)
        throw EWriteError::FromSystemError(ArchiveSystemError(m_archive));
    m_archive = nullptr;
    if (zip_source_is_deleted(m_source))
        return EmptyArchive();

    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(m_source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(m_source) != 0)
        throw EWriteError();
    if (stat.size == 0) {
        zip_source_close(m_source);
        return EmptyArchive();
    }
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t got = zip_source_read(m_source, bytes.data(), stat.size);
    zip_source_close(m_source);
    if (got != static_cast<zip_int64_t>(stat.size))
        throw EWriteError();
    return bytes;
}

void TZipArchive::Commit()
{
    const QByteArray bytes = Finish();
    // Enciphered members only, but the database's file keeps the owner-only mode of the others.
    WriteFileAtomically(m_fileName, [&](QIODevice& file) { WriteBuffer(file, bytes.constData(), bytes.size()); });
}

} // namespace sv
