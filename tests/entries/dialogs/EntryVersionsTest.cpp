/*
 * Tests the Versions tab of the entry dialog: listing, comparing, deleting and restoring earlier
 * versions of an entry. The fixture builds an entry with three versions, stored oldest first but
 * listed newest first, so row 0 belongs to the last one added. Tests select rows and trigger the
 * tab's actions while the dialog is open, then look at the dialog's copy, the entry or the
 * recorded comparisons. Deleting and restoring change the copy, and the entry follows when the
 * dialog is accepted.
 */
#include "tests/entries/dialogs/DialogFixture.h"

#include "ui_NewModPasswd.h"

#include "core/compare/ItemComparison.h"
#include "entries/PasswordToolDialogs.h"
#include "entries/dialogs/NewModPasswdVersions.h"
#include "services/texts/DateTexts.h"

#include <QAction>
#include <QLineEdit>
#include <QTabWidget>

namespace sv {
namespace {

using test::Column;
using test::EntryDialogTest;

// Keeps what the Versions tab handed to the comparison report.
class RecordingToolDialogs : public IPasswordToolDialogs
{
public:
    // The user names are copied as text and remain readable after the dialog is gone. The icon
    // lists are kept as addresses, only to tell which list was passed.
    struct TCall
    {
        QString First;
        QString Second;
        const IEntryIconList* FirstIcons;
        const IEntryIconList* SecondIcons;
    };
    // The calls go into the test's own vector, which has to outlive this object; the test can read
    // them there without access to the recorder.
    explicit RecordingToolDialogs(std::vector<TCall>& calls) : m_calls(calls) {}
    void ShowCompareDetails(QWidget*, const TInfo2Item& first, const TInfo2Item& second,
                            const IEntryIconList& firstIcons, const IEntryIconList& secondIcons) override
    {
        m_calls.push_back({first.GetLogin(), second.GetLogin(), &firstIcons, &secondIcons});
    }

private:
    std::vector<TCall>& m_calls;
};

class EntryVersions : public EntryDialogTest
{
protected:
    // The entry gets its own values before any version is added, because AddVersion starts from a
    // copy of them.
    EntryVersions()
    {
        m_entry = AddEntry(icPassword);
        // The dialog adds no version of its own.
        m_entry->KeepHistory = 0;
        m_entry->SetLogin(QStringLiteral("now"));
        m_entry->SetPass(QStringLiteral("current"));
        TAttachment* attachment = m_entry->Attachments().Add();
        attachment->FileName = QStringLiteral("kept.txt");
        // Oldest first: each version one user name further from the entry.
        AddVersion("first", "anna", 46000.25);
        AddVersion("second", "bert", 46100.5);
        AddVersion("now", "carl", 46200.75);
    }

    // The entry's properties are copied first and then overwritten, as the copy would otherwise
    // undo the version's own values. The password is built from the user name: "now" gives "old
    // now".
    void AddVersion(const char* login, const char* author, TDateTime when)
    {
        TInfo2Item* version = m_entry->HistoryItems().Add();
        m_entry->CopyPropsTo(*version);
        version->SetLogin(QString::fromUtf8(login));
        version->SetPass(QStringLiteral("old ") + QString::fromUtf8(login));
        version->Author = QString::fromUtf8(author);
        version->AssignCDate(when);
    }

    static QTreeWidget& History(TfrmNewModPasswd& form) { return *form.Form().lvHistory; }

    // Selects exactly the given rows on the Versions page. The list must not be empty, since its
    // first row also becomes the current one.
    static void Select(TfrmNewModPasswd& form, std::initializer_list<int> rows)
    {
        form.PageControl1()->setCurrentWidget(form.Form().tsVersions);
        History(form).clearSelection();
        for (int row : rows)
            History(form).topLevelItem(row)->setSelected(true);
        // NoUpdate moves the current row without touching the selection, which would otherwise
        // shrink to that single row.
        History(form).setCurrentItem(History(form).topLevelItem(*rows.begin()), 0, QItemSelectionModel::NoUpdate);
    }

    // Searches only the form's direct children, not those nested deeper in its pages.
    static QAction* Action(TfrmNewModPasswd& form, const char* name)
    {
        return form.findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    }

