/*
 * Checks the reading of exchange documents into a collection of items and, if one is given, a
 * database. The tests write a document to a temporary file through Load, which calls
 * LoadDatabaseForImport, and then look at the items, at a FakeDatabase that records what it is
 * handed, or at the exception. A large sample document serves several tests; small ones cover
 * fallbacks, enciphered sections, malformed input and depth of nesting. The last test puts a real
 * TPassFile behind the same interface.
 */
#include "core/exchange/ImportReader.h"

#include "core/common/Exceptions.h"
#include "core/crypto/StringCipher.h"
#include "core/exchange/ImportDatabase.h"
#include "core/exchange/PassFileImport.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "tests/support/TempDir.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace sv {
namespace {

const TKey256 kZeroKey;
const TKey256 kKey(std::array<std::uint8_t, 32>{1, 2, 3, 4, 5});

// What the reader hands to a database besides the entries.
class FakeDatabase : public IImportDatabase
{
public:
    void SetComments(const QString& value) override { Comments = value; }
    void SetHint(const QString& value) override { Hint = value; }
    void SetFingerPrint(const QString& value) override { FingerPrint = value; }
    void SetHash(const QString& value) override { Hash = value; }
    // The reader gets these collections by reference and fills them in place, while strings and
    // lists arrive through setters.
    TInfo2Items& TrashCan() override { return Trash; }
    TInfo2Items& InfoTemplates() override { return Templates; }
    void SetFavorites(const QStringList& lines) override { Favorites = lines; }
    void SetSitesToIgnore(const QStringList& lines) override { SitesToIgnore = lines; }
    void SetCategories(const QStringList& lines) override { Categories = lines; }

    QString Comments, Hint, FingerPrint, Hash;
    TInfo2Items Trash, Templates;
    QStringList Favorites, SitesToIgnore, Categories;
};

// The list sections of a document hold their lines as base64 of UTF-8 text, so umlauts pass
// through plain Latin-1 characters.
QString Base64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

// A folder with two entries and a sub-folder, as an import converter writes it.
const QString kExchange = R"(<?xml version="1.0" encoding="UTF-8"?>
<passwordfile>
  <header><comments>from elsewhere</comments><hint>the usual</hint><fingerprint>DB-FINGER</fingerprint></header>
  <passwords>
    <group name="Imported">
      <item>
        <description>Mail</description><username>anna</username><password>s3cret</password>
        <url>https://mail.test</url><importance>7</importance>
        <lastmodified>01.02.2024 13:45:10</lastmodified><created>02.01.2024</created>
        <urls><url>https://a.test</url><url>https://b.test</url></urls>
        <customfields><field><name>Recovery</name><value>r-123</value><visible>false</visible><type>1</type></field></customfields>
        <tans><tan><number>A1</number><value>483920</value><used>01.02.2024 10:00:00</used><amount>12,5</amount><comment>rent</comment><ccode>C</ccode></tan><tan><number>A2</number></tan></tans>
        <hitems><item><description>Mail (old)</description><password>older</password></item></hitems>
      </item>
      <item><description>Bank</description><fingerprint>ENTRY-FINGER</fingerprint><password></password><username>bert</username><imageindex>12</imageindex><expirydate>00.01.2024</expirydate></item>
      <group name="Work" fingerprint="FOLDER-FINGER"><item><description>VPN</description></item></group>
    </group>
  </passwords>
  <recyclebin><group name="bin"><item><description>Gone</description></item></group></recyclebin>
  <infotemplates><group name="t"><item><description>Template</description></item></group></infotemplates>
  <favorites>)" + Base64("ENTRY-FINGER\r\nOTHER") +
                          R"(</favorites>
  <categories>)" + Base64("Privat\nÄmter") +
                          R"(</categories>
</passwordfile>)";

// Element and attribute names in capitals, values untouched.
QString UpperCaseNames(QString document)
{
    // Finds a lower-case word that follows "<", "</" or white space and is followed by white
    // space, ">", "=" or "/". A value such as "from elsewhere" escapes because its last word is
    // followed by "<". A value with a lower-case word between two blanks would be changed, so the
    // sample must not contain one.
    static const QRegularExpression names(R"((</?|\s)([a-z]+)(?=[\s>=/]))");
    QString result;
    qsizetype copied = 0;
    for (const auto& match : names.globalMatch(document)) {
        // Copies the text between the previous name and this one unchanged; what follows the last
        // name is added at the end.
        result += QStringView(document).sliced(copied, match.capturedStart(2) - copied);
        result += match.captured(2).toUpper();
        copied = match.capturedEnd(2);
    }
    return result + document.sliced(copied);
}

