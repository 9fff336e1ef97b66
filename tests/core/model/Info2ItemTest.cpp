/*
 * Google Test cases that check one item of the password database: its defaults, expiry, paths,
 * copying, history, links and stored texts. Cases that depend on folders or on the database build
 * a TPassFile, often through TSampleTree, while the others use a bare TInfo2Item. Protected texts
 * come in two forms, one under the string cipher and one under the key of a second password, and
 * many checks tell them apart by which reader returns an empty text. Keys reach an item through
 * the shared UnlockedKeys() registry, looked up by the item's Hash, so the SecondPassword fixture
 * empties that registry around each test.
 */
#include "core/model/Info2Item.h"

#include "core/common/Exceptions.h"
#include "core/crypto/AesProvider.h"
#include "core/crypto/KeyDerivation.h"
#include "core/crypto/StringCipher.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"

#include <QDateTime>

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Midnight at the start of the current local day. The value has no time part, so subtracting 1
// gives exactly yesterday's date.
TDateTime Today()
{
    return FromQDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

// Private \ Web \ Mail, and a top-level entry Bank.
struct TSampleTree
{
    // AddNewItem takes the class of the entry, while Add gives a plain item that becomes a folder
    // here by setting IsGroup. Titles can be set after the items are linked, because paths are put
    // together when they are asked for.
    TSampleTree()
    {
        privateFolder = database.Passwords().Add();
        privateFolder->IsGroup = true;
        privateFolder->ID = "Private";
        web = privateFolder->SubItems().Add();
        web->IsGroup = true;
        web->ID = "Web";
        mail = web->SubItems().AddNewItem(icPassword);
        mail->ID = "Mail";
        bank = database.Passwords().AddNewItem(icPassword);
        bank->ID = "Bank";
    }

    // The pointers below refer to items held by this database and are valid only while it lives.
    // MoveTo hands over the same object, so they can still be used after a move.
    TPassFile database;
    TInfo2Item* privateFolder;
    TInfo2Item* web;
    TInfo2Item* mail;
    TInfo2Item* bank;
};

TEST(Info2Item, NewItemsHaveTheDeclaredDefaults)
{
    // Built without a collection, so nothing has given it a fingerprint, a folder or a database.
    TInfo2Item item;
    EXPECT_EQ(item.EDate, kNoExpiry);
    EXPECT_FALSE(item.IsExpired());
    EXPECT_EQ(item.ImageIndex, -1);
    EXPECT_EQ(item.KeepHistory, 2);
    EXPECT_EQ(item.Importance, 1);
    EXPECT_EQ(item.RndType, 1);
    EXPECT_EQ(item.UseTabs, 161u);
    EXPECT_EQ(item.TotpDigits, 6);
    EXPECT_EQ(item.TotpPeriod, 30);
    EXPECT_TRUE(item.FingerPrint.isEmpty()) << "the collection gives the fingerprint";
    EXPECT_GT(item.Created, 0);
}

// The expiry date itself still counts as valid. With EDate at today's midnight the current time is
// already past it, yet the item is not expired; with yesterday's date it is.
TEST(Info2Item, ExpiresTheDayAfterItsExpiryDate)
{
    TInfo2Item item;
    item.EDate = Today();
    EXPECT_FALSE(item.IsExpired());
    item.EDate = Today() - 1;
    EXPECT_TRUE(item.IsExpired());
    item.EDate = 1;
    EXPECT_FALSE(item.IsExpired()) << "1 and below mean no expiry";
}

// FullPath joins the titles from the top folder down to the item, with no leading separator.
// GetLocation names only the containing folder and does start with one, so a top-level entry gives
// a single backslash.
TEST(Info2Item, PathsAndLocations)
{
    TSampleTree tree;
    EXPECT_EQ(tree.mail->FullPath(), "Private\\Web\\Mail");
    EXPECT_EQ(tree.mail->GetLocation(), "\\Private\\Web");
    EXPECT_EQ(tree.bank->GetLocation(), "\\");
    EXPECT_EQ(tree.bank->FullPath(), "Bank");
    // A title that ends in the separator would give "Private\Web\\Mail" if the parts were simply
    // joined.
    tree.web->ID = "Web\\";
    EXPECT_EQ(tree.mail->FullPath(), "Private\\Web\\Mail") << "doubled separators collapse";
}

// A move into the bin stores the fingerprint of the folder the item leaves in SourceID. The
// original path and collection are then looked up from that fingerprint.
TEST(Info2Item, TheRecycleBinRemembersWhereItemsCameFrom)
{
    TSampleTree tree;
    // Has the same title as the nested folder Web, so a lookup by title could confuse the two
    // origins. The expected paths "\Private\Web" and "\Web" hold only if the fingerprint decides.
    TInfo2Item* topFolder = tree.database.Passwords().Add();
    topFolder->IsGroup = true;
    topFolder->ID = "Web";
    TInfo2Item* fromTop = topFolder->SubItems().AddNewItem(icPassword);

    TInfo2Items& trash = tree.database.TrashCan();
    tree.mail->MoveTo(trash);
    fromTop->MoveTo(trash);
    tree.bank->MoveTo(trash);
    EXPECT_EQ(tree.mail->SourceID, tree.web->FingerPrint);
    EXPECT_EQ(tree.mail->GetOriginalLoocation(), "\\Private\\Web");
    EXPECT_EQ(fromTop->GetOriginalLoocation(), "\\Web");
    // An empty SourceID on an item in the bin means it came from the top level: the path is empty,
    // yet the original collection is the database's own list.
    EXPECT_EQ(tree.bank->SourceID, "");
    EXPECT_EQ(tree.bank->GetOriginalLoocation(), "");
    EXPECT_EQ(tree.mail->GetOriginalCollection(), &tree.web->SubItems());
    EXPECT_EQ(tree.bank->GetOriginalCollection(), &tree.database.Passwords());
    EXPECT_TRUE(tree.mail->IsSourceIDStored());

    tree.mail->MoveTo(tree.database.Passwords());
    EXPECT_EQ(tree.mail->SourceID, "") << "leaving the bin forgets the origin";
    // Outside the bin an empty SourceID no longer stands for the top level, so there is no
    // original collection at all.
    EXPECT_EQ(tree.mail->GetOriginalCollection(), nullptr);
}

// Setting a time on an item lifts the time of each folder above it, but never lowers one. Web goes
// from 50 to 80 when Mail gets 80, and Private keeps its 100.
TEST(Info2Item, ChangeTimesRiseThroughTheFolders)
{
    TSampleTree tree;
    tree.privateFolder->SetCDate(100);
    tree.web->SetCDate(50);
    tree.mail->SetCDate(80);
    EXPECT_EQ(tree.web->CDate(), 80);
    EXPECT_EQ(tree.privateFolder->CDate(), 100) << "a later folder time stays";
}

// Two depths of copying. CopyPropsTo carries over what belongs to a version of an entry and leaves
// the target's sub-items and history alone; Assign makes the target match the source, including
// those lists and the attachments.
TEST(Info2Item, AssignReplacesListsCopyPropsToLeavesSubItemsAndHistory)
{
    TSampleTree tree;
    TInfo2Item source;
    source.ID = "copy";
    source.SetPass("secret");
    source.URLs.Add("*.shop.test");
    source.GetFields().Add()->Name = "f";
    source.SubItems().Add()->ID = "child";
    source.HistoryItems().Add()->ID = "version";
    source.TANs().Add()->SetValue("123456");
    source.Attachments().Add()->FileName = "scan.pdf";

    // Starts with its own child and history version, so the test can see whether a copy keeps or
    // replaces them.
    TInfo2Item target;
    target.SubItems().Add()->ID = "own child";
    target.HistoryItems().Add()->ID = "own version";
    source.CopyPropsTo(target);
    EXPECT_EQ(target.ID, "copy");
    EXPECT_EQ(target.GetPass(), "secret");
    EXPECT_EQ(target.URLs.Count(), 1);
    EXPECT_EQ(target.GetFields().Count(), 1);
    EXPECT_EQ(target.SubItems()[0]->ID, "own child");
    EXPECT_EQ(target.HistoryItems()[0]->ID, "own version");
    EXPECT_EQ(target.TANs().Count(), 1) << "TANs travel with a version";
    EXPECT_EQ(target.Attachments().Count(), 0) << "attachments do not";

    // Index 0 now holds the source's child and version, so the target's own ones were replaced
    // rather than added to.
    target.Assign(source);
    EXPECT_EQ(target.SubItems()[0]->ID, "child");
    EXPECT_EQ(target.HistoryItems()[0]->ID, "version");
    EXPECT_EQ(target.Attachments()[0]->FileName, "scan.pdf");
    EXPECT_EQ(target.TANs()[0]->GetValue(), "123456");
    EXPECT_EQ(target.Pass, source.Pass) << "protected texts are copied as stored";
}

// A new version goes to the end of the list, and the oldest ones are dropped from the front once
// the database maximum is passed. The maximum here is the default of 7, so after versions 0 to 11
// the list holds 5 to 11.
TEST(Info2Item, HistoryKeepsAtMostTheDatabaseMaximum)
{
    TSampleTree tree;
    for (int i = 0; i < 12; ++i) {
        tree.mail->ID = QString("version %1").arg(i);
        tree.mail->AddToHistory(tree.mail->HistoryItems());
    }
    ASSERT_EQ(tree.mail->HistoryItems().Count(), 7);
    EXPECT_EQ(tree.mail->HistoryItems()[0]->ID, "version 5");
    EXPECT_EQ(tree.mail->HistoryItems()[6]->ID, "version 11");
    // A version carries the fingerprint of the entry it was taken from, not one of its own.
    EXPECT_EQ(tree.mail->HistoryItems()[6]->FingerPrint, tree.mail->FingerPrint);

    // Lowering the maximum does not touch the list by itself. The next AddToHistory applies it,
    // and then also removes the seven versions already kept.
    tree.database.MaxHistory = 0;
    tree.mail->AddToHistory(tree.mail->HistoryItems());
    EXPECT_EQ(tree.mail->HistoryItems().Count(), 0) << "a maximum below one keeps nothing";
}

// The first text input becomes the login and the password input the password. A further text goes
// into the field list, and since the e-mail input has no name it gets "fld_1", used both as field
// name and in the sequence. The input without text and the submit button leave no trace, and the
// type "EMAIL" is accepted in capitals.
TEST(Info2Item, WebFormFillsUserPasswordFieldsAndSequence)
{
    TInfo2Item item;
    item.LoadFromWebForm(R"(<forms><form><fields>)"
                         R"(<input name="user" type="text">alice</input>)"
                         R"(<input name="" type="EMAIL">a@shop.test</input>)"
                         R"(<input name="skip" type="text"></input>)"
                         R"(<input name="pw" type="password">s3cret</input>)"
                         R"(<input name="go" type="submit">Go</input>)"
                         R"(</fields></form></forms>)");
    EXPECT_EQ(item.GetLogin(), "alice");
    EXPECT_EQ(item.LoginId, "user");
    EXPECT_EQ(item.GetPass(), "s3cret");
    EXPECT_EQ(item.PassId, "pw");
    ASSERT_EQ(item.GetFields().Count(), 1);
    EXPECT_EQ(item.GetFields()[0]->Name, "fld_1");
    EXPECT_EQ(item.GetFields()[0]->InputId, "fld_1");
    EXPECT_EQ(item.GetFields()[0]->GetValue(), "a@shop.test");
    EXPECT_EQ(item.Template, "<USER><TAB><fld_1><TAB><PASS><ENTER>");
}

// The second form has an empty field list. No sequence is stored, although the first form on its
// own offers a login text.
TEST(Info2Item, AWebFormWithoutInputsStopsTheCapture)
{
    TInfo2Item item;
    item.LoadFromWebForm(R"(<forms><form><fields><input name="u" type="text">bob</input></fields></form>)"
                         R"(<form><fields/></form></forms>)");
    EXPECT_EQ(item.Template, "");
}

// The class depends on the number of uses and the age since Created. It is not the plain quotient:
// 1 use in 1 day and 3 uses in 3 days are both one a day, yet give 2 and 3. An age of zero days
// must work as well.
TEST(Info2Item, UsageFrequencyClasses)
{
    struct TUsage
    {
        int Count;
        int DaysAgo;
        int Expected;
    };
    for (const auto& [count, daysAgo, expected] :
         {TUsage{1, 0, 4}, TUsage{2, 0, 5}, TUsage{20, 99, 1}, TUsage{0, 0, 1}, TUsage{1, 1, 2}, TUsage{3, 3, 3}}) {
        TInfo2Item item;
        item.UsageCount = count;
        // TDateTime counts in days, so subtracting a whole number moves the creation time back by
        // that many days.
        item.Created = FromQDateTime(QDateTime::currentDateTime()) - daysAgo;
        EXPECT_EQ(item.UsageFrequency(), expected) << count << " uses in " << daysAgo << " days";
    }
}

// An entry is compared by its own address first and by the masks in URLs as well, but the masks
// count only once the entry has an address.
TEST(Info2Item, AddressesMatchTheEntryOrItsMasks)
{
    TInfo2Item item;
    item.URLs.Add("*.bank.test/login*");
    EXPECT_FALSE(item.IsURLMatches("https://www.bank.test/login")) << "no address, no match, even with masks";
    item.SetURL("https://www.shop.test/");
    EXPECT_TRUE(item.IsURLMatches("http://SHOP.TEST"));
    // Accepted through the mask, since the host is not the one in the entry's own address. The
    // next address fails because its path is /logout, which the mask's /login does not cover.
    EXPECT_TRUE(item.IsURLMatches("https://web.BANK.test/login?x"));
    EXPECT_FALSE(item.IsURLMatches("https://bank.test/logout"));
}

// Without a secret the code is an empty text, not an error. The code changes with the clock, so
// the test can check only its length and that it consists of digits.
TEST(Info2Item, OneTimePasswordsNeedASecret)
{
    TInfo2Item item;
    EXPECT_EQ(item.GetOTP(), "");
    item.Secret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
    item.TotpDigits = 8;
    const QString code = item.GetOTP();
    EXPECT_EQ(code.size(), 8);
    EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](QChar c) { return c.isDigit(); }));
}