    TInfo2Item* m_entry = nullptr;
};

// Rows run against the history's order: row 0 is history index 2 (carl), row 2 is index 0 (anna).
// The three actions are checked with one row selected, and comparing also without any.
TEST_F(EntryVersions, ListsNewestFirstWithTheDifferencesAgainstTheCopy)
{
    Modify(*m_entry, [this](TfrmNewModPasswd& form) {
        QTreeWidget& list = History(form);
        EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Creation date"));
        EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("Changes"));
        EXPECT_EQ(list.headerItem()->text(2), QStringLiteral("Author"));
        EXPECT_EQ(list.selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_EQ(Column(list, 2), (QStringList{"carl", "bert", "anna"}));
        EXPECT_EQ(Column(list, 0),
                  (QStringList{DateTimeToStr(46200.75), DateTimeToStr(46100.5), DateTimeToStr(46000.25)}));
        // Each row counts its own version's differences against the copy.
        const TInfo2Items& history = form.FTempItem->HistoryItems();
        QStringList counts;
        // Walks backwards to match the rows. The index is signed because the loop ends by reaching
        // -1.
        for (qsizetype i = history.Count() - 1; i >= 0; --i)
            counts << QString::number(CountDifferences(*history[i], *form.FTempItem)) + QStringLiteral(" differences");
        EXPECT_EQ(Column(list, 1), counts);
        // The newest version shares the user name "now" with the entry, the oldest does not.
        EXPECT_NE(counts[0], counts[2]) << "the newest differs in fewer properties than the oldest";
        EXPECT_FALSE(Action(form, "acCompare")->isEnabled());
        Select(form, {1});
        EXPECT_TRUE(Action(form, "acCompare")->isEnabled());
        EXPECT_TRUE(Action(form, "acDeleteVersion")->isEnabled());
        EXPECT_TRUE(Action(form, "acRestoreVersion")->isEnabled());
    });
}

// Rows 0 and 2 are carl and anna, so bert has to remain. Removing rows that are not neighbours
// shows that the first removal does not shift the second one onto the wrong version.
TEST_F(EntryVersions, DeletingTwoSelectedVersionsAsksOnceAndRemovesBoth)
{
    m_boxes.Answer(true);
    Modify(*m_entry, [this](TfrmNewModPasswd& form) {
        Select(form, {0, 2});
        EXPECT_FALSE(form.FModified);
        Action(form, "acDeleteVersion")->trigger();
        EXPECT_EQ(m_boxes.Texts(), QStringList{"Do you want to delete the selected item(s)?"});
        EXPECT_TRUE(form.FModified);
        EXPECT_EQ(Column(History(form), 2), QStringList{"bert"});
        ASSERT_EQ(form.FTempItem->HistoryItems().Count(), 1);
        EXPECT_EQ(form.FTempItem->HistoryItems()[0]->Author, QStringLiteral("bert"));
    });
    // Only the copy changed.
    EXPECT_EQ(m_entry->HistoryItems().Count(), 3);
}

// After a No the copy must not count as modified either.
TEST_F(EntryVersions, ANoKeepsEveryVersion)
{
    m_boxes.Answer(false);
    Modify(*m_entry, [this](TfrmNewModPasswd& form) {
        Select(form, {0});
        Action(form, "acDeleteVersion")->trigger();
        EXPECT_FALSE(form.FModified);
        EXPECT_EQ(History(form).topLevelItemCount(), 3);
        EXPECT_EQ(form.FTempItem->HistoryItems().Count(), 3);
    });
}

TEST_F(EntryVersions, RestoringTheNewestAndConfirmingStoresItsValuesAndKeepsTheAttachments)
{
    // The restored password is short: no policy stands in the way.
    m_view.Database.PolicyForce = false;
    // The handler is prepared first, as ShowModifyEntryDialog returns only after the dialog has
    // closed. It is called directly here because its result is checked too.
    WhenOpen([this](TfrmNewModPasswd& form) {
        Select(form, {0});
        Action(form, "acRestoreVersion")->trigger();
        // Every tab shows the restored values, and the version stays listed.
        EXPECT_EQ(form.edtPassword->text(), QStringLiteral("old now"));
        EXPECT_EQ(Column(History(form), 2), (QStringList{"carl", "bert", "anna"}));
    });
    EXPECT_TRUE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *m_entry, false))
        << m_boxes.Texts().join(u'\n').toStdString();
    EXPECT_EQ(m_entry->GetPass(), QStringLiteral("old now"));
    // The user name stays "now" because the newest version carries the same one; the password is
    // what shows that the restore took place.
    EXPECT_EQ(m_entry->GetLogin(), QStringLiteral("now"));
    ASSERT_EQ(m_entry->Attachments().Count(), 1);
    EXPECT_EQ(m_entry->Attachments()[0]->FileName, QStringLiteral("kept.txt"));
}

// Row 2 is the version whose user name is "first", so a restore that slipped through would show in
// both user name and password. Comparing changes nothing and stays enabled.
TEST_F(EntryVersions, AReadOnlyDialogRestoresNothingAndCannotDelete)
{
    Modify(
        *m_entry,
        [this](TfrmNewModPasswd& form) {
            Select(form, {2});
            EXPECT_FALSE(Action(form, "acDeleteVersion")->isEnabled());
            EXPECT_FALSE(Action(form, "acRestoreVersion")->isEnabled());
            EXPECT_TRUE(Action(form, "acCompare")->isEnabled());
            // The handler itself ends silently too.
            form.findChild<TVersionsPage*>()->acRestoreVersionExecute();
            EXPECT_EQ(form.FTempItem->GetLogin(), QStringLiteral("now"));
            EXPECT_EQ(form.edtPassword->text(), QStringLiteral("current"));
        },
        true);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// The selected version is passed first and the dialog's copy, with user name "now", second. The
// action and the double click each add one call, in that order.
TEST_F(EntryVersions, ViewDifferencesComparesTheVersionWithTheCopyUnderTheSmallIcons)
{
    // Declared before the recorder is installed: locals are destroyed in reverse order, so the
    // vector outlives the object that writes to it.
    std::vector<RecordingToolDialogs::TCall> calls;
    test::TScopedInstall<IPasswordToolDialogs> tools{SetPasswordToolDialogs,
                                                     std::make_unique<RecordingToolDialogs>(calls)};
    Modify(*m_entry, [this](TfrmNewModPasswd& form) {
        Select(form, {1});
        Action(form, "acCompare")->trigger();
        // A double click on a row compares it too.
        emit History(form).itemDoubleClicked(History(form).topLevelItem(2), 0);
    });
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0].First, QStringLiteral("second"));
    EXPECT_EQ(calls[0].Second, QStringLiteral("now"));
    // The addresses are compared, so it must be the view's own small list and not an equal one.
    EXPECT_EQ(calls[0].FirstIcons, &m_view.imlMainSmall());
    EXPECT_EQ(calls[0].SecondIcons, &m_view.imlMainSmall());
    EXPECT_EQ(calls[1].First, QStringLiteral("first"));
}

} // namespace
} // namespace sv
