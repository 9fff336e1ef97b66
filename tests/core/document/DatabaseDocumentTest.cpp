/*
 * Saves databases to memory, reads them back and checks the header, the items and the errors
 * raised for damaged documents or wrong keys. Saved and Load share the same default key, so a test
 * that names none reads what it wrote. The header stands unenciphered in the outer document, which
 * lets the header helpers look at it through the XML tree without any key. For altered documents,
 * the outcome of the normal read and of LoadPassFileByTree is put into one string each and
 * compared. The last test runs a whole session with access rights: apply, sweep the folder, save
 * and reopen.
 */
#include "core/model/PassFile.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/crypto/AesStreams.h"
#include "core/document/TreeDocument.h"
#include "core/xml/XmlParser.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The bytes count up from the seed, so Key(1) is 1, 2, 3 and so on and Key(2) is 2, 3, 4: two
// seeds give keys that differ in every byte.
TKey256 Key(std::uint8_t seed)
{
    TKey256 key;
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<std::uint8_t>(seed + i);
    return key;
}

// Returns the whole outer document, header included. The default key must stay the one Load uses,
// or the tests that pass no key would fail to decipher their own output.
QByteArray Saved(TPassFile& database, bool encrypt = true, const TKey256& key = Key(1))
{
    TMemoryStream stream;
    database.SaveToStream(stream, encrypt, key);
    return test::StreamByteArray(stream);
}

// Reads into the object the caller passes, not into a new one, so values set beforehand are still
// there when the reader decides on fallbacks.
void Load(TPassFile& database, const QByteArray& document, const TKey256& key = Key(1))
{
    TMemoryStream stream(test::Span(document));
    database.LoadFromStream(stream, key);
}

// Gives the element names in document order, which lets a test fix the order of the header as well
// as its content. The document must parse and have a header, since the node is used without a
// check.
QStringList HeaderNames(const QByteArray& document)
{
    TXmlParser parser;
    parser.LoadText(QString::fromUtf8(document));
    QStringList names;
    for (const auto& element : parser.Root()->GetChildNode(u"header")->ChildNodes())
        names << element->Name;
    return names;
}

// Gives the text as it is stored, before a database object has converted it. That is how the tests
// see the decimal comma of a date or the protected form of a name.
QString HeaderValue(const QByteArray& document, const char* name)
{
    TXmlParser parser;
    parser.LoadText(QString::fromUtf8(document));
    return parser.Root()->GetChildNode(u"header")->GetChildValue(QString::fromLatin1(name));
}

// Compares the full list of names, so an element newly written for a database at its defaults
// fails here. Optional values such as lastbackup are absent until they are set.
TEST(DatabaseDocument, AFreshDatabaseWritesTheShortestHeader)
{
    TPassFile database;
    const QByteArray document = Saved(database);
    EXPECT_TRUE(document.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?><passwordfile xmlns=\""));
    EXPECT_TRUE(document.endsWith("</data></passwordfile>"));
    EXPECT_FALSE(document.contains('\n'));
    EXPECT_EQ(HeaderNames(document),
              QStringList({"application", "encrypted", "compressed", "authtype", "enctype", "kdftype", "dataformat",
                           "lastsynctime", "lastmodified", "datetime", "fingerprint"}));
    EXPECT_EQ(HeaderValue(document, "application"), "Sentrova Vault");
    EXPECT_EQ(HeaderValue(document, "encrypted"), "1");
    EXPECT_EQ(HeaderValue(document, "dataformat"), "19");
    EXPECT_EQ(HeaderValue(document, "lastsynctime"), "0");
    // Saving does not make up a fingerprint. The reader does that when it finds none, as the test
    // of the missing header values shows.
    EXPECT_EQ(HeaderValue(document, "fingerprint"), "");
}

TEST(DatabaseDocument, DatesHaveADecimalComma)
{
    TPassFile database;
    // 3.5 is exact in binary, so the expected text has no rounding digits and only the separator
    // is under test.
    database.LastBackup = 3.5;
    EXPECT_EQ(HeaderValue(Saved(database), "lastbackup"), "3,5");
}