// A checksum is kept only for a custom icon that exists and is not hidden. Index 0 gives 11, index
// 1 is hidden, index 2 lies past the end of the two icons and -1 before the start, so these three
// give 0.
TEST(Info2Item, KeepsTheChecksumOfAShownCustomIcon)
{
    TIconItems icons;
    icons.Add()->CRC = 11;
    icons.Add()->CRC = 22;
    icons[1]->Hidden = true;
    TInfo2Item item;
    item.ImageCustom = true;
    struct TIconCase
    {
        qint32 Index;
        quint32 Crc;
    };
    for (const auto& [index, crc] : {TIconCase{0, 11}, TIconCase{1, 0}, TIconCase{2, 0}, TIconCase{-1, 0}}) {
        item.ImageIndex = index;
        item.UpdateImage(icons);
        EXPECT_EQ(item.ImageCRC, crc) << index;
    }
    // Index 0 would be a valid custom icon, but with ImageCustom off the index does not refer to
    // this list, so no checksum is taken.
    item.ImageCustom = false;
    item.ImageIndex = 0;
    item.UpdateImage(icons);
    EXPECT_EQ(item.ImageCRC, 0u);
}

// The item's own method wins, then the one passed in for the program. If both are acDefault the
// answer is acKbd, so in these cases the caller gets a concrete method.
TEST(Info2Item, AutoCompleteMethodFallsBackToTheProgramThenTheKeyboard)
{
    TInfo2Item item;
    EXPECT_EQ(item.GetACM(acDefault), acKbd);
    EXPECT_EQ(item.GetACM(acCP2), acCP2);
    item.ACM = acWM1;
    EXPECT_EQ(item.GetACM(acCP2), acWM1);
}

