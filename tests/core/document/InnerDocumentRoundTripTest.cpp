/*
 * Builds a richly filled database, writes it as an inner document, reads that text into a fresh
 * TPassFile and compares the two object trees. TFullDatabase supplies the source, test::RoundTrip
 * does the writing and reading, and ExpectSameDatabase walks both sides in step, by position.
 * Entries recurse through folders and history, and a path string grows on the way down so that a
 * failing check names its entry. Each test builds its own fixture, so the last one can alter the
 * source before and after the round trip without affecting the others.
 */
#include "tests/core/document/InnerDocumentSupport.h"

#include "core/common/DateTimes.h"
#include "core/common/Fingerprint.h"
#include "core/common/MemoryStream.h"
#include "core/model/Info2Item.h"

#include <QByteArray>

#include <variant>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Renders a property value as text so that two values can be compared and printed in one way. The
// comparison looks at the text and not at the held type: a double 3 and an integer 3 both give "3"
// and count as equal.
QString ValueText(const TPropertyValue& value)
{
    if (const QString* text = std::get_if<QString>(&value))
        return *text;
    // Seventeen significant digits are enough to tell any two different doubles apart, so the text
    // hides no difference.
    if (const double* number = std::get_if<double>(&value))
        return QString::number(*number, 'g', 17);
    // The integer is the last case expected here; std::get throws std::bad_variant_access if the
    // variant holds anything else.
    return QString::number(std::get<qint64>(value));
}

// Walks the type's own property table, so a property added to that table is compared without a
// change here. T needs a static Properties() whose entries can read a value from a const object.
template <class T>
void ExpectSameProperties(const T& expected, const T& actual, const QString& where)
{
    for (const TPublishedProperty<T>& property : T::Properties()) {
        // Collections are compared one by one; editing state never reaches the document.
        if (property.Kind == TTypeKind::tkClass || property.IsStored == &published::Never<T>)
            continue;
        const TPropertyValue want = property.Get(expected);
        const TPropertyValue got = property.Get(actual);
        const std::string context = (where + u'.' + property.Name).toStdString();
        // The tolerance applies when both sides hold a double; if one side has another type, the
        // values are compared as text below. With fifteen digits, 45000.25 has ten decimals left,
        // so rounding shifts it by at most 5e-11, well inside 1e-9.
        if (std::holds_alternative<double>(want) && std::holds_alternative<double>(got))
            // Fifteen significant digits keep a date to well below a millisecond.
            EXPECT_NEAR(std::get<double>(want), std::get<double>(got), 1e-9) << context;
        else
            EXPECT_EQ(ValueText(want), ValueText(got)) << context;
    }
}

// Compares two field lists by position, so a changed order counts as a difference.
void ExpectSameFields(const TPswFields& expected, const TPswFields& actual, const QString& where)
{
    // The loop indexes both lists with one counter, so the counts must match first. ASSERT_EQ
    // leaves just this function on a mismatch; the caller goes on with its remaining checks.
    ASSERT_EQ(expected.Count(), actual.Count()) << where.toStdString();
    for (qsizetype i = 0; i < expected.Count(); ++i) {
        const QString at = where + QStringLiteral(".Fields[%1]").arg(i);
        ExpectSameProperties(*expected[i], *actual[i], at);
        // Visible gets a check of its own beside the published properties, so it is covered
        // whether or not the property table lists it.
        EXPECT_EQ(expected[i]->Visible, actual[i]->Visible) << at.toStdString();
    }
}

// Declared ahead because entries and item lists call each other: an entry compares its history as
// a list, and a list compares its items as entries.
void ExpectSameEntry(const TInfo2Item& expected, const TInfo2Item& actual, const QString& where);

// Compares items by position and extends the path with each expected ID, giving for example
// "passwords/Work/Every type" for the nested folder of the fixture.
void ExpectSameItems(const TInfo2Items& expected, const TInfo2Items& actual, const QString& where)
{
    ASSERT_EQ(expected.Count(), actual.Count()) << where.toStdString();
    for (qsizetype i = 0; i < expected.Count(); ++i)
        ExpectSameEntry(*expected[i], *actual[i], where + u'/' + expected[i]->ID);
}