class ImportReader : public ::testing::Test
{
protected:
    // Goes through a real file because the reader takes a path. Without a database argument only
    // the entries are read.
    bool Load(const QString& document, IImportDatabase* database = nullptr, const TKey256& key = kZeroKey)
    {
        return LoadDatabaseForImport(database, items, dir.Write("import.xml", document.toUtf8()), key);
    }

    test::TempDir dir;
    TInfo2Items items;
};

class BothCases : public ImportReader, public ::testing::WithParamInterface<bool>
{};

// The group "Imported" stands for the document itself: its two entries and one sub-folder come out
// directly in items, in document order. The run with names in capitals has to give the same
// result.
TEST_P(BothCases, TheTopFolderIsNoItem)
{
    ASSERT_TRUE(Load(GetParam() ? UpperCaseNames(kExchange) : kExchange));
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items[0]->ID, "Mail");
    EXPECT_FALSE(items[0]->IsGroup);
    EXPECT_EQ(items[1]->ID, "Bank");
    const TInfo2Item& work = *items[2];
    EXPECT_TRUE(work.IsGroup);
    EXPECT_EQ(work.ID, "Work");
    EXPECT_EQ(work.FingerPrint, "FOLDER-FINGER");
    ASSERT_EQ(work.SubItems().Count(), 1);
    EXPECT_EQ(work.SubItems()[0]->ID, "VPN");
    EXPECT_EQ(items[0]->GetLogin(), "anna");
    EXPECT_EQ(items[0]->TANs().Count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Names, BothCases, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "UpperCase" : "LowerCase"; });

TEST_F(ImportReader, EntriesTakeTheirValuesAndDefaults)
{
    Load(kExchange);
    const TInfo2Item& mail = *items[0];
    EXPECT_EQ(mail.GetPass(), "s3cret");
    EXPECT_EQ(mail.GetURL(), "https://mail.test");
    // The document says 7, which is out of range and becomes the default.
    EXPECT_EQ(mail.Importance, 1);
    // The entry has no fingerprint in the document, so a new one is made; Bank below keeps its
    // own.
    EXPECT_EQ(mail.FingerPrint.size(), 36);
    EXPECT_EQ(mail.Template, kDefaultSequence);
    EXPECT_EQ(mail.ImageIndex, -1);
    // Dates count days from 30 December 1899 and are written day first: 01.02.2024 is 1 February,
    // day 45323, and 02.01.2024 is 2 January, day 45293. The time is a fraction of a day, here
    // 49510 of 86400 seconds, hence the tolerance.
    EXPECT_NEAR(mail.CDate(), 45323 + (13 * 3600 + 45 * 60 + 10) / 86400.0, 1e-9);
    EXPECT_EQ(mail.Created, 45293);
    // The document gives no time of access, so the date of change stands in for it.
    EXPECT_EQ(mail.LastAccessed, mail.CDate());
    EXPECT_EQ(mail.EDate, kNoExpiry);
    EXPECT_EQ(mail.URLs.Items(), QStringList({"https://a.test", "https://b.test"}));
    EXPECT_EQ(mail.KeepHistory, 2);
    EXPECT_EQ(mail.TotpDigits, 6);
    EXPECT_EQ(mail.UseTabs, 161u);

    const TInfo2Item& bank = *items[1];
    EXPECT_EQ(bank.FingerPrint, "ENTRY-FINGER");
    EXPECT_EQ(bank.Template, "");
    EXPECT_EQ(bank.ImageIndex, 12);
    // The document has 00.01.2024 here, which is no date; it counts as no expiry instead of
    // failing the import.
    EXPECT_EQ(bank.EDate, kNoExpiry);
}

