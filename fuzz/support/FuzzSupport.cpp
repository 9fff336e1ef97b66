/*
 * Gives the fuzz targets and the seed writer one fixed key, documents enciphered with it, and
 * libFuzzer's start-up hook. The hook runs PrepareProcess before the first input, which fills Qt's
 * lazy tables, derives the key and then caps the derivation cost. WrappedDocument writes a clear
 * header and lets Sealed turn the inner bytes into the base64 text of the data element.
 */
#include "fuzz/support/FuzzSupport.h"

#include "core/common/MemoryStream.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/Compression.h"
#include "core/crypto/DerivationCost.h"
#include "core/files/CurFile.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimeZone>

#include <cstdlib>

namespace sv::fuzz {

void PrepareProcess()
{
    QString::localeAwareCompare(u"a", u"b");
    QLocale::system().toString(1.5);
    QDateTime::currentDateTime().toString();
    QTimeZone::systemTimeZone();
    // Derived before the cap below, so the cap has no say in this key; later calls return the same
    // static object.
    FixtureKey();
    LimitDerivationCost();
}

const TKey256& FixtureKey()
{
    static const TKey256 key = DeriveDatabaseKey(kFixturePassword, {}, kdfLMD, {}, 4096);
    return key;
}

QByteArray ToByteArray(std::span<const std::uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QString WriteInputFile(std::span<const std::uint8_t> bytes)
{
    // One folder and one name serve the whole process: an earlier returned path stays usable, but
    // holds the newest input.
    static QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("input"));
    QFile file(fileName);
    // A short write aborts too, so that no reader is run on a cut input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()))
        std::abort();
    return fileName;
}

QByteArray Sealed(std::span<const std::uint8_t> plain, TEncryptionType cipher, bool compressed, bool deflated)
{
    TMemoryStream source(plain);
    TMemoryStream sealed;
    // Bytes that are already a zlib stream skip this step; deflated twice, they would still be
    // zlib data after one inflation.
    if (compressed && !deflated) {
        TMemoryStream zlib;
        CompressStream(source, zlib, {}, TCompressionLevel::zcFastest);
        zlib.seek(0);
        AESCryptStream(cipher, zlib, sealed, FixtureKey(), true);
    } else {
        AESCryptStream(cipher, source, sealed, FixtureKey(), true);
    }
    return ToByteArray(sealed.Bytes()).toBase64();
}

QByteArray WrappedDocument(std::span<const std::uint8_t> inner, TEncryptionType cipher, bool compressed, bool deflated)
{
    QByteArray document = "<?xml version=\"1.0\" encoding=\"utf-8\"?><passwordfile><header>"
                          "<application>Sentrova Vault</application><encrypted>1</encrypted><compressed>";
    document += compressed ? '1' : '0';
    document += "</compressed><authtype>0</authtype><enctype>";
    // The cipher's number comes from the same argument that Sealed gets below, so header and data
    // agree.
    document += QByteArray::number(cipher);
    document += "</enctype><kdftype>0</kdftype><dataformat>19</dataformat>"
                "<fingerprint>{00000000-0000-0000-0000-000000000000}</fingerprint></header><data>";
    document += Sealed(inner, cipher, compressed, deflated);
    document += "</data></passwordfile>";
    return document;
}

} // namespace sv::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sv::fuzz::PrepareProcess();
    return 0;
}

// What Qt keeps for the life of the process, made in PrepareProcess.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer drops a leak whose allocation stack matches one of these patterns, one to a
    // line.
    return "leak:QCollator::defaultCompare\nleak:QCollator::QCollator\nleak:QLocale::QLocale\n";
}