// A folder keeps only what its tag holds.
void ExpectSameFolder(const TInfo2Item& expected, const TInfo2Item& actual, const QString& where)
{
    const std::string at = where.toStdString();
    // The caller comes here only when the expected item is a group, so just the actual side needs
    // the check.
    EXPECT_TRUE(actual.IsGroup) << at;
    EXPECT_EQ(expected.ID, actual.ID) << at;
    EXPECT_EQ(expected.FingerPrint, actual.FingerPrint) << at;
    EXPECT_EQ(expected.ImageIndex, actual.ImageIndex) << at;
    EXPECT_EQ(expected.ImageCustom, actual.ImageCustom) << at;
    EXPECT_EQ(expected.ImageName, actual.ImageName) << at;
    EXPECT_NEAR(expected.CDate(), actual.CDate(), 1e-9) << at;
    EXPECT_EQ(expected.Category, actual.Category) << at;
    EXPECT_EQ(expected.Comment, actual.Comment) << at;
    EXPECT_EQ(expected.Hash, actual.Hash) << at;
    EXPECT_EQ(expected.Tags, actual.Tags) << at;
    EXPECT_NEAR(expected.EDate, actual.EDate, 1e-9) << at;
    EXPECT_EQ(expected.Importance, actual.Importance) << at;
    EXPECT_EQ(expected.SourceID, actual.SourceID) << at;
    EXPECT_EQ(expected.DeletedBy, actual.DeletedBy) << at;
    // The path is passed on unchanged because ExpectSameItems appends the ID of each child itself.
    ExpectSameItems(expected.SubItems(), actual.SubItems(), where);
}

// Folders branch off before the property comparison, since an entry's full property set would ask
// more of them than their tag holds. For other items the published properties come first, then the
// collections that the property walk skips. The recursion ends at items whose history is empty.
void ExpectSameEntry(const TInfo2Item& expected, const TInfo2Item& actual, const QString& where)
{
    const std::string at = where.toStdString();
    if (expected.IsGroup)
        return ExpectSameFolder(expected, actual, where);
    ExpectSameProperties(expected, actual, where);
    ExpectSameFields(expected.OwnFields(), actual.OwnFields(), where);
    EXPECT_EQ(expected.URLs.Items(), actual.URLs.Items()) << at;
    // A wrong count here also skips the attachments and history of this entry, because ASSERT_EQ
    // returns from the whole function.
    ASSERT_EQ(expected.TANs().Count(), actual.TANs().Count()) << at;
    for (qsizetype i = 0; i < expected.TANs().Count(); ++i) {
        const TTANItem& want = *expected.TANs()[i];
        const TTANItem& got = *actual.TANs()[i];
        EXPECT_EQ(want.SNumber, got.SNumber) << at;
        EXPECT_EQ(want.Value, got.Value) << at;
        EXPECT_NEAR(want.Used, got.Used, 1e-9) << at;
        EXPECT_EQ(want.Amount, got.Amount) << at;
        EXPECT_EQ(want.Comment, got.Comment) << at;
        EXPECT_EQ(want.CCode, got.CCode) << at;
    }
    ASSERT_EQ(expected.Attachments().Count(), actual.Attachments().Count()) << at;
    for (qsizetype i = 0; i < expected.Attachments().Count(); ++i) {
        const TAttachment& want = *expected.Attachments()[i];
        const TAttachment& got = *actual.Attachments()[i];
        EXPECT_EQ(want.FileName, got.FileName) << at;
        EXPECT_EQ(want.OriginalPath, got.OriginalPath) << at;
        EXPECT_NEAR(want.LastModified, got.LastModified, 1e-9) << at;
        // Comparing inside EXPECT_TRUE means a mismatch is reported as a plain false with the
        // entry's path, without printing the stored bytes.
        EXPECT_TRUE(want.StoredData() == got.StoredData()) << at;
    }
    ExpectSameItems(expected.HistoryItems(), actual.HistoryItems(), where + QStringLiteral("/history"));
}

