/*
 * Fills a fake view's database with folders and entries, opens TfrmSelectEntry on it and checks
 * what the tree offers and when an entry can be accepted. Items are added before the form is made,
 * and the tree is then read through its model, one level at a time. Filtering, preselection,
 * sorting and double clicks are covered in turn, with the OK button as the sign that something
 * pickable is selected.
 */
#include "entries/dialogs/SelectEntry.h"

#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "tests/entries/FakeEditorView.h"
#include "tests/support/TestApplication.h"

#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

class SelectEntryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Has to be set before the application object exists, because Qt picks its platform at
        // that moment.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    // The title is stored as the ID, which is the text the first column shows. The returned item
    // lets a test set further flags or reach SubItems() to nest entries.
    TInfo2Item* Add(TInfo2Items& items, TInfoClass type, const char* title, bool folder = false)
    {
        TInfo2Item* item = items.AddNewItem(type);
        item->ID = QString::fromLatin1(title);
        item->IsGroup = folder;
        return item;
    }

    // Lists the direct children of parent in the order shown, so it reflects filtering as well as
    // sorting. The default parent is the top level.
    static QStringList Names(QTreeView& tree, const QModelIndex& parent = {})
    {
        QStringList names;
        for (int row = 0; row < tree.model()->rowCount(parent); ++row)
            names << tree.model()->index(row, 0, parent).data().toString();
        return names;
    }

    test::TFakeEditorView m_view;
};

// Of six items three remain: Note has the wrong class, Link is a link, and Secret denies reading
// under the access policy. Cards stays although its one entry, a credit card, is not offered.
TEST_F(SelectEntryTest, OffersOnlyReadablePasswordAndCustomEntriesAndNoLinks)
{
    TInfo2Items& top = m_view.Database.Passwords();
    Add(top, icPassword, "Mail");
    Add(top, icInformation, "Note");
    Add(top, icCustom, "Shop");
    Add(top, icPassword, "Link")->IsLink = true;
    m_view.Database.AccessPolicy = true;
    Add(top, icPassword, "Secret")->AccessDenyFlag = rights::Read;
    TInfo2Item* cards = Add(top, icPassword, "Cards", true);
    Add(cards->SubItems(), icCreditCard, "Visa");
    TfrmSelectEntry form(m_view);
    QTreeView& tree = *form.vtEntries();
    EXPECT_EQ(Names(tree), (QStringList{"Cards", "Mail", "Shop"}));
    // A folder of nothing pickable still has its expand button, which opens onto nothing.
    const QModelIndex folder = tree.model()->index(0, 0);
    EXPECT_TRUE(tree.model()->hasChildren(folder));
    tree.expand(folder);
    EXPECT_EQ(tree.model()->rowCount(folder), 0);
    EXPECT_FALSE(form.btnOK()->isEnabled());
}

// The form has to open the way to the entry itself. A, B and C are each at row 0 of their level, A
// even though Other was added first, because folders sort before entries.
TEST_F(SelectEntryTest, PreselectsAnEntryThreeFoldersDeep)
{
    TInfo2Items& top = m_view.Database.Passwords();
    Add(top, icPassword, "Other");
    TInfo2Item* a = Add(top, icPassword, "A", true);
    TInfo2Item* b = Add(a->SubItems(), icPassword, "B", true);
    TInfo2Item* c = Add(b->SubItems(), icPassword, "C", true);
    TInfo2Item* deep = Add(c->SubItems(), icPassword, "Deep");
    TfrmSelectEntry form(m_view);
    form.Preselect(deep);
    EXPECT_EQ(form.SelectedEntry(), deep);
    EXPECT_TRUE(form.btnOK()->isEnabled());
    QTreeView& tree = *form.vtEntries();
    const QModelIndex ia = tree.model()->index(0, 0);
    const QModelIndex ib = tree.model()->index(0, 0, ia);
    const QModelIndex ic = tree.model()->index(0, 0, ib);
    EXPECT_TRUE(tree.isExpanded(ia) && tree.isExpanded(ib) && tree.isExpanded(ic));

    TfrmSelectEntry none(m_view);
    // Null is allowed and means no preselection, so OK stays disabled.
    none.Preselect(nullptr);
    EXPECT_EQ(none.SelectedEntry(), nullptr);
    EXPECT_FALSE(none.btnOK()->isEnabled());
}

// Entries are named after their class, and ascending order on column 1 puts Password before
// Custom, the reverse of the order by name. Zfolder leads although its name would come last, and
// descending order turns the whole list round, folder included.
TEST_F(SelectEntryTest, FoldersComeFirstAscendingAndLastDescending)
{
    TInfo2Items& top = m_view.Database.Passwords();
    Add(top, icCustom, "Custom");
    Add(top, icPassword, "Password");
    Add(top, icPassword, "Zfolder", true);
    TfrmSelectEntry form(m_view);
    QTreeView& tree = *form.vtEntries();
    tree.sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(Names(tree), (QStringList{"Zfolder", "Password", "Custom"}));
    tree.sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(Names(tree), (QStringList{"Custom", "Password", "Zfolder"}));
}

TEST_F(SelectEntryTest, DoubleClickingAFolderDoesNotCloseButAnEntryDoes)
{
    TInfo2Items& top = m_view.Database.Passwords();
    Add(top, icPassword, "Folder", true);
    TInfo2Item* mail = Add(top, icPassword, "Mail");
    TfrmSelectEntry form(m_view);
    form.show();
    QTreeView& tree = *form.vtEntries();
    const QModelIndex folder = tree.model()->index(0, 0);
    tree.setCurrentIndex(folder);
    // Emitting the signal sends no mouse event, so the current index has to be set beforehand, as
    // a real click would do. The folder is current here and the form must stay open.
    emit tree.doubleClicked(folder);
    EXPECT_TRUE(form.isVisible());
    form.Preselect(mail);
    emit tree.doubleClicked(tree.currentIndex());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

} // namespace
} // namespace sv