// Called on the top folder, the renewal reaches the entry two levels below. It also empties the
// entry's history, whose versions carried the old fingerprint.
TEST(Info2Item, RenewingGivesNewFingerprintsAllTheWayDown)
{
    TSampleTree tree;
    tree.mail->AddToHistory(tree.mail->HistoryItems());
    const QString oldMail = tree.mail->FingerPrint;
    tree.privateFolder->RenewFingerprints();
    EXPECT_NE(tree.mail->FingerPrint, oldMail);
    EXPECT_EQ(tree.mail->HistoryItems().Count(), 0);
    // A fingerprint has 36 characters, four of them hyphens, so the name of the stored document
    // has 32.
    EXPECT_EQ(tree.mail->GetDocumentNameInDB(), tree.mail->FingerPrint.toLower().remove('-'));
    EXPECT_EQ(tree.mail->GetDocumentNameInDB().size(), 32);
}

// A link finds its master by fingerprint, whatever the letter case, and its getters answer from
// there.
TEST(Info2Item, LinksReadTheirMaster)
{
    TSampleTree tree;
    tree.mail->SetPass("master secret");
    tree.mail->SetLogin("alice");
    tree.mail->GetFields().Add()->Name = "shared";
    TInfo2Item* link = tree.database.Passwords().Add();
    link->IsLink = true;
    link->LinkedItem = tree.mail->FingerPrint.toLower();
    EXPECT_EQ(link->GetPass(), "master secret");
    EXPECT_EQ(link->GetLogin(), "alice");
    EXPECT_TRUE(link->HasPass());
    // The very same list object, not a copy: a field added through the link is added to the
    // master.
    EXPECT_EQ(&link->GetFields(), &tree.mail->GetFields());
    // Writing a password through a link does nothing: the link stays empty and the master keeps
    // its own.
    link->SetPass("ignored");
    EXPECT_TRUE(link->Pass.isEmpty());
    EXPECT_EQ(tree.mail->GetPass(), "master secret");
}