// Every scalar an entry stores, away from its default; seed keeps entries apart.
void FillEntry(TInfo2Item& item, int seed)
{
    const QString n = QString::number(seed);
    // The letters outside ASCII and the characters <, > and & make the name depend on correct
    // UTF-8 and on escaping in the document.
    item.ID = QStringLiteral("Entry %1 \u00FC\u6F22 <&>").arg(n);
    item.SetPass(QStringLiteral("pass ") + n);
    item.SetLogin(QStringLiteral("user ") + n);
    item.SetURL(QStringLiteral("https://site%1.example/").arg(n));
    // An XML parser that follows the standard turns a literal CR LF into a single LF, so this pair
    // survives only if the writer protects the CR.
    item.SetComment(QStringLiteral("line one\r\nline two ") + n);
    // The fractions used for the dates, such as .25 and .125, are exact in binary, and adding a
    // whole seed keeps them so: seed 20 gives 45020.25.
    item.AssignCDate(45000.25 + seed);
    item.EDate = 47000.5 + seed;
    item.Created = 44000.125 + seed;
    item.LastAccessed = 45500.75 + seed;
    item.UsageCount = 3 + seed;
    item.Importance = 2;
    item.Template = QStringLiteral("<USER><ENTER>");
    // Added out of alphabetical order, so a list that came back sorted would differ from the
    // source.
    item.URLs.Add(QStringLiteral("https://b.example"));
    item.URLs.Add(QStringLiteral("https://a.example"));
    item.SecondEye = true;
    item.ACM = acKbd;
    item.ImageIndex = 12;
    item.ImageCustom = true;
    item.ImageName = QStringLiteral("icon");
    item.ParamStr = QStringLiteral("-x");
    item.Category = QStringLiteral("Work");
    item.CustomBrowser = QStringLiteral("browser");
    item.KeepHistory = 1;
    item.DoNotAddon = true;
    item.MarkAsSafe = true;
    item.RndType = 3;
    item.RndCustom = QStringLiteral("custom");
    item.SafeMode = true;
    item.LoginId = QStringLiteral("login-field");
    item.PassId = QStringLiteral("pass-field");
    item.Tags = QStringLiteral("a,b");
    item.Author = QStringLiteral("author");
    item.OwnerID = NewFingerprint();
    item.WarnMsg = QStringLiteral("careful");
    item.WarnLvl = 2;
    item.WarnVerify = QStringLiteral("verify");
    item.ServerRqrd = true;
    item.Secret = QStringLiteral("JBFHX9CSUMMI2IFV");
    item.TotpAlg = 1;
    item.TotpDigits = 8;
    item.TotpPeriod = 60;
    item.WndTitle = QStringLiteral("Window ") + n;
}

// Gives three TANs that differ in which values are set: the first is used, the second has an
// amount and a comment, the third an amount and a code. The amounts 0, 125000 and 250000 end in
// two zeros on purpose of the comparison, because the reader does not keep the last two digits.
void AddTans(TInfo2Item& item)
{
    for (int i = 0; i < 3; ++i) {
        TTANItem* tan = item.TANs().Add();
        tan->SetValue(QStringLiteral("tan%1").arg(i));
        tan->Used = i == 0 ? 45001.5 : 0;
        tan->Amount = 125000 * i;
        tan->Comment = i == 1 ? QStringLiteral("paid") : QString();
        tan->CCode = i == 2 ? QStringLiteral("C2") : QString();
    }
}

// Adds one attachment with content, including control bytes, and one that has just a file name, so
// that the case without loaded data is written and read as well.
void AddAttachments(TInfo2Item& item)
{
    const QByteArray content = QByteArrayLiteral("attached \x01\x02 content");
    // The stream is built over the bytes of content, which is declared first and therefore
    // outlives it.
    TMemoryStream stream(std::span(reinterpret_cast<const std::uint8_t*>(content.constData()),
                                   static_cast<std::size_t>(content.size())));
    TAttachment* attachment = item.Attachments().Add();
    attachment->FileName = QStringLiteral("notes.txt");
    attachment->OriginalPath = QStringLiteral("/home/user/notes.txt");
    attachment->LastModified = 45010.5;
    attachment->LoadFromStream(stream);
    item.Attachments().Add()->FileName = QStringLiteral("empty.bin");
}

// Appends a group to the given list and returns it for further filling; the caller does not delete
// the pointer.
TInfo2Item* NewFolder(TInfo2Items& parent, const QString& name)
{
    TInfo2Item* folder = parent.Add();
    folder->IsGroup = true;
    folder->ID = name;
    folder->ImageIndex = 4;
    return folder;
}

