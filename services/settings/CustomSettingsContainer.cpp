/*
 * Saves a settings container as encrypted XML and loads it back. Saving writes the published
 * properties into memory, then encrypts them behind a header that holds the salt and iteration
 * count; loading runs the same path backwards and also accepts files without a header. FHeader and
 * FKey belong together: a successful load keeps them for the next save, a failed one clears both.
 * The file functions add error texts, atomic writing and the setting aside of files that could not
 * be loaded.
 */
#include "services/settings/CustomSettingsContainer.h"

#include "core/common/Exceptions.h"
#include "core/common/Fingerprint.h"
#include "core/common/MemoryStream.h"
#include "core/common/SafeFile.h"
#include "core/common/StreamIO.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/KeyDerivation.h"
#include "core/crypto/Pbkdf2.h"
#include "core/xml/XmlParser.h"
#include "services/settings/PublishedXml.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtEndian>

#include <openssl/crypto.h>

#include <algorithm>

namespace sv {
namespace {

constexpr std::uint16_t kKDFBuiltInPBKDF2 = 1;
// Applies to newly made headers only; a header taken over from a loaded file keeps its own count.
constexpr std::uint32_t kNewIterations = 4096;

// Writes field by field at fixed offsets, 48 bytes in total with the salt at 8 to 39, so struct
// padding and the machine's byte order don't matter. An iteration count of 4096 (0x1000) becomes
// the bytes 00 10 00 00. GetHeader has to mirror every offset.
void PutHeader(const TEncryptHeader& header, std::uint8_t* out)
{
    qToLittleEndian<std::uint32_t>(header.Signature, out);
    qToLittleEndian<std::uint16_t>(header.EncType, out + 4);
    qToLittleEndian<std::uint16_t>(header.KDFType, out + 6);
    std::copy(header.KDFSalt.begin(), header.KDFSalt.end(), out + 8);
    qToLittleEndian<std::uint16_t>(header.Compression, out + 40);
    qToLittleEndian<std::uint16_t>(header.DataFormat, out + 42);
    qToLittleEndian<std::uint32_t>(header.Iterations, out + 44);
}

// Checks nothing; the caller has to test the signature before relying on the other fields.
TEncryptHeader GetHeader(const std::uint8_t* in)
{
    TEncryptHeader header;
    header.Signature = qFromLittleEndian<std::uint32_t>(in);
    header.EncType = qFromLittleEndian<std::uint16_t>(in + 4);
    header.KDFType = qFromLittleEndian<std::uint16_t>(in + 6);
    std::copy(in + 8, in + 40, header.KDFSalt.begin());
    header.Compression = qFromLittleEndian<std::uint16_t>(in + 40);
    header.DataFormat = qFromLittleEndian<std::uint16_t>(in + 42);
    header.Iterations = qFromLittleEndian<std::uint32_t>(in + 44);
    return header;
}

// Types 0 to 2 are the stored forms; any other leaves the target without a body.
void CryptBody(std::uint16_t encType, QIODevice& source, QIODevice& target, const TKey256& key, bool encrypt)
{
    if (encType <= etAES_GCM)
        AESCryptStream(static_cast<TEncryptionType>(encType), source, target, key, encrypt);
}

} // namespace

TCustomSettingsContainer::TCustomSettingsContainer() = default;

TCustomSettingsContainer::~TCustomSettingsContainer() = default;

// Reads the salt and iteration count from FHeader, so both have to be set before the call. The
// same header gives the same key on loading as on saving.
void TCustomSettingsContainer::DeriveKey()
{
    const TKey256 builtIn = GetBuiltInKey();
    const SecureBytes derived = PBKDF2HMACSHA1(TKey256::Size, builtIn, FHeader.KDFSalt, FHeader.Iterations);
    FKey = TKey256(derived);
}

void TCustomSettingsContainer::InitHeader()
{
    FHeader.Signature = kSettingsSignature;
    FHeader.EncType = etAES_CBC;
    FHeader.KDFType = kKDFBuiltInPBKDF2;
    FHeader.DataFormat = 1;
    FHeader.Iterations = kNewIterations;
    QByteArray fingerprint = NewFingerprint().toUtf8();
    // SHA-256 yields 32 bytes, exactly the space the header has for the salt. The two working
    // buffers are wiped afterwards; the salt itself remains in the header.
    QByteArray salt = QCryptographicHash::hash(fingerprint, QCryptographicHash::Sha256);
    std::copy(salt.cbegin(), salt.cend(), FHeader.KDFSalt.begin());
    OPENSSL_cleanse(salt.data(), std::size_t(salt.size()));
    OPENSSL_cleanse(fingerprint.data(), std::size_t(fingerprint.size()));
    DeriveKey();
}

void TCustomSettingsContainer::DecryptFromStream(QIODevice& source, QIODevice& target)
{
    const qint64 start = source.pos();
    // Zero-filled, so a file shorter than the header still gives defined field values; the test of
    // got then rejects them.
    std::uint8_t raw[kEncryptHeaderSize] = {};
    const qint64 got = ReadFully(source, raw, kEncryptHeaderSize);
    FHeader = GetHeader(raw);
    // This key is used as it is for a file without header and for a header with another KDFType;
    // only the PBKDF2 type replaces it.
    FKey = GetBuiltInKey();
    if (got == kEncryptHeaderSize && FHeader.Signature == kSettingsSignature) {
        if (FHeader.KDFType == kKDFBuiltInPBKDF2) {
            // The count comes from the file and the derivation time grows with it, so it is
            // limited before any work is done. A count equal to the limit is still accepted.
            if (FHeader.Iterations > kMaxSettingsIterations)
                throw EInvalidFileFormat();
            DeriveKey();
        }
        CryptBody(FHeader.EncType, source, target, FKey, false);
        return;
    }
    // An older container without header: the whole file under the built-in key.
    source.seek(start);
    // An empty header makes the next save build a new one, so a file of the older form is then
    // written in the current form.
    FHeader = TEncryptHeader();
    AESCryptStreamECB(source, target, FKey, false);
}

void TCustomSettingsContainer::EncryptToStream(QIODevice& source, QIODevice& target)
{
    // A header kept from a load or an earlier save is used again with its salt, type and count,
    // and FKey already matches it.
    if (FHeader.Signature != kSettingsSignature)
        InitHeader();
    std::uint8_t raw[kEncryptHeaderSize];
    PutHeader(FHeader, raw);
    WriteBuffer(target, raw, kEncryptHeaderSize);
    CryptBody(FHeader.EncType, source, target, FKey, true);
}

void TCustomSettingsContainer::LoadFromStream(QIODevice& stream)
{
    // Whatever made the load fail, the next save gets a header of its own, never the one just read.
    auto forgetHeader = qScopeGuard([this] { ForgetHeader(); });
    TMemoryStream plain;
    DecryptFromStream(stream, plain);
    plain.seek(0);
    TXmlParser parser;
    parser.LoadFromStream(plain);
    // Decryption, parsing and this test all come before the properties are read, so a failure up
    // to here leaves the container's settings unchanged.
    if (parser.Root()->Name.isEmpty())
        throw EInvalidFileFormat();
    ReadPublishedXml(PublishedRef(), *parser.Root());
    // Only a load that got this far keeps its header and key.
    forgetHeader.dismiss();
}

void TCustomSettingsContainer::ForgetHeader()
{
    FHeader = TEncryptHeader();
    FKey = TKey256();
}

void TCustomSettingsContainer::SaveToStream(QIODevice& stream)
{
    TMemoryStream document;
    document.Bytes().reserve(65535);
    const QString className = ClassName();
    WriteXmlText(document, kXmlDeclaration);
    WriteXmlText(document, QStringLiteral("<%1>").arg(className));
    WritePublishedXml(document, PublishedRef());
    WriteXmlText(document, QStringLiteral("</%1>").arg(className));
    // Encryption reads from the current position, which is at the end after writing.
    document.seek(0);
    EncryptToStream(document, stream);
}

// Returns false in two cases that LoadError tells apart: empty for a missing file, a text for one
// that exists but could not be loaded.
bool TCustomSettingsContainer::LoadFromFile(const QString& fileName)
{
    Modified = false;
    FFileName = fileName;
    FLoadError.clear();
    if (!QFileInfo::exists(fileName))
        return false;
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            throw EFOpenError(fileName, file.errorString());
        LoadFromStream(file);
        return true;
    } catch (const std::exception& error) {
        FLoadError = ExceptionText(error);
    }
    // An exception without text would otherwise look like a missing file.
    if (FLoadError.isEmpty())
        FLoadError = kInvalidFileFormat;
    return false;
}

