/*
 * Checks how a view shows the item named at program start, given either as an entry's fingerprint
 * or as a path of titles. The fixture builds Bank/Work/Mail and, beside Bank, the entry Other,
 * which is selected at first. Locate fills the StartUp fields, posts the message and delivers it,
 * after which the tests read the shown folder, the selected rows and the items the fake host saw
 * being used. The fields are emptied by the view, so each target works once.
 */
#include "tests/view/ViewChangesFixture.h"

#include "services/globals/WindowMessages.h"

#include "tests/databases/items/FakeItemHost.h"
#include "tests/support/ScopedInstall.h"
#include "view/lists/ViewLists.h"

namespace sv {
namespace {

using test::ViewChanges;

class LocateStartEntry : public ViewChanges
{
protected:
    void SetUp() override
    {
        Open();
        m_bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
        m_work = AddItem(m_bank->SubItems(), QStringLiteral("Work"), true);
        m_mail = AddItem(m_work->SubItems(), QStringLiteral("Mail"));
        m_other = AddItem(Database().Passwords(), QStringLiteral("Other"));
        // A known starting point: if the target is not found, the root and the row Other must
        // still be there afterwards.
        SelectFolder(&Database().Passwords(), {m_other});
        m_itemHost->ViewActive = true;
        m_itemHost->Database = &Database();
    }

    // Posting alone would only queue the message. sendPostedEvents delivers it before this
    // returns, so callers can check the result directly.
    void Locate(const QString& entry, const QString& path = {})
    {
        m_view->StartUp().ShellEntry = entry;
        m_view->StartUp().ShellPath = path;
        PostMessage(m_view, WM_LOCATE_START_ENTRY);
        QCoreApplication::sendPostedEvents();
    }

    TInfo2Items* ShownFolder() const { return m_view->Lists().ActiveCollection(); }

    TInfo2Item* m_bank = nullptr;
    TInfo2Item* m_work = nullptr;
    TInfo2Item* m_mail = nullptr;
    TInfo2Item* m_other = nullptr;
    // The main window's side: this view is its current one.
    test::FakeItemHost* m_itemHost = new test::FakeItemHost;
    // Takes over the object made in the line above, which must therefore be declared first. The
    // raw pointer stays usable for as long as this member holds the host.
    test::TScopedInstall<IItemHost> m_itemHostInstall{SetItemHost, std::unique_ptr<IItemHost>(m_itemHost)};
};

TEST_F(LocateStartEntry, TheEntryIsShownInItsFolderSelectedAndOpenedOnce)
{
    // Passed in lower case, so the entry is found only if the comparison of fingerprints ignores
    // case.
    Locate(m_mail->FingerPrint.toLower());
    EXPECT_EQ(ShownFolder(), &m_work->SubItems());
    EXPECT_EQ(m_view->Lists().SelectedListItems(), std::vector<TInfo2Item*>{m_mail});
    EXPECT_EQ(m_view->CurFile().CurrentItemFinger, m_mail->FingerPrint);
    EXPECT_EQ(m_itemHost->UsedItems, std::vector<TInfo2Item*>{m_mail}) << "opening stamps the entry as used";
    EXPECT_TRUE(m_view->StartUp().ShellEntry.isEmpty());

    // The target is used once: a second message finds nothing to do.
    PostMessage(m_view, WM_LOCATE_START_ENTRY);
    QCoreApplication::sendPostedEvents();
    // Still one use after the second message, because the first one emptied ShellEntry.
    EXPECT_EQ(m_itemHost->UsedItems.size(), 1U);
    EXPECT_TRUE(AskedTexts().isEmpty());
}

TEST_F(LocateStartEntry, AnUnknownEntryChangesNothingAndAnEntryInTheBinIsOpenedWhereItIs)
{
    Locate(QStringLiteral("{no-such-entry}"));
    EXPECT_EQ(ShownFolder(), &Database().Passwords());
    EXPECT_EQ(m_view->Lists().SelectedListItems(), std::vector<TInfo2Item*>{m_other});
    // The target is cleared even when nothing was found, so a later message does not try it again.
    EXPECT_TRUE(m_view->StartUp().ShellEntry.isEmpty());

    TInfo2Item* old = AddItem(Database().TrashCan(), QStringLiteral("Old"));
    Locate(old->FingerPrint);
    EXPECT_EQ(ShownFolder(), &Database().Passwords()) << "the bin's entries have no folder of their own";
    // Opened without being shown in a list. The unknown fingerprint before it left no use behind,
    // so this is the only item.
    EXPECT_EQ(m_itemHost->UsedItems, std::vector<TInfo2Item*>{old});
}

struct ShellPathCase
{
    const char* name;
    const char* path;
    const char* folder;   // the folder shown after the walk
    const char* selected; // the row selected after it, none for no row
};

class LocateStartPath : public LocateStartEntry, public ::testing::WithParamInterface<ShellPathCase>
{};

TEST_P(LocateStartPath, WalksTheFoldersByTitleAndSelectsTheLastItem)
{
    const ShellPathCase& c = GetParam();
    // The fingerprint is left empty, so the path alone decides what is shown.
    Locate(QString(), QString::fromUtf8(c.path));
    const TInfo2Items* shown = ShownFolder();
    ASSERT_NE(shown, nullptr);
    // The root collection has no owner and is compared as an empty title, which is what the table
    // gives for it.
    EXPECT_EQ(shown->Owner() ? shown->Owner()->ID : QString(), QString::fromUtf8(c.folder));
    const std::vector<TInfo2Item*> selected = m_view->Lists().SelectedListItems();
    EXPECT_EQ(selected.empty() ? QString() : selected.front()->ID, QString::fromUtf8(c.selected));
    EXPECT_TRUE(m_view->StartUp().ShellPath.isEmpty());
}

// The first path has spaces around it and other letter case, yet leads to Mail in Work. For
// "Bank/Home/Mail" the walk finds Bank, misses Home and stays in Bank with no row selected.
// "Nowhere" fails at the first name, so the view keeps the root and its selected row Other.
INSTANTIATE_TEST_SUITE_P(Paths, LocateStartPath,
                         ::testing::Values(ShellPathCase{"ToAnEntry", " bank/WORK/mail ", "Work", "Mail"},
                                           ShellPathCase{"ToAFolder", "Bank/Work", "Work", ""},
                                           ShellPathCase{"StopsAtAMissingName", "Bank/Home/Mail", "Bank", ""},
                                           ShellPathCase{"NothingFound", "Nowhere", "", "Other"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sv