// The nearest owner wins: the item's own, then that of the folders going up, then the database's.
// Web has no owner, so the search must go past it to reach Private.
TEST(Info2Item, OwnerComesFromTheItemItsFoldersOrTheDatabase)
{
    TSampleTree tree;
    tree.database.OwnerID = "db-owner";
    EXPECT_EQ(tree.mail->GetOwnerID(), "db-owner");
    tree.privateFolder->OwnerID = "folder-owner";
    EXPECT_EQ(tree.mail->GetOwnerID(), "folder-owner");
    tree.mail->OwnerID = "me";
    EXPECT_EQ(tree.mail->GetOwnerID(), "me");
}

// Second passwords guard the password (and the field values of password and custom entries).
class SecondPassword : public ::testing::Test
{
protected:
    // The registry outlives a single test. A key left in it would unlock the same hash in the next
    // test and make its checks of the locked state fail.
    void SetUp() override { UnlockedKeys().Clear(); }
    void TearDown() override { UnlockedKeys().Clear(); }

    // Carries a pair: Hash is what an item stores and the registry looks up, Key is what encrypts
    // the texts.
    TSecondPasswordHash m_second = HashSecondPassword(u"second");
};

TEST_F(SecondPassword, LockedValuesReadEmptyAndRefuseWritesUnchanged)
{
    TInfo2Item item;
    item.Hash = m_second.Hash;
    // With true as last argument the text is encrypted, with false it is decrypted. Writing Pass
    // directly gives a guarded item without registering the key, which is the locked state.
    item.Pass = KeyCipherText("guarded", m_second.Key, true);
    const QString stored = item.Pass;

    EXPECT_EQ(item.GetPass(), "");
    EXPECT_FALSE(item.IsSecondKeyUnlocked());
    EXPECT_FALSE(item.GetSecondKey().has_value());
    EXPECT_THROW(item.SetPass("replaced"), ESecondKeyLocked);
    EXPECT_EQ(item.Pass, stored);

    // Registering the key is all it takes to unlock; the item itself is not changed.
    UnlockedKeys().Add(m_second.Hash, m_second.Key);
    EXPECT_EQ(item.GetPass(), "guarded");
    item.SetPass("changed");
    EXPECT_EQ(item.GetPass(), "changed");
    EXPECT_EQ(UnprotectString(item.Pass), "") << "protected with the key, not the string cipher";
    EXPECT_EQ(item.GetSecondKey(), m_second.Key);
}

