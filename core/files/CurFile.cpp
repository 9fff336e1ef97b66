/*
 * Reads the protection settings from a database file's header and derives keys from them.
 * GetInfoFromFile fetches the first bytes of a plain document or of a container's database member
 * and passes them to GetInfoFromStream, which parses them and replaces the record only when
 * everything is acceptable. KeyFromPassword uses the settings stored that way, so the header has
 * to be read first; DeriveDatabaseKey takes them as arguments instead. Both end in DeriveKey.
 */
#include "core/files/CurFile.h"

#include "core/common/Exceptions.h"
#include "core/common/FormatSettings.h"
#include "core/common/Integers.h"
#include "core/common/MemoryStream.h"
#include "core/common/SecureBytes.h"
#include "core/document/HeaderValues.h"
#include "core/files/HeaderBytes.h"
#include "core/files/ZipArchive.h"
#include "core/xml/XmlParser.h"

#include <QFile>
#include <QScopeGuard>

#include <openssl/crypto.h>

namespace sv {
namespace {

// Limits how much is read in search of the header: if "</header>" does not lie within the bytes
// read, GetInfoFromStream refuses the document.
constexpr qint64 kFileHeaderBytes = 8192;
constexpr qint64 kStreamHeaderBytes = 16384;

QByteArray ReadPlainFileHeader(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    return ReadHeaderBytes(file, std::min(file.size(), kFileHeaderBytes));
}

QByteArray ReadContainerHeader(const QString& fileName)
{
    TZipArchive archive = TZipArchive::OpenForReading(fileName);
    TZipMemberReader member = archive.OpenMember(kDatabaseMember);
    return ReadHeaderBytes(member, std::min(member.size(), kFileHeaderBytes));
}

TKey256 DeriveKey(QStringView password, const std::optional<TKey256>& externalKey, const TKDFParameters& kdf,
                  QStringView salt)
{
    TKey256 key;
    // An empty password skips the derivation, so neither the KDF type nor its costs matter in that
    // case. An external key is still combined with the built-in one at the end.
    if (password.isEmpty()) {
        key = GetBuiltInKey();
    } else {
        SecureBytes derived;
        // The salt enters only PBKDF2 and Argon2id; the kdfLMD key depends on the password alone.
        switch (kdf.KDFType) {
        case kdfLMD:
            derived = LegacyKeyFromPassword(TKey256::size(), password);
            break;
        case kdfPBKDF2:
            derived = PBKDF2HMACSHA1Text(TKey256::size(), password, salt, kdf.KDFIterations);
            break;
        case kdfArgon2id:
            derived =
                Argon2idText(TKey256::size(), password, salt, kdf.KDFTimeCost, kdf.KDFMemoryCost, kdf.KDFParallelism);
            break;
        default:
            throw Exception(QStringLiteral("Unknown KDF type."));
        }
        key = TKey256(std::span<const std::uint8_t>(derived.data(), derived.size()));
    }
    return externalKey ? XorKeys(key, *externalKey) : key;
}

} // namespace

void TCurFile::GetInfoFromFile(const QString& fileName)
{
    QByteArray bytes;
    switch (FileType) {
    case ftVLTD:
        bytes = ReadPlainFileHeader(fileName);
        break;
    case ftVLTE:
        bytes = ReadContainerHeader(fileName);
        break;
    default:
        return;
    }
    TMemoryStream header(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    GetInfoFromStream(header);
}

void TCurFile::GetInfoFromStream(QIODevice& stream)
{
    TXmlParser document;
    bool headerEnds = false;
    {
        // Rewound however the header read ends.
        stream.seek(0);
        const auto rewind = qScopeGuard([&stream] { stream.seek(0); });
        const QByteArray bytes = ReadHeaderBytes(stream, kStreamHeaderBytes);
        headerEnds = bytes.contains("</header>");
        TMemoryStream copy(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size())));
        // A larger database is cut off somewhere after its header, so this relies on the parser
        // keeping the elements read before the cut.
        document.LoadFromStream(copy);
    }
    const TXmlNode* root = document.Root();
    if (!root || !root->HasChildNodes())
        throw EInvalidFileFormat();
    const TXmlNode* header = root->GetChildNode(u"header");
    // A header cut short would hand its derivation the defaults of the fields it lost.
    if (!header || !headerEnds)
        throw EInvalidFileFormat();

    // Read into a copy so that a refused header leaves the record as it was.
    TCurFile read = *this;
    const THeaderValues h(*header);
    h.ReadSharedValues(read);
    // The database fingerprint doubles as the salt: with PBKDF2 or Argon2id, a changed fingerprint
    // means a different key for the same password.
    read.KDFSalt = h.Text(u"fingerprint");
    read.Offline = h.Flag(u"offline", false);
    // Comes before the assignment, so parameters that are refused never reach this record.
    CheckKDFParameters(read.KDFParameters());
    *this = read;
}

TKDFParameters TCurFile::KDFParameters() const
{
    // Filled by position: time cost comes before memory cost, unlike the member order in TCurFile.
    return {KDFType, KDFIterations, KDFTimeCost, KDFMemoryCost, KDFParallelism};
}

TKey256 TCurFile::KeyFromPassword(QStringView password, const std::optional<TKey256>& externalKey) const
{
    const TKDFParameters kdf = KDFParameters();
    // An unknown type is left to DeriveKey, which raises its own error. With an empty password the
    // parameters are not used and need no check.
    if (!password.isEmpty() && kdf.KDFType >= kdfLMD && kdf.KDFType <= kdfArgon2id)
        CheckKDFParameters(kdf);
    return DeriveKey(password, externalKey, kdf, KDFSalt);
}

const TKey256& EmptyKey()
{
    // Created on first use and kept until the program ends, so the returned reference stays valid.
    static const TKey256 empty;
    return empty;
}

TKey256 DeriveDatabaseKey(QStringView password, const std::optional<TKey256>& externalKey, TKDFType kdfType,
                          QStringView salt, qint32 iterations)
{
    // Only the iteration count can vary here. A file whose header names other Argon2id costs needs
    // KeyFromPassword, or the key will differ.
    const TKDFParameters kdf{kdfType, iterations, 3, 65536, 4};
    if (!password.isEmpty() && kdfType >= kdfLMD && kdfType <= kdfArgon2id)
        CheckKDFParameters(kdf);
    return DeriveKey(password, externalKey, kdf, salt);
}

bool SameKey(const TKey256& a, const TKey256& b)
{
    // In constant time, so that how long a check takes tells nothing about how much of a key was right.
    return CRYPTO_memcmp(a.data(), b.data(), TKey256::size()) == 0;
}

} // namespace sv
