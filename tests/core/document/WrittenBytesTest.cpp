// The bytes a database writes, compared with committed ones: however the writers are built, a
// stored file must not change by a single byte.
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/Compression.h"
#include "core/document/BuiltDocument.h"
#include "core/document/StreamedDocument.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "tests/support/Bytes.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

namespace sv {
namespace {

// Blanks at both ends, the five special characters, controls, letters of several scripts, a
// character beyond the basic plane and a lone surrogate.
const QString kOdd = QStringLiteral(" \t<a href=\"x\">Tom & 'Jerry'</a> \u00FC\u6F22 \U0001F600 \x01\r\nend  ") +
                     QChar(0xD800) + QStringLiteral("tail\n");

// Pads the number with zeros to four digits: Numbered("FP", 7) gives "FP-0007". Larger numbers are
// not cut.
QString Numbered(const char* prefix, int n)
{
    return QStringLiteral("%1-%2").arg(QLatin1StringView(prefix)).arg(n, 4, 10, QLatin1Char('0'));
}

// Gives the item a fingerprint and dates that depend on the serial number alone; values from the
// clock or from chance would change the written bytes with each run. The serial is raised first,
// so a start at 0 gives FP-0001, created 44001.125 and changed 45001.5. The order of the calls
// therefore decides what an item gets.
TInfo2Item* NewItem(TInfo2Items& items, int& serial)
{
    TInfo2Item* item = items.AddUnidentified();
    item->FingerPrint = Numbered("FP", ++serial);
    item->Created = 44000.125 + serial;
    item->AssignCDate(45000.5 + serial);
    return item;
}

// Fills an entry with values derived from n, so that neighbouring numbers take different branches
// of the writer. An odd n gives an expiry date, a category and a hidden field; an even n gives no
// expiry, an empty category and a visible field. For 61 that is expiry 47061.5, importance 1 and
// "Work & Play"; for 50 it is no expiry, importance 2 and no category.
void FillWrittenEntry(TInfo2Item& item, int n, const QString& odd)
{
    item.ID = QStringLiteral("Entry %1 ").arg(n) + odd;
    item.SetPass(odd + QString::number(n));
    item.SetLogin(QStringLiteral("user%1@example.org").arg(n));
    item.SetURL(QStringLiteral("https://site%1.example/?a=1&b=<2>").arg(n));
    item.SetComment(QStringLiteral("line one\r\nline two ") + odd);
    item.LastAccessed = 45500.75 + n;
    item.EDate = n % 2 ? 47000.5 + n : kNoExpiry;
    item.Importance = n % 3;
    item.UsageCount = n;
    item.Tags = QStringLiteral("a,b&c");
    item.Category = n % 2 ? QStringLiteral("Work & Play") : QString();
    item.ImageIndex = n;
    item.Secret = QStringLiteral("JBFHX9CSUMMI2IFV");
    item.TotpDigits = 8;
    item.WndTitle = odd;
    item.URLs.Add(QStringLiteral("https://b.example/<&>"));
    // An empty address inside the list is a case of its own, apart from an empty list.
    item.URLs.Add(QString());
    // Takes the entry's current type, so a caller that wants another type has to call SetInfoClass
    // first, as FillDatabase does in its loop over the types.
    item.InitTemplateFields(item.InfoClass());
    TPswField* field = item.OwnFields().Add();
    field->Name = QStringLiteral("Field \"%1\" ").arg(n) + odd;
    field->SetValue(odd);
    field->InputId = QStringLiteral("in<%1>").arg(n);
    field->Visible = n % 2 == 0;
    field->Type_ = ftProtected;
    // This field has a name but no value.
    item.OwnFields().Add()->Name = QStringLiteral("empty");
}

void AddExtras(TInfo2Item& item)
{
    for (int i = 0; i < 3; ++i) {
        TTANItem* tan = item.TANs().Add();
        tan->SetValue(QStringLiteral("tan<%1>").arg(i));
        tan->Used = i == 0 ? 45001.5 : 0;
        // Gives -50, 124950 and 249950 ten-thousandths: one negative amount and two that lie
        // exactly halfway between two hundredths, 12.495 and 24.995, so that both the sign and the
        // rounding take part in the comparison.
        tan->Amount = 125000 * i - 50;
        tan->Comment = i == 1 ? kOdd : QString();
        tan->CCode = i == 2 ? QStringLiteral("C&2") : QString();
    }
    QByteArray content;
    // Since 7 and 256 share no factor, 256 bytes in a row contain each byte value once. The 3000
    // bytes thus hold zeros, line breaks and bytes above 127, and 3000 is not a multiple of 256.
    for (int i = 0; i < 3000; ++i)
        content.append(static_cast<char>(i * 7 % 256));
    TMemoryStream stream(std::span(reinterpret_cast<const std::uint8_t*>(content.constData()),
                                   static_cast<std::size_t>(content.size())));
    TAttachment* attachment = item.Attachments().Add();
    attachment->FileName = QStringLiteral("scan <1>.bin");
    attachment->OriginalPath = QStringLiteral("/home/user/'scans'/scan.bin");
    attachment->LastModified = 45010.5;
    attachment->LoadFromStream(stream);
    // An attachment without content and with a zero date, next to the one with both.
    TAttachment* empty = item.Attachments().Add();
    empty->FileName = QStringLiteral("empty.bin");
    empty->LastModified = 0;
}

// Every entry type in nested folders, history, TANs, attachments, custom fields, a link, a
// template, the recycle bin and the database's lists, with texts that need escaping and empty ones.
void FillDatabase(TPassFile& db)
{
    // One counter runs through the whole function. A NewItem call added or moved in the middle
    // shifts the fingerprints and dates of the items after it, and the committed files then no
    // longer match.
    int serial = 0;
    db.FingerPrint = QStringLiteral("DB-FINGERPRINT");
    db.Comments = kOdd;
    db.Hint = QStringLiteral("hint <&>");
    db.LastSyncTime = 45123.25;
    db.LastModified = 45124.5;
    TInfo2Item* folder = NewItem(db.Passwords(), serial);
    folder->IsGroup = true;
    folder->ID = QStringLiteral("Folder ") + kOdd;
    folder->Comment = QStringLiteral("\"quoted\"");
    folder->Tags = QString();
    folder->EDate = 47000;
    TInfo2Item* inner = NewItem(folder->SubItems(), serial);
    inner->IsGroup = true;
    inner->ID = QStringLiteral("Inner");
    // Relies on the types being numbered without gaps from icPassword to icPasskey. Types with an
    // odd number get the odd text, the others an empty one, so both kinds of value are seen in the
    // typed layouts.
    for (int type = icPassword; type <= icPasskey; ++type) {
        TInfo2Item* entry = NewItem(inner->SubItems(), serial);
        entry->SetInfoClass(static_cast<TInfoClass>(type));
        FillWrittenEntry(*entry, type, type % 2 ? kOdd : QString());
    }
    TInfo2Item* master = NewItem(db.Passwords(), serial);
    FillWrittenEntry(*master, 50, kOdd);
    AddExtras(*master);
    for (int version = 0; version < 2; ++version) {
        TInfo2Item* old = NewItem(master->HistoryItems(), serial);
        FillWrittenEntry(*old, 60 + version, version ? kOdd : QString());
    }
    TInfo2Item* link = NewItem(db.Passwords(), serial);
    link->IsLink = true;
    // The link refers to its master by fingerprint, so the master has to exist and have its final
    // fingerprint by now.
    link->LinkedItem = master->FingerPrint;
    link->ID = QStringLiteral("Link");
    // The link gets fields in memory although a link writes none; the committed document would
    // show them if that changed.
    link->InitTemplateFields(icPassword);
    TInfo2Item* blank = NewItem(db.Passwords(), serial);
    // Apart from what NewItem sets, this entry keeps its defaults, which brings the elements left
    // out for default values into the comparison.
    blank->ID = QString();

    TInfo2Item* entryTemplate = NewItem(db.InfoTemplates(), serial);
    entryTemplate->SetInfoClass(icCustom);
    entryTemplate->ID = QStringLiteral("Template <x>");
    entryTemplate->IsTemplate = true;
    entryTemplate->UseTabs = 5;
    entryTemplate->OwnFields().Add()->Name = QStringLiteral("Account");

    TInfo2Item* binFolder = NewItem(db.TrashCan(), serial);
    binFolder->IsGroup = true;
    binFolder->ID = QStringLiteral("Deleted");
    binFolder->SourceID = QStringLiteral("SRC-1");
    binFolder->DeletedBy = kOdd;
    TInfo2Item* binEntry = NewItem(binFolder->SubItems(), serial);
    FillWrittenEntry(*binEntry, 70, kOdd);
    binEntry->SourceID = QStringLiteral("SRC-2");
    binEntry->DeletedBy = QStringLiteral("someone & else");

    // The favourites are the fingerprints of items created above, one of them the link.
    db.Favorites = {master->FingerPrint, link->FingerPrint};
    db.SitesToIgnore.Assign({QStringLiteral("ignored.example"), QStringLiteral(" <odd> ")});
    db.Categories.Assign({QStringLiteral("Private"), QStringLiteral("Work & Play")});
    db.DBAdmins = {QStringLiteral("ADMIN-1")};
    TPswField* global = db.GlobalFields().Add();
    global->Name = QStringLiteral("Global <1>");
    global->SetValue(kOdd);
    db.AccessAllow = {QStringLiteral("A=1")};
    db.OwnerID = QStringLiteral("OWNER & CO");
    db.PolicyExcludeBadChars = QStringLiteral("<>&\"'");
    TIconItem* icon = db.IconItems().Add();
    icon->Name = QStringLiteral("icon <&>");
    // The top bit is set, so a signed 32-bit format would give -2146290602 where an unsigned one
    // gives 2148676694.
    icon->CRC = 0x80123456;
    icon->SetStoredData(true, QByteArrayLiteral("small picture"));
    TGenTemplate* generator = db.GenTemplates().Add();
    generator->ID = QStringLiteral("GEN-1");
    generator->TemplateName = QStringLiteral("Long & strong");
    db.InfoClasses = 0x7;
}

// The head with its moment of writing blanked out, and the inner document as built.
QByteArray DocumentBytes(bool encrypt)
{
    TPassFile db;
    FillDatabase(db);
    // Even with encrypt set, Inner holds the readable text, because the cipher is applied later in
    // TBuiltDocument::WriteTo. That is why the enciphered variant can be compared with a file at
    // all.
    const TBuiltDocument built = db.BuildDocument(encrypt);
    QByteArray head(reinterpret_cast<const char*>(built.Head.data()), static_cast<qsizetype>(built.Head.size()));
    const QString text = QString::fromUtf8(head).replace(
        QRegularExpression(QStringLiteral("<datetime>[^<]*</datetime>")), QStringLiteral("<datetime/>"));
    // The line feed joins the two parts for the fixture and belongs to neither.
    return text.toUtf8() + '\n' +
           QByteArray(reinterpret_cast<const char*>(built.Inner.data()), static_cast<qsizetype>(built.Inner.size()));
}

class WrittenBytes : public ::testing::TestWithParam<bool>
{};

// Runs once for each way of building the document, with a fixture file for each. When the
// environment variable SV_WRITE_FIXTURES names a directory, the test writes its files there and
// returns without comparing anything, so a pass in that mode says nothing about the bytes.
TEST_P(WrittenBytes, MatchTheCommittedDocument)
{
    const bool encrypt = GetParam();
    const QString name =
        QStringLiteral("varied-%1.txt").arg(encrypt ? QLatin1StringView("enciphered") : QLatin1StringView("plain"));
    const QByteArray written = DocumentBytes(encrypt);
    if (const QByteArray target = qgetenv("SV_WRITE_FIXTURES"); !target.isEmpty()) {
        QFile out(QString::fromLocal8Bit(target) + u'/' + name);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(written);
        return;
    }
    // The macro has to be a string literal, since it is joined with the rest of the path at
    // compile time.
    QFile file(QStringLiteral(SV_TEST_DATA_DIR "/documents/") + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray expected = file.readAll();
    // Counts the leading bytes that agree. If the written text merely continues past the expected
    // one, this count equals the expected size and just the comparison of sizes fails. The message
    // shows 80 bytes, starting 40 before the difference or at the beginning if that is nearer.
    qsizetype at = 0;
    while (at < expected.size() && at < written.size() && expected[at] == written[at])
        ++at;
    EXPECT_EQ(expected.size(), written.size());
    EXPECT_EQ(at, expected.size()) << "first difference near: "
                                   << written.mid(std::max<qsizetype>(at - 40, 0), 80).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Documents, WrittenBytes, ::testing::Bool());

// Shared by the suites for the built and the streamed document; Name becomes the suffix of the
// test's name.
struct TSealCase
{
    const char* Name;
    TEncryptionType Cipher;
    bool Compressed;
};

class SealedDocument : public ::testing::TestWithParam<TSealCase>
{};

// The head as built, the sealed inner text as padded base64 in one line, the closing tags.
TEST_P(SealedDocument, IsTheHeadAndTheInnerTextSealedAsBase64)
{
    TPassFile db;
    FillDatabase(db);
    // Enough entries for the base64 text to be written in several pieces.
    int serial = 1000;
    // Starting the serial at 1000 keeps these fingerprints, FP-1001 to FP-1300, apart from the low
    // ones given out by FillDatabase.
    for (int n = 0; n < 300; ++n)
        FillWrittenEntry(*NewItem(db.Passwords(), serial), n, kOdd);
    db.EncType = GetParam().Cipher;
    db.Compressed = GetParam().Compressed;
    TKey256 key;
    // Gives 1, 6, 11 and so on up to 156: 32 different bytes, so a key used in the wrong order or
    // cut short would not decipher the text.
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(i * 5 + 1);
    const TBuiltDocument built = db.BuildDocument(true);
    TMemoryStream stream;
    built.WriteTo(stream, key);

    const QByteArray written(reinterpret_cast<const char*>(stream.Bytes().data()),
                             static_cast<qsizetype>(stream.Bytes().size()));
    const QByteArray head(reinterpret_cast<const char*>(built.Head.data()), static_cast<qsizetype>(built.Head.size()));
    const QByteArray tail("</data></passwordfile>");
    // These two must hold before the middle part is cut out, because its position is worked out
    // from the lengths of head and tail.
    ASSERT_TRUE(written.startsWith(head));
    ASSERT_TRUE(written.endsWith(tail));
    const QByteArray text = written.mid(head.size(), written.size() - head.size() - tail.size());
    const QByteArray sealed = QByteArray::fromBase64(text);
    // 196608 characters are demanded so that the text cannot pass in one piece. Compressed text
    // may be shorter, so it is exempt.
    if (!GetParam().Compressed)
        EXPECT_GT(text.size(), 3 * 65536);
    // By default Qt's decoder skips characters that are not base64, so decoding alone would accept
    // line breaks. Encoding the result again and comparing shows them, and missing padding too.
    EXPECT_EQ(sealed.toBase64(), text) << "not the padded standard form in one line";

    TMemoryStream source(
        std::span(reinterpret_cast<const std::uint8_t*>(sealed.constData()), static_cast<std::size_t>(sealed.size())));
    TMemoryStream plain;
    // The last argument selects deciphering.
    AESCryptStream(GetParam().Cipher, source, plain, key, false);
    if (GetParam().Compressed) {
        // Inflating has to read from the first byte of what was just deciphered.
        plain.seek(0);
        TMemoryStream inflated;
        DecompressStream(plain, inflated, kMaxInflatedSize);
        plain.Bytes() = std::move(inflated.Bytes());
    }
    EXPECT_TRUE(plain.Bytes() == built.Inner);
    // Growth in steps would normally leave spare capacity, so equal values show that the final
    // size was worked out before writing.
    EXPECT_EQ(stream.Bytes().capacity(), stream.Bytes().size()) << "the memory was not reserved at its final size";
}

INSTANTIATE_TEST_SUITE_P(Ciphers, SealedDocument,
                         ::testing::Values(TSealCase{"Gcm", etAES_GCM, false},
                                           TSealCase{"GcmCompressed", etAES_GCM, true},
                                           TSealCase{"Cbc", etAES_CBC, false},
                                           TSealCase{"CbcCompressed", etAES_CBC, true},
                                           TSealCase{"Ecb", etAES_ECB, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

namespace {

// The sealed text's bytes deciphered, still compressed where the document is.
QByteArray Deciphered(const QByteArray& document, TEncryptionType cipher, const TKey256& key)
{
    // The 6 is the length of "<data>". The document must hold both tags, as the results are used
    // without a check.
    const qsizetype start = document.indexOf("<data>") + 6;
    const qsizetype end = document.indexOf("</data>");
    const QByteArray sealed = QByteArray::fromBase64(document.mid(start, end - start));
    TMemoryStream source(
        std::span(reinterpret_cast<const std::uint8_t*>(sealed.constData()), static_cast<std::size_t>(sealed.size())));
    TMemoryStream plain;
    AESCryptStream(cipher, source, plain, key, false);
    return test::StreamByteArray(plain);
}

} // namespace

class StreamedDocument : public ::testing::TestWithParam<TSealCase>
{};

// Made a piece at a time, the document is what the built one is, byte for byte, and its size is known
// before it is written. A random start of the cipher is the only difference CBC and GCM allow.
TEST_P(StreamedDocument, WritesTheBytesOfTheBuiltDocument)
{
    TPassFile db;
    FillDatabase(db);
    // Enough entries for the inner text to pass through in several pieces.
    int serial = 1000;
    // Every seventh entry goes to the recycle bin, 572 of the 4000, so that two sections of the
    // document grow large and not just one.
    for (int n = 0; n < 4000; ++n)
        FillWrittenEntry(*NewItem(n % 7 ? db.Passwords() : db.TrashCan(), serial), n, kOdd);
    db.EncType = GetParam().Cipher;
    db.Compressed = GetParam().Compressed;
    TKey256 key;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(i * 7 + 3);

    const TBuiltDocument whole = db.BuildDocument(true);
    // Three mebibytes at least; with a shorter text the test would still pass but would not show
    // that the pieces fit together.
    ASSERT_GT(whole.Inner.size(), std::size_t{3} << 20);
    TMemoryStream built;
    whole.WriteTo(built, key);
    TStreamedDocument document(db, key);
    TMemoryStream streamed;
    document.WriteTo(streamed);

    // The two documents are made at different moments, so the time in the head is taken out of
    // both before they are compared.
    const QByteArray expected = test::WithoutTimeOfWriting(test::StreamByteArray(built));
    const QByteArray written = test::WithoutTimeOfWriting(test::StreamByteArray(streamed));
    EXPECT_EQ(written.size(), expected.size());
    // ECB has no random start, so the same text and key give the same bytes and the documents can
    // be compared whole. For the other two the readable part before the data and the deciphered
    // contents are compared separately; the contents stay compressed, so the compressed bytes have
    // to agree as well.
    if (GetParam().Cipher == etAES_ECB) {
        EXPECT_TRUE(written == expected);
    } else {
        const qsizetype data = expected.indexOf("<data>");
        EXPECT_EQ(written.left(data), expected.left(data));
        EXPECT_TRUE(Deciphered(written, GetParam().Cipher, key) == Deciphered(expected, GetParam().Cipher, key));
    }
}

// The fed document's text arrives once, from the thread that reads the database: a second write
// would find it gone and make a document without entries, so it raises instead.
TEST(FedDocument, IsTheStreamedDocumentAndCanBeWrittenOnlyOnce)
{
    TPassFile db;
    FillDatabase(db);
    // Chosen so that two separate writes can be compared directly, without a random start between
    // them.
    db.EncType = etAES_ECB;
    db.Compressed = true;
    const TKey256 key{};
    const TBuiltDocument fed = BeginFedDocument(db);
    std::exception_ptr feedError;
    // The lambda holds references to the database, the document and feedError, which all live
    // until after the join. This thread takes the text in WriteTo while the other one supplies it.
    std::thread feeder([&] { feedError = FeedInnerText(db, fed); });
    TMemoryStream written;
    fed.WriteTo(written, key);
    feeder.join();
    // Read after the join, which makes the other thread's assignment visible here. An empty
    // pointer means that feeding ended without an exception.
    EXPECT_FALSE(feedError);
    // Made after the feeder has ended, so the database is not read from two threads at a time.
    TStreamedDocument document(db, key);
    TMemoryStream streamed;
    document.WriteTo(streamed);
    EXPECT_EQ(test::WithoutTimeOfWriting(test::StreamByteArray(written)),
              test::WithoutTimeOfWriting(test::StreamByteArray(streamed)));

    TMemoryStream again;
    EXPECT_THROW(fed.WriteTo(again, key), EInvalidOperation);
}

TEST(StreamedDocument, WritesAnUnencipheredDocumentAsBuilt)
{
    TPassFile db;
    FillDatabase(db);
    const TKey256 key{};
    TMemoryStream built;
    db.BuildDocument(false).WriteTo(built, key);
    // The third argument turns enciphering off, matching BuildDocument(false) above.
    TStreamedDocument document(db, key, false);
    TMemoryStream streamed;
    document.WriteTo(streamed);
    EXPECT_EQ(test::WithoutTimeOfWriting(test::StreamByteArray(streamed)),
              test::WithoutTimeOfWriting(test::StreamByteArray(built)));
}

INSTANTIATE_TEST_SUITE_P(
    Ciphers, StreamedDocument,
    ::testing::Values(TSealCase{"Gcm", etAES_GCM, false}, TSealCase{"GcmCompressed", etAES_GCM, true},
                      TSealCase{"Cbc", etAES_CBC, false}, TSealCase{"CbcCompressed", etAES_CBC, true},
                      TSealCase{"Ecb", etAES_ECB, false}, TSealCase{"EcbCompressed", etAES_ECB, true}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace sv
