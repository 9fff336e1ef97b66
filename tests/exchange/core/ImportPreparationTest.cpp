/*
 * Checks what happens to imported items between reading and their arrival in the database.
 * KnownFingerprints collects the fingerprints the database already holds, PrepareImportedItems
 * uses them to drop or renew items and fills in missing values, and MergeImportedItems then moves
 * the result into the target collection. The order matters, because duplicates are judged while
 * the imported items are still in a collection of their own. The fixture holds a small database
 * and an import that partly repeats it.
 */
#include "exchange/core/wizard/ImportPreparation.h"

#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "tests/exchange/core/ItemTitles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace sv {
namespace {

// Tests keep the returned reference while they add more items to the same collection, so they rely
// on items staying in place as it grows.
TInfo2Item& AddItem(TInfo2Items& items, const QString& title, bool folder = false)
{
    TInfo2Item& item = *items.Add();
    item.ID = title;
    item.IsGroup = folder;
    return item;
}

class ImportPreparationTest : public ::testing::Test
{
protected:
    // One fingerprint in each place that counts as known: a folder, an entry inside it, the
    // recycle bin and the templates. They are in upper case so that comparisons have to ignore
    // case.
    ImportPreparationTest()
    {
        TInfo2Item& folder = AddItem(m_database.Passwords(), u"Known folder"_s, true);
        folder.FingerPrint = u"{KNOWN-FOLDER}"_s;
        AddItem(folder.SubItems(), u"Known entry"_s).FingerPrint = u"{KNOWN-ENTRY}"_s;
        AddItem(m_database.TrashCan(), u"Deleted"_s).FingerPrint = u"{DELETED}"_s;
        AddItem(m_database.InfoTemplates(), u"Template"_s).FingerPrint = u"{TEMPLATE}"_s;
    }

    // What an own export of the database reads back as, with one new entry.
    void ReadOwnExport()
    {
        TInfo2Item& folder = AddItem(m_read, u"Known folder"_s, true);
        // The same fingerprint as in the database but in lower case, so only a comparison without
        // case recognises it. The entry inside has a new one.
        folder.FingerPrint = u"{known-folder}"_s;
        AddItem(folder.SubItems(), u"Inside"_s).FingerPrint = u"{NEW-INSIDE}"_s;
        AddItem(m_read, u"Deleted"_s).FingerPrint = u"{DELETED}"_s;
        AddItem(m_read, u"Fresh"_s).FingerPrint = u"{FRESH}"_s;
        AddItem(m_read, u"Blank"_s).FingerPrint.clear();
    }