TEST_F(ImportReader, FieldsTANsAndHistory)
{
    Load(kExchange);
    const TInfo2Item& mail = *items[0];
    ASSERT_EQ(mail.GetFields().Count(), 1);
    const TPswField& field = *mail.GetFields()[0];
    EXPECT_EQ(field.Name, "Recovery");
    EXPECT_EQ(field.GetValue(), "r-123");
    EXPECT_FALSE(field.Visible);
    EXPECT_EQ(field.Type_, ftPassword);
    // The field gives no kind, so it is taken as a custom one.
    EXPECT_EQ(field.Kind(), fkCustom);

    const TTANItem& used = *mail.TANs()[0];
    EXPECT_EQ(used.SNumber, "A1");
    EXPECT_EQ(used.GetValue(), "483920");
    EXPECT_NEAR(used.Used, 45323 + 10 / 24.0, 1e-9);
    // Amounts are held in ten-thousandths, and the document uses a decimal comma: 12,5 becomes
    // 125000.
    EXPECT_EQ(used.Amount, 125000);
    EXPECT_EQ(used.Comment, "rent");
    EXPECT_EQ(used.CCode, "C");
    const TTANItem& unused = *mail.TANs()[1];
    // The second TAN has nothing but a number; a missing date of use means not used.
    EXPECT_EQ(unused.Used, 0);
    EXPECT_EQ(unused.Amount, 0);

    ASSERT_EQ(mail.HistoryItems().Count(), 1);
    EXPECT_EQ(mail.HistoryItems()[0]->ID, "Mail (old)");
    EXPECT_EQ(mail.HistoryItems()[0]->GetPass(), "older");
}

TEST_F(ImportReader, MissingDatesTakeTheirFallbacks)
{
    Load(R"(<x><header/><passwords><group name="g"><item><description>e</description>
        <lastmodified></lastmodified><tans><tan><used></used></tan></tans></item></group></passwords></x>)");
    const TInfo2Item& entry = *items[0];
    const TDateTime now = Now();
    // An empty date of change becomes the current time. One minute of tolerance covers the time
    // between reading and this check, and the creation and access dates then follow the date of
    // change.
    EXPECT_NEAR(entry.CDate(), now, 60.0 / 86400);
    EXPECT_EQ(entry.Created, entry.CDate());
    EXPECT_EQ(entry.LastAccessed, entry.CDate());
    EXPECT_EQ(entry.EDate, kNoExpiry);
    EXPECT_EQ(entry.TANs()[0]->Used, 0);
}

// A value that can't be used doesn't stop the import. Numbers outside their enumeration, 99, 17,
// 40 and -3, become the first choice or default, and 3.5 is no whole number and gives 0. For
// switches TRUE in capitals and the number 2 count as true, while an unknown word is false.
TEST_F(ImportReader, ValuesOutOfRangeTakeTheirDefaults)
{
    Load(R"(<x><header/><passwords><group name="g"><item><type>99</type><importance>-1</importance>
        <autocompletemethod>17</autocompletemethod><secondeye>TRUE</secondeye><markassafe>2</markassafe>
        <safemode>maybe</safemode><usagecount>3.5</usagecount>
        <customfields><field><name>f</name><kind>40</kind><type>-3</type></field></customfields>
        </item></group></passwords></x>)");
    const TInfo2Item& entry = *items[0];
    EXPECT_EQ(entry.InfoClass(), icPassword);
    EXPECT_EQ(entry.Importance, 1);
    EXPECT_EQ(entry.ACM, acDefault);
    EXPECT_TRUE(entry.SecondEye);
    EXPECT_TRUE(entry.MarkAsSafe);
    EXPECT_FALSE(entry.SafeMode);
    EXPECT_EQ(entry.UsageCount, 0);
    EXPECT_EQ(entry.GetFields()[0]->Kind(), fkCustom);
    EXPECT_EQ(entry.GetFields()[0]->Type_, ftText);
}

// The credit card type brings its own fields. The field from the document whose name is one of
// them fills it in its place, and only "Note" is added, behind the layout. A second entry made
// here supplies the expected count and position, so the test doesn't depend on the size of the
// layout.
TEST_F(ImportReader, ANamedFieldFillsTheTypesLayoutField)
{
    Load(R"(<x><header/><passwords><group name="g"><item><type>1</type><customfields>
        <field><name>IDS_CardNumber</name><value>4111111111111111</value><type>10</type></field>
        <field><name>Note</name><value>n</value></field>
        </customfields></item></group></passwords></x>)");
    const TInfo2Item& card = *items[0];
    ASSERT_EQ(card.InfoClass(), icCreditCard);
    TInfo2Item layout;
    layout.SetInfoClass(icCreditCard);
    const qsizetype layoutCount = layout.GetFields().Count();
    ASSERT_EQ(card.GetFields().Count(), layoutCount + 1);
    EXPECT_EQ(card.GetFields().IndexOf("IDS_CardNumber"), layout.GetFields().IndexOf("IDS_CardNumber"));
    EXPECT_EQ(card.GetFields().GetField("IDS_CardNumber").GetValue(), "4111111111111111");
    EXPECT_EQ(card.GetFields()[layoutCount]->Name, "Note");
}

