/*
 * Tests the advanced search dialog: title patterns, the date filter, the folder choice, sorting,
 * the column layout, and what a caller gets back. The fixture supplies a small database and a host
 * whose edit callback records the entry and reports whether it changed. Prepare comes before a
 * search and sets the folder to look in; Results then gives the found items in the order shown.
 * Tests of ShowSearchDialog register their steps beforehand, because that call blocks until the
 * dialog closes.
 */
#include "view/searchdialogs/SearchPassDialog.h"

#include "core/files/CurFile.h"
#include "core/model/AccessRights.h"
#include "core/model/PassFile.h"
#include "services/datamodule/DmStorage.h"
#include "services/options/IniFile.h"
#include "tests/entries/FakeEditorView.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ModelItems.h"
#include "tests/support/TestApplication.h"
#include "view/searchdialogs/SearchDialogView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::AddEntry;
using test::AddFolder;

// What the dialog sees of a view: a database and its modified state.
class FakeSearchView : public test::TFakeEditorViewOf<ISearchDialogView>
{
public:
    QWidget* ViewWidget() override { return nullptr; }
    bool ViewLocked() const override { return false; }
    const ICustomIcons* CustomIcons() const override { return nullptr; }
    void LocateInfoItem(TInfo2Item*) override {}
};

// Looks a control up by type and object name, so the tests need no access to the generated form
// class. A failed lookup reports the name.
template <typename Widget>
Widget& Child(QWidget& dialog, const char* name)
{
    auto* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return *widget;
}

std::vector<QString> TitlesOf(const std::vector<TInfo2Item*>& items)
{
    std::vector<QString> titles;
    for (const TInfo2Item* item : items)
        titles.push_back(item->ID);
    return titles;
}

class SearchPassDialogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    // Builds the database that the expected results count on: the folder "Bank" holding "alpha
    // [b", and "xA[By" and "Mail" beside it, four items in all.
    SearchPassDialogTest()
    {
        TInfo2Items& top = m_view.Database.Passwords();
        m_bank = AddFolder(top, QStringLiteral("Bank"));
        AddEntry(m_bank->SubItems(), QStringLiteral("alpha [b"));
        AddEntry(top, QStringLiteral("xA[By"));
        AddEntry(top, QStringLiteral("Mail"));
    }

    // The callback stands in for the entry editor. It keeps the address of the item and returns
    // m_editChanges, which the dialog takes as whether the entry was changed. It captures the
    // fixture, so the host must not outlive the test.
    TSearchPassHost Host()
    {
        return {m_view, [this](QWidget*, TInfo2Item& item) {
                    m_edited.push_back(&item);
                    return m_editChanges;
                }};
    }

    // Sets only the title filter and leaves the others as they are. An empty description matches
    // every title.
    void Search(TfrmSearchPass& dialog, const QString& description)
    {
        Child<QLineEdit>(dialog, "edtDescription").setText(description);
        Child<QPushButton>(dialog, "bbnSearch").click();
    }

    // The module is constructed from the sandbox, so the sandbox must stay declared before it.
    test::ProgramSandbox m_sandbox;
    test::TSandboxedDataModule m_module{m_sandbox};
    FakeSearchView m_view;
    TInfo2Item* m_bank = nullptr;
    std::vector<TInfo2Item*> m_edited;
    bool m_editChanges = true;
};

TEST_F(SearchPassDialogTest, UnclosedSetWithWildcardFindsItsValueAndLeavesTheButtonUsable)
{
    TfrmSearchPass dialog(Host());
    dialog.Prepare(&m_view.Database.Passwords());
    // With a wildcard the pattern has to cover the whole title, and the unclosed "[" is an
    // ordinary character. "alpha [b" fits as "a", then "lpha ", then "[b"; "xA[By" fails at its
    // first letter.
    Search(dialog, QStringLiteral("a*[b"));
    EXPECT_EQ(TitlesOf(dialog.Results()), std::vector<QString>{QStringLiteral("alpha [b")});
    EXPECT_TRUE(Child<QPushButton>(dialog, "bbnSearch").isEnabled());
    EXPECT_EQ(Child<QStatusBar>(dialog, "StatusBar").currentMessage(), QStringLiteral("1 passwords found."));

    // Without a wildcard the text may stand anywhere in the title and case is ignored, so "xA[By"
    // matches through "A[B". "alpha [b" does not, because a space separates its "a" from the "[".
    Search(dialog, QStringLiteral("a[b"));
    EXPECT_EQ(TitlesOf(dialog.Results()), std::vector<QString>{QStringLiteral("xA[By")});
    EXPECT_EQ(dialog.FirstSelected(), dialog.Results().front());

    Search(dialog, QStringLiteral("nothing like it"));
    EXPECT_TRUE(dialog.Results().empty());
    EXPECT_TRUE(Child<QPushButton>(dialog, "bbnSearch").isEnabled());
    EXPECT_EQ(Child<QStatusBar>(dialog, "StatusBar").currentMessage(),
              QStringLiteral("No entries matching your search criteria could be found!"));
}

