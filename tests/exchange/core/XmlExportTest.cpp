/*
 * Exports a prepared database to XML under different filters and reads the bytes back, so that a
 * test sees what the writer left out and whether the rest kept its structure and values. The
 * fixture builds the same tree for each test and clears the shared store of unlocked keys before
 * and after, since a key left there could open the locked entry. ReadBack loads into one member
 * and returns a reference to it, so a result is good only until the next call.
 */
#include "exchange/core/writers/ExportFilter.h"

#include "core/crypto/KeyDerivation.h"
#include "core/model/AccessRights.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "services/settings/PublishedXml.h"
#include "tests/exchange/core/ExportEntries.h"
#include "tests/exchange/core/ItemTitles.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace sv {
namespace {

// A database with Web \ Mail \ Post, Web \ Shop, a top-level entry, and three top-level entries an export
// must never write: one sealed by another user, one the user may not read, one behind a locked second
// password.
class XmlExportTest : public ::testing::Test
{
protected:
    XmlExportTest()
    {
        UnlockedKeys().Clear();
        TInfo2Items& root = m_database.Passwords();
        TInfo2Items& web = test::AddExportFolder(root, u"Web"_s);
        // The address is kept while more items are added below, so the collections must not move
        // their items when they grow.
        m_post = &test::AddExportEntry(test::AddExportFolder(web, u"Mail"_s), u"Post"_s, u"pw1"_s);
        m_shop = &test::AddExportEntry(web, u"Shop"_s, u"pw2"_s);
        TInfo2Item& top = test::AddExportEntry(root, u"Top"_s, u"pw3"_s);
        top.SetLogin(u"anna"_s);

        TInfo2Item& sealed = test::AddExportEntry(root, u"Sealed"_s, u"pw4"_s);
        m_database.AccessPolicy = true;
        m_database.UserID = u"me"_s;
        // The seal is tied to the entry by its fingerprint, written as "fingerprint=1". Its issuer
        // differs from the UserID "me" set above, which makes it another user's seal.
        TPWDAccessRights* seal = m_database.AccessPermissions().Add();
        seal->Issuer = u"someone else"_s;
        seal->SealStatus = 2;
        seal->ItemAllowRights = {sealed.FingerPrint + u"=1"_s};
        test::AddExportEntry(root, u"Unreadable"_s, u"pw5"_s).AccessDenyFlag = rights::Read;
        // Has to stay the last top-level item: the test of unreadable entries fetches it as the
        // item at Count() - 1.
        TInfo2Item& locked = test::AddExportEntry(root, u"Locked"_s, u"pw6"_s);
        const TSecondPasswordHash second = HashSecondPassword(u"second");
        EXPECT_TRUE(locked.ModifySecondKey(second.Hash, second.Key));
    }
    ~XmlExportTest() override { UnlockedKeys().Clear(); }

    // Reading clears what the last call read.
    const TInfo2Items& ReadBack(const QByteArray& xml)
    {
        // QBuffer works on a byte array it can change, so it gets a copy of the const argument.
        // The copy is declared first and therefore outlives the buffer.
        QByteArray bytes = xml;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        LoadItemsFromXmlStream(buffer, m_read);
        return m_read;
    }

    TPassFile m_database;
    TInfo2Items m_read;
    TInfo2Item* m_post = nullptr;
    TInfo2Item* m_shop = nullptr;
};

TEST_F(XmlExportTest, EverythingLeavesOutSealedUnreadableAndLockedEntries)
{
    const QByteArray xml = ExportToXml(m_database.Passwords(), TExportFilter(true));
    EXPECT_FALSE(xml.contains("pw4"));
    EXPECT_FALSE(xml.contains("Unreadable"));
    EXPECT_FALSE(xml.contains("Locked"));
    const TInfo2Items& back = ReadBack(xml);
    EXPECT_EQ(test::ItemTitles(back), (QStringList{u"Web"_s, u"Top"_s}));
}

TEST_F(XmlExportTest, ReadsBackWithTheSameEntries)
{
    const TInfo2Items& back = ReadBack(ExportToXml(m_database.Passwords(), TExportFilter(true)));
    ASSERT_EQ(back.Count(), 2);
    const TInfo2Item& web = *back[0];
    EXPECT_EQ(test::ItemTitles(web.SubItems()), (QStringList{u"Mail"_s, u"Shop"_s}));
    // Goes down Web, Mail, Post by index, which relies on the titles checked above. The
    // fingerprint has to survive the export, not just title and password.
    const TInfo2Item& post = *web.SubItems()[0]->SubItems()[0];
    EXPECT_EQ(post.ID, u"Post"_s);
    EXPECT_EQ(post.GetPass(), u"pw1"_s);
    EXPECT_EQ(post.FingerPrint, m_post->FingerPrint);
    const TInfo2Item& top = *back[1];
    EXPECT_EQ(top.GetLogin(), u"anna"_s);
}

TEST_F(XmlExportTest, AChosenEntryComesWithItsFolderChainOnly)
{
    TExportFilter filter(false);
    // Adds Post and the folders above it. Shop lies in Web as well but was not added, so Web has
    // to come back with Mail alone.
    filter.AddWithFolders(*m_post);
    const TInfo2Items& back = ReadBack(ExportToXml(m_database.Passwords(), filter));
    ASSERT_EQ(test::ItemTitles(back), QStringList{u"Web"_s});
    ASSERT_EQ(test::ItemTitles(back[0]->SubItems()), QStringList{u"Mail"_s});
    EXPECT_EQ(test::ItemTitles(back[0]->SubItems()[0]->SubItems()), QStringList{u"Post"_s});

    // A folder chosen with no entry checked: the chain down to it and nothing else.
    TExportFilter none(false);
    none.AddFolderChain(*m_post->Collection());
    // Refills the member that back refers to, so back and the items reached through it must not be
    // used after this line.
    const TInfo2Items& chain = ReadBack(ExportToXml(m_database.Passwords(), none));
    ASSERT_EQ(test::ItemTitles(chain), QStringList{u"Web"_s});
    ASSERT_EQ(test::ItemTitles(chain[0]->SubItems()), QStringList{u"Mail"_s});
    EXPECT_EQ(chain[0]->SubItems()[0]->SubItems().Count(), 0);
}

TEST_F(XmlExportTest, AChosenButUnreadableEntryStaysOut)
{
    TExportFilter filter(false);
    // Adds the top-level items one by one, the three forbidden ones included; being chosen does
    // not override the checks of the writer.
    for (const TInfo2Item& item : m_database.Passwords())
        filter.AddWithFolders(item);
    const TInfo2Items& back = ReadBack(ExportToXml(m_database.Passwords(), filter));
    EXPECT_EQ(test::ItemTitles(back), (QStringList{u"Web"_s, u"Top"_s}));
    // The container keeps an entry behind a locked second password: it is written enciphered.
    const TInfo2Item& locked = *m_database.Passwords()[m_database.Passwords().Count() - 1];
    EXPECT_FALSE(filter.Accepts(locked, TExportFilter::ftXml));
    EXPECT_TRUE(filter.Accepts(locked, TExportFilter::ftContainer));
}

} // namespace
} // namespace sv