TEST_F(ImportReader, ADatabaseTakesTheHeaderAndTheOtherSections)
{
    FakeDatabase database;
    Load(kExchange, &database);
    EXPECT_EQ(database.Comments, "from elsewhere");
    EXPECT_EQ(database.Hint, "the usual");
    EXPECT_EQ(database.FingerPrint, "DB-FINGER");
    ASSERT_EQ(database.Trash.Count(), 1);
    // The bin's top folder is dropped just like the one of the entries, and so is that of the
    // templates.
    EXPECT_EQ(database.Trash[0]->ID, "Gone");
    ASSERT_EQ(database.Templates.Count(), 1);
    EXPECT_EQ(database.Templates[0]->ID, "Template");
    // The favourites are separated by CR LF and the categories by a single line feed; both are
    // split into clean lines.
    EXPECT_EQ(database.Favorites, QStringList({"ENTRY-FINGER", "OTHER"}));
    EXPECT_EQ(database.Categories, QStringList({"Privat", "Ämter"}));
    EXPECT_TRUE(database.SitesToIgnore.isEmpty());
    // What goes into the bin and the templates is not mixed into the imported entries.
    EXPECT_EQ(items.Count(), 3);
}

TEST_F(ImportReader, WithoutADatabaseTheOtherSectionsAreIgnored)
{
    // Both sections would raise if they were read.
    const QString document = R"(<x><header/><passwords><group><item/></group></passwords>
        <recyclebin/><favorites>not base64!</favorites></x>)";
    EXPECT_TRUE(Load(document));
    EXPECT_EQ(items.Count(), 1);
    FakeDatabase database;
    EXPECT_THROW(Load(document, &database), EInvalidFileFormat);
}

TEST_F(ImportReader, ANewDatabaseFingerprintWhenTheHeaderHasNone)
{
    FakeDatabase database;
    // An empty top folder is a valid document without entries.
    Load(R"(<x><header/><passwords><group/></passwords></x>)", &database);
    EXPECT_EQ(database.FingerPrint.size(), 36);
    EXPECT_EQ(items.Count(), 0);
}

// The sections of an enciphered document, written as our own writer would.
QString EncipheredDocument(const TKey256& key, const QString& passwordsRoot = "group")
{
    // The sections are enciphered one by one under the same key, and the header says that they
    // are. Favourites are turned into base64 first and enciphered after that, so reading has to
    // undo both layers in reverse. Another root name makes a document that deciphers correctly but
    // holds no folder.
    const QString entries = "<" + passwordsRoot + " name=\"top\"><item><description>Secret</description>" +
                            "<password>p</password></item></" + passwordsRoot + ">";
    return "<passwordfile><header><encrypted>1</encrypted></header><passwords>" + KeyCipherText(entries, key, true) +
           "</passwords><recyclebin>" +
           KeyCipherText("<group><item><description>Gone</description></item></group>", key, true) +
           "</recyclebin><favorites>" + KeyCipherText(Base64("F1\r\nF2"), key, true) + "</favorites></passwordfile>";
}

TEST_F(ImportReader, EncipheredSectionsOpenWithTheKey)
{
    FakeDatabase database;
    ASSERT_TRUE(Load(EncipheredDocument(kKey), &database, kKey));
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(items[0]->ID, "Secret");
    EXPECT_EQ(items[0]->GetPass(), "p");
    ASSERT_EQ(database.Trash.Count(), 1);
    EXPECT_EQ(database.Favorites, QStringList({"F1", "F2"}));
}

