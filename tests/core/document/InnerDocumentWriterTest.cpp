/*
 * Checks the text of the inner document that a TPassFile turns into. The tests fill a new database
 * in memory, take its text from WrittenInner and compare the whole of it, a section cut out by
 * Between, or the presence and number of fragments. The exact strings fix the order of attributes,
 * the decimal comma, the escaping, the blanks before a closing bracket and which values are left
 * out. Two suites run over tables of cases, one for lists and one for amounts; the one for lists
 * also reads the document back through test::RoundTrip.
 */
#include "tests/core/document/InnerDocumentSupport.h"

#include "core/model/Info2Item.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

namespace sv {
namespace {

using test::WrittenInner;

// Cuts out what stands between the first open marker and the first close marker after it, without
// the markers. With "<a>x</a>", "<a>" and "</a>" it gives "x". A missing marker gives an empty
// string, just as an empty element does, so a caller that must tell the two apart has to look for
// the marker itself.
QString Between(const QString& text, const QString& open, const QString& close)
{
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(close, start + open.size());
    return end < 0 ? QString() : text.mid(start + open.size(), end - start - open.size());
}

// The comparison takes in the whole text, so an element newly written for an untouched database
// fails here first. In badchars the apostrophe and the quotation mark appear as entities, while
// the accent and the backtick stay as they are.
TEST(InnerDocumentWriter, FreshDatabaseWritesOnlyTheAlwaysWrittenElements)
{
    TPassFile database;
    // The characters a fresh database excludes, given here as UTF-16 so the acute accent is one character.
    database.PolicyExcludeBadChars = QString::fromUtf16(kDefaultExcludeChars);
    EXPECT_EQ(
        WrittenInner(database),
        QStringLiteral("<passwords></passwords>"
                       "<accesspolicy active=\"0\" rights=\"-1\" limithours=\"0\" timeserver=\"\" limittime=\"0\"/>"
                       "<policyforce active=\"1\" dictionary=\"1\" minlength=\"10\" includeatleast=\"1\" "
                       "mingroups=\"3\" selectedgroups=\"15\" mustusesecondpass=\"0\" excludebad=\"1\" "
                       "badchars=\"oO0LlI1,\u00B4`&apos;&quot;\"/>"
                       "<sharedsecrets />"));
}

// The fresh database above writes this tag without attributes, so the three seen here come from
// the three values set. The blank before the slash stays in both forms.
TEST(InnerDocumentWriter, SharingSettingsAwayFromTheirDefaultsBecomeAttributesInOrder)
{
    TPassFile database;
    database.Channels = 1;
    database.LifeTime = 30;
    database.Require2FA = 1;
    EXPECT_TRUE(WrittenInner(database).contains(
        QStringLiteral("<sharedsecrets channels=\"1\" lifetime=\"30\" requiretfa=\"1\" />")));
}

// These two lists end their last line with CR LF as well, unlike the escaped lists tested below.
// The administrators' list is left empty to show that an empty list has no element at all, not an
// empty one.
TEST(InnerDocumentWriter, ListsKeptAsStoredEndEveryLineWithCrLf)
{
    TPassFile database;
    database.Favorites = {QStringLiteral("A"), QStringLiteral("B")};
    database.AccessDeny = {QStringLiteral("F1=3")};
    const QString text = WrittenInner(database);
    EXPECT_TRUE(text.contains(QStringLiteral("<favorites>A\r\nB\r\n</favorites>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<accessdeny>F1=3\r\n</accessdeny>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<admins>")));
}

struct EscapedListCase
{
    // Serves as the element's name in the document and as the suffix of the test's name, so it has
    // to be unique and made of letters, digits or underscores.
    const char* Element;
    // The lists are held in different ways, some as a plain QStringList and some behind Assign and
    // Items. A pair of functions lets one test body handle both; the lambdas in the table convert
    // to these pointers because they capture nothing.
    void (*Assign)(TPassFile&, const QStringList&);
    QStringList (*Read)(const TPassFile&);
};

// GoogleTest finds this by argument-dependent lookup and prints the element's name in messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const EscapedListCase& list, std::ostream* out)
{
    *out << list.Element;
}

class EscapedLists : public ::testing::TestWithParam<EscapedListCase>
{};

// Escaping trims the list's text as a whole: the lines are joined by CR LF, the last one has none.
TEST_P(EscapedLists, EndWithoutTheLastLineBreak)
{
    const EscapedListCase& list = GetParam();
    const QStringList lines = {QStringLiteral("Bank"), QStringLiteral("Mail & Web")};
    TPassFile database;
    list.Assign(database, lines);
    const QString element = QString::fromLatin1(list.Element);
    const QString text = WrittenInner(database);
    EXPECT_TRUE(text.contains(u'<' + element + QLatin1StringView(">Bank\r\nMail &amp; Web</") + element + u'>'))
        << text.toStdString();

    // Reading back shows that the missing last line break costs no line and that &amp; turns into
    // & again.
    TPassFile target;
    test::RoundTrip(database, target);
    EXPECT_EQ(list.Read(target), lines);
}

INSTANTIATE_TEST_SUITE_P(
    Elements, EscapedLists,
    ::testing::Values(EscapedListCase{"sitestoignore",
                                      [](TPassFile& db, const QStringList& lines) { db.SitesToIgnore.Assign(lines); },
                                      [](const TPassFile& db) { return db.SitesToIgnore.Items(); }},
                      EscapedListCase{"categories",
                                      [](TPassFile& db, const QStringList& lines) { db.Categories.Assign(lines); },
                                      [](const TPassFile& db) { return db.Categories.Items(); }},
                      EscapedListCase{"admins", [](TPassFile& db, const QStringList& lines) { db.DBAdmins = lines; },
                                      [](const TPassFile& db) { return db.DBAdmins; }},
                      EscapedListCase{"supervisors",
                                      [](TPassFile& db, const QStringList& lines) { db.DBSupervisors = lines; },
                                      [](const TPassFile& db) { return db.DBSupervisors; }}),
    [](const auto& info) { return std::string(info.param.Element); });

// The expiry date shows the decimal comma: 45678.5 is written as 45678,5. The lines in iar end
// with CR LF, the last one too, as in the lists kept as stored. The mask for the default
// permission has its sign bit set and so appears as a negative number; a writer that formatted it
// as unsigned would give another text.
TEST(InnerDocumentWriter, PermissionStoresMasksAsSignedNumbersAndATagWithABlank)
{
    TPassFile database;
    TPWDAccessRights* permission = database.AccessPermissions().Add();
    permission->ID = QStringLiteral("P1");
    permission->UserID = QStringLiteral("U1");
    permission->Attr = rights::DefaultPermission;
    permission->AttrDeny = rights::Read;
    permission->Issuer = QStringLiteral("I1");
    permission->SealStatus = 2;
    permission->ExpiryDate = 45678.5;
    permission->ItemAllowRights = {QStringLiteral("F1=1"), QStringLiteral("F2=3")};
    EXPECT_EQ(
        Between(WrittenInner(database), QStringLiteral("<accesspermissions>"), QStringLiteral("</accesspermissions>")),
        QStringLiteral("<permission id=\"P1\" userid=\"U1\" attr=\"-922369\" attrdeny=\"1\" issuer=\"I1\" "
                       "sealstatus=\"2\" ><expirydate>45678,5</expirydate><iar>F1=1\r\nF2=3\r\n</iar>"
                       "</permission>"));
}

// SourceID is set but must not show up, because this folder is in the normal tree and not in the
// recycle bin. The image index was not set, so -1 is the value a new folder brings along. The name
// is escaped like other text: A<B becomes A&lt;B.
TEST(InnerDocumentWriter, FolderTagListsItsAttributesAndEndsWithBlankBracket)
{
    TPassFile database;
    TInfo2Item* folder = database.Passwords().Add();
    folder->IsGroup = true;
    folder->ID = QStringLiteral("A<B");
    folder->FingerPrint = QStringLiteral("FP");
    folder->SetCDate(3.5);
    folder->Importance = 2;
    folder->SourceID = QStringLiteral("S");
    EXPECT_EQ(Between(WrittenInner(database), QStringLiteral("<passwords>"), QStringLiteral("</passwords>")),
              QStringLiteral("<group name=\"A&lt;B\" fingerprint=\"FP\" imageindex=\"-1\" lastmod=\"3,5\" "
                             "importance=\"2\" ></group>"));
}

// Only while the recycle bin is written does an item say where it came from and who deleted it.
TEST(InnerDocumentWriter, OriginOfDeletedItemsIsWrittenOnlyInTheRecycleBin)
{
    TPassFile database;
    // Both lists get the same content, so a difference between the two sections can only come from
    // where the items are. The bin is filled and the normal tree after it.
    for (TInfo2Items* list : {&database.TrashCan(), &database.Passwords()}) {
        TInfo2Item* folder = list->Add();
        folder->IsGroup = true;
        folder->SourceID = QStringLiteral("ORIGIN");
        folder->DeletedBy = QStringLiteral("WHO");
        TInfo2Item* entry = folder->SubItems().Add();
        entry->SourceID = QStringLiteral("ORIGIN");
        entry->DeletedBy = QStringLiteral("WHO");
        entry->HistoryItems().Add()->SourceID = QStringLiteral("ORIGIN");
    }
    const QString text = WrittenInner(database);
    const QString bin = Between(text, QStringLiteral("<recyclebin>"), QStringLiteral("</recyclebin>"));
    const QString tree = Between(text, QStringLiteral("<passwords>"), QStringLiteral("</passwords>"));
    // A folder carries its origin as attributes, whereas entries and their versions carry it as
    // child elements, which the two counts below look for.
    EXPECT_TRUE(bin.contains(QStringLiteral(" sourceid=\"ORIGIN\" deletedby=\"WHO\" >")));
    EXPECT_EQ(bin.count(QStringLiteral("<sourceid>ORIGIN</sourceid>")), 2); // the entry and its version
    // The version in the history was given no DeletedBy, hence one element here against two for
    // the source.
    EXPECT_EQ(bin.count(QStringLiteral("<deletedby>WHO</deletedby>")), 1);
    EXPECT_FALSE(tree.contains(QStringLiteral("ORIGIN")));
    EXPECT_FALSE(tree.contains(QStringLiteral("WHO")));
}

TEST(InnerDocumentWriter, DefaultSequenceInAnyCaseIsNotWritten)
{
    TPassFile database;
    // The first two are the default sequence in different case and are left out; the third lacks
    // two of its steps and is the one template expected in the text.
    const char* sequences[] = {"<USER><TAB><PASS><ENTER>", "<user><tab><pass><enter>", "<USER><ENTER>"};
    for (const char* sequence : sequences)
        database.Passwords().Add()->Template = QString::fromLatin1(sequence);
    const QString text = WrittenInner(database);
    EXPECT_EQ(text.count(QStringLiteral("<template>")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("<template>&lt;USER&gt;&lt;ENTER&gt;</template>")));
}

TEST(InnerDocumentWriter, LinkWritesItsTargetButNoFields)
{
    TPassFile database;
    TInfo2Item* link = database.Passwords().Add();
    link->IsLink = true;
    link->LinkedItem = QStringLiteral("MASTER");
    // A field in memory is what makes the test meaningful: without it the element would be missing
    // for an ordinary entry too.
    link->OwnFields().Add()->Name = QStringLiteral("kept in memory only");
    const QString text = WrittenInner(database);
    EXPECT_TRUE(text.contains(QStringLiteral("<islink>1</islink><linkeditem>MASTER</linkeditem>")));
    EXPECT_FALSE(text.contains(QStringLiteral("customfields")));
}

struct AmountCase
{
    std::int64_t Amount; // ten-thousandths
    const char* Element; // nullptr: no amount element
};

class TanAmounts : public ::testing::TestWithParam<AmountCase>
{};

// The number is padded on the left to eight characters, and a longer one is kept whole:
// 1234567890000 gives 123456789,00 with twelve. 123450 stands for 12.345 and is rounded up to
// 12,35, while 49 is a positive amount that still gets its element although it rounds to 0,00.
// Zero and negative amounts have none.
TEST_P(TanAmounts, AreWrittenWithTwoDecimalsAndADecimalCommaInEightColumns)
{
    TPassFile database;
    database.Passwords().Add()->TANs().Add()->Amount = GetParam().Amount;
    const QString text = WrittenInner(database);
    if (!GetParam().Element)
        EXPECT_FALSE(text.contains(QStringLiteral("<amount>")));
    else
        EXPECT_TRUE(text.contains(QLatin1StringView(GetParam().Element))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Values, TanAmounts,
                         ::testing::Values(AmountCase{125000, "<amount>   12,50</amount>"},
                                           AmountCase{50000, "<amount>    5,00</amount>"},
                                           AmountCase{123450, "<amount>   12,35</amount>"},
                                           AmountCase{49, "<amount>    0,00</amount>"},
                                           AmountCase{1234567890000, "<amount>123456789,00</amount>"},
                                           AmountCase{0, nullptr}, AmountCase{-50000, nullptr}));

// A folder the filter refuses leaves out everything in it; entry templates are never asked about.
TEST(InnerDocumentWriter, ExportFilterDropsARefusedFolderWithItsItems)
{
    TPassFile database;
    TInfo2Item* hidden = database.Passwords().Add();
    hidden->IsGroup = true;
    hidden->ID = QStringLiteral("Hidden");
    hidden->SubItems().Add()->ID = QStringLiteral("Inside");
    database.Passwords().Add()->ID = QStringLiteral("Shown");
    database.InfoTemplates().Add()->ID = QStringLiteral("Hidden template");
    QStringList asked;
    // The event records the titles it is asked about. "Inside" must be missing from that record,
    // since its folder was refused before, and so must the template, whose title would be refused
    // by the same rule if it were asked about.
    database.OnExportItemEvent = [&](const void* sender, const TInfo2Item& item, bool& allow) {
        EXPECT_EQ(sender, &database);
        asked << item.ID;
        allow = !item.ID.startsWith(QStringLiteral("Hidden"));
    };
    const QString text = WrittenInner(database);
    EXPECT_EQ(asked, QStringList({QStringLiteral("Hidden"), QStringLiteral("Shown")}));
    EXPECT_FALSE(text.contains(QStringLiteral("Inside")));
    EXPECT_FALSE(text.contains(QStringLiteral("name=\"Hidden\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("<description>Shown</description>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<infotemplates><item><description>Hidden template</description>")));
}

// Texts the document otherwise keeps as they are still cannot end their element early.
TEST(InnerDocumentWriter, MarkupInStoredTextsIsEscaped)
{
    TPassFile database;
    // Unescaped, this value would close its own element and add a userid element after it. The
    // second check finds that case by the opening tag.
    database.OwnerID = QStringLiteral("x</ownerid><userid>intruder");
    const QString text = WrittenInner(database);
    EXPECT_TRUE(text.contains(QStringLiteral("<ownerid>x&lt;/ownerid&gt;&lt;userid&gt;intruder</ownerid>")));
    EXPECT_FALSE(text.contains(QStringLiteral("<userid>")));
}

} // namespace
} // namespace sv