// A database with every entry type, folders, links, history, TANs, attachments, templates, the
// recycle bin and every list and setting of the document away from its default.
struct TFullDatabase
{
    TFullDatabase()
    {
        TPassFile& db = database;
        TInfo2Item* work = NewFolder(db.Passwords(), QStringLiteral("Work"));
        work->SetCDate(46000.5);
        work->ImageCustom = true;
        work->ImageName = QStringLiteral("folder icon");
        work->Category = QStringLiteral("cat");
        work->Comment = QStringLiteral("folder comment");
        work->Tags = QStringLiteral("t1");
        work->EDate = 47000;
        work->Importance = 0;
        TInfo2Item* types = NewFolder(work->SubItems(), QStringLiteral("Every type"));
        types->SetCDate(46000.25);
        // Counts through the enumeration from icPassword to icPasskey inclusive, so a type placed
        // outside that range is not covered. The type number doubles as the seed, which gives each
        // entry its own name and dates.
        for (int type = icPassword; type <= icPasskey; ++type) {
            TInfo2Item* entry = types->SubItems().AddNewItem(static_cast<TInfoClass>(type));
            FillEntry(*entry, type);
            entry->InitTemplateFields(entry->InfoClass());
        }
        // Kept in a member because the link, the favorites and the permissions below refer to its
        // fingerprint, and the last test modifies it.
        master = db.Passwords().AddNewItem(icCreditCard);
        FillEntry(*master, 20);
        master->InitTemplateFields(icCreditCard);
        // Relies on the layout set up by the line before: the credit card type must have at least
        // one field for index 0 to exist.
        master->OwnFields()[0]->SetValue(QStringLiteral("4111111111111111"));
        master->OwnFields()[0]->InputId = QStringLiteral("card");
        AddTans(*master);
        AddAttachments(*master);
        for (int version = 0; version < 2; ++version) {
            TInfo2Item* old = master->HistoryItems().Add();
            master->CopyPropsTo(*old);
            // The ID and date are set after CopyPropsTo so that the copy cannot overwrite them.
            // They keep the versions apart, with dates 44000 and 44001, so a swapped order is
            // noticed.
            old->ID = QStringLiteral("version %1").arg(version);
            old->AssignCDate(44000 + version);
        }

        TInfo2Item* link = db.Passwords().AddNewItem(icCreditCard);
        link->IsLink = true;
        // The link names its target by fingerprint and not by pointer, so the reference can be
        // stored as text.
        link->LinkedItem = master->FingerPrint;
        link->ID = QStringLiteral("Link");
        link->Created = 45000;
        // The reader replaces an empty sequence with the default one, so the default is set here
        // to keep source and result equal.
        link->Template = kDefaultSequence;
        link->InitTemplateFields(icCreditCard);

        TInfo2Item* entryTemplate = db.InfoTemplates().AddNewItem(icCustom);
        entryTemplate->ID = QStringLiteral("Template");
        entryTemplate->IsTemplate = true;
        entryTemplate->UseTabs = 5;
        entryTemplate->Created = 45000;
        TPswField* field = entryTemplate->OwnFields().Add();
        field->Name = QStringLiteral("Account");
        field->Visible = false;
        field->Type_ = ftNumber;
        field->SetKind(fkUser);
        TInfo2Item* custom = db.Passwords().AddNewItem(icCustom);
        FillEntry(*custom, 30);
        // Refers to the template by fingerprint, so the template has to be created before this
        // entry.
        custom->InfoTemplate = entryTemplate->FingerPrint;
        custom->OwnFields().Add()->Name = QStringLiteral("Free");
        custom->OwnFields()[0]->SetValue(QStringLiteral("free value"));

        // The recycle bin gets a folder with an entry inside, and both carry a source and a
        // deleting user, because folders and entries are compared by different functions.
        TInfo2Item* binFolder = NewFolder(db.TrashCan(), QStringLiteral("Deleted folder"));
        binFolder->SourceID = NewFingerprint();
        binFolder->DeletedBy = QStringLiteral("someone");
        TInfo2Item* binEntry = binFolder->SubItems().AddNewItem(icPassword);
        FillEntry(*binEntry, 40);
        binEntry->InitTemplateFields(icPassword);
        binEntry->SourceID = NewFingerprint();
        binEntry->DeletedBy = QStringLiteral("someone else");

        // Favorites hold fingerprints, so this must come after the entries they refer to exist.
        db.Favorites = {master->FingerPrint, custom->FingerPrint};
        db.SitesToIgnore.Assign({QStringLiteral("ignored.example"), QStringLiteral("also.example")});
        db.Categories.Assign({QStringLiteral("Private"), QStringLiteral("Work & Play")});
        db.DBAdmins = {QStringLiteral("ADMIN-1")};
        db.DBSupervisors = {QStringLiteral("SUP-1"), QStringLiteral("SUP-2")};
        db.MPHistoryItems().AddNew(u"former master", 10);
        TPswField* global = db.GlobalFields().Add();
        global->Name = QStringLiteral("Global");
        global->SetValue(QStringLiteral("global value"));
        global->Visible = false;
        TPWDAccessRights* permission = db.AccessPermissions().Add();
        permission->ID = NewFingerprint();
        permission->UserID = QStringLiteral("USER-1");
        permission->AttrDeny = rights::Delete;
        permission->Issuer = QStringLiteral("ISSUER");
        permission->ValidFrom = 45000.5;
        permission->ExpiryDate = 46000.5;
        permission->SealStatus = 1;
        // Each item right is a text of the form fingerprint=number, here with 3 for the master
        // entry and 8 in the deny list for the custom one.
        permission->ItemAllowRights = {master->FingerPrint + QStringLiteral("=3")};
        permission->ItemDenyRights = {custom->FingerPrint + QStringLiteral("=8")};
        permission->Approvers = {QStringLiteral("APP-1"), QStringLiteral("APP-2")};
        db.AccessAllow = {QStringLiteral("A=1")};
        db.AccessDeny = {QStringLiteral("B=2")};
        db.AccessPolicy = true;
        db.AccessRights = rights::DefaultPermission;
        db.AccessLimitHours = 8;
        db.AccessTimeServer = QStringLiteral("time.example");
        db.AccessLimitTime = 45999.5;
        db.LogAcess = true;
        db.ReasonDelete = true;
        db.OwnerID = QStringLiteral("OWNER");
        db.UserID = QStringLiteral("USER");
        db.PolicyForce = false;
        db.DictionaryCheck = false;
        db.PolicyMinLength = 16;
        db.PolicyIncludeAtLeast = false;
        db.PolicyMinGroups = 2;
        db.PolicySelectedGroups = 7;
        db.MustUseSecondPass = true;
        db.PolicyExcludeBad = false;
        db.PolicyExcludeBadChars = QStringLiteral("<>&");
        db.Channels = 1;
        db.ApprovalRequired = 1;
        db.MaxOpen = 3;
        db.LifeTime = 60;
        db.QuorumN = 2;
        db.Require2FA = 1;
        TIconItem* icon = db.IconItems().Add();
        icon->Name = QStringLiteral("folder icon");
        // The value lies above 2147483647, the largest signed 32-bit number, so a conversion that
        // went through that type would not preserve it as a positive number.
        icon->CRC = 0x80123456;
        icon->SetStoredData(true, QByteArrayLiteral("small picture"));
        icon->SetStoredData(false, QByteArrayLiteral("large picture"));
        // This icon gets no pictures, so the comparison also covers empty picture data next to the
        // filled slots of the first icon.
        TIconItem* hidden = db.IconItems().Add();
        hidden->Name = QStringLiteral("hidden");
        hidden->Hidden = true;
        TGenTemplate* generator = db.GenTemplates().Add();
        generator->ID = NewFingerprint();
        generator->TemplateName = QStringLiteral("Long");
        generator->MaxLength = 32;
        generator->Special = false;
        db.InfoClasses = 0x7;
        // Second-password hashes last: values cannot be set under a locked key.
        work->Hash = QStringLiteral("ABCDEF");
        custom->Hash = QStringLiteral("C0FFEE");
    }

