// The database document: a readable header and an enciphered data block holding the inner document.
#include "core/common/Base64.h"
#include "core/common/ChunkPipe.h"
#include "core/common/Escaping.h"
#include "core/common/Exceptions.h"
#include "core/common/Fingerprint.h"
#include "core/common/FormatSettings.h"
#include "core/common/Integers.h"
#include "core/common/MemoryStream.h"
#include "core/common/SafeFile.h"
#include "core/common/StreamIO.h"
#include "core/common/Text.h"
#include "core/common/TextDecoding.h"
#include "core/common/Utf8.h"
#include "core/common/Utf8Builder.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/Compression.h"
#include "core/crypto/StringCipher.h"
#include "core/crypto/Wipe.h"
#include "core/document/Base64Writer.h"
#include "core/document/BuiltDocument.h"
#include "core/document/DocumentParts.h"
#include "core/document/HeaderValues.h"
#include "core/document/InnerDocument.h"
#include "core/document/StreamedDocument.h"
#include "core/document/TreeDocument.h"
#include "core/model/PassFile.h"
#include "core/xml/XmlParser.h"
#include "core/xml/XmlPullReader.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

namespace sv {
namespace {

constexpr QLatin1StringView kDeclaration("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
constexpr QLatin1StringView
    kRootStart("<passwordfile xmlns=\"https://www.sentrova.example/schemas/passwordfile/19.0/passwordfile.xsd\">");
constexpr int kDataFormat = 19;
// How much of the deciphered text is read before it is given back.
constexpr std::size_t kReleaseStep = 1 << 20;

class THeaderWriter
{
public:
    explicit THeaderWriter(TUtf8Builder& out) : m_out(out) {}

    void Text(const char* name, const QString& value)
    {
        m_out << '<' << name << '>';
        m_out.AppendEscaped(value) << "</" << name << '>';
    }
    void Raw(const char* name, QStringView value) { m_out << '<' << name << '>' << value << "</" << name << '>'; }
    void Number(const char* name, qint64 value) { m_out << '<' << name << '>' << value << "</" << name << '>'; }
    void Flag(const char* name, bool value) { Number(name, value ? 1 : 0); }
    void Time(const char* name, TDateTime value) { Raw(name, FloatToStr(value, XmlFormatSettings)); }

private:
    TUtf8Builder& m_out;
};

void WriteHeader(const TPassFile& db, bool encrypt, TUtf8Builder& out)
{
    THeaderWriter h(out);
    h.Raw("application", u"Sentrova Vault");
    h.Flag("encrypted", encrypt);
    h.Flag("compressed", encrypt && db.Compressed);
    if (!db.SVServer.isEmpty())
        h.Text("svserver", db.SVServer);
    if (db.ServerTime > 1)
        h.Time("servertime", db.ServerTime);
    if (db.ServerPort > 0)
        h.Number("serverport", db.ServerPort);
    if (!db.ServerUser.isEmpty())
        h.Text("serveruser", db.ServerUser);
    if (!db.RpId.isEmpty())
        h.Text("rpid", db.RpId);
    if (!db.CredId.isEmpty())
        h.Text("credid", db.CredId);
    if (db.Transports != 0)
        h.Number("transports", db.Transports);
    if (db.FOffline)
        h.Flag("offline", true);
    h.Number("authtype", db.AuthType);
    h.Number("enctype", db.EncType);
    h.Number("kdftype", db.KDFType);
    if (db.KDFIterations != 4096)
        h.Number("kdfiterations", db.KDFIterations);
    if (db.KDFTimeCost != 3)
        h.Number("kdftimecost", db.KDFTimeCost);
    if (db.KDFMemoryCost != 65536)
        h.Number("kdfmemorycost", db.KDFMemoryCost);
    if (db.KDFParallelism != 4)
        h.Number("kdfparallelism", db.KDFParallelism);
    if (!db.KDFSecret.isEmpty())
        h.Raw("kdfsecret", db.KDFSecret);
    if (!db.Comments.isEmpty())
        h.Text("comments", db.Comments);
    h.Number("dataformat", kDataFormat);
    h.Time("lastsynctime", db.LastSyncTime);
    if (db.LastExpiryCheck > 1)
        h.Time("lastexpirycheck", db.LastExpiryCheck);
    if (db.LastModified > 1)
        h.Time("lastmodified", db.LastModified);
    if (db.LastBackup > 1)
        h.Time("lastbackup", db.LastBackup);
    h.Time("datetime", Now());
    if (!db.Hint.isEmpty())
        h.Text("hint", db.Hint);
    h.Text("fingerprint", db.FingerPrint);
    if (db.BackupInterval > 0)
        h.Number("backupinterval", db.BackupInterval);
    if (!db.BackupPath.isEmpty())
        h.Text("backuppath", db.BackupPath);
    if (!db.BackupDisplayName.isEmpty())
        h.Text("backupserver", ProtectString(db.BackupDisplayName));
    if (db.BackupLocation != flLocal)
        h.Number("backuplocation", db.BackupLocation);
    if (db.LastShowEditPass)
        h.Flag("lastshoweditpass", true);
    if (!db.KeepHistory)
        h.Flag("keephistory", false);
    if (db.MaxHistory != 7)
        h.Number("maxhistory", db.MaxHistory);
    if (db.RecycleKeepNumber != 1000)
        h.Number("recyclekeepnumber", db.RecycleKeepNumber);
    if (db.ImageIndex != -1)
        h.Number("imageindex", db.ImageIndex);
    if (db.ImageCustom)
        h.Flag("imagecustom", true);
    if (!db.ImageName.isEmpty())
        h.Text("imagename", db.ImageName);
    if (!db.Hash.isEmpty())
        h.Text("hash", db.Hash);
}

struct THeaderFlags
{
    bool Encrypted;
    bool Compressed;
};

THeaderFlags ReadHeader(TPassFile& db, const TXmlNode& header)
{
    const THeaderValues h(header);
    const THeaderFlags flags{h.Flag(u"encrypted", true), h.Flag(u"compressed", false)};
    db.Compressed = flags.Compressed;
    h.ReadSharedValues(db);
    db.FOffline = h.Flag(u"offline", false);
    db.DataFormat = h.Number(u"dataformat", 0);
    db.LastSyncTime = h.Time(u"lastsynctime", Now());
    db.LastExpiryCheck = h.Time(u"lastexpirycheck", 0);
    db.LastModified = h.Time(u"lastmodified", 0);
    db.LastBackup = h.Time(u"lastbackup", 0);
    db.FingerPrint = h.Text(u"fingerprint");
    if (db.FingerPrint.isEmpty())
        db.FingerPrint = NewFingerprint();
    db.BackupInterval = h.Number(u"backupinterval", 0);
    db.BackupPath = h.Text(u"backuppath");
    db.BackupDisplayName = UnprotectString(h.Text(u"backupserver"));
    const std::int32_t location = h.Number(u"backuplocation", 0);
    db.BackupLocation = location >= flLocal && location <= flHiDrive ? static_cast<TFileLocation>(location) : flLocal;
    db.LastShowEditPass = h.Flag(u"lastshoweditpass", db.LastShowEditPass);
    db.KeepHistory = h.Flag(u"keephistory", db.KeepHistory);
    db.MaxHistory = h.Number(u"maxhistory", db.MaxHistory);
    db.RecycleKeepNumber = h.Number(u"recyclekeepnumber", db.RecycleKeepNumber);
    db.ImageIndex = h.Number(u"imageindex", -1);
    db.ImageCustom = h.Flag(u"imagecustom", false);
    db.ImageName = h.Text(u"imagename");
    db.Hash = h.Text(u"hash");
    return flags;
}

// The sealed bytes that base64 text stands for, in one pass: the room reserved is their size
// but for what blanks or padding in the text would have held.
template <class TUnit>
SecureBytes DecodeSealed(std::span<const TUnit> text)
{
    SecureBytes sealed;
    sealed.resize_for_overwrite(Base64DecodedRoom(text));
    sealed.resize_for_overwrite(DecodeBase64(text, sealed.data()));
    return sealed;
}

SecureBytes DecodeSealed(const QString& text)
{
    return DecodeSealed(
        std::span(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

void DecipherData(const TPassFile& db, SecureBytes sealed, bool compressed, const TKey256& key, qint64 maxInflated,
                  TMemoryStream& plain)
{
    // No cipher form gives back more bytes than it was given, so the output never grows.
    const std::size_t room = sealed.size();
    TMemoryStream source(std::move(sealed));
    if (!compressed) {
        plain.Bytes().reserve(room);
        AESCryptStream(db.EncType, source, plain, key, false);
    } else {
        DecipherSealedBytes(db.EncType, std::move(source.Bytes()), key,
                            [&](TMemoryStream& deflated) { DecompressDataBlock(deflated, plain, maxInflated); });
    }
    plain.seek(0);
}

// Reads the deciphered inner document through the tree, as every file was once read.
void ReadInnerByTree(TPassFile& db, TMemoryStream& plain, qint64 maxInflated)
{
    TXmlParser inner;
    const auto clearInner = qScopeGuard([&inner] { inner.SecureClear(); });
    inner.LoadFromStream(plain);
    WipeStream(plain);
    if (!inner.Root()->GetChildNode(u"passwords"))
        throw EInvalidPassword();
    ReadInnerDocument(db, *inner.Root(), maxInflated);
}

// The text's UTF-8 bytes after a byte-order mark, or nothing when it is not UTF-8 that the pull
// reader can take as the tree parser would.
std::optional<std::string_view> StrictUtf8Text(std::span<const std::uint8_t> bytes)
{
    const TMarkedText marked = DetectByteOrderMark(bytes, TTextEncoding::Utf8);
    if (marked.Encoding != TTextEncoding::Utf8 || !IsStrictUtf8(marked.Text))
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(marked.Text.data()), marked.Text.size());
}

// What the outer document holds for reading: the header's tree and the data element's text.
struct TOuterDocument
{
    bool HasChildren = false;
    bool HasHeader = false;
    bool HasData = false;
    TXmlNode Header;
    std::string_view DataText;
};

// Finds in the outer text what the tree parser would make the document element's first "header"
// and first "data" child, without building the rest.
void ScanOuterDocument(std::string_view text, TOuterDocument& outer)
{
    TXmlPullReader reader(text);
    bool inData = false;
    for (auto token = reader.Next(); token != TXmlPullReader::TToken::Finished; token = reader.Next()) {
        if (reader.Depth() != 1)
            continue;
        switch (token) {
        case TXmlPullReader::TToken::Start: {
            outer.HasChildren = true;
            const QString name = Utf8Text(reader.Name());
            if (!outer.HasHeader && SameText(name, u"header")) {
                outer.HasHeader = true;
                reader.FillNode(outer.Header);
                reader.ReadSubtree(outer.Header);
            } else if (!outer.HasData && SameText(name, u"data")) {
                outer.HasData = true;
                inData = true;
            }
            break;
        }
        case TXmlPullReader::TToken::Value:
            if (inData)
                outer.DataText = reader.RawValue();
            break;
        case TXmlPullReader::TToken::End:
            inData = false;
            break;
        case TXmlPullReader::TToken::Finished:
            break;
        }
    }
}

// The sealed bytes of the data element's text, decoded as its unescaped value would be.
SecureBytes DecodeDataText(std::string_view text)
{
    if (text.find('&') != std::string_view::npos)
        return DecodeSealed(UnescapeXmlValue(Utf8Text(text)));
    return DecodeSealed(std::span(text.data(), text.size()));
}

} // namespace

SecureBytes BuildDocumentHead(TPassFile& db, bool encrypt)
{
    TUtf8Builder head;
    head << kDeclaration << kRootStart << "<header>";
    WriteHeader(db, encrypt, head);
    head << "</header><data>";
    return std::move(head.Bytes());
}

void WriteDocumentInner(TPassFile& db, bool encrypt, TUtf8Builder& out)
{
    db.WithWithheldItems([&] {
        if (encrypt)
            out << "<encrypted>";
        WriteInnerDocument(db, out);
        if (encrypt)
            out << "</encrypted>";
    });
}

TBuiltDocument TPassFile::BuildDocument(bool encrypt)
{
    TBuiltDocument built;
    built.Encrypt = encrypt;
    built.Compressed = Compressed;
    built.EncType = EncType;
    built.Head = BuildDocumentHead(*this, encrypt);
    TUtf8Builder inner(static_cast<std::size_t>(std::max<qint32>(PasswordsCount(), 1)) * 1024);
    WriteDocumentInner(*this, encrypt, inner);
    built.Inner = std::move(inner.Bytes());
    return built;
}

namespace {

// A document written into memory gets the room for the rest of it at once, instead of growing
// and copying its wiping storage on the way.
void ReserveRest(QIODevice& stream, const TBuiltDocument& built, qint64 cipherInput)
{
    auto* memory = dynamic_cast<TMemoryStream*>(&stream);
    if (!memory || memory->pos() != memory->size())
        return;
    const auto sealed = static_cast<std::size_t>(AESSealedSize(built.EncType, cipherInput));
    memory->Bytes().reserve(memory->Bytes().size() + Base64EncodedSize(sealed) + kDocumentEnd.size());
}

// The inner text compressed and enciphered as the head announced, as base64 to the stream.
void WriteSealedInner(const TBuiltDocument& built, const TKey256& key, QIODevice& stream)
{
    // Read in place: the inner text is neither copied nor kept twice.
    QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(built.Inner.data()),
                                              static_cast<qsizetype>(built.Inner.size()));
    QBuffer plain(&view);
    plain.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Enciphered and encoded a chunk at a time, straight into the stream.
    TBase64Writer base64(stream);
    if (!built.Compressed) {
        ReserveRest(stream, built, plain.size());
        AESCryptStream(built.EncType, plain, base64, key, true);
    } else {
        TMemoryStream compressed;
        CompressStream(plain, compressed, {}, TCompressionLevel::zcFastest);
        compressed.seek(0);
        ReserveRest(stream, built, compressed.size());
        AESCryptStream(built.EncType, compressed, base64, key, true);
    }
    base64.Finish();
}

} // namespace

namespace {

void CopyFed(TChunkPipe& feed, QIODevice& sink)
{
    TPipeReader reader(feed);
    SecureBytes chunk(std::size_t{1} << 16);
    for (;;) {
        const qint64 got = reader.read(reinterpret_cast<char*>(chunk.data()), static_cast<qint64>(chunk.size()));
        if (got < 0)
            throw EWriteError();
        if (got == 0)
            break;
        WriteBuffer(sink, chunk.data(), got);
    }
}

} // namespace

void TBuiltDocument::WriteTo(QIODevice& stream, const TKey256& key) const
{
    WriteBuffer(stream, Head.data(), static_cast<qint64>(Head.size()));
    if (InnerFeed) {
        if (Encrypt)
            WriteSealedChunks(stream, EncType, Compressed, key, [this](QIODevice& sink) { CopyFed(*InnerFeed, sink); });
        else
            CopyFed(*InnerFeed, stream);
    } else if (!Encrypt) {
        WriteBuffer(stream, Inner.data(), static_cast<qint64>(Inner.size()));
    } else {
        WriteSealedInner(*this, key, stream);
    }
    WriteBuffer(stream, kDocumentEnd.data(), static_cast<qint64>(kDocumentEnd.size()));
}

void TPassFile::SaveToStream(QIODevice& stream, bool encrypt, const TKey256& key)
{
    BuildDocument(encrypt).WriteTo(stream, key);
}

void LoadPassFileByTree(TPassFile& db, std::span<const std::uint8_t> bytes, const TKey256& key, qint64 maxInflated)
{
    TXmlParser document;
    // The parsers' copies of the source text are wiped however the load ends.
    const auto clearDocument = qScopeGuard([&document] { document.SecureClear(); });
    {
        const TMarkedText marked = DetectByteOrderMark(bytes, TTextEncoding::Utf8);
        document.LoadText(DecodeText(marked.Text, marked.Encoding).value_or(QString()));
    }

    const TXmlNode* root = document.Root();
    if (!root || !root->HasChildNodes())
        throw EInvalidFileFormat();
    const TXmlNode* header = root->GetChildNode(u"header");
    if (!header)
        throw EInvalidFileFormat();
    const THeaderFlags flags = ReadHeader(db, *header);
    const TXmlNode* data = root->GetChildNode(u"data");
    if (!data)
        throw EInvalidFileFormat();

    if (!flags.Encrypted) {
        if (!data->GetChildNode(u"passwords"))
            throw EInvalidFileFormat();
        ReadInnerDocument(db, *data, maxInflated);
        return;
    }
    TMemoryStream plain;
    DecipherData(db, DecodeSealed(data->Value), flags.Compressed, key, maxInflated, plain);
    document.SecureClear();
    ReadInnerByTree(db, plain, maxInflated);
}

void TPassFile::LoadFromStream(QIODevice& stream, const TKey256& key, qint64 maxInflated)
{
    // Nothing inside may inflate past what the bytes read could genuinely hold, however many
    // layers of compression they pass through.
    maxInflated = std::min(maxInflated, InflateLimit(stream.size() - stream.pos()));
    bool cut = false;
    LoadFromBytes(ReadStreamBytes(stream, 0, cut), key, maxInflated);
}

void TPassFile::LoadFromBytes(SecureBytes bytes, const TKey256& key, qint64 maxInflated)
{
    maxInflated = std::min(maxInflated, InflateLimit(static_cast<qint64>(bytes.size())));
    // Text the pull reader cannot take as the tree parser would, and the rare unenciphered
    // document, go through the tree.
    const std::optional<std::string_view> text = StrictUtf8Text(bytes);
    if (!text)
        return LoadPassFileByTree(*this, bytes, key, maxInflated);
    TOuterDocument outer;
    ScanOuterDocument(*text, outer);
    if (!outer.HasChildren || !outer.HasHeader)
        throw EInvalidFileFormat();
    const THeaderFlags flags = ReadHeader(*this, outer.Header);
    if (!outer.HasData)
        throw EInvalidFileFormat();
    if (!flags.Encrypted)
        return LoadPassFileByTree(*this, bytes, key, maxInflated);

    // The payload is decoded, and a GCM one deciphered, where the file's bytes lie: no second and
    // third copy of the whole file is made, nor paged in.
    TMemoryStream plain;
    std::span<const std::uint8_t> deciphered;
    bool inPlace = false;
    if (outer.DataText.find('&') != std::string_view::npos) {
        SecureBytes sealed = DecodeDataText(outer.DataText);
        bytes = SecureBytes();
        DecipherData(*this, std::move(sealed), flags.Compressed, key, maxInflated, plain);
    } else {
        // The decoder writes fewer bytes than it has read, so no text is overwritten before it is read.
        bytes.resize_for_overwrite(DecodeBase64(std::span(outer.DataText.data(), outer.DataText.size()), bytes.data()));
        inPlace = EncType == etAES_GCM && !flags.Compressed;
        // The whole payload is deciphered, and its tag checked, before any entry is read from it.
        if (inPlace)
            deciphered = AESDecipherGCMInPlace(std::span(bytes.data(), bytes.size()), key);
        else
            DecipherData(*this, std::move(bytes), flags.Compressed, key, maxInflated, plain);
    }
    SecureBytes& held = inPlace ? bytes : plain.Bytes();
    if (!inPlace)
        deciphered = std::span(held.data(), held.size());
    const std::optional<std::string_view> inner = StrictUtf8Text(deciphered);
    if (!inner) {
        if (!inPlace)
            return ReadInnerByTree(*this, plain, maxInflated);
        TMemoryStream copy(deciphered);
        bytes = SecureBytes();
        return ReadInnerByTree(*this, copy, maxInflated);
    }
    // The text read is wiped and given back as the entries are built, so that the whole text
    // and the whole model are not held at once.
    const std::size_t start =
        static_cast<std::size_t>(reinterpret_cast<const std::uint8_t*>(inner->data()) - held.data());
    std::size_t released = 0;
    ReadInnerDocumentText(*this, *inner, maxInflated, [&](std::size_t read) {
        if (read - released >= kReleaseStep) {
            held.release_front(start + read);
            released = read;
        }
    });
}

void TPassFile::SaveToFile(const QString& fileName, bool encrypt, const TKey256& key)
{
    // Written as it is made: no whole copy of the document is held on the way to the file.
    TStreamedDocument document(*this, key, encrypt);
    WriteFileAtomically(fileName, [&](QIODevice& file) { document.WriteTo(file); });
}

void TPassFile::LoadFromFile(const QString& fileName, const TKey256& key)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    LoadFromStream(file, key);
}

} // namespace sv
