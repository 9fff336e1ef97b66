#include "core/model/AccessRights.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/xml/XmlParser.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(Rights, LettersComeInUseFirstOrder)
{
    EXPECT_EQ(RightsToString(rights::DefaultPermission), "XRUCDAFO--SY---");
    EXPECT_EQ(RightsToString(0x1), "---------------") << "nothing without the use bit";
    EXPECT_EQ(RightsToString(0xFFFFFFFF), "XRUCDAFOPESYHLN");
}

TEST(Rights, JsonNamesHaveTheirOwnOrder)
{
    EXPECT_EQ(RightsToJSONNames(rights::Use | rights::AutoComplete | rights::Print | rights::Read).dump(),
              R"(["use","read","print","auto_complete"])");
    EXPECT_EQ(ItemRightsToJSON({"ABC=3", "DEF=x"}).dump(),
              R"([{"id":"ABC","rights":["read","update"]},{"id":"DEF","rights":[]}])");
}

TEST(Permissions, AreActiveWithinTheirValidity)
{
    TPWDAccessRights permission;
    EXPECT_TRUE(permission.IsActive(Now()));
    permission.ExpiryDate = Now() - 1;
    EXPECT_FALSE(permission.IsActive(Now()));
    permission.ExpiryDate = 0;
    permission.ValidFrom = Now() + 1;
    EXPECT_FALSE(permission.IsActive(Now()));
}

TEST(Permissions, ListsGiveTheDefaultMaskCreationDoesNot)
{
    TPWDAccessUsers users;
    EXPECT_EQ(users.Add()->Attr, rights::DefaultPermission);
    EXPECT_EQ(TPWDAccessRights().Attr, 0u);
    EXPECT_EQ(TPWDAccessRights().Issuer, kSuperAdministratorID);
    EXPECT_EQ(TPWDAccessRights().ID.size(), 36);
}

TEST(Permissions, AttributeFormRoundTripsWithWholeDays)
{
    TPWDAccessRights permission;
    permission.UserID = "alice";
    permission.Attr = rights::DefaultPermission;
    permission.ValidFrom = 45000.5;
    permission.SealStatus = 2;
    permission.ItemAllowRights = {"A=1", "B C=2"};
    permission.Approvers = {"bob", "carol \"c\""};
    TXmlNode node(nullptr, "permission");
    permission.SaveToXML(node);
    EXPECT_EQ(node.GetAttribute(u"Attr"), "-922369");
    EXPECT_EQ(node.GetAttribute(u"ValidFrom"), "45000");
    EXPECT_FALSE(node.HasAttribute(u"ExpiryDate"));
    EXPECT_EQ(node.GetChildValue(u"ItemsAllow"), "A=1,\"B C=2\"");

    TXmlParser writer;
    writer.Root()->Assign(node);
    TXmlParser document;
    document.LoadText(writer.GetText());
    TPWDAccessRights read;
    read.LoadFromXML(*document.Root());
    EXPECT_EQ(read.ID, permission.ID);
    EXPECT_EQ(read.Attr, rights::DefaultPermission);
    EXPECT_EQ(read.ValidFrom, 45000) << "noon reads back as midnight";
    EXPECT_EQ(read.SealStatus, 2);
    EXPECT_EQ(read.ItemAllowRights, permission.ItemAllowRights);
    EXPECT_EQ(read.Approvers, permission.Approvers);
}

TEST(Permissions, MissingAttributesReadAsDefaults)
{
    TXmlParser document;
    document.LoadText(R"(<permission Attr="many"/>)");
    TPWDAccessRights read;
    read.LoadFromXML(*document.Root());
    EXPECT_EQ(read.Attr, 0u);
    EXPECT_EQ(read.Issuer, kSuperAdministratorID);
    EXPECT_TRUE(read.ItemAllowRights.isEmpty());
}

TEST(Permissions, JsonFormKeepsItsOrder)
{
    TPWDAccessRights permission;
    permission.ID = "P";
    permission.UserID = "U";
    permission.Issuer = "I";
    permission.Attr = rights::Use | rights::Read;
    permission.Approvers = {"a", " b "};
    TJson brief = TJson::object();
    permission.SaveToJSON(brief, false);
    EXPECT_EQ(brief.dump(), R"({"id":"P","principal_id":"U","issuer_id":"I","valid_from":null,"valid_until":null})");
    TJson full = TJson::object();
    permission.SaveToJSON(full, true);
    EXPECT_EQ(full.dump(), R"({"id":"P","principal_id":"U","issuer_id":"I","valid_from":null,"valid_until":null,)"
                           R"("allow":["use","read"],"deny":[],"entry_allow":[],"entry_deny":[],"seal_status":0,)"
                           R"("approver_ids":["a","b"]})");
}