TEST(DatabaseDocument, TheHeaderRoundTrips)
{
    TPassFile database;
    database.FingerPrint = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
    // Blanks at both ends and angle brackets in one value: the brackets must come back from their
    // escaped form, while the outer blanks are gone after reading.
    database.Hint = " a <hint> ";
    // Each of these characters takes two bytes in UTF-8, so the element is 20000 bytes long and a
    // reader working in pieces may meet a border inside a character.
    database.Comments = QString(10000, u'\u00E9'); // longer than any header read
    database.EncType = etAES_GCM;
    database.KDFType = kdfArgon2id;
    database.KDFTimeCost = 4;
    database.KDFMemoryCost = 32768;
    database.KDFIterations = 600000;
    database.KDFSecret = "c2FsdA==";
    database.Compressed = true;
    database.BackupDisplayName = "Backups on the server";
    database.BackupLocation = flDropbox;
    database.MaxHistory = 3;
    database.KeepHistory = false;
    database.LastShowEditPass = true;
    database.SVServer = "sv.test";
    database.ServerPort = 8443;
    database.ImageIndex = 5;
    database.Hash = "abc123";
    const QByteArray document = Saved(database);
    // The name is written to backupserver in a protected form and comes back readable below,
    // whereas kdfsecret is stored exactly as it was set.
    EXPECT_NE(HeaderValue(document, "backupserver"), "Backups on the server") << "kept protected";
    EXPECT_EQ(HeaderValue(document, "kdfsecret"), "c2FsdA==");

    // A second object is used so that a value the writer dropped cannot pass the checks by still
    // being held in memory.
    TPassFile read;
    Load(read, document);
    EXPECT_EQ(read.FingerPrint, database.FingerPrint);
    EXPECT_EQ(read.Hint, "a <hint>");
    EXPECT_EQ(read.Comments, database.Comments);
    EXPECT_EQ(read.EncType, etAES_GCM);
    EXPECT_EQ(read.KDFType, kdfArgon2id);
    EXPECT_EQ(read.KDFTimeCost, 4u);
    EXPECT_EQ(read.KDFMemoryCost, 32768u);
    EXPECT_EQ(read.KDFIterations, 600000);
    EXPECT_EQ(read.KDFSecret, "c2FsdA==");
    EXPECT_TRUE(read.Compressed);
    EXPECT_EQ(read.BackupDisplayName, "Backups on the server");
    EXPECT_EQ(read.BackupLocation, flDropbox);
    EXPECT_EQ(read.MaxHistory, 3);
    EXPECT_FALSE(read.KeepHistory);
    EXPECT_TRUE(read.LastShowEditPass);
    EXPECT_EQ(read.SVServer, "sv.test");
    EXPECT_EQ(read.ServerPort, 8443);
    EXPECT_EQ(read.ImageIndex, 5);
    EXPECT_EQ(read.Hash, "abc123");
    EXPECT_EQ(read.DataFormat, 19);
}

TEST(DatabaseDocument, MissingHeaderValuesTakeTheirFallbacks)
{
    TPassFile read;
    // Set before reading because the header has no element for it: 9 must survive. The iteration
    // count behaves differently and falls back to 4096.
    read.MaxHistory = 9;
    Load(read, "<passwordfile><header><encrypted>0</encrypted></header><data><passwords/></data></passwordfile>");
    EXPECT_EQ(read.FingerPrint.size(), 36) << "a document without fingerprint gets one";
    // Any present-day day number is above 40000, while the 0 which a fresh database writes would
    // fail.
    EXPECT_GT(read.LastSyncTime, 40000) << "the time of reading";
    EXPECT_EQ(read.MaxHistory, 9) << "the value held before reading stays";
    EXPECT_EQ(read.KDFIterations, 4096);
}

// Message is the complete text the user would get, compared for equality, so rewording the error
// in the reader means changing the cases too.
struct TBrokenCase
{
    const char* Name;
    QByteArray Document;
    const char* Message;
};

class BrokenDocuments : public ::testing::TestWithParam<TBrokenCase>
{};

// Catches the common base class and compares the message, so the test fixes the text but not the
// exact exception type. FAIL leaves the function by returning, not by throwing, and so cannot land
// in the catch block.
TEST_P(BrokenDocuments, RaiseTheirOwnError)
{
    TPassFile database;
    try {
        Load(database, GetParam().Document);
        FAIL() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), GetParam().Message);
    }
}