TEST_F(ImportReader, AWrongKeyIsAnInvalidPasswordOrACipherError)
{
    const QString document = EncipheredDocument(kKey);
    // What a wrong key yields depends on chance: the cipher may fail, or give text that is no
    // folder document. Eight keys are tried and either exception is accepted. Seed 1 shares its
    // first byte with the right key but differs in the second.
    for (std::uint8_t seed = 0; seed < 8; ++seed) {
        TKey256 wrong(std::array<std::uint8_t, 32>{seed, 9, 9});
        try {
            Load(document, nullptr, wrong);
            FAIL() << "a wrong key was accepted";
        } catch (const EInvalidPassword& error) {
            EXPECT_EQ(error.Message(), "Invalid password.");
        } catch (const ECipherException& error) {
            EXPECT_EQ(error.Message(), "Invalid file format.");
        }
    }
    EXPECT_EQ(items.Count(), 0);
}

TEST_F(ImportReader, EncipheredEntriesMustBeAFolderDocument)
{
    // The key is right here. The reader takes a root other than a folder as the sign of a wrong
    // password, which is why the error is not about the format.
    EXPECT_THROW(Load(EncipheredDocument(kKey, "items"), nullptr, kKey), EInvalidPassword);
}

class MalformedDocuments : public ImportReader, public ::testing::WithParamInterface<const char*>
{};

// A database is passed because the recycle bin and the favourites are skipped without one, and the
// last two documents would then be accepted.
TEST_P(MalformedDocuments, AreAnInvalidFileFormat)
{
    FakeDatabase database;
    try {
        Load(QString::fromUtf8(GetParam()), &database);
        FAIL() << "the document was accepted";
    } catch (const EInvalidFileFormat& error) {
        EXPECT_EQ(error.Message(), "Invalid file format.");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, MalformedDocuments,
    ::testing::Values("", "plain text", "<x/>", "<x><passwords><group/></passwords></x>", "<x><header/></x>",
                      "<x><header/><passwords/></x>", "<x><header/><passwords><group/></passwords><recyclebin/></x>",
                      "<x><header/><passwords><group/></passwords><favorites>not base64!</favorites></x>"));

TEST_F(ImportReader, AMissingFileCannotBeOpened)
{
    EXPECT_THROW(LoadDatabaseForImport(nullptr, items, dir.File("missing.xml"), kZeroKey), EFOpenError);
}

// Repeats the opening and closing parts equally often around one entry, so the document is well
// formed at any depth and a refusal can only be due to the nesting.
QString Nested(const QString& open, const QString& close, int depth)
{
    return "<x><header/><passwords><group name=\"top\">" + open.repeated(depth) + "<item/>" + close.repeated(depth) +
           "</group></passwords></x>";
}

TEST_F(ImportReader, DeepNestingIsRefused)
{
    // Folders in folders and versions in versions are separate ways to nest, so both are tried.
    // Reading them by recursion without a limit could exhaust the stack, which can't be caught as
    // an exception.
    EXPECT_THROW(Load(Nested("<group name=\"g\">", "</group>", 10000)), EInvalidFileFormat);
    EXPECT_THROW(Load(Nested("<item><hitems>", "</hitems></item>", 10000)), EInvalidFileFormat);
    EXPECT_EQ(items.Count(), 0);
}

TEST_F(ImportReader, ReasonableNestingIsRead)
{
    Load(Nested("<group name=\"g\">", "</group>", 100));
    const TInfo2Item* item = items[0];
    int depth = 0;
    // Follows the first child down to the entry at the bottom. The document's top folder is no
    // item and so isn't counted, which leaves exactly the 100 repeated ones.
    while (item->IsGroup) {
        item = item->SubItems()[0];
        ++depth;
    }
    EXPECT_EQ(depth, 100);
}

TEST_F(ImportReader, FillsARealDatabase)
{
    TPassFile database;
    // Passes the reader's calls on to the database, which has to outlive it. The entries
    // themselves still go to the fixture's items.
    TPassFileImport target(database);
    ASSERT_TRUE(Load(kExchange, &target));
    EXPECT_EQ(database.Comments, "from elsewhere");
    EXPECT_EQ(database.FingerPrint, "DB-FINGER");
    EXPECT_EQ(database.Favorites, QStringList({"ENTRY-FINGER", "OTHER"}));
    EXPECT_EQ(database.Categories.Count(), 2);
    EXPECT_EQ(database.TrashCan().Count(), 1);
    EXPECT_EQ(database.InfoTemplates().Count(), 1);
}

} // namespace
} // namespace sv