// A database with Folder \ Entry and a top-level entry.
struct TRightsTree
{
    TRightsTree()
    {
        folder = database.Passwords().AddNewItem(icPassword);
        folder->IsGroup = true;
        entry = folder->SubItems().AddNewItem(icPassword);
        top = database.Passwords().AddNewItem(icPassword);
    }
    TPassFile database;
    TInfo2Item* folder;
    TInfo2Item* entry;
    TInfo2Item* top;
};

TEST(ItemChecks, DenyBeatsGrantBeatsFoldersBeatDatabase)
{
    TRightsTree tree;
    tree.entry->AccessAllowFlag = rights::Read;
    tree.entry->AccessDenyFlag = rights::Read;
    EXPECT_FALSE(tree.entry->CanRead());

    tree.entry->AccessAllowFlag = tree.entry->AccessDenyFlag = 0;
    tree.folder->AccessDenyFlag = rights::Delete;
    EXPECT_TRUE(tree.database.CanDelete);
    EXPECT_FALSE(tree.entry->CanDelete()) << "the folder's denial reaches its entries";
    tree.entry->AccessAllowFlag = rights::Delete;
    EXPECT_TRUE(tree.entry->CanDelete()) << "the entry's own grant wins";

    tree.database.CanModify = false;
    EXPECT_FALSE(tree.top->CanModify());
    tree.top->AccessAllowFlag = rights::Update;
    EXPECT_TRUE(tree.top->CanModify());
}

TEST(ItemChecks, TheRecycleBinMayAlwaysBeEmptiedUnlessTheItemDenies)
{
    TRightsTree tree;
    tree.database.CanDelete = false;
    EXPECT_FALSE(tree.top->CanDelete());
    tree.top->MoveTo(tree.database.TrashCan());
    EXPECT_TRUE(tree.top->CanDelete());
    tree.top->AccessDenyFlag = rights::Delete;
    EXPECT_FALSE(tree.top->CanDelete());
}

TEST(ItemChecks, TheRecycleBinRuleReachesTheContentsOfItsFolders)
{
    TRightsTree tree;
    tree.database.CanDelete = false;
    TInfo2Item* inner = tree.entry->Collection()->AddNewItem(icPassword);
    inner->IsGroup = true;
    TInfo2Item* deep = inner->SubItems().AddNewItem(icPassword);
    EXPECT_FALSE(deep->CanDelete());
    tree.folder->MoveTo(tree.database.TrashCan());
    EXPECT_TRUE(tree.entry->CanDelete());
    EXPECT_TRUE(deep->CanDelete());
    inner->AccessDenyFlag = rights::Delete;
    EXPECT_FALSE(deep->CanDelete()) << "a folder's own denial still reaches its entries in the bin";
    EXPECT_TRUE(tree.entry->CanDelete());
}

TEST(ItemChecks, ItemsOutsideADatabase)
{
    TInfo2Item loose;
    EXPECT_TRUE(loose.CanRead());
    EXPECT_FALSE(loose.CanUse());
    TInfo2Items free;
    EXPECT_FALSE(free.Add()->CanUse());
    EXPECT_TRUE(free.Add()->CanModify());
}

TEST(ItemChecks, ASealOfAnotherUserHidesTheEntryFromReading)
{
    TRightsTree tree;
    tree.entry->Template = "<USER>";
    tree.database.AccessPolicy = true;
    tree.database.UserID = "me";
    TPWDAccessRights* seal = tree.database.AccessPermissions().Add();
    seal->Issuer = "someone else";
    seal->SealStatus = 2;
    seal->ItemAllowRights = {tree.entry->FingerPrint + "=1"};
    EXPECT_EQ(tree.entry->GetSealStatus(), 2);
    EXPECT_FALSE(tree.entry->CanRead(true));
    EXPECT_TRUE(tree.entry->CanRead(false));
    EXPECT_FALSE(tree.entry->CanAutoComplete());

    // A sealed folder covers its entries, and folders are always asked with the seal test.
    seal->ItemAllowRights = {tree.folder->FingerPrint + "=1"};
    EXPECT_EQ(tree.entry->GetSealStatus(), 2);
    EXPECT_FALSE(tree.entry->CanRead(false));

    seal->Issuer = "ME";
    EXPECT_EQ(tree.entry->GetSealStatus(), 0) << "one's own seals do not count";
    seal->Issuer = "someone else";
    seal->SealStatus = 4;
    EXPECT_EQ(tree.entry->GetSealStatus(), 0);
    EXPECT_TRUE(tree.entry->CanAutoComplete());
}

TEST(ItemChecks, RightsStringOfTheItemOrTheDatabase)
{
    TRightsTree tree;
    tree.database.AccessRights = rights::DefaultPermission;
    EXPECT_EQ(tree.entry->GetRightsString(), "XRUCDAFO--SY---");
    tree.entry->AccessAllowFlag = rights::Use | rights::Read | rights::Update;
    tree.entry->AccessDenyFlag = rights::Update;
    EXPECT_EQ(tree.entry->GetRightsString(), "XR-------------");
}

} // namespace
} // namespace sv
