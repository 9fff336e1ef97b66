/*
 * Exercises the path from a database file on disk to its opened content: telling the file type by
 * its first bytes, reading the plain header, deriving the key from password, salt and cost
 * parameters, and loading with that key. TCurFile carries the state between these steps, as the
 * header read fills the KDF fields that KeyFromPassword then uses. Its FileType has to be set
 * before GetInfoFromFile, because an unknown type leaves the record as it was. Damaged headers and
 * excessive costs must end in EInvalidFileFormat, a wrong key in EInvalidPassword, and a missing
 * or locked file in EFOpenError.
 */
#include "core/files/CurFile.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/crypto/KeyDerivation.h"
#include "core/files/FileLock.h"
#include "core/files/FileTypes.h"
#include "core/files/PassFileIO.h"
#include "core/model/PassFile.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Gives a repeatable key whose bytes step by 7 from the seed, so KeyOf(3) starts 3, 10, 17. Two
// different seeds differ in each byte, which makes a mixed-up key show at once.
TKey256 KeyOf(std::uint8_t seed)
{
    TKey256 key;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(seed + 7 * i);
    return key;
}

// The header elements go in as they are, so a caller has to escape special characters itself, as
// in "a &amp; b".
QByteArray Document(const QByteArray& headerElements, const QByteArray& data = "AAAA")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><passwordfile><header>" + headerElements + "</header><data>" +
           data + "</data></passwordfile>";
}

TCurFile ReadHeader(const QByteArray& document)
{
    TMemoryStream stream(test::Span(document));
    TCurFile record;
    record.GetInfoFromStream(stream);
    return record;
}

TEST(CurFileHeader, TakesEveryHeaderValueTheRecordKeeps)
{
    // The cost values differ from the defaults (4 against 3, 1024 against 65536, 2 against 4), so
    // an element that was skipped would show. The server time has a decimal comma, and the
    // fingerprint element is what fills KDFSalt.
    const TCurFile r = ReadHeader(
        Document("<authtype>1</authtype><enctype>2</enctype><kdftype>2</kdftype><kdftimecost>4</kdftimecost>"
                 "<kdfmemorycost>1024</kdfmemorycost><kdfparallelism>2</kdfparallelism><kdfsecret>c2VjcmV0</kdfsecret>"
                 "<offline>1</offline><comments>a &amp; b</comments><hint>h</hint><svserver>srv</svserver>"
                 "<serverport>8443</serverport><servertime>45000,5</servertime><serveruser>u</serveruser>"
                 "<rpid>rp</rpid><credid>cred</credid><transports>5</transports><fingerprint>SALT-1</fingerprint>"));
    EXPECT_EQ(r.AuthType, atPasswordAndExtKey);
    EXPECT_EQ(r.EncType, etAES_GCM);
    EXPECT_EQ(r.KDFType, kdfArgon2id);
    EXPECT_EQ(r.KDFTimeCost, 4u);
    EXPECT_EQ(r.KDFMemoryCost, 1024u);
    EXPECT_EQ(r.KDFParallelism, 2u);
    EXPECT_EQ(r.KDFSecret, "c2VjcmV0");
    EXPECT_TRUE(r.Offline);
    EXPECT_EQ(r.Comments, "a & b");
    EXPECT_EQ(r.Hint, "h");
    EXPECT_EQ(r.SVServer, "srv");
    EXPECT_EQ(r.ServerPort, 8443);
    EXPECT_DOUBLE_EQ(r.ServerTime, 45000.5);
    EXPECT_EQ(r.ServerUser, "u");
    EXPECT_EQ(r.RpId, "rp");
    EXPECT_EQ(r.CredId, "cred");
    EXPECT_EQ(r.Transports, 5u);
    EXPECT_EQ(r.KDFSalt, "SALT-1");
}

TEST(CurFileHeader, MissingOrUnreadableValuesTakeTheirDefaults)
{
    // Old values are planted first to show that a read resets fields the new header lacks;
    // otherwise a record used for a second file would keep the hint or costs of the first.
    TCurFile record;
    record.KDFTimeCost = 9;
    record.Hint = "old";
    TMemoryStream stream(test::Span(Document("<kdftimecost>x</kdftimecost><serverport>?</serverport>")));
    record.GetInfoFromStream(stream);
    EXPECT_EQ(record.KDFType, kdfLMD);
    EXPECT_EQ(record.KDFIterations, 4096);
    EXPECT_EQ(record.KDFTimeCost, 3u);
    EXPECT_EQ(record.KDFMemoryCost, 65536u);
    EXPECT_EQ(record.KDFParallelism, 4u);
    EXPECT_EQ(record.ServerPort, 0);
    EXPECT_TRUE(record.Hint.isEmpty());
    EXPECT_TRUE(record.KDFSalt.isEmpty());
    // The stream is back at its start after the header read, so the same stream can be handed on
    // for loading.
    EXPECT_EQ(stream.pos(), 0);
}