// The cases take one required part away at a time: all content, the children of the root, the
// header, the data, the passwords of an unenciphered document, and last a cipher number that is
// not known. They share one message, and none may be reported as a wrong password.
INSTANTIATE_TEST_SUITE_P(
    Documents, BrokenDocuments,
    ::testing::Values(TBrokenCase{"Empty", "", "Invalid file format."},
                      TBrokenCase{"RootWithoutChildren", "<passwordfile/>", "Invalid file format."},
                      TBrokenCase{"NoHeader", "<passwordfile><data/></passwordfile>", "Invalid file format."},
                      TBrokenCase{"NoData", "<passwordfile><header/></passwordfile>", "Invalid file format."},
                      TBrokenCase{"PlainWithoutPasswords",
                                  "<passwordfile><header><encrypted>0</encrypted></header><data/></passwordfile>",
                                  "Invalid file format."},
                      TBrokenCase{"UnknownCipher",
                                  "<passwordfile><header><enctype>7</enctype></header><data/></passwordfile>",
                                  "Invalid file format."}),
    [](const auto& info) { return std::string(info.param.Name); });

class WrongKeys : public ::testing::TestWithParam<TEncryptionType>
{};

// GCM carries a tag, so a wrong key is noticed by the cipher itself. ECB and CBC decipher to noise
// without complaint, and the error arises only when that noise is not the expected document, hence
// the different exception types.
TEST_P(WrongKeys, AreRefusedWithoutReadingGarbage)
{
    TPassFile database;
    database.EncType = GetParam();
    const QByteArray document = Saved(database);
    TPassFile read;
    if (GetParam() == etAES_GCM)
        EXPECT_THROW(Load(read, document, Key(2)), ECipherException);
    else
        EXPECT_THROW(Load(read, document, Key(2)), EInvalidPassword);
    // Reads into the same object that just failed: a refused key must leave it fit for a second
    // attempt with the right one.
    EXPECT_NO_THROW(Load(read, document, Key(1)));
}

INSTANTIATE_TEST_SUITE_P(Ciphers, WrongKeys, ::testing::Values(etAES_ECB, etAES_CBC, etAES_GCM));

TEST(DatabaseDocument, AChangedGcmByteFailsTheTagCheckNotThePassword)
{
    TPassFile database;
    database.EncType = etAES_GCM;
    QByteArray document = Saved(database);
    // 6 is the length of the tag, so the range covers only the Base64 text between the tags.
    const qsizetype dataStart = document.indexOf("<data>") + 6;
    const qsizetype dataEnd = document.indexOf("</data>");
    QByteArray sealed = QByteArray::fromBase64(document.mid(dataStart, dataEnd - dataStart));
    // Flipping the lowest bit changes the byte whatever its value is. The length stays the same
    // and the result is encoded again, so the Base64 is valid and only the authentication can
    // object.
    sealed[sealed.size() - 1] = char(sealed[sealed.size() - 1] ^ 1);
    document.replace(dataStart, dataEnd - dataStart, sealed.toBase64());
    TPassFile read;
    try {
        Load(read, document);
        FAIL();
    } catch (const ECipherException& error) {
        EXPECT_EQ(error.Message(), "AES-GCM authentication failed (tag mismatch).");
    }
}

// The key is right and the deciphered text is well-formed XML, yet it has no passwords element.
// Once a document is enciphered this counts as a wrong password, while the same lack in an
// unenciphered one is an invalid format.
TEST(DatabaseDocument, AnEncipheredDocumentWithoutEntriesIsAWrongPassword)
{
    TMemoryStream plain(test::Span("<encrypted><notpasswords/></encrypted>"));
    TMemoryStream sealed;
    AESCryptStreamECB(plain, sealed, Key(1), true);
    const QByteArray document = "<passwordfile><header><encrypted>1</encrypted></header><data>" +
                                test::StreamByteArray(sealed).toBase64() + "</data></passwordfile>";
    TPassFile read;
    EXPECT_THROW(Load(read, document), EInvalidPassword);
}