    TPassFile database;
    // Points to an entry inside database, so it is usable only while that database exists and
    // still holds the entry.
    TInfo2Item* master;
};

// Compares the three item trees first, then the lists and settings. A count mismatch found
// directly in this function ends it and leaves the later settings unchecked, while one inside a
// helper ends just that helper.
void ExpectSameDatabase(const TPassFile& expected, const TPassFile& actual)
{
    ExpectSameItems(expected.Passwords(), actual.Passwords(), QStringLiteral("passwords"));
    ExpectSameItems(expected.TrashCan(), actual.TrashCan(), QStringLiteral("recyclebin"));
    ExpectSameItems(expected.InfoTemplates(), actual.InfoTemplates(), QStringLiteral("infotemplates"));
    EXPECT_EQ(expected.Favorites, actual.Favorites);
    EXPECT_EQ(expected.SitesToIgnore.Items(), actual.SitesToIgnore.Items());
    EXPECT_EQ(expected.Categories.Items(), actual.Categories.Items());
    EXPECT_EQ(expected.DBAdmins, actual.DBAdmins);
    EXPECT_EQ(expected.DBSupervisors, actual.DBSupervisors);
    ASSERT_EQ(expected.MPHistoryItems().Count(), actual.MPHistoryItems().Count());
    for (qsizetype i = 0; i < expected.MPHistoryItems().Count(); ++i) {
        EXPECT_EQ(expected.MPHistoryItems()[i]->Hash, actual.MPHistoryItems()[i]->Hash);
        EXPECT_NEAR(expected.MPHistoryItems()[i]->Created, actual.MPHistoryItems()[i]->Created, 1e-9);
    }
    ExpectSameFields(expected.GlobalFields(), actual.GlobalFields(), QStringLiteral("globalfields"));
    ASSERT_EQ(expected.AccessPermissions().Count(), actual.AccessPermissions().Count());
    for (qsizetype i = 0; i < expected.AccessPermissions().Count(); ++i) {
        const TPWDAccessRights& want = *expected.AccessPermissions()[i];
        const TPWDAccessRights& got = *actual.AccessPermissions()[i];
        EXPECT_EQ(want.ID, got.ID);
        EXPECT_EQ(want.UserID, got.UserID);
        // The fixture does not set Attr, so this checks that its initial value comes back
        // unchanged beside the AttrDeny that was set.
        EXPECT_EQ(want.Attr, got.Attr);
        EXPECT_EQ(want.AttrDeny, got.AttrDeny);
        EXPECT_EQ(want.Issuer, got.Issuer);
        // These dates are compared without a tolerance. That works with the fixture's 45000.5 and
        // 46000.5, which are exact both in binary and as short decimals.
        EXPECT_EQ(want.ValidFrom, got.ValidFrom);
        EXPECT_EQ(want.ExpiryDate, got.ExpiryDate);
        EXPECT_EQ(want.SealStatus, got.SealStatus);
        EXPECT_EQ(want.ItemAllowRights, got.ItemAllowRights);
        EXPECT_EQ(want.ItemDenyRights, got.ItemDenyRights);
        EXPECT_EQ(want.Approvers, got.Approvers);
    }
    EXPECT_EQ(expected.AccessAllow, actual.AccessAllow);
    EXPECT_EQ(expected.AccessDeny, actual.AccessDeny);
    EXPECT_EQ(expected.AccessPolicy, actual.AccessPolicy);
    EXPECT_EQ(expected.AccessRights, actual.AccessRights);
    EXPECT_EQ(expected.AccessLimitHours, actual.AccessLimitHours);
    EXPECT_EQ(expected.AccessTimeServer, actual.AccessTimeServer);
    EXPECT_EQ(expected.AccessLimitTime, actual.AccessLimitTime);
    EXPECT_EQ(expected.LogAcess, actual.LogAcess);
    EXPECT_EQ(expected.ReasonDelete, actual.ReasonDelete);
    EXPECT_EQ(expected.OwnerID, actual.OwnerID);
    EXPECT_EQ(expected.UserID, actual.UserID);
    EXPECT_EQ(expected.PolicyForce, actual.PolicyForce);
    EXPECT_EQ(expected.DictionaryCheck, actual.DictionaryCheck);
    EXPECT_EQ(expected.PolicyMinLength, actual.PolicyMinLength);
    EXPECT_EQ(expected.PolicyIncludeAtLeast, actual.PolicyIncludeAtLeast);
    EXPECT_EQ(expected.PolicyMinGroups, actual.PolicyMinGroups);
    EXPECT_EQ(expected.PolicySelectedGroups, actual.PolicySelectedGroups);
    EXPECT_EQ(expected.MustUseSecondPass, actual.MustUseSecondPass);
    EXPECT_EQ(expected.PolicyExcludeBad, actual.PolicyExcludeBad);
    EXPECT_EQ(expected.PolicyExcludeBadChars, actual.PolicyExcludeBadChars);
    EXPECT_EQ(expected.Channels, actual.Channels);
    EXPECT_EQ(expected.ApprovalRequired, actual.ApprovalRequired);
    EXPECT_EQ(expected.MaxOpen, actual.MaxOpen);
    EXPECT_EQ(expected.LifeTime, actual.LifeTime);
    EXPECT_EQ(expected.QuorumN, actual.QuorumN);
    EXPECT_EQ(expected.Require2FA, actual.Require2FA);
    ASSERT_EQ(expected.IconItems().Count(), actual.IconItems().Count());
    for (qsizetype i = 0; i < expected.IconItems().Count(); ++i) {
        const TIconItem& want = *expected.IconItems()[i];
        const TIconItem& got = *actual.IconItems()[i];
        ExpectSameProperties(want, got, QStringLiteral("icon"));
        // The picture data is compared separately for each of the two slots, true and false, so
        // pictures that changed places would be noticed.
        EXPECT_EQ(want.StoredData(true), got.StoredData(true));
        EXPECT_EQ(want.StoredData(false), got.StoredData(false));
    }
    ASSERT_EQ(expected.GenTemplates().Count(), actual.GenTemplates().Count());
    for (qsizetype i = 0; i < expected.GenTemplates().Count(); ++i)
        ExpectSameProperties(*expected.GenTemplates()[i], *actual.GenTemplates()[i], QStringLiteral("gentemplate"));
    EXPECT_EQ(expected.InfoClasses, actual.InfoClasses);
}