TEST(CurFileHeader, ADocumentCutOffInsideItsDataStillGivesItsHeader)
{
    // The last 5000 bytes include the 22 characters of the two closing tags, so the cut falls
    // inside the data and leaves 25022 of its 30000 characters. The header is complete by then,
    // and that is enough.
    const QByteArray whole = Document("<hint>cut</hint><fingerprint>F</fingerprint>", QByteArray(30000, 'Q'));
    const TCurFile record = ReadHeader(whole.left(whole.size() - 5000));
    EXPECT_EQ(record.Hint, "cut");
    EXPECT_EQ(record.KDFSalt, "F");
}

// Long texts before the fingerprint must not hide the salt, whatever the read limits.
class LongHeader : public ::testing::TestWithParam<int>
{};

TEST_P(LongHeader, StillFindsTheSaltBehindLongTexts)
{
    const QByteArray document =
        Document("<hint>" + QByteArray(GetParam(), 'h') + "</hint><fingerprint>DEEP-SALT</fingerprint>");
    test::TempDir dir;
    TCurFile record;
    // Without a known type GetInfoFromFile would not read the header at all.
    record.FileType = ftVLTD;
    record.GetInfoFromFile(dir.Write("long.vltd", document));
    EXPECT_EQ(record.KDFSalt, "DEEP-SALT");
    EXPECT_EQ(record.Hint.size(), GetParam());
    EXPECT_EQ(ReadHeader(document).KDFSalt, "DEEP-SALT");
}

INSTANTIATE_TEST_SUITE_P(HintSizes, LongHeader, ::testing::Values(10240, 20000, 70000));

struct BadHeaderCase
{
    const char* name;
    QByteArray document;
};

class BadHeader : public ::testing::TestWithParam<BadHeaderCase>
{};

// A refused header must leave the record whole: values have to be checked before any is stored, or
// a failed read would mix fields of two files. The message is compared too, hence the try block in
// place of EXPECT_THROW.
TEST_P(BadHeader, IsAnInvalidFileFormatAndChangesNothing)
{
    TCurFile record;
    record.Hint = "kept";
    record.KDFSalt = "kept";
    TMemoryStream stream(test::Span(GetParam().document));
    try {
        record.GetInfoFromStream(stream);
        FAIL() << "no error";
    } catch (const EInvalidFileFormat& error) {
        EXPECT_EQ(error.Message(), "Invalid file format.");
    }
    EXPECT_EQ(record.Hint, "kept");
    EXPECT_EQ(record.KDFSalt, "kept");
}

// The cost limits apply to the derivation type the header names. The closest refused values here
// are 1000001 iterations for PBKDF2, and 33 passes or 17 lanes for Argon2id. Memory is counted in
// KiB, so 4194304 asks for 4 GiB.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadHeader,
    ::testing::Values(
        BadHeaderCase{"Empty", ""}, BadHeaderCase{"NotXml", "just some text"},
        BadHeaderCase{"RootWithoutChildren", "<passwordfile></passwordfile>"},
        BadHeaderCase{"NoHeader", "<passwordfile><data>x</data></passwordfile>"},
        BadHeaderCase{"UnknownCipher", Document("<enctype>7</enctype>")},
        BadHeaderCase{"UnknownDerivation", Document("<kdftype>3</kdftype>")},
        BadHeaderCase{"Argon2MemoryBeyondTheCap",
                      Document("<kdftype>2</kdftype><kdfmemorycost>4194304</kdfmemorycost>")},
        BadHeaderCase{"Argon2TimeBeyondTheCap", Document("<kdftype>2</kdftype><kdftimecost>100000</kdftimecost>")},
        BadHeaderCase{"Argon2LanesBeyondTheCap", Document("<kdftype>2</kdftype><kdfparallelism>1000</kdfparallelism>")},
        BadHeaderCase{"PBKDF2IterationsBeyondTheCap",
                      Document("<kdftype>1</kdftype><kdfiterations>2000000000</kdfiterations>")},
        BadHeaderCase{"PBKDF2IterationsAboveTheWriters",
                      Document("<kdftype>1</kdftype><kdfiterations>1000001</kdfiterations>")},
        BadHeaderCase{"PBKDF2HundredMillionIterations",
                      Document("<kdftype>1</kdftype><kdfiterations>100000000</kdfiterations>")},
        BadHeaderCase{"Argon2TimeCostAboveTheWriters", Document("<kdftype>2</kdftype><kdftimecost>33</kdftimecost>")},
        BadHeaderCase{
            "Argon2GiBHundredPasses",
            Document("<kdftype>2</kdftype><kdfmemorycost>1048576</kdfmemorycost><kdftimecost>100</kdftimecost>")},
        BadHeaderCase{"Argon2LanesAboveTheWriters",
                      Document("<kdftype>2</kdftype><kdfparallelism>17</kdfparallelism>")}),
    [](const auto& info) { return std::string(info.param.name); });