// Titles, fingerprints and passwords of every item, in order, or the error the reading raised.
QString Outcome(const std::function<void(TPassFile&)>& read)
{
    TPassFile database;
    try {
        // Errors of the Exception family become part of the text, so two readers can be compared
        // on failure as well. Anything else escapes and fails the test.
        read(database);
    } catch (const Exception& error) {
        return "error: " + error.Message();
    }
    QStringList items;
    // Calls itself through the reference it captures. Each level adds one blank of indentation, so
    // an item that slips out of its folder changes the text even if the order of the items stays
    // the same.
    const std::function<void(const TInfo2Items&, int)> describe = [&](const TInfo2Items& level, int depth) {
        for (const TInfo2Item& item : level) {
            items << QString(depth, u' ') + item.ID + u'|' + item.FingerPrint + u'|' + item.GetPass();
            describe(item.SubItems(), depth + 1);
        }
    };
    describe(database.Passwords(), 0);
    // The comments come from the header, so putting them first makes the comparison cover the
    // header as well as the items.
    return database.Comments + u'\n' + items.join(u'\n');
}

// Opens states the expected result on its own. Without it, two readers that both refuse a good
// document would count as agreeing.
struct TOuterForm
{
    const char* Name;
    std::function<QByteArray(QByteArray)> Change;
    bool Opens;
};

class OuterDocumentForms : public ::testing::TestWithParam<TOuterForm>
{};

// Replaces the text between the first data tags and leaves the tags alone. It searches for the
// lower-case tags without attributes that the writer produces, so it must run on a document whose
// tags are unchanged.
QByteArray InData(QByteArray document, const std::function<QByteArray(const QByteArray&)>& change)
{
    const qsizetype start = document.indexOf("<data>") + 6;
    const qsizetype end = document.indexOf("</data>");
    return document.replace(start, end - start, change(document.mid(start, end - start)));
}

// The outer document is scanned without its tree; whatever the tree parser makes of a file, the
// scan must make too: the same items, or the same error.
TEST_P(OuterDocumentForms, ReadAsTheTreeReadsThem)
{
    TPassFile database;
    // With GCM, a change to the deciphered bytes cannot slip through as slightly different items:
    // it ends in an error.
    database.EncType = etAES_GCM;
    database.Comments = "Family & friends";
    TInfo2Item* folder = database.Passwords().AddNewItem(icPassword);
    folder->IsGroup = true;
    folder->ID = "Bank";
    TInfo2Item* card = folder->SubItems().AddNewItem(icPassword);
    card->ID = "Card";
    card->SetPass("1234");
    database.Passwords().AddNewItem(icPassword)->ID = QString::fromUtf8("Mail \xc3\xa4");
    // Saved and changed once, so both readers get identical bytes.
    const QByteArray document = GetParam().Change(Saved(database));

    const QString streamed = Outcome([&](TPassFile& read) { Load(read, document); });
    const QString tree =
        Outcome([&](TPassFile& read) { LoadPassFileByTree(read, test::Span(document), Key(1), kMaxInflatedSize); });
    // Equality includes the message of an error. The items bring stored fingerprints, since one
    // made up during reading would differ between two reads.
    EXPECT_EQ(streamed, tree);
    EXPECT_EQ(!streamed.startsWith("error: "), GetParam().Opens) << streamed.toStdString();
    if (GetParam().Opens)
        EXPECT_EQ(streamed, Outcome([&](TPassFile& read) { Load(read, Saved(database)); }));
}