struct TSortCase
{
    int Column;
    Qt::SortOrder Order;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case in words when a
// test fails.
void PrintTo(const TSortCase& sortCase, std::ostream* os)
{
    *os << "column " << sortCase.Column << (sortCase.Order == Qt::AscendingOrder ? " ascending" : " descending");
}

class SearchPassSorting : public SearchPassDialogTest, public ::testing::WithParamInterface<TSortCase>
{};

TEST_P(SearchPassSorting, FoldersComeFirstInEveryColumnAndDirection)
{
    AddFolder(m_view.Database.Passwords(), QStringLiteral("Zoo"));
    TfrmSearchPass dialog(Host());
    dialog.Prepare(nullptr);
    // The order is chosen before the search, so the rows have to arrive sorted by it.
    Child<QTreeWidget>(dialog, "vtEntries").sortByColumn(GetParam().Column, GetParam().Order);
    Search(dialog, QString());
    const std::vector<TInfo2Item*> results = dialog.Results();
    // Four items from the fixture and "Zoo" make five, of which "Bank" and "Zoo" are the folders.
    ASSERT_EQ(results.size(), 5u);
    EXPECT_TRUE(results[0]->IsGroup && results[1]->IsGroup);
    for (std::size_t index = 2; index < results.size(); ++index)
        EXPECT_FALSE(results[index]->IsGroup) << results[index]->ID.toStdString();
    // Column 1 holds the title, the one column where the order of the two folders is known:
    // descending puts "Zoo" before "Bank", yet both stay ahead of the entries.
    if (GetParam().Column == 1) {
        const bool ascending = GetParam().Order == Qt::AscendingOrder;
        EXPECT_EQ(results[0]->ID, ascending ? QStringLiteral("Bank") : QStringLiteral("Zoo"));
    }
}

INSTANTIATE_TEST_SUITE_P(Columns, SearchPassSorting,
                         ::testing::Values(TSortCase{0, Qt::AscendingOrder}, TSortCase{1, Qt::AscendingOrder},
                                           TSortCase{1, Qt::DescendingOrder}, TSortCase{2, Qt::DescendingOrder},
                                           TSortCase{6, Qt::AscendingOrder}, TSortCase{8, Qt::DescendingOrder}),
                         [](const ::testing::TestParamInfo<TSortCase>& info) {
                             // Test names must be unique and may not contain spaces, so the case
                             // becomes a word such as "Column1Descending".
                             return "Column" + std::to_string(info.param.Column) +
                                    (info.param.Order == Qt::AscendingOrder ? "Ascending" : "Descending");
                         });

TEST_F(SearchPassDialogTest, ModifiedBeforeComparesWithThePickersTimeOfDay)
{
    // Both entries share one day and differ only in time, 9:00 and 15:00. A limit of 12:00 can
    // separate them only if the time of day is compared too.
    const QDate day(2025, 3, 5);
    AddEntry(m_view.Database.Passwords(), QStringLiteral("Morning"))
        ->AssignCDate(FromQDateTime(QDateTime(day, QTime(9, 0))));
    AddEntry(m_view.Database.Passwords(), QStringLiteral("Afternoon"))
        ->AssignCDate(FromQDateTime(QDateTime(day, QTime(15, 0))));
    TfrmSearchPass dialog(Host());
    dialog.Prepare(nullptr);
    auto& picker = Child<QDateTimeEdit>(dialog, "CDatePicker2");
    // A new search sets the picker to now, time of day included.
    EXPECT_LT(std::abs(picker.dateTime().secsTo(QDateTime::currentDateTime())), 60);
    Child<QCheckBox>(dialog, "chkCDatePicker2").setChecked(true);
    EXPECT_TRUE(picker.isEnabled());
    picker.setDateTime(QDateTime(day, QTime(12, 0)));
    // Both new titles contain an "o" and no title from the fixture does, so the date filter alone
    // decides between the two.
    Child<QLineEdit>(dialog, "edtDescription").setText(QStringLiteral("*o*"));
    Child<QPushButton>(dialog, "bbnSearch").click();
    EXPECT_EQ(TitlesOf(dialog.Results()), std::vector<QString>{QStringLiteral("Morning")});
}

TEST_F(SearchPassDialogTest, ChosenFolderLimitsTheSearchAndNoFolderSearchesTheWholeDatabase)
{
    TfrmSearchPass dialog(Host());
    dialog.Prepare(&m_bank->SubItems());
    auto& group = Child<QComboBox>(dialog, "cbGroup");
    // The combo box carries the address of each folder's item list as its data, so the choice is
    // checked by identity and not by caption.
    EXPECT_EQ(group.currentData().value<void*>(), static_cast<void*>(&m_bank->SubItems()));
    Search(dialog, QString());
    EXPECT_EQ(TitlesOf(dialog.Results()), std::vector<QString>{QStringLiteral("alpha [b")});

    // The trash can is not among the folders offered, so nothing is selected and the search covers
    // all four items of the fixture.
    dialog.Prepare(&m_view.Database.TrashCan());
    EXPECT_EQ(group.currentIndex(), -1);
    Search(dialog, QString());
    EXPECT_EQ(dialog.Results().size(), 4u);
}

TEST_F(SearchPassDialogTest, CloseReturnsNothingButChangesThroughPropertiesMarkTheDatabaseModified)
{
    // Has to be registered before ShowSearchDialog, which does not return until these steps have
    // closed the dialog.
    test::WhenModalOpens<TfrmSearchPass>([this](TfrmSearchPass& dialog) {
        Search(dialog, QStringLiteral("Mail"));
        // Return on the result list opens the properties of the found entry, which calls the
        // host's edit callback.
        QTest::keyClick(&Child<QTreeWidget>(dialog, "vtEntries"), Qt::Key_Return);
        Child<QPushButton>(dialog, "bbnClose").click();
    });
    EXPECT_EQ(ShowSearchDialog(Host(), nullptr), nullptr);
    EXPECT_EQ(TitlesOf(m_edited), std::vector<QString>{QStringLiteral("Mail")});
    EXPECT_TRUE(m_view.IsModified);
}

TEST_F(SearchPassDialogTest, OpenContainingFolderReturnsTheFirstSelectedEntry)
{
    // The editor opens but reports no change, so the database must stay unmodified.
    m_editChanges = false;
    test::WhenModalOpens<TfrmSearchPass>([this](TfrmSearchPass& dialog) {
        Search(dialog, QStringLiteral("alpha"));
        dialog.pmiModifyClick();
        // Closes the dialog with the selected entry as its result, whereas the close button makes
        // ShowSearchDialog return null.
        dialog.pmiOpenClick();
    });
    TInfo2Item* found = ShowSearchDialog(Host(), nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ID, QStringLiteral("alpha [b"));
    EXPECT_EQ(m_edited.size(), 1u);
    EXPECT_FALSE(m_view.IsModified);
}

TEST_F(SearchPassDialogTest, PropertiesRefusedByTheReadRightOpensNoEditor)
{
    const test::TRecordingMessageBoxes boxes;
    m_view.Database.AccessPolicy = true;
    // The entry can still be found by its title; the denied right only keeps its properties from
    // opening. One message box appears and the edit callback is not called.
    m_view.Database.Passwords().Find(QStringLiteral("Mail"))->AccessDenyFlag = rights::Read;
    TfrmSearchPass dialog(Host());
    dialog.Prepare(nullptr);
    Search(dialog, QStringLiteral("Mail"));
    ASSERT_EQ(dialog.Results().size(), 1u);
    dialog.pmiModifyClick();
    EXPECT_TRUE(m_edited.empty());
    EXPECT_FALSE(dialog.FModified);
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(SearchPassDialogTest, ColumnLayoutIsKeptInSectionSearch)
{
    {
        TfrmSearchPass dialog(Host());
        dialog.Prepare(nullptr);
        dialog.show();
        auto& list = Child<QTreeWidget>(dialog, "vtEntries");
        list.header()->resizeSection(4, 217);
        list.setColumnHidden(7, true);
        dialog.hide();
    }
    // The first dialog has been hidden and destroyed by now, so its layout must be in the
    // settings. The defaults 0 and true differ from the expected values, so a missing key fails
    // the test.
    const TSVIniFile& settings = dmStorage().SettingsFile();
    // Widths are stored for 96 dpi. At 192 dpi the scale is 0.5, so 217 is stored as 109 and comes
    // back as 218, which is why the restored width may be off by one.
    const double scale = 96.0 / QWidget().logicalDpiX();
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("Search"), QStringLiteral("wm4"), 0), qRound(217 * scale));
    EXPECT_FALSE(settings.ReadBool(QStringLiteral("Search"), QStringLiteral("vm7"), true));

    TfrmSearchPass again(Host());
    again.Prepare(nullptr);
    again.show();
    auto& list = Child<QTreeWidget>(again, "vtEntries");
    EXPECT_NEAR(list.header()->sectionSize(4), 217, 1);
    EXPECT_TRUE(list.isColumnHidden(7));
}

} // namespace
} // namespace sv
