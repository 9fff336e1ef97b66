/*
 * Tests the search and replace dialog on a fake view's database, from its starting state to a
 * finished replacement. Each test adds its own entries, then drives the dialog through its
 * controls and click handlers. Results are read back from the rows, the status bar labels, the
 * recorded message boxes and the entries themselves. A replacement needs a search first, because
 * it works on the checked rows of the result.
 */
#include "view/searchdialogs/SearchAndReplace.h"

#include "tests/databases/sync/FakeSyncView.h"
#include "ui_SearchAndReplace.h"

#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/ModelItems.h"
#include "tests/support/TestApplication.h"

#include <QLabel>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <optional>

namespace sv::test {
namespace {

class SearchAndReplaceTest : public OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads the platform name while the application object is constructed, so this has to
        // come first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        EnsureWidgetsApplication();
    }
    SearchAndReplaceTest() { m_module.emplace(m_sandbox); }

    // The tests rely on the order of the labels: index 0 holds the number of checked items, index
    // 1 the outcome of the search.
    QStringList StatusTexts(const TfrmSearchAndReplace& dialog) const
    {
        QStringList texts;
        for (const QLabel* panel : dialog.ui->StatusBar->findChildren<QLabel*>())
            texts << panel->text();
        return texts;
    }

    // Built from the inherited sandbox, which outlives it. As the first member here it is also
    // destroyed after the message boxes and the view.
    std::optional<TSandboxedDataModule> m_module;
    TRecordingMessageBoxes m_boxes;
    FakeSyncView m_view;
};

TEST_F(SearchAndReplaceTest, StartsWithMatchCaseSubFoldersAndTheFirstFourKinds)
{
    TfrmSearchAndReplace dialog(m_view, {});
    EXPECT_TRUE(dialog.ui->chkMatchCase->isChecked());
    EXPECT_TRUE(dialog.ui->chkSubGroups->isChecked());
    ASSERT_EQ(dialog.ui->clbOptions->count(), 6);
    const TReplaceFields fields = dialog.Options().Fields;
    EXPECT_TRUE(fields.Description && fields.UserName && fields.Password && fields.CustomFields);
    EXPECT_FALSE(fields.URL || fields.Comments);
    EXPECT_EQ(dialog.ui->cbGroup->count(), 1) << "the database root";
    EXPECT_FALSE(dialog.ui->acFind->isEnabled());
}

struct EnableCase
{
    const char* search;
    const char* replacement;
    bool checkRows;
    bool enabled;
};

class ReplaceEnabledTest : public SearchAndReplaceTest, public ::testing::WithParamInterface<EnableCase>
{};

TEST_P(ReplaceEnabledTest, ReplaceNeedsADifferentTextAndACheckedRow)
{
    AddEntry(m_view.Database->Passwords(), QStringLiteral("Mail"));
    TfrmSearchAndReplace dialog(m_view, {});
    dialog.ui->edtSearchFor->setText(QStringLiteral("Mail"));
    dialog.btnSearchClick();
    ASSERT_EQ(dialog.ui->vtEntries->topLevelItemCount(), 1);
    // A search leaves its rows checked, so only the case without checked rows needs a step of its
    // own.
    if (!GetParam().checkRows)
        dialog.SetAllChecks(0);
    dialog.ui->edtSearchFor->setText(QString::fromUtf8(GetParam().search));
    dialog.ui->edtReplaceWith->setText(QString::fromUtf8(GetParam().replacement));
    EXPECT_EQ(dialog.ui->acReplace->isEnabled(), GetParam().enabled);
}

// Only a replacement that differs from the search text enables the action. An equal or empty one
// does not, while "mail" for "Mail" counts as different because case matters. The last case has a
// valid replacement but no checked row.
INSTANTIATE_TEST_SUITE_P(States, ReplaceEnabledTest,
                         ::testing::Values(EnableCase{"Mail", "Post", true, true},
                                           EnableCase{"Mail", "Mail", true, false}, EnableCase{"Mail", "", true, false},
                                           EnableCase{"Mail", "mail", true, true},
                                           EnableCase{"Mail", "Post", false, false}));

TEST_F(SearchAndReplaceTest, ReplaceAsksThenChangesTheCheckedRowsAndUnchecksThem)
{
    AddEntry(m_view.Database->Passwords(), QStringLiteral("Mail"));
    AddEntry(m_view.Database->Passwords(), QStringLiteral("Mail archive"));
    AddEntry(m_view.Database->Passwords(), QStringLiteral("Bank"));
    TfrmSearchAndReplace dialog(m_view, {});
    dialog.ui->edtSearchFor->setText(QStringLiteral("Mail"));
    dialog.btnSearchClick();
    ASSERT_EQ(dialog.ui->vtEntries->topLevelItemCount(), 2);
    EXPECT_EQ(StatusTexts(dialog),
              (QStringList{QStringLiteral("Checked items: 2"), QStringLiteral("2 passwords found.")}));
    // Unchecks "Mail archive", which also contains the search text, to show that the replacement
    // leaves unchecked rows alone.
    dialog.ui->vtEntries->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(StatusTexts(dialog).value(0), QStringLiteral("Checked items: 1"));

    dialog.ui->edtReplaceWith->setText(QStringLiteral("Post"));
    // No answer has been set yet, so the question is recorded but nothing is replaced. Its text
    // counts 1 entry, the checked one, and not the 2 found.
    dialog.acReplaceExecute();
    EXPECT_FALSE(dialog.FModified) << "the question was not answered with Yes";
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Text,
              QStringLiteral("This will replace all the found \"Mail\" occurrences in 1 password "
                             "entries.\r\n\r\nDo you really want to replace them with \"Post\"?"));

    m_boxes.Answer(true);
    dialog.acReplaceExecute();
    EXPECT_TRUE(dialog.FModified);
    QStringList titles;
    for (const TInfo2Item& item : m_view.Database->Passwords())
        titles << item.ID;
    // Only the checked "Mail" has become "Post". The order of the entries stays the same.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Post"), QStringLiteral("Mail archive"), QStringLiteral("Bank")}));
    // The replaced row is unchecked, so the action is disabled again although the two texts still
    // differ.
    EXPECT_EQ(dialog.CheckedCount(), 0);
    EXPECT_FALSE(dialog.ui->acReplace->isEnabled());
}

TEST_F(SearchAndReplaceTest, NothingFoundSaysSo)
{
    AddEntry(m_view.Database->Passwords(), QStringLiteral("Bank"));
    TfrmSearchAndReplace dialog(m_view, {});
    dialog.ui->edtSearchFor->setText(QStringLiteral("Mail"));
    dialog.btnSearchClick();
    EXPECT_EQ(StatusTexts(dialog).value(1), QStringLiteral("No entries matching your search criteria could be found."));
}

} // namespace
} // namespace sv::test