// The forms that alter the data rest on Base64 arithmetic: four added digits are three more bytes,
// which breaks the tag, and 32 digits are only 24 bytes, too few to hold nonce and tag.
INSTANTIATE_TEST_SUITE_P(
    Documents, OuterDocumentForms,
    ::testing::Values(
        TOuterForm{"AsSaved", [](QByteArray d) { return d; }, true},
        TOuterForm{"DataInLines",
                   [](QByteArray d) {
                       // Breaks the digits into lines of 76 with a line end after each, and puts
                       // blanks in front: white space within the data must be passed over.
                       return InData(d, [](const QByteArray& text) {
                           QByteArray lines;
                           for (qsizetype i = 0; i < text.size(); i += 76)
                               lines += text.mid(i, 76) + "\r\n";
                           return "\n  " + lines;
                       });
                   },
                   true},
        TOuterForm{"AmpersandInData",
                   [](QByteArray d) {
                       // The reference stands for a character that is no Base64 digit. The case
                       // opens, so both readers pass over it.
                       return InData(d, [](const QByteArray& text) { return text.left(8) + "&amp;" + text.mid(8); });
                   },
                   true},
        TOuterForm{"CharacterReferenceInData",
                   [](QByteArray d) {
                       // Both readers must fail here, although a line break typed directly into
                       // the data is accepted in DataInLines.
                       return InData(d, [](const QByteArray& text) { return text.left(8) + "&#10;" + text.mid(8); });
                   },
                   false},
        TOuterForm{"DigitsAddedToData",
                   [](QByteArray d) { return InData(d, [](const QByteArray& text) { return text + "AAAA"; }); }, false},
        TOuterForm{"DataCutToLessThanNonceAndTag",
                   [](QByteArray d) { return InData(d, [](const QByteArray& text) { return text.left(32); }); }, false},
        TOuterForm{"NamesInCapitals",
                   [](QByteArray d) { return d.replace("<data>", "<DATA>").replace("<header>", "<Header>"); }, true},
        TOuterForm{"AttributeWithGreaterThanOnData",
                   [](QByteArray d) { return d.replace("<data>", "<data id=\"a>b\">"); }, true},
        TOuterForm{"DataAfterASelfClosingChild", [](QByteArray d) { return d.replace("<data>", "<data><note/>"); },
                   true},
        TOuterForm{"HeaderAfterData",
                   [](QByteArray d) {
                       // Cuts the header out and puts it behind the data. 9 and 7 are the lengths
                       // of the two end tags, and the place to insert is searched only after the
                       // removal, since that shifts the data forward.
                       const qsizetype start = d.indexOf("<header>");
                       const qsizetype end = d.indexOf("</header>") + 9;
                       const QByteArray header = d.mid(start, end - start);
                       d.remove(start, end - start);
                       return d.insert(d.indexOf("</data>") + 7, header);
                   },
                   true},
        TOuterForm{"SecondDataIgnored", [](QByteArray d) { return d.replace("</data>", "</data><data>AAAA</data>"); },
                   true},
        TOuterForm{"CommentSwallowsHeaderAndData",
                   [](QByteArray d) { return d.replace("<header>", "<!-- written by hand --><header>"); }, false},
        TOuterForm{"ByteOrderMark", [](QByteArray d) { return "\xef\xbb\xbf" + d; }, true},
        TOuterForm{"Utf16WithByteOrderMark",
                   [](QByteArray d) {
                       // The XML declaration inside still says utf-8, so the byte order mark must
                       // win over it. The size is doubled because it counts UTF-16 units of two
                       // bytes, and the mark FF FE announces the little-endian order.
                       const QString text = QString::fromUtf8(d);
                       return QByteArray("\xff\xfe") +
                              QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
                   },
                   true},
        TOuterForm{"BrokenUtf8", [](QByteArray d) { return d.replace("<header>", "<header>\xff"); }, false},
        TOuterForm{"CutBeforeTheEndTags", [](QByteArray d) { return d.left(d.indexOf("</data>")); }, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(DatabaseDocument, ReadItemsKeepTheirStoredFingerprintsAndEntriesWithoutOneGetANewOne)
{
    TPassFile database;
    database.EncType = etAES_ECB;
    TInfo2Item* folder = database.Passwords().AddNewItem(icPassword);
    folder->IsGroup = true;
    folder->ID = "Folder";
    folder->FingerPrint = "F0000000-0000-4000-8000-000000000001";
    TInfo2Item* entry = folder->SubItems().AddNewItem(icPassword);
    entry->FingerPrint = "E0000000-0000-4000-8000-000000000002";
    TInfo2Item* unnamed = database.Passwords().AddNewItem(icPassword);
    // Saved without a fingerprint, this entry must get one on reading. 36 is the length of the
    // usual form with four hyphens, as in the two set above.
    unnamed->FingerPrint.clear();
    TPassFile read;
    Load(read, Saved(database));
    ASSERT_EQ(read.Passwords().Count(), 2);
    EXPECT_EQ(read.Passwords()[0]->FingerPrint, folder->FingerPrint);
    EXPECT_EQ(read.Passwords()[0]->SubItems()[0]->FingerPrint, entry->FingerPrint);
    EXPECT_EQ(read.Passwords()[1]->FingerPrint.size(), 36);
}

// The deciphered text is given back while the entries are read: entries far past the first
// pieces of it must read whole, as the tree reads them.
TEST(DatabaseDocument, ADocumentOfManyMegabytesReadsEveryEntryWhole)
{
    TPassFile database;
    database.EncType = etAES_GCM;
    TInfo2Item* folder = database.Passwords().AddNewItem(icPassword);
    folder->IsGroup = true;
    folder->ID = "Folder";
    // The number goes behind 600 equal characters, so a comment cut short or joined to its
    // neighbour's differs at the end.
    const QString notes = QString(600, u'n');
    for (int i = 0; i < 4000; ++i) {
        TInfo2Item* entry = folder->SubItems().AddNewItem(icPassword);
        entry->ID = QStringLiteral("Entry %1").arg(i);
        entry->SetPass(QStringLiteral("password %1").arg(i));
        entry->SetComment(notes + QString::number(i));
    }
    const QByteArray document = Saved(database);
    // Guards the test itself: should the stored form shrink below 4 MiB, the entries might no
    // longer lie far enough into the text to prove anything.
    ASSERT_GT(document.size(), 4 << 20);
    TPassFile read;
    Load(read, document);
    TPassFile byTree;
    LoadPassFileByTree(byTree, test::Span(document), Key(1), kMaxInflatedSize);
    ASSERT_EQ(read.Passwords().Count(), 1);
    const TInfo2Items& entries = read.Passwords()[0]->SubItems();
    const TInfo2Items& expected = byTree.Passwords()[0]->SubItems();
    ASSERT_EQ(entries.Count(), 4000);
    ASSERT_EQ(expected.Count(), 4000);
    // Titles are checked against the known text. Passwords and comments are compared with the
    // tree's in the form both objects hold, without opening them.
    for (qsizetype i = 0; i < entries.Count(); ++i) {
        ASSERT_EQ(entries[i]->ID, QStringLiteral("Entry %1").arg(i));
        ASSERT_EQ(entries[i]->Pass, expected[i]->Pass) << i;
        ASSERT_EQ(entries[i]->Comment, expected[i]->Comment) << i;
    }
}

// What the program does on opening a database with an access policy, then saving it: nothing the
// user may not see may be lost for the others.
TEST(DatabaseDocument, WithheldItemsSurviveTheSweepASaveAndAReopen)
{
    test::TempDir dir;
    TPassFile database;
    database.EncType = etAES_GCM;
    TInfo2Item* shared = database.Passwords().AddNewItem(icPassword);
    shared->IsGroup = true;
    shared->ID = "Shared";
    TInfo2Item* visible = shared->SubItems().AddNewItem(icPassword);
    visible->ID = "Visible";
    TInfo2Item* hidden = shared->SubItems().AddNewItem(icDocument);
    hidden->ID = "Hidden";
    hidden->SetPass("their secret");
    TInfo2Item* secret = database.Passwords().AddNewItem(icPassword);
    secret->ID = "Secret";
    database.AccessPolicy = true;
    TPWDAccessRights* mine = database.AccessPermissions().Add();
    mine->Attr = rights::Use | rights::Read;
    // The deny entries name the folder and the top-level entry, and the allow entry names one
    // child. The document entry has none of its own, so only the folder's entry can bear on it.
    mine->ItemDenyRights = {shared->FingerPrint + "=8192", secret->FingerPrint + "=8192"};
    mine->ItemAllowRights = {visible->FingerPrint + "=8193"};
    // The name is fetched before the rights are applied, as they may take the item out of the
    // visible list.
    const QString hiddenDocument = hidden->GetDocumentNameInDB();
    dir.Write(hiddenDocument, "their document");

    // The order matters: with the rights applied first, the sweep and the save both meet a
    // database whose items are withheld. Sweeping earlier would find the document's entry in plain
    // sight and prove nothing.
    ASSERT_TRUE(database.ApplyAccessRights());
    database.ValidateDatabaseOnDisk(dir.Path());
    EXPECT_TRUE(QFile::exists(dir.File(hiddenDocument)));
    const QByteArray document = Saved(database);

    // No rights are applied to this copy, so everything that was saved shows. The hidden entry
    // must be back at its old place behind the visible one, with its password.
    TPassFile reopened;
    Load(reopened, document);
    QStringList titles;
    for (const TInfo2Item& item : reopened.Passwords())
        titles << item.ID;
    EXPECT_EQ(titles, QStringList({"Shared", "Secret"}));
    ASSERT_EQ(reopened.Passwords()[0]->SubItems().Count(), 2);
    EXPECT_EQ(reopened.Passwords()[0]->SubItems()[1]->ID, "Hidden");
    EXPECT_EQ(reopened.Passwords()[0]->SubItems()[1]->GetPass(), "their secret");
}

} // namespace
} // namespace sv