// UnprotectString gives an empty text for a value encrypted with the key, so emptiness shows which
// protection was used. Values of a credit card entry stay under the string cipher even with a hash
// set and the key unlocked.
TEST_F(SecondPassword, FieldValuesUseTheKeyOnlyForPasswordAndCustomEntries)
{
    UnlockedKeys().Add(m_second.Hash, m_second.Key);
    for (const TInfoClass infoClass : {icPassword, icCustom, icCreditCard}) {
        TInfo2Item item;
        item.SetInfoClass(infoClass);
        item.Hash = m_second.Hash;
        TPswField* field = item.GetFields().Add();
        field->SetValue("1234");
        EXPECT_EQ(field->GetValue(), "1234");
        const bool usesKey = infoClass != icCreditCard;
        EXPECT_EQ(UnprotectString(field->Value).isEmpty(), usesKey) << infoClass;
    }
}

// The failed read returns an empty text and sets SecondEye. Writing that empty text back must
// leave Pass as it is, or reading and saving an unreadable entry would wipe its password.
TEST_F(SecondPassword, AValueThatCannotBeReadSurvivesBeingWrittenBack)
{
    TInfo2Item item;
    item.Pass = KeyCipherText("guarded", m_second.Key, true);
    EXPECT_EQ(item.GetPass(), "");
    EXPECT_TRUE(item.SecondEye) << "a key-protected password without a hash is recognised";
    const QString stored = item.Pass;
    item.SetPass(item.GetPass());
    EXPECT_EQ(item.Pass, stored);
}