// An Argon2id file cut inside its header: the fields it lost must not reach the derivation as defaults
// (an empty salt, which Argon2id refuses with a message of its own).
struct CutHeaderCase
{
    const char* name;
    // Returns how many leading bytes of the saved file remain.
    std::function<qsizetype(const QByteArray&)> keep;
};

class CutArgon2Header : public ::testing::TestWithParam<CutHeaderCase>
{};

// Uses a file written by SavePassFileToStream, so the cuts follow the real element order. The
// header is readable without the key, which therefore plays no part in the failure.
TEST_P(CutArgon2Header, IsAnInvalidFileFormatWhenRead)
{
    TPassFile database;
    database.KDFType = kdfArgon2id;
    database.FingerPrint = "{6F1C2E0A-1B2C-4D3E-8F90-A1B2C3D4E5F6}";
    TMemoryStream saved;
    SavePassFileToStream(saved, database, KeyOf(3));
    const QByteArray whole = test::StreamByteArray(saved);
    test::TempDir dir;
    TCurFile record;
    record.FileType = ftVLTD;
    const QString path = dir.Write("cut.vltd", whole.left(GetParam().keep(whole)));
    try {
        record.GetInfoFromFile(path);
        FAIL() << "no error";
    } catch (const EInvalidFileFormat& error) {
        EXPECT_EQ(error.Message(), "Invalid file format.");
    }
}

