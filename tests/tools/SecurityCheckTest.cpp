/*
 * Drives the security check dialog from the choice of entries to the results, with fake estimates
 * and scripted breach lookups. Each test fills the database, opens the form, runs the analysis and
 * compares the rows as text. In these texts a breach count of -1 is a failed lookup and an empty
 * one means that none was made. Where no reply is prepared for a password, its lookup fails, which
 * is why -1 is so frequent. The cancel tests act on the progress window while the analysis is
 * still running.
 */
#include "tests/tools/SecurityCheckFixture.h"

#include "core/crypto/KeyDerivation.h"
#include "core/model/PassFile.h"
#include "ui/base/ProgressWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

namespace sv {
namespace {

using test::SecurityCheckTest;

// Waits on the worker for the dialog's cancel, which the progress window's Cancel raises.
TBreachLookup CancelFromTheWindowAndWait(const std::atomic<bool>* cancelled)
{
    // The lookup runs on a worker thread, but widgets may be touched only on the main thread. The
    // queued call is carried out there while this function waits.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (TfrmProgress* window = ProgressWindow())
                window->btnCancelClick();
        },
        Qt::QueuedConnection);
    // Ends the wait after five seconds, so a cancel that never arrives fails the check below
    // instead of hanging the test.
    const QDeadlineTimer deadline(5000);
    while (cancelled != nullptr && !cancelled->load() && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    EXPECT_TRUE(cancelled != nullptr && cancelled->load()) << "the lookup was told to stop";
    TBreachLookup lookup;
    lookup.Failure = TBreachFailure::Other;
    return lookup;
}

TEST_F(SecurityCheckTest, ScoresReadablePasswordEntriesOnlyAndBackThenNextRunsAgain)
{
    TInfo2Items& top = m_checkView.Database.Passwords();
    AddScored(top, QStringLiteral("Mail"), QStringLiteral("mail pass"), 40);
    // An empty password is not scored, and neither is the credit card below, though it has one.
    // The custom entry Server, added later, is scored.
    AddScored(top, QStringLiteral("Empty"), QString(), 0);
    AddScored(top, QStringLiteral("Card"), QStringLiteral("4111"), 30, icCreditCard);
    TInfo2Item* locked = test::AddFolder(top, QStringLiteral("Locked"));
    TInfo2Item* hidden = AddScored(locked->SubItems(), QStringLiteral("Hidden"), QStringLiteral("hidden pass"), 50);
    // Its second password was not given in this session.
    locked->Hash = hidden->Hash = HashSecondPassword(QStringLiteral("second")).Hash;
    TInfo2Item* work = test::AddFolder(top, QStringLiteral("Work"));
    AddScored(work->SubItems(), QStringLiteral("Server"), QStringLiteral("server pass"), 60, icCustom);
    TInfo2Item* old = AddScored(top, QStringLiteral("Old"), QStringLiteral("old pass"), 10);
    // The date makes this entry expired, and expired entries are left out until chkExcludeExpired
    // is cleared further down.
    old->EDate = 40000.0; // a day of 2009
    auto form = Open();
    ASSERT_TRUE(form->Form().rbPrintAll->isChecked()) << "opened at the top level";
    EXPECT_FALSE(form->Form().vtEntries->isEnabled());
    Analyze(*form);
    EXPECT_EQ(Results(*form),
              (QStringList{QStringLiteral("Mail|40|-1|Weak|9"), QStringLiteral("Server|60|-1|Good|11")}))
        << "a failed lookup shows -1; folders are descended into without Include sub-folders";
    // One lookup for each of the two scored rows; entries left out are not looked up.
    EXPECT_EQ(m_checkTools->Lookups, 2);
    EXPECT_EQ(form->Form().btnNext->text(), QStringLiteral("Finish"));

    form->Form().btnBack->click();
    form->Form().chkExcludeExpired->setChecked(false);
    Analyze(*form);
    EXPECT_EQ(Results(*form), (QStringList{QStringLiteral("Mail|40|-1|Weak|9"), QStringLiteral("Server|60|-1|Good|11"),
                                           QStringLiteral("Old|10|-1|Very weak|8")}));
    // Two lookups from the first run and three from the second, which also takes the expired
    // entry. Results of the first run are not reused.
    EXPECT_EQ(m_checkTools->Lookups, 5) << "the second analysis looks up again";
    const QTreeWidget& list = *form->Form().vtResults;
    EXPECT_EQ(list.topLevelItem(2)->foreground(scDescription).color(),
              QApplication::palette().color(QPalette::Disabled, QPalette::Text))
        << "the expired entry is grey";
    // No brush means that the row has no colour of its own and is drawn like normal text.
    EXPECT_EQ(list.topLevelItem(0)->foreground(scDescription).style(), Qt::NoBrush);
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

TEST_F(SecurityCheckTest, ABreachedPasswordShowsItsCountAndQualityOneAndKeepsItsClass)
{
    AddScored(m_checkView.Database.Passwords(), QStringLiteral("Mail"), QStringLiteral("password"), 60);
    Breached(QStringLiteral("password"), 7);
    auto form = Open();
    Analyze(*form);
    ASSERT_EQ(Results(*form), QStringList{QStringLiteral("Mail|60|7|Good|8")});
    const auto* row = TfrmSecurityCheck::ResultOf(form->Form().vtResults->topLevelItem(0));
    // The breach lowers the quality to 1, while the bits and the class "Good" still come from the
    // estimate of 60 bits.
    EXPECT_EQ(row->Row().Quality, 1);
    EXPECT_EQ(row->text(scEntropy), QStringLiteral("60 bits"));
    EXPECT_EQ(row->text(scDictionary), QLocale().toString(0.0, 'f', 2) + QStringLiteral(" %"));
    EXPECT_FALSE(form->Form().vtResults->isColumnHidden(scBreaches));
}

TEST_F(SecurityCheckTest, OpenedFromASubFolderListsItsEntriesForTheChoice)
{
    TInfo2Items& top = m_checkView.Database.Passwords();
    AddScored(top, QStringLiteral("Mail"), QStringLiteral("mail pass"), 40);
    TInfo2Item* work = test::AddFolder(top, QStringLiteral("Work"));
    AddScored(work->SubItems(), QStringLiteral("Server"), QStringLiteral("server pass"), 60);
    AddScored(work->SubItems(), QStringLiteral("Wiki"), QStringLiteral("wiki pass"), 20);
    TInfo2Item* deep = test::AddFolder(work->SubItems(), QStringLiteral("Deep"));
    AddScored(deep->SubItems(), QStringLiteral("Vpn"), QStringLiteral("vpn pass"), 30);
    // Must be set before Open, since the folder decides which scope and group the form starts
    // with.
    m_toolsView.Folder = &work->SubItems();
    auto form = Open();
    Ui::TfrmSecurityCheck& ui = form->Form();
    ASSERT_TRUE(ui.rbPrintSelected->isChecked());
    EXPECT_EQ(ui.cbGroup->currentData().value<void*>(), static_cast<void*>(&work->SubItems()));
    EXPECT_TRUE(ui.vtEntries->isEnabled());
    ASSERT_EQ(ui.vtEntries->topLevelItemCount(), 2) << "without sub-folders";
    // Sub-folders bring in Vpn from Deep as the third row, checked like the others. Mail lies
    // above the folder and stays out.
    ui.chkRecursive->click();
    ASSERT_EQ(ui.vtEntries->topLevelItemCount(), 3);
    EXPECT_EQ(ui.vtEntries->topLevelItem(2)->text(1), QStringLiteral("Vpn"));
    EXPECT_EQ(ui.vtEntries->topLevelItem(2)->checkState(1), Qt::Checked);

    // With Server unchecked, inverting checks Server and unchecks Wiki and Vpn, so the analysis
    // gives the Server row alone.
    ui.vtEntries->topLevelItem(0)->setCheckState(1, Qt::Unchecked);
    ui.acInvertSelection->trigger();
    EXPECT_EQ(ui.vtEntries->topLevelItem(0)->checkState(1), Qt::Checked);
    EXPECT_EQ(ui.vtEntries->topLevelItem(1)->checkState(1), Qt::Unchecked);
    Analyze(*form);
    EXPECT_EQ(Results(*form), QStringList{QStringLiteral("Server|60|-1|Good|11")}) << "the checked rows only";

    ui.btnBack->click();
    ui.acUncheckAll->trigger();
    Analyze(*form);
    EXPECT_TRUE(Results(*form).isEmpty()) << "nothing checked, nothing scored";
    ui.btnBack->click();
    ui.acCheckAll->trigger();
    Analyze(*form);
    EXPECT_EQ(Results(*form).size(), 3);

    ui.btnBack->click();
    // The scope of all entries needs no choice, so the list is emptied and disabled.
    ui.rbPrintAll->click();
    EXPECT_FALSE(ui.vtEntries->isEnabled());
    EXPECT_EQ(ui.vtEntries->topLevelItemCount(), 0);
}

TEST_F(SecurityCheckTest, TheActiveViewScopeTakesTheViewsListInItsOrder)
{
    TInfo2Items& top = m_checkView.Database.Passwords();
    TInfo2Item* first = AddScored(top, QStringLiteral("A"), QStringLiteral("a pass"), 40);
    TInfo2Item* second = AddScored(top, QStringLiteral("B"), QStringLiteral("b pass"), 50);
    AddScored(top, QStringLiteral("C"), QStringLiteral("c pass"), 60);
    // The order is the reverse of the database and C is missing, so the results show that the
    // view's list is used, not the folder.
    m_checkView.Listed = {second, first};
    auto form = Open();
    form->Form().rbCurrentView->click();
    Analyze(*form);
    EXPECT_EQ(Results(*form), (QStringList{QStringLiteral("B|50|-1|Weak|6"), QStringLiteral("A|40|-1|Weak|6")}));
}

TEST_F(SecurityCheckTest, OnlyVulnerableRowsKeepQuality33BothDuringAndAfterTheAnalysis)
{
    // The values lie on both sides of the limit: 33 still counts as vulnerable, 34 does not.
    AddScoredEntries({{"Edge", "edge pass", 33}, {"Fair", "fair pass", 34}, {"Poor", "poor pass", 20}});
    auto form = Open();
    // Set before the analysis, so the filter already works on rows as they are added. The later
    // clicks apply it to a finished list, and both ways must agree.
    form->Form().chkShowWeak->setChecked(true);
    Analyze(*form);
    const QStringList weak{QStringLiteral("Edge|33|-1|Weak|9"), QStringLiteral("Poor|20|-1|Very weak|9")};
    EXPECT_EQ(Results(*form), weak);
    form->Form().chkShowWeak->click();
    EXPECT_EQ(Results(*form).size(), 3);
    form->Form().chkShowWeak->click();
    EXPECT_EQ(Results(*form), weak) << "the rule of the analysis holds after the click";
}

TEST_F(SecurityCheckTest, WithoutAServiceTheLookupIsOffAndNothingIsAsked)
{
    TBreachServiceSetup none = BreachServiceSetup();
    // Without an address the service counts as not configured. The fixture's destructor restores
    // the earlier setup.
    none.DeploymentAddress.clear();
    SetBreachServiceSetup(none);
    AddScored(m_checkView.Database.Passwords(), QStringLiteral("Mail"), QStringLiteral("mail pass"), 40);
    auto form = Open();
    form->FPauseMs = 60 * 60 * 1000; // a pause would hang the test
    EXPECT_FALSE(form->Form().chkPowned->isChecked());
    EXPECT_FALSE(form->Form().chkPowned->isEnabled());
    EXPECT_TRUE(form->Form().lblNoBreachService->isVisibleTo(form.get()));
    Analyze(*form);
    // The breach part is empty, not -1, because no lookup was tried.
    EXPECT_EQ(Results(*form), QStringList{QStringLiteral("Mail|40||Weak|9")});
    EXPECT_EQ(m_checkTools->Lookups, 0);
    EXPECT_TRUE(form->Form().vtResults->isColumnHidden(scBreaches));
}

TEST_F(SecurityCheckTest, ACancelDuringALookupEndsQuietlyWithTheRowsMadeSoFar)
{
    AddScoredEntries({{"One", "One pass", 40}, {"Two", "Two pass", 40}, {"Three", "Three pass", 40}});
    m_checkTools->Lookup = [this](const QString& password, const std::atomic<bool>* cancelled) {
        // The counter is raised before this function is called, so 2 means the second lookup. The
        // first returns a count of 0 and gets its row.
        if (m_checkTools->Lookups == 2)
            return CancelFromTheWindowAndWait(cancelled);
        (void)password;
        TBreachLookup lookup;
        lookup.Count = 0;
        return lookup;
    };
    auto form = Open();
    Analyze(*form);
    // Two is dropped because its lookup was cut off, and Three is not begun. The row of One stays.
    EXPECT_EQ(Results(*form), QStringList{QStringLiteral("One|40|0|Weak|8")});
    EXPECT_EQ(m_checkTools->Lookups, 2);
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(ProgressWindow(), nullptr);
}

TEST_F(SecurityCheckTest, ACancelOnceALookupHasItsCountKeepsThatRowAndEndsTheAnalysis)
{
    TInfo2Items& top = m_checkView.Database.Passwords();
    AddScored(top, QStringLiteral("One"), QStringLiteral("one pass"), 40);
    AddScored(top, QStringLiteral("Two"), QStringLiteral("two pass"), 40);
    m_checkTools->Lookup = [](const QString&, const std::atomic<bool>*) {
        // Cancel comes as the lookup ends: in the last pumping of the lookup or in the pause after it.
        QMetaObject::invokeMethod(
            qApp,
            [] {
                if (TfrmProgress* window = ProgressWindow())
                    window->btnCancelClick();
            },
            Qt::QueuedConnection);
        TBreachLookup lookup;
        lookup.Count = 3;
        return lookup;
    };
    auto form = Open();
    // With a pause of an hour the test can end only if the cancel also breaks off the pause.
    form->FPauseMs = 60 * 60 * 1000;
    Analyze(*form);
    // The count had arrived before the cancel took effect, so the row is kept with its 3, and Two
    // is not looked up.
    EXPECT_EQ(Results(*form), QStringList{QStringLiteral("One|40|3|Weak|8")});
    EXPECT_EQ(m_checkTools->Lookups, 1);
}

// The parameter is the answer to the question: true goes on without lookups, false keeps trying
// them.
class SecurityCheckOffline : public SecurityCheckTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(SecurityCheckOffline, AnUnreachableServiceIsQuestionedOnce)
{
    const bool goOnWithout = GetParam();
    AddScoredEntries({{"One", "One pass", 40}, {"Two", "Two pass", 40}, {"Three", "Three pass", 40}});
    m_checkTools->Lookup = [](const QString&, const std::atomic<bool>*) {
        TBreachLookup lookup;
        lookup.Failure = TBreachFailure::Unreachable;
        lookup.Detail = QStringLiteral("Could not connect to server");
        return lookup;
    };
    m_boxes.Answer(goOnWithout);
    auto form = Open();
    Analyze(*form);
    const QString question = QStringLiteral(
        "The breach service cannot be reached (Could not connect to server). Go on without breach lookups?");
    EXPECT_EQ(m_boxes.Texts(), QStringList{question});
    // After a yes the first failed lookup stays the only one. After a no all three entries are
    // tried and fail, yet the question is not asked again.
    EXPECT_EQ(m_checkTools->Lookups, goOnWithout ? 1 : 3);
    // One shows -1 in both cases, as its lookup had failed before the question. After a yes the
    // later rows have an empty count, after a no they show -1.
    EXPECT_EQ(Results(*form), goOnWithout
                                  ? (QStringList{QStringLiteral("One|40|-1|Weak|8"), QStringLiteral("Two|40||Weak|8"),
                                                 QStringLiteral("Three|40||Weak|10")})
                                  : (QStringList{QStringLiteral("One|40|-1|Weak|8"), QStringLiteral("Two|40|-1|Weak|8"),
                                                 QStringLiteral("Three|40|-1|Weak|10")}));
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, SecurityCheckOffline, ::testing::Bool());

TEST_F(SecurityCheckTest, EditEntryScoresTheChangedRowAgain)
{
    TInfo2Item* entry = AddScored(m_checkView.Database.Passwords(), QStringLiteral("Mail"), QStringLiteral("weak"), 10);
    // The estimate for the new password has to be there before the edit, because the row is scored
    // again as soon as the edit returns true.
    m_checkTools->Estimates[QStringLiteral("much stronger now")] = {95, 0};
    m_toolsView.Edit = [](TInfo2Item& edited) {
        edited.SetPass(QStringLiteral("much stronger now"));
        return true;
    };
    auto form = Open();
    Analyze(*form);
    QTreeWidget& list = *form->Form().vtResults;
    EXPECT_FALSE(form->Form().acEdit->isEnabled()) << "no row chosen";
    list.setCurrentItem(list.topLevelItem(0));
    ASSERT_TRUE(form->Form().acEdit->isEnabled());
    form->Form().acEdit->trigger();
    // The row is updated in place: 95 bits, and a length of 17 for "much stronger now".
    EXPECT_EQ(Results(*form), QStringList{QStringLiteral("Mail|95|-1|Very strong|17")});
    EXPECT_EQ(TfrmSecurityCheck::ResultOf(list.topLevelItem(0))->Row().Entry, entry);
    EXPECT_EQ(m_checkTools->Lookups, 2) << "the edit looks the new password up";
    EXPECT_TRUE(form->EntriesEdited());
}

TEST_F(SecurityCheckTest, ColumnsStandInTheirPlacesAndStrengthAndLengthSortTheOtherWay)
{
    // Bits and lengths run in opposite directions, so each sort shows which value it uses: the
    // weakest password is the longest.
    AddScoredEntries({{"Short strong", "abc", 95}, {"Long weak", "abcdefghij", 10}, {"Middle", "abcdef", 60}});
    auto form = Open();
    Analyze(*form);
    QTreeWidget& list = *form->Form().vtResults;
    const QHeaderView& header = *list.header();
    // The column constants are logical numbers; visualIndex gives the place where the column is
    // shown.
    EXPECT_EQ(header.visualIndex(scLength), 2);
    EXPECT_EQ(header.visualIndex(scEntropy), 3);
    EXPECT_EQ(header.visualIndex(scStrength), 7);
    // Sorts ascending and returns the title of the first row. Most columns put the smallest value
    // there; length and strength put the greatest first, so length 10 comes before 6 and 3.
    const auto firstOf = [&](int column) {
        list.sortItems(column, Qt::AscendingOrder);
        return list.topLevelItem(0)->text(scDescription);
    };
    EXPECT_EQ(firstOf(scEntropy), QStringLiteral("Long weak"));
    EXPECT_EQ(firstOf(scLength), QStringLiteral("Long weak")) << "the longest first";
    EXPECT_EQ(firstOf(scStrength), QStringLiteral("Short strong")) << "very strong has the highest number";
    EXPECT_EQ(firstOf(scQuality), QStringLiteral("Long weak"));
    EXPECT_EQ(firstOf(scDescription), QStringLiteral("Long weak"));
}

} // namespace
} // namespace sv