// A new item takes its hash at creation from the closest place: the folder that holds it, or the
// database at the top level.
TEST_F(SecondPassword, ItemsTakeTheHashOfTheirFolderOrDatabase)
{
    TPassFile database;
    database.Hash = m_second.Hash;
    TInfo2Item* top = database.Passwords().Add();
    EXPECT_EQ(top->Hash, m_second.Hash);
    TInfo2Item* folder = database.Passwords().AddNewItem(icPassword);
    folder->IsGroup = true;
    folder->Hash = "folder hash";
    EXPECT_EQ(folder->SubItems().Add()->Hash, "folder hash");
}

// A refused operation must leave no half-filled entry. The login comes before the password in the
// form, yet it is still empty after the exception.
TEST_F(SecondPassword, LockedWebFormAndTemplateChangeNothing)
{
    TInfo2Item item;
    item.Hash = m_second.Hash;
    item.ID = "before";
    EXPECT_THROW(item.LoadFromWebForm(R"(<f><form><fields><i name="u" type="text">bob</i>)"
                                      R"(<i name="p" type="password">pw</i></fields></form></f>)"),
                 ESecondKeyLocked);
    EXPECT_TRUE(item.Login.isEmpty());
    EXPECT_TRUE(item.Template.isEmpty());

    TInfo2Item entryTemplate;
    entryTemplate.Hash = m_second.Hash;
    entryTemplate.ID = "template";
    // A password field needs the locked key, so the template is refused before even its title is
    // copied.
    entryTemplate.GetFields().Add()->SetKind(fkPass);
    EXPECT_THROW(item.ApplyTemplate(entryTemplate), ESecondKeyLocked);
    EXPECT_EQ(item.ID, "before");
}

// ModifySecondKey encrypts the password anew and sets the hash, but does not register the key.
// CheckSecondKey does that when the password is right, so only then can the text be read.
TEST_F(SecondPassword, ModifiedKeyReadsEmptyUntilChecked)
{
    TInfo2Item item;
    item.SetPass("plain secret");
    ASSERT_TRUE(item.ModifySecondKey(m_second.Hash, m_second.Key));
    EXPECT_EQ(item.Hash, m_second.Hash);
    EXPECT_EQ(item.GetPass(), "") << "the new key is not registered by the change";
    EXPECT_FALSE(item.CheckSecondKey("wrong"));
    EXPECT_EQ(item.GetPass(), "");
    EXPECT_TRUE(item.CheckSecondKey("second"));
    EXPECT_EQ(item.GetPass(), "plain secret");

    // Takes the second password off again. The current text must be readable for this, which the
    // successful check above made possible.
    ASSERT_TRUE(item.ModifySecondKey(QString(), TKey128()));
    EXPECT_TRUE(item.Hash.isEmpty());
    EXPECT_EQ(UnprotectString(item.Pass), "plain secret") << "back under the string cipher";
}