TEST(InnerDocumentRoundTrip, FullDatabaseReadsBackWithEveryStoredProperty)
{
    TFullDatabase full;
    TPassFile read;
    // The fixture has entries, so once its text contains a passwords element, RoundTrip reads it
    // through the pull reader and not through the tree.
    test::RoundTrip(full.database, read);
    ExpectSameDatabase(full.database, read);
}

TEST(InnerDocumentRoundTrip, SecondWriteGivesTheSameDocument)
{
    TFullDatabase full;
    TPassFile read;
    test::RoundTrip(full.database, read);
    // Comparing text complements the object comparison: it also shows differences in values that
    // the helpers skip but the writer puts out. It needs a writer whose output depends on the
    // database alone, with nothing such as the current time mixed in.
    EXPECT_EQ(test::WrittenInner(read), test::WrittenInner(full.database));
}

// What the reader completes on its own: the default sequence, an expiry below 1, the amount's
// last two decimals and a fixed layout's surplus fields.
TEST(InnerDocumentRoundTrip, ReaderNormalisationsAreTheDocumentedOnes)
{
    TFullDatabase full;
    TInfo2Item& master = *full.master;
    // These four changes go into the source before it is written, each one a value the reader is
    // expected to alter.
    master.Template.clear();
    master.EDate = 0.5;
    master.TANs()[1]->Amount = 123456;
    master.OwnFields().Add()->Name = QStringLiteral("beyond the layout");
    TPassFile read;
    test::RoundTrip(full.database, read);

    // From here the source is turned into the expected result, which must wait until the round
    // trip has written the unaltered input. The expiry of 0.5 becomes kNoExpiry and the amount
    // 123456 becomes 123500.
    master.Template = kDefaultSequence;
    master.EDate = kNoExpiry;
    master.TANs()[1]->Amount = 123500;
    // Setting up the layout again is expected to drop the extra field added above, so that the
    // field counts of both sides match.
    master.InitTemplateFields(icCreditCard);
    ExpectSameDatabase(full.database, read);
}

} // namespace
} // namespace sv