    TPassFile m_database;
    TInfo2Items m_read;
};

TEST_F(ImportPreparationTest, KnowsTheFingerprintsOfEntriesRecycleBinAndTemplates)
{
    const QSet<QString> known = KnownFingerprints(m_database);
    // The set holds lower-case fingerprints although the database has them in upper case, so a
    // lookup must lower its key first.
    for (const char* fingerprint : {"{known-folder}", "{known-entry}", "{deleted}", "{template}"})
        EXPECT_TRUE(known.contains(QString::fromLatin1(fingerprint))) << fingerprint;
}

TEST_F(ImportPreparationTest, SkippingDuplicatesDropsAKnownFolderWithItsContents)
{
    ReadOwnExport();
    PrepareImportedItems(m_read, KnownFingerprints(m_database), true);
    // Inside goes although its own fingerprint is new, because its folder is a duplicate. Deleted
    // goes because the recycle bin counts as known.
    EXPECT_EQ(test::ItemTitles(m_read), (QStringList{u"Fresh"_s, u"Blank"_s}));
    EXPECT_EQ(m_read[0]->FingerPrint, u"{FRESH}"_s);
    // An empty fingerprint is no duplicate; the entry stays and receives a new one.
    EXPECT_FALSE(m_read[1]->FingerPrint.isEmpty());
    EXPECT_EQ(CountImportedEntries(m_read), 2);
}

TEST_F(ImportPreparationTest, OtherwiseKnownAndEmptyFingerprintsAreRenewed)
{
    ReadOwnExport();
    PrepareImportedItems(m_read, KnownFingerprints(m_database), false);
    ASSERT_EQ(test::ItemTitles(m_read), (QStringList{u"Known folder"_s, u"Deleted"_s, u"Fresh"_s, u"Blank"_s}));
    const QSet<QString> known = KnownFingerprints(m_database);
    for (const TInfo2Item& item : m_read) {
        EXPECT_FALSE(item.FingerPrint.isEmpty());
        EXPECT_FALSE(known.contains(item.FingerPrint.toLower())) << item.ID.toStdString();
    }
    // Only known or empty fingerprints are replaced; a new one is kept.
    EXPECT_EQ(m_read[2]->FingerPrint, u"{FRESH}"_s);
    // Inside, Deleted, Fresh and Blank are counted, but the folder is not.
    EXPECT_EQ(CountImportedEntries(m_read), 4);
}

TEST_F(ImportPreparationTest, TwoReadingsOfOneFileShareNoFingerprint)
{
    ReadOwnExport();
    // The second reading repeats every fingerprint of the first, so they clash within the import
    // itself and not only with the database.
    ReadOwnExport();
    PrepareImportedItems(m_read, KnownFingerprints(m_database), false);
    PrepareImportedItems(m_read, KnownFingerprints(m_database), false);
    QSet<QString> seen;
    // A std::function, because the lambda has to call itself for the folders.
    const std::function<void(const TInfo2Items&)> collect = [&](const TInfo2Items& items) {
        for (const TInfo2Item& item : items) {
            EXPECT_FALSE(seen.contains(item.FingerPrint.toLower())) << item.ID.toStdString();
            seen.insert(item.FingerPrint.toLower());
            if (item.IsGroup)
                collect(item.SubItems());
        }
    };
    collect(m_read);
    // Five items per reading, the folder and the entry inside it included, make ten different
    // fingerprints.
    EXPECT_EQ(seen.size(), 10);
}

TEST_F(ImportPreparationTest, TheDefaultSequenceNeedsUserNameAndPassword)
{
    TInfo2Item& both = AddItem(m_read, u"Both"_s);
    both.SetLogin(u"ann"_s);
    both.SetPass(u"secret"_s);
    AddItem(m_read, u"Login only"_s).SetLogin(u"ann"_s);
    TInfo2Item& own = AddItem(m_read, u"Own"_s);
    own.SetLogin(u"ann"_s);
    own.SetPass(u"secret"_s);
    own.Template = u"<PASS><ENTER>"_s;
    // With no known fingerprints, only the sequences change what this test looks at. The default
    // is set where user name and password are both present and the entry has no sequence of its
    // own.
    PrepareImportedItems(m_read, {}, false);
    EXPECT_EQ(both.Template, u"<USER><TAB><PASS><ENTER>"_s);
    EXPECT_EQ(m_read[1]->Template, QString());
    EXPECT_EQ(own.Template, u"<PASS><ENTER>"_s);
}

TEST_F(ImportPreparationTest, FoldersMergeByTitleIgnoringCaseAndEntriesAttractNothing)
{
    TInfo2Items& target = m_database.Passwords();
    TInfo2Item& banking = AddItem(target, u"banking"_s, true);
    AddItem(target, u"Cards"_s);
    TInfo2Item& readBanking = AddItem(m_read, u"Banking"_s, true);
    AddItem(readBanking.SubItems(), u"Account"_s);
    TInfo2Item& readCards = AddItem(m_read, u"Cards"_s, true);
    AddItem(readCards.SubItems(), u"Visa"_s);
    AddItem(m_read, u"Loose"_s);
    AddItem(m_read, u"Empty"_s, true);
    // Banking meets the folder banking and hands over its contents, while the existing title keeps
    // its spelling. Cards matches only an entry, which cannot take contents, so the folder is
    // added beside it as target[3]. Whatever has no matching folder is moved to the end in its
    // order, even an empty folder.
    MergeImportedItems(m_read, target);
    EXPECT_EQ(test::ItemTitles(target),
              (QStringList{u"Known folder"_s, u"banking"_s, u"Cards"_s, u"Cards"_s, u"Loose"_s, u"Empty"_s}));
    EXPECT_EQ(test::ItemTitles(banking.SubItems()), QStringList{u"Account"_s});
    EXPECT_TRUE(target[3]->IsGroup);
    EXPECT_EQ(test::ItemTitles(target[3]->SubItems()), QStringList{u"Visa"_s});
    // The merged folder itself stays behind in the temporary collection.
    EXPECT_EQ(test::ItemTitles(m_read), QStringList{u"Banking"_s});
}

} // namespace
} // namespace sv