void TCustomSettingsContainer::SaveToFile(const QString& fileName)
{
    WriteFileAtomically(
        fileName, [this](QIODevice& file) { SaveToStream(file); }, TFileAccess::Private);
    // A temporary file left behind by an interrupted save of an older version.
    const QString tempName = SettingsTempFileName(fileName);
    // For a file itself named "data.~temp" the temporary name is the same, and without the
    // comparison the file just written would be deleted.
    if (tempName != fileName && QFileInfo::exists(tempName))
        QFile::remove(tempName);
    // Reached only when writing succeeded; after an exception the container still counts as
    // modified.
    Modified = false;
}

// Replaces the last suffix: "data.xml" gives "data.~temp" and "a.b.xml" gives "a.b.~temp". A name
// without suffix, or one like ".config" that consists of nothing else, is kept whole and extended,
// giving ".config.~temp".
QString SettingsTempFileName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() || info.fileName() == QLatin1Char('.') + suffix
                             ? fileName
                             : fileName.left(fileName.size() - suffix.size() - 1);
    return base + QStringLiteral(".~temp");
}

bool SetBadFileAside(const QString& fileName)
{
    const QString badName = fileName + QStringLiteral(".damaged");
    // QFile::rename does not overwrite, so an earlier damaged copy has to go first; only the
    // latest one is kept.
    QFile::remove(badName);
    return QFile::rename(fileName, badName);
}

bool LoadOrSetAside(TCustomSettingsContainer& container, const QString& fileName, QString& reason)
{
    reason.clear();
    // A missing file counts as success with an empty reason, and the container goes on with the
    // values it has.
    if (container.LoadFromFile(fileName) || container.LoadError().isEmpty())
        return true;
    reason = container.LoadError();
    SetBadFileAside(fileName);
    return false;
}

} // namespace sv