// Changing the key means decrypting with the old one first. While that is locked the call returns
// false and leaves password, field and hash untouched.
TEST_F(SecondPassword, ALockedChangeChangesNothing)
{
    TInfo2Item item;
    item.SetInfoClass(icCustom);
    item.Hash = m_second.Hash;
    item.Pass = KeyCipherText("guarded", m_second.Key, true);
    item.GetFields().Add()->Value = KeyCipherText("field", m_second.Key, true);
    const QString pass = item.Pass;
    const QString field = item.GetFields()[0]->Value;
    const TSecondPasswordHash other = HashSecondPassword(u"other");
    EXPECT_FALSE(item.ModifySecondKey(other.Hash, other.Key));
    EXPECT_EQ(item.Pass, pass);
    EXPECT_EQ(item.GetFields()[0]->Value, field);
    EXPECT_EQ(item.Hash, m_second.Hash);

    // Has no hash to tell which key is missing; the SecondEye mark alone must be enough to refuse
    // the change.
    TInfo2Item secondEye;
    secondEye.Pass = pass;
    secondEye.SecondEye = true;
    EXPECT_FALSE(secondEye.ModifySecondKey(other.Hash, other.Key));
    EXPECT_EQ(secondEye.Pass, pass);
}

TEST_F(SecondPassword, AnItemWithoutStoredHashIsUnlockedOnlyByItsOwnPassword)
{
    // A block that a wrong key turns into "abc", a count of 3 and padding that is not zero: the
    // tolerant stream form would read it as valid text and unlock with the wrong password.
    const TSecondPasswordHash wrong = HashSecondPassword(u"wrong");
    std::array<std::uint8_t, 16> block{'a', 'b', 'c'};
    // Fills bytes 3 to 14 with 0x55, leaving the last byte for the count.
    std::fill(block.begin() + 3, block.end() - 1, 0x55);
    block[15] = 3;
    // ECB encrypts the single block without an initial vector, so decrypting with the same key
    // gives back exactly the prepared bytes.
    TAESKeyObject cipher(wrong.Key, TChainingMode::ECB, true);
    cipher.Transform(block.data(), 16, "encrypt");
    const QString stored = QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(block.data()), 16).toBase64());
    // Confirms the premise: the tolerant reading really does return "abc" for the wrong key, so
    // the refusal below must come from a stricter check.
    EXPECT_EQ(KeyCipherText(stored, wrong.Key, false), "abc");

    TInfo2Item item;
    item.Pass = stored;
    item.SecondEye = true;
    // A refused password must leave neither a hash in the item nor a key in the registry.
    EXPECT_FALSE(item.CheckSecondKey("wrong"));
    EXPECT_TRUE(item.Hash.isEmpty());
    EXPECT_FALSE(UnlockedKeys().Contains(wrong.Hash));

    // With the right password the item also takes over the hash, so later reads find the key in
    // the registry.
    item.Pass = KeyCipherText("guarded", m_second.Key, true);
    EXPECT_TRUE(item.CheckSecondKey("second"));
    EXPECT_EQ(item.Hash, m_second.Hash);
    EXPECT_EQ(item.GetPass(), "guarded");
}

// There is no hash or protected text to test the password against, so true means only that nothing
// contradicts it. Neither the item nor the registry may remember such an unproven password.
TEST_F(SecondPassword, FoldersWithoutHashAndEntriesWithoutProbeAnswerTrue)
{
    TInfo2Item folder;
    folder.IsGroup = true;
    EXPECT_TRUE(folder.CheckSecondKey("anything"));
    EXPECT_TRUE(folder.Hash.isEmpty());
    TInfo2Item empty;
    EXPECT_TRUE(empty.CheckSecondKey("anything"));
    EXPECT_FALSE(UnlockedKeys().Contains(HashSecondPassword(u"anything").Hash));
}

// The check registers the key, and GetPass must find it again through the hash in capitals.
// Comparing hashes by exact letters would leave the item locked.
TEST_F(SecondPassword, HashesMatchWhateverTheirCase)
{
    TInfo2Item item;
    item.Hash = m_second.Hash.toUpper();
    item.Pass = KeyCipherText("guarded", m_second.Key, true);
    EXPECT_TRUE(item.CheckSecondKey("second"));
    EXPECT_EQ(item.GetPass(), "guarded");
}