// The first cut falls right behind the 10 characters of the closing kdftype tag. The second keeps
// the 13 characters of the opening fingerprint tag and 7 of the salt, which could pass for a
// shorter salt. The third drops just the last character of the closing header tag, so all values
// are there and the file is still refused.
INSTANTIATE_TEST_SUITE_P(
    Cuts, CutArgon2Header,
    ::testing::Values(
        CutHeaderCase{"AfterTheDerivationType", [](const QByteArray& file) { return file.indexOf("</kdftype>") + 10; }},
        CutHeaderCase{"InsideTheSalt", [](const QByteArray& file) { return file.indexOf("<fingerprint>") + 20; }},
        CutHeaderCase{"BeforeTheHeaderEnds", [](const QByteArray& file) { return file.indexOf("</header>") + 8; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The fields can also be set without reading a header, so KeyFromPassword has to check the limits
// itself, before it allocates memory or starts iterating.
TEST(CurFileHeader, OverLimitParametersAreRefusedBeforeAnyDerivation)
{
    TCurFile record;
    record.KDFType = kdfArgon2id;
    record.KDFMemoryCost = 0xFFFFFFFFu; // would ask for 4 TiB
    EXPECT_THROW(record.KeyFromPassword(u"pw", std::nullopt), EInvalidFileFormat);
    record.KDFType = kdfPBKDF2;
    record.KDFIterations = 0x7FFFFFFF;
    EXPECT_THROW(record.KeyFromPassword(u"pw", std::nullopt), EInvalidFileFormat);
}

// No error is raised here, so a caller can't tell from the call alone that nothing was read.
TEST(CurFileHeader, AnUnknownFileTypeKeepsThePreviousHeader)
{
    test::TempDir dir;
    TCurFile record;
    record.FileType = ftUnknown;
    record.Hint = "previous";
    record.GetInfoFromFile(dir.Write("x.vltd", Document("<hint>new</hint>")));
    EXPECT_EQ(record.Hint, "previous");
}

TEST(CurFileHeader, AMissingFileRaisesTheOpenError)
{
    TCurFile record;
    record.FileType = ftVLTD;
    EXPECT_THROW(record.GetInfoFromFile("/nonexistent/db.vltd"), EFOpenError);
}

// The empty password is handled before the derivation type is looked at. This record has no salt,
// which Argon2id would refuse, so getting a key at all shows that the derivation was skipped. An
// external key is XORed onto the result in either case.
TEST(DatabaseKeys, AnEmptyPasswordIsTheBuiltInKeyAndTheExternalKeyIsXored)
{
    TCurFile record;
    record.KDFType = kdfArgon2id; // must not be used for an empty password
    EXPECT_EQ(record.KeyFromPassword(u"", std::nullopt), GetBuiltInKey());
    EXPECT_EQ(record.KeyFromPassword(u"", KeyOf(3)), XorKeys(GetBuiltInKey(), KeyOf(3)));
    EXPECT_EQ(DeriveDatabaseKey(u"", KeyOf(3), kdfLMD, u"", 0), XorKeys(GetBuiltInKey(), KeyOf(3)));
}

TEST(DatabaseKeys, EachDerivationUsesTheRecordsSaltAndParameters)
{
    TCurFile record;
    record.KDFSalt = "salt";
    record.KDFType = kdfPBKDF2;
    record.KDFIterations = 0;
    const TKey256 zeroIterations = record.KeyFromPassword(u"pw", std::nullopt);
    // An iteration count of 0 stands for 4096, so both settings must give the same key.
    record.KDFIterations = 4096;
    EXPECT_EQ(record.KeyFromPassword(u"pw", std::nullopt), zeroIterations);
    EXPECT_EQ(zeroIterations, TKey256(PBKDF2HMACSHA1Text(32, u"pw", u"salt", 4096)));
    record.KDFSalt = "other";
    EXPECT_FALSE(record.KeyFromPassword(u"pw", std::nullopt) == zeroIterations);

    // The legacy derivation takes only the password, so the salt still set in the record has no
    // effect on this key.
    record.KDFType = kdfLMD;
    EXPECT_EQ(record.KeyFromPassword(u"pw", KeyOf(9)), XorKeys(TKey256(LegacyKeyFromPassword(32, u"pw")), KeyOf(9)));
}

// DeriveDatabaseKey has no parameters for the Argon2id costs. Its key equals the record's at a
// time cost of 3 and differs at 4, so a file whose header names other costs has to go through
// KeyFromPassword to get the right key.
TEST(DatabaseKeys, DeriveDatabaseKeyAlwaysUsesTheFixedArgon2Costs)
{
    TCurFile record;
    record.KDFType = kdfArgon2id;
    record.KDFSalt = "0123456789ABCDEF";
    record.KDFTimeCost = 4;
    const TKey256 fixed = DeriveDatabaseKey(u"pw", std::nullopt, kdfArgon2id, record.KDFSalt, 0);
    EXPECT_FALSE(record.KeyFromPassword(u"pw", std::nullopt) == fixed);
    record.KDFTimeCost = 3;
    EXPECT_EQ(record.KeyFromPassword(u"pw", std::nullopt), fixed);
}

// The password must not be empty here, since an empty one never gets as far as the derivation
// type. The message differs from the one a header with the same bad type gives.
TEST(DatabaseKeys, AnUnknownDerivationIsRefused)
{
    TCurFile record;
    record.KDFType = static_cast<TKDFType>(3);
    try {
        record.KeyFromPassword(u"pw", std::nullopt);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Unknown KDF type.");
    }
}

TEST(DatabaseKeys, SameKeyComparesAllBytes)
{
    TKey256 other = KeyOf(1);
    EXPECT_TRUE(SameKey(KeyOf(1), other));
    // Flips one bit in the last byte, which a comparison that stopped early would miss.
    other[31] ^= 1;
    EXPECT_FALSE(SameKey(KeyOf(1), other));
    EXPECT_TRUE(EmptyKey().IsZero());
}

struct FileTypeCase
{
    const char* name;
    QByteArray start;
    TFileType expected;
};

class FileTypes : public ::testing::TestWithParam<FileTypeCase>
{};

TEST_P(FileTypes, AreToldByTheFirstBytes)
{
    test::TempDir dir;
    EXPECT_EQ(DetectFileType(dir.Write("file", GetParam().start)), GetParam().expected);
}

// PK alone decides for ftVLTE, even with the document tag behind it. The tag is matched with its
// case and must lie within the first 64 bytes: after 60 blanks only 4 of its 14 characters do.
INSTANTIATE_TEST_SUITE_P(
    Starts, FileTypes,
    ::testing::Values(FileTypeCase{"ZipWhateverFollows", "PK<passwordfile", ftVLTE},
                      FileTypeCase{"JustPK", "PK", ftVLTE},
                      FileTypeCase{"Document", "<?xml version=\"1.0\"?><passwordfile>", ftVLTD},
                      FileTypeCase{"WithBom", "\xEF\xBB\xBF<passwordfile>", ftVLTD},
                      FileTypeCase{"LeadingBlanks", "   \r\n  <passwordfile xmlns=\"x\">", ftVLTD},
                      FileTypeCase{"OtherCase", "<PasswordFile>", ftUnknown},
                      FileTypeCase{"BeyondSixtyFourBytes", QByteArray(60, ' ') + "<passwordfile>", ftUnknown},
                      FileTypeCase{"LowerPk", "pk", ftUnknown}, FileTypeCase{"Empty", "", ftUnknown}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileTypesMissing, AFileThatCannotBeOpenedRaises)
{
    EXPECT_THROW(DetectFileType("/nonexistent/file.vltd"), EFOpenError);
}

struct ImageCase
{
    const char* name;
    QByteArray start;
    int expected;
};

class ImageFormats : public ::testing::TestWithParam<ImageCase>
{};

TEST_P(ImageFormats, AreToldByTheFirstBytesAndTheStreamIsRewound)
{
    // The added tail makes sure the decision rests on the signature and not on the length. The PNG
    // signature cut to 7 bytes is then followed by a "t" in place of its eighth byte and counts as
    // other.
    QByteArray bytes = GetParam().start + "tail";
    TMemoryStream stream(test::Span(bytes));
    // Starts away from the beginning, so a detection that read from the current position would see
    // the wrong bytes.
    stream.seek(3);
    EXPECT_EQ(DetectImageFormat(stream), GetParam().expected);
    EXPECT_EQ(stream.pos(), 0);
}

// The icon signature begins with zero bytes, which would end a plain string literal at once, so it
// is built from hex.
INSTANTIATE_TEST_SUITE_P(Starts, ImageFormats,
                         ::testing::Values(ImageCase{"Bitmap", "BM", 0},
                                           ImageCase{"Png", QByteArray::fromHex("89504E470D0A1A0A"), 1},
                                           ImageCase{"PngCutShort", QByteArray::fromHex("89504E470D0A1A"), 5},
                                           ImageCase{"Icon", QByteArray::fromHex("00000100"), 2},
                                           ImageCase{"Jpeg", QByteArray::fromHex("FFD8FF"), 3},
                                           ImageCase{"Gif", "GIF89a", 4}, ImageCase{"Other", "RIFF", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ImageFormatsEmpty, AnEmptyStreamIsOther)
{
    TMemoryStream stream;
    EXPECT_EQ(DetectImageFormat(stream), 5);
}

TEST(PassFileFiles, SavedFileReopensAndAWrongKeyIsRefused)
{
    test::TempDir dir;
    const QString path = dir.File("db.vltd");
    TPassFile database;
    database.FingerPrint = "6F1C2E0A-1B2C-4D3E-8F90-A1B2C3D4E5F6";
    database.Hint = "the hint";
    SavePassFileToFile(path, KeyOf(1), database);
    EXPECT_EQ(DetectFileType(path), ftVLTD);
    const auto loaded = LoadPassFileFromFile(path, KeyOf(1));
    EXPECT_EQ(loaded->Hint, "the hint");
    EXPECT_EQ(loaded->FingerPrint, database.FingerPrint);
    EXPECT_THROW(LoadPassFileFromFile(path, KeyOf(2)), EInvalidPassword);
}

TEST(PassFileFiles, AnEmptyPasswordOpensWithTheBuiltInKey)
{
    TPassFile database;
    database.Comments = "server copy";
    TMemoryStream stream;
    SavePassFileToStream(stream, database, GetBuiltInKey());
    // Leaves the stream at its end, so loading has to go back to the start by itself. The second
    // load relies on this too, as nothing rewinds the stream between the two calls.
    stream.seek(stream.size());
    EXPECT_EQ(LoadPassFileWithPassword(stream, u"", std::nullopt)->Comments, "server copy");
    EXPECT_THROW(LoadPassFileWithPassword(stream, u"wrong", std::nullopt), EInvalidPassword);
}

TEST(PassFileFiles, AFileLockedByAWriterIsNotReadMeanwhile)
{
    test::TempDir dir;
    const QString path = dir.File("db.vltd");
    TPassFile database;
    SavePassFileToFile(path, KeyOf(1), database);
    QFile writer(path);
    ASSERT_TRUE(writer.open(QIODevice::ReadOnly));
    {
        // The lock belongs to this block. Its end releases the lock while the writer still has the
        // file open, so the later load succeeds because of the lock's release and not because the
        // file was closed.
        const TFileLock held(writer, TFileLock::Exclusive);
        EXPECT_THROW(LoadPassFileFromFile(path, KeyOf(1)), EFOpenError);
    }
    EXPECT_NO_THROW(LoadPassFileFromFile(path, KeyOf(1)));
}

} // namespace
} // namespace sv