// The password is handed out only if the read right is not denied and, for a guarded item, the key
// is unlocked. Each condition is broken and restored on its own.
TEST_F(SecondPassword, ReadablePasswordNeedsTheRightAndTheKey)
{
    TPassFile database;
    TInfo2Item* item = database.Passwords().AddNewItem(icPassword);
    item->SetPass("pw");
    EXPECT_EQ(item->GetReadablePassword(), item->Pass) << "still in its protected form";
    EXPECT_TRUE(item->CanReadPass());
    item->AccessDenyFlag = rights::Read;
    EXPECT_EQ(item->GetReadablePassword(), "");
    EXPECT_FALSE(item->CanReadPass());
    item->AccessDenyFlag = 0;
    // Puts the password under a key that is not registered yet, so the result is empty until the
    // Add below.
    ASSERT_TRUE(item->ModifySecondKey(m_second.Hash, m_second.Key));
    EXPECT_EQ(item->GetReadablePassword(), "");
    UnlockedKeys().Add(m_second.Hash, m_second.Key);
    EXPECT_FALSE(item->GetReadablePassword().isEmpty());
}

// Fields of a special kind move into the entry's own properties: the user field becomes the login,
// the password field the password. Of the template's four fields only Host stays in the list.
TEST(Info2Item, ApplyTemplateBuildsACustomEntry)
{
    TPassFile database;
    TInfo2Item* entryTemplate = database.InfoTemplates().Add();
    entryTemplate->IsTemplate = true;
    entryTemplate->ID = "Server";
    entryTemplate->Category = "Work";
    entryTemplate->ImageIndex = 12;
    TPswFields& fields = entryTemplate->GetFields();
    TPswField* user = fields.Add();
    user->SetKind(fkUser);
    user->SetValue("root");
    TPswField* pass = fields.Add();
    pass->SetKind(fkPass);
    pass->SetValue("toor");
    // Has no value of its own; the entry still ends up with the template's category "Work".
    fields.Add()->SetKind(fkCategory);
    TPswField* host = fields.Add();
    host->Name = "Host";
    host->SetValue("db.test");

    TInfo2Item* entry = database.Passwords().Add();
    // Applying a template must not change the identity of the entry. Its fingerprint stays, and
    // the template's goes into InfoTemplate.
    const QString fingerprint = entry->FingerPrint;
    entry->ApplyTemplate(*entryTemplate);
    EXPECT_EQ(entry->FingerPrint, fingerprint);
    EXPECT_FALSE(entry->IsTemplate);
    EXPECT_EQ(entry->InfoClass(), icCustom);
    EXPECT_EQ(entry->InfoTemplate, entryTemplate->FingerPrint);
    EXPECT_EQ(entry->ImageIndex, 12);
    EXPECT_EQ(entry->GetLogin(), "root");
    EXPECT_EQ(entry->GetPass(), "toor");
    EXPECT_EQ(entry->Category, "Work");
    ASSERT_EQ(entry->GetFields().Count(), 1);
    EXPECT_EQ(entry->GetFields()[0]->Name, "Host");
    EXPECT_EQ(entry->GetFields()[0]->GetValue(), "db.test");
}

// These predicates tell whether a property is worth saving. The default key sequence is left out
// whatever its letter case, and an identity entry leaves out even the differing sequence set
// before.
TEST(Info2Item, StoredRulesOfTheConditionalProperties)
{
    TInfo2Item item;
    item.Template = "<user><tab><pass><enter>";
    EXPECT_FALSE(item.IsTemplateStored());
    item.Template = "<USER><ENTER>";
    EXPECT_TRUE(item.IsTemplateStored());
    item.SetInfoClass(icIdentity);
    EXPECT_FALSE(item.IsTemplateStored());
    EXPECT_TRUE(item.IsFieldsStored());
    EXPECT_FALSE(item.IsRndCustomStored());
    item.RndType = 3;
    EXPECT_TRUE(item.IsRndCustomStored());
    EXPECT_FALSE(item.IsSubItemsStored());
}

} // namespace
} // namespace sv
