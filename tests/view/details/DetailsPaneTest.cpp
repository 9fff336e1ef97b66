/*
 * Checks what the details pane shows for the current selection and what its buttons, timer, menu
 * and wheel handler do. The tests fill a database, open it in a view and call Show or Select,
 * which sets the list's selection and has the pane build its rows at once; RowTexts is then read
 * for captions, values and labels. The host's clock is set by hand where time matters, so
 * countdowns and dates come out exactly. Most items are added before Open, because later ones
 * appear in the list only after a refresh.
 */
#include "view/details/DetailsPane.h"

#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/view/ViewFixture.h"

#include "core/common/DateTimes.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "core/otp/OTPAuthenticator.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/DateTexts.h"
#include "ui/base/TickCount.h"
#include "view/MainView.h"
#include "view/ViewActions.h"
#include "view/lists/ViewLists.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace sv {
namespace {

// A fixed twelve asterisks, so the label does not give away how long the secret is.
constexpr auto kMasked = "************";
constexpr auto kOtpSecret = "JBFHX9CSUMMI2IFV";

QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

class DetailsPane : public test::ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        m_tab->resize(1200, 700);
        ProgramOptions.GroupMode = 0;
        // The unlocked second passwords are shared by the whole process; one left over from
        // another test would show rows that ought to be hidden.
        UnlockedKeys().Clear();
        QGuiApplication::clipboard()->clear();
        auto database = std::make_unique<TPassFile>();
        // Open gives the owner to the view. This plain pointer stays behind, so tests can go on
        // reading and changing the database afterwards.
        m_database = database.get();
        m_file = LocalFile(QStringLiteral("Details.vltd"));
        m_databaseOwner = std::move(database);
        // Each copy comes long after the last, so that the mass-access guard never asks.
        SetTickCountSource([tick = std::uint32_t{0}]() mutable { return tick += 10000; });
    }

    void TearDown() override
    {
        SetTickCountSource(nullptr);
        ViewFixture::TearDown();
    }

    // Adds an item of the given type to the collection, or to the root when none is given. The
    // type brings its own set of fields, which the tests then reach by index.
    TInfo2Item* Add(TInfoClass type, const char* name, TInfo2Items* into = nullptr)
    {
        TInfo2Item* item = (into ? *into : m_database->Passwords()).AddNewItem(type);
        item->ID = Text(name);
        return item;
    }

    TInfo2Item* AddFolder(const char* name, TInfo2Items* into = nullptr)
    {
        TInfo2Item* folder = (into ? *into : m_database->Passwords()).Add();
        folder->IsGroup = true;
        folder->ID = Text(name);
        return folder;
    }

    // Hands the database to the view by moving its owner, so it can be called once in a test.
    TMainView& Open()
    {
        TMainView& view = OpenView(m_file, std::move(m_databaseOwner));
        m_tab->show();
        return view;
    }

    // Selects the rows of the items in the root's list and hands the selection over at once.
    TDetailsPane& Select(std::initializer_list<TInfo2Item*> items)
    {
        QTreeView& list = *m_view->Lists().EntriesList();
        list.clearSelection();
        bool first = true;
        for (TInfo2Item* item : items) {
            // The first item is selected through the view. The others are added with the Select
            // flag, which keeps what is already selected, and are found by comparing the text of
            // column 2 with their ID, so names in a multiple selection must differ.
            if (first)
                m_view->Lists().SelectEntryRow(item);
            else
                for (int row = 0; row < list.model()->rowCount(); ++row) {
                    const QModelIndex index = list.model()->index(row, 0);
                    if (list.model()->index(row, 2).data().toString() == item->ID)
                        list.selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
                }
            first = false;
        }
        // Called directly, so the pane is up to date on return. With no items the selection is
        // merely emptied and the pane describes the listed folder.
        m_view->DetailsPane().ShowDetails();
        return m_view->DetailsPane();
    }

    TDetailsPane& Show(TInfo2Item* item) { return Select({item}); }

    // Gathers the captions in the order of the rows, so one comparison covers presence, absence
    // and order.
    static QStringList Captions(const TDetailsPane& pane)
    {
        QStringList captions;
        for (const TDetailsPane::TRowText& row : pane.RowTexts())
            captions << row.Caption;
        return captions;
    }

    // Returns the first row with the caption. A missing one is recorded as a failure, but the test
    // goes on with an empty row, so callers that use the label check it first.
    static TDetailsPane::TRowText Row(const TDetailsPane& pane, const QString& caption)
    {
        for (const TDetailsPane::TRowText& row : pane.RowTexts())
            if (row.Caption == caption)
                return row;
        ADD_FAILURE() << "no row " << caption.toStdString();
        return {};
    }

    // Searches the widget that holds the label, so the button found belongs to the same row. Gives
    // null when there is no label or the row has no such button.
    static QToolButton* Button(const TDetailsPane::TRowText& row, const char* name)
    {
        return row.Label ? row.Label->parentWidget()->findChild<QToolButton*>(Text(name)) : nullptr;
    }

    // The clock counts days, so it goes through a date and time to become seconds since 1970.
    qint64 UnixTime() const { return ToQDateTime(m_host.Clock).toSecsSinceEpoch(); }

    TPassFile* m_database = nullptr;
    std::unique_ptr<TPassFile> m_databaseOwner;
    TCurFile m_file;
};

class SecretLengths : public DetailsPane, public ::testing::WithParamInterface<int>
{};

TEST_P(SecretLengths, ShowTwelveAsterisksKeepTheStoredFormAndCopyThePlainText)
{
    const QString password(GetParam(), u'k');
    TInfo2Item* entry = Add(icPassword, "Mail");
    entry->SetPass(password);
    Open();
    const TDetailsPane::TRowText row = Row(Show(entry), Text("Password"));
    ASSERT_NE(row.Label, nullptr);
    EXPECT_EQ(row.Label->text(), Text(kMasked));
    // The label carries the entry's stored form of the password as a property, and the next check
    // makes sure that this is not the plain text.
    EXPECT_EQ(row.Label->property("helpKeyword").toString(), entry->Pass);
    EXPECT_NE(row.Label->property("helpKeyword").toString(), password);

    Button(row, "btnCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), password);
}

// One length below the twelve asterisks, one equal to them and one above.
INSTANTIATE_TEST_SUITE_P(Details, SecretLengths, ::testing::Values(1, 12, 40));

TEST_F(DetailsPane, APasswordEntryShowsItsRowsInOrderWithoutMediumImportanceOrEmptyValues)
{
    TInfo2Item* entry = Add(icPassword, "Mail");
    entry->SetLogin(QStringLiteral("ann\nkay"));
    entry->SetPass(QStringLiteral("pw"));
    entry->SetURL(QStringLiteral("https://mail.example.org"));
    entry->Secret = Text(kOtpSecret);
    entry->Category = QStringLiteral("Home");
    entry->SetComment(QStringLiteral("note"));
    TInfo2Item* low = Add(icPassword, "Low");
    low->Importance = 2;
    Open();

    TDetailsPane& pane = Show(entry);
    // Mail keeps the importance it was created with and has no Importance row, while Low, set to
    // 2, gets one below.
    EXPECT_EQ(Captions(pane),
              (QStringList{"User name", "Password", "URL", "TOTP", "Last modified", "Category", "Comments"}));
    // The row holds a single line, so the line break comes out as two blanks.
    EXPECT_EQ(Row(pane, Text("User name")).Value, QStringLiteral("ann  kay"));
    EXPECT_EQ(pane.lblDetailHeader()->text(), QStringLiteral("Mail"));
    EXPECT_EQ(pane.lblType()->text(), QStringLiteral("Password"));
    EXPECT_EQ(m_view->CurFile().CurrentItemFinger, entry->FingerPrint);
    EXPECT_EQ(Row(Show(low), Text("Importance")).Value, QStringLiteral("Low"));
}

TEST_F(DetailsPane, ACreditCardShowsItsFieldsInTheTypesOrder)
{
    TInfo2Item* card = Add(icCreditCard, "Visa");
    TPswFields& fields = card->GetFields();
    // Gives each field its position as value (1, 2, 3 and so on), because a field left empty would
    // get no row and the order could not be checked in full.
    for (int index = 0; index < fields.Count(); ++index)
        fields[index]->SetValue(QStringLiteral("%1").arg(index + 1));
    // Sixteen digits replace the plain 3, so that the grouping by four can be seen; the blanks are
    // in the display only.
    fields[2]->SetValue(QStringLiteral("4111111111111111"));
    card->Author = QStringLiteral("ann");
    Open();
    TDetailsPane& pane = Show(card);
    EXPECT_EQ(Captions(pane), (QStringList{"Card", "Card Holder", "Card Number", "Expires On", "CVV/CVC",
                                           "Service Phone", "Service URL", "User ID", "Password", "PIN", "Author"}));
    EXPECT_EQ(Row(pane, Text("Card Number")).Value, QStringLiteral("4111 1111 1111 1111"));
    EXPECT_EQ(Row(pane, Text("CVV/CVC")).Value, Text(kMasked));
    EXPECT_EQ(Row(pane, Text("Service URL")).Kind, 3);
}

TEST_F(DetailsPane, ALockedSecondPasswordHidesThePasswordAndCustomFieldsButNotTheOtherRows)
{
    TInfo2Item* entry = Add(icPassword, "Safe");
    entry->SetLogin(QStringLiteral("ann"));
    entry->SetURL(QStringLiteral("https://safe.example.org"));
    entry->SetPass(QStringLiteral("pw"));
    entry->Secret = Text(kOtpSecret);
    TPswField* pin = entry->GetFields().Add();
    pin->Name = QStringLiteral("PIN");
    pin->SetValue(QStringLiteral("1234"));
    ASSERT_TRUE(entry->ModifySecondKey(QStringLiteral("second")));
    // Setting the second password may leave the entry unlocked, so the shared store is emptied to
    // lock it, and the next line confirms that.
    UnlockedKeys().Clear();
    ASSERT_FALSE(entry->IsSecondKeyUnlocked());
    Open();
    // Password and the custom field PIN are missing; the TOTP row stays although the entry is
    // locked.
    EXPECT_EQ(Captions(Show(entry)), (QStringList{"User name", "URL", "TOTP", "Last modified"}));

    ASSERT_TRUE(entry->CheckSecondKey(QStringLiteral("second")));
    // Emptying the selection removes the rows built while the entry was locked, so the next Show
    // has to build them anew.
    EXPECT_EQ(Captions(Select({})), QStringList());
    EXPECT_EQ(Captions(Show(entry)), (QStringList{"User name", "Password", "URL", "PIN", "TOTP", "Last modified"}));
}

TEST_F(DetailsPane, ABankingPasswordShowsButItsCopyIsRefusedWhenItMayNotBeRead)
{
    TInfo2Item* bank = Add(icECCard, "Bank");
    bank->SetPass(QStringLiteral("pw"));
    Open();
    // Set after the opening, which takes the item rights from the database's lists.
    m_database->AccessPolicy = true;
    bank->AccessDenyFlag = rights::Read;
    const TDetailsPane::TRowText row = Row(Show(bank), Text("Password"));
    ASSERT_NE(row.Label, nullptr);
    EXPECT_EQ(row.Label->text(), Text(kMasked));
    // The missing reveal button and the refused copy are separate effects: the copy button is
    // still there, and pressing it brings one message and leaves the clipboard empty.
    EXPECT_EQ(Button(row, "btnReveal"), nullptr);

    // Has to be in place before the click, so the refusal is recorded instead of waiting for
    // someone to close a box.
    test::TRecordingMessageBoxes boxes;
    Button(row, "btnCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    EXPECT_EQ(boxes.Shown().size(), 1U);
}

TEST_F(DetailsPane, TheOneTimePasswordCountsDownOnTheHostsClockAndCopiesTheDigits)
{
    // 2023-11-14 22:13:20 UTC, 20 seconds into a period of 30.
    m_host.Clock = FromQDateTime(QDateTime::fromSecsSinceEpoch(1700000000).toLocalTime());
    ASSERT_EQ(UnixTime() % 30, 20);
    TInfo2Item* entry = Add(icPassword, "Mail");
    entry->Secret = Text(kOtpSecret);
    Open();
    TDetailsPane& pane = Show(entry);
    const TDetailsPane::TRowText row = Row(pane, Text("TOTP"));
    ASSERT_NE(row.Label, nullptr);
    auto* remaining = row.Label->parentWidget()->findChild<QLabel*>(QStringLiteral("lblRemaining"));
    ASSERT_NE(remaining, nullptr);
    // Works out the expected code apart from the pane: six digits, a period of 30 seconds and
    // SHA-1, for the moment given in Unix seconds.
    const auto code = [&](qint64 at) {
        return TsvOTPAuthenticator::GetOTP(Text(kOtpSecret), TsvOTPAuthenticator::TimeStepAt(at, 30), 6, 30,
                                           TOTPAlgorithm::oaSHA1);
    };
    EXPECT_EQ(row.Label->text(), code(1700000000));
    // 20 of the 30 seconds have passed, which leaves 10.
    EXPECT_EQ(remaining->text(), QStringLiteral("[10]"));

    // A day has 86400 seconds, so this moves the clock on by nine, to the last second of the
    // period. The timer's handler is called by hand, so the test never waits.
    m_host.Clock += 9.0 / 86400;
    pane.TimerTOTPTimer(row.Label);
    EXPECT_EQ(remaining->text(), QStringLiteral("[1]"));
    EXPECT_EQ(row.Label->text(), code(1700000000));
    // One more second starts the next period: the countdown jumps from 1 to 30 and the code
    // changes with it.
    m_host.Clock += 1.0 / 86400;
    pane.TimerTOTPTimer(row.Label);
    EXPECT_EQ(remaining->text(), QStringLiteral("[30]"));
    EXPECT_EQ(row.Label->text(), code(1700000010));
    // Makes sure that the two periods really have different codes; were they equal by chance, the
    // check above would prove nothing.
    EXPECT_NE(code(1700000010), code(1700000000));

    Button(row, "btnCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), code(1700000010));
    EXPECT_EQ(QGuiApplication::clipboard()->text().size(), 6);
}

TEST_F(DetailsPane, RevealShowsThePlainTextWhileHeldAndStampsTheEntryEachTime)
{
    TInfo2Item* entry = Add(icPassword, "Mail");
    entry->SetPass(QStringLiteral("open sesame"));
    Open();
    const TDetailsPane::TRowText row = Row(Show(entry), Text("Password"));
    QToolButton* reveal = Button(row, "btnReveal");
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->toolTip(), QStringLiteral("Reveal"));

    // Pressing shows the text and releasing masks it, and each of the two counts as a use. The
    // mouse therefore brings the count to 2 and the Space key, further down, to 4.
    QTest::mousePress(reveal, Qt::LeftButton);
    EXPECT_EQ(row.Label->text(), QStringLiteral("open sesame"));
    EXPECT_EQ(entry->UsageCount, 1);
    QTest::mouseRelease(reveal, Qt::LeftButton);
    EXPECT_EQ(row.Label->text(), Text(kMasked));
    EXPECT_EQ(entry->UsageCount, 2);
    // The host's clock stands still during the test, so the times can be compared exactly.
    EXPECT_EQ(entry->LastAccessed, m_host.Clock);

    // Held down with Space as with the mouse.
    reveal->setFocus();
    QTest::keyPress(reveal, Qt::Key_Space);
    EXPECT_EQ(row.Label->text(), QStringLiteral("open sesame"));
    QTest::keyRelease(reveal, Qt::Key_Space);
    EXPECT_EQ(row.Label->text(), Text(kMasked));
    EXPECT_FALSE(row.Label->text().contains(QStringLiteral("sesame")));
    EXPECT_EQ(entry->UsageCount, 4);
    EXPECT_TRUE(reveal->focusPolicy() & Qt::TabFocus);
}

TEST_F(DetailsPane, EmptyFieldsMakeNoRowAndDayZeroAnEmptyDate)
{
    TInfo2Item* entry = Add(icPassword, "Dates");
    TPswField* never = entry->GetFields().Add();
    never->Name = QStringLiteral("Renewal");
    never->Type_ = ftDate;
    // The text "0" is a value, so the field gets a row although the date it stands for is shown as
    // empty. The second field has no value at all and gets none.
    never->SetValue(QStringLiteral("0"));
    TPswField* empty = entry->GetFields().Add();
    empty->Name = QStringLiteral("Empty");
    Open();
    TDetailsPane& pane = Show(entry);
    EXPECT_FALSE(Captions(pane).contains(QStringLiteral("Empty")));
    EXPECT_EQ(Row(pane, QStringLiteral("Renewal")).Value, QString());
    EXPECT_EQ(Row(pane, QStringLiteral("Renewal")).Kind, 5);
}

TEST_F(DetailsPane, ALicencePurchaseDateThatIsNoNumberShowsToday)
{
    TInfo2Item* licence = Add(icLicense, "Editor");
    licence->GetFields()[9]->SetValue(QStringLiteral("soon"));
    Open();
    // The text cannot be read as a date, so today's is expected. Today comes from the host's
    // clock, and rounding down removes the time of day: 45000.75 becomes 45000.
    EXPECT_EQ(Row(Show(licence), Text("Purchase Date")).Value, DateToStr(std::floor(m_host.Clock)));
}

TEST_F(DetailsPane, TwoSelectedEntriesShowTheSummaryWithoutStar)
{
    TInfo2Item* first = Add(icPassword, "First");
    TInfo2Item* second = Add(icPassword, "Second");
    Open();
    // The star is there for a single entry, so its absence further down is due to the second one.
    EXPECT_TRUE(Show(first).btnFavorite()->isVisibleTo(m_tab));
    TDetailsPane& pane = Select({first, second});
    ASSERT_EQ(m_view->Lists().SelectedEntryCount(), 2);
    EXPECT_EQ(pane.lblDetailHeader()->text(), QStringLiteral("Multiple elements selected"));
    EXPECT_EQ(pane.lblType()->text(), QStringLiteral("2 items"));
    EXPECT_TRUE(pane.Rows().empty());
    EXPECT_FALSE(pane.btnFavorite()->isVisibleTo(m_tab));
}

TEST_F(DetailsPane, TheStarOffersWhatTheFavouritesListLacks)
{
    TInfo2Item* entry = Add(icPassword, "Mail");
    Open();
    QToolButton* star = Show(entry).btnFavorite();
    EXPECT_EQ(star->toolTip(), QStringLiteral("Add to favorites"));
    // The tag goes with the tooltip: 0 while a click would add the entry, 1 while it would remove
    // it.
    EXPECT_EQ(star->property("tag").toInt(), 0);
    star->click();
    EXPECT_TRUE(m_database->Favorites.contains(entry->FingerPrint));
    // The entry is shown again before the star is read, so the check covers what the pane derives
    // from the favourites list and not merely what the click changed.
    star = Show(entry).btnFavorite();
    EXPECT_EQ(star->toolTip(), QStringLiteral("Remove from Favorites"));
    EXPECT_EQ(star->property("tag").toInt(), 1);
}

TEST_F(DetailsPane, AnInformationEntryFillsThePaneWithItsTextAndHasNoCommentRow)
{
    TInfo2Item* info = Add(icInformation, "Notes");
    info->GetFields()[0]->SetValue(QStringLiteral("line one\nline two"));
    // Set only to prove that it appears nowhere: the pane has no rows and its memo holds exactly
    // the text of the first field.
    info->SetComment(QStringLiteral("hidden comment"));
    Open();
    TDetailsPane& pane = Show(info);
    EXPECT_TRUE(pane.Rows().empty());
    EXPECT_TRUE(pane.memComments()->isVisibleTo(m_tab));
    EXPECT_FALSE(pane.ScrollBox1()->isVisibleTo(m_tab));
    EXPECT_EQ(pane.memComments()->toPlainText(), QStringLiteral("line one\nline two"));

    TInfo2Item* entry = Add(icPassword, "Mail");
    entry->SetComment(QStringLiteral("a comment"));
    // The entry was added after the view was opened, so the list needs a refresh before its row
    // can be selected.
    m_view->Lists().RefreshCurrentView();
    TDetailsPane& other = Show(entry);
    EXPECT_FALSE(other.memComments()->isVisibleTo(m_tab));
    EXPECT_EQ(Row(other, Text("Comments")).Value, QStringLiteral("a comment"));
    EXPECT_EQ(Row(other, Text("Comments")).Kind, 7);
}

TEST_F(DetailsPane, WordWrapTogglesTheOptionAndTheMemoTheMenuWasOpenedOn)
{
    const bool saved = ProgramOptions.WordWrapMemo;
    // Puts the global option back however the test ends, including at a failed ASSERT.
    const auto restore = qScopeGuard([saved] { ProgramOptions.WordWrapMemo = saved; });
    ProgramOptions.WordWrapMemo = true;
    TInfo2Item* entry = Add(icPassword, "Mail");
    entry->SetComment(QStringLiteral("a comment long enough to wrap"));
    Open();
    CreateDatabaseActions(*m_view);
    TDetailsPane& pane = Show(entry);
    QPlainTextEdit* memo = nullptr;
    // The comment row is the one with a memo inside, so searching the rows finds it without
    // relying on its position.
    for (QWidget* row : pane.Rows())
        if (auto* found = row->findChild<QPlainTextEdit*>(QStringLiteral("memValue")))
            memo = found;
    ASSERT_NE(memo, nullptr);
    QPlainTextEdit& other = *pane.memComments();
    // The pane's other memo is set to wrap as well, so that a toggle reaching it by mistake would
    // show.
    TDetailsPane::SetMemoWordWrap(other, true);

    const std::unique_ptr<QMenu> menu = pane.pmComments(*memo);
    QAction* wrap = menu->findChild<QAction*>(QStringLiteral("acWordwrapComments"));
    // An action may be listed in a menu without being its child, and findChild sees children only.
    // The menu's own list is therefore searched by name as a second try.
    if (wrap == nullptr)
        for (QAction* action : menu->actions())
            if (action->objectName() == QStringLiteral("acWordwrapComments"))
                wrap = action;
    ASSERT_NE(wrap, nullptr);
    EXPECT_TRUE(wrap->isChecked());
    EXPECT_FALSE(menu->actions().front()->isSeparator()) << "the memo's own commands come first";

    wrap->trigger();
    EXPECT_FALSE(ProgramOptions.WordWrapMemo);
    EXPECT_FALSE(wrap->isChecked());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    // Unwrapped lines can be wider than the memo, so the horizontal bar is allowed; once wrapping
    // is back on it is switched off again.
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(other.lineWrapMode(), QPlainTextEdit::WidgetWidth) << "only the memo of the menu";

    wrap->trigger();
    EXPECT_TRUE(ProgramOptions.WordWrapMemo);
    EXPECT_TRUE(wrap->isChecked());
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(DetailsPane, AFolderRowCountsWhatLiesBelowItAtEveryDepthEachTime)
{
    // Work holds One and the folder Deep, and Deep holds Two. That makes two passwords and one
    // folder below Work, with Work itself not counted.
    TInfo2Item* folder = AddFolder("Work");
    TInfo2Item* inner = AddFolder("Deep", &folder->SubItems());
    Add(icPassword, "One", &folder->SubItems());
    Add(icPassword, "Two", &inner->SubItems());
    Open();
    TDetailsPane& pane = Show(folder);
    EXPECT_EQ(pane.lblType()->text(), QStringLiteral("Folder"));
    EXPECT_EQ(Row(pane, Text("Passwords")).Value, QStringLiteral("2"));
    EXPECT_EQ(Row(pane, Text("Folders")).Value, QStringLiteral("1"));

    // Added at the deeper level after the first count. Showing the folder again has to give 3, so
    // the number is counted anew and not remembered.
    Add(icPassword, "Three", &inner->SubItems());
    Select({});
    EXPECT_EQ(Row(Show(folder), Text("Passwords")).Value, QStringLiteral("3"));
}

// A mode as stored in the field and the text expected for it. The values 7 and -1 lie on either
// side of the three named modes and are shown as they are.
struct ModeCase
{
    const char* Stored;
    const char* Shown;
};

class RemoteSupportModes : public DetailsPane, public ::testing::WithParamInterface<ModeCase>
{};

TEST_P(RemoteSupportModes, NameTheThreeModesAndShowAnyOtherNumber)
{
    TInfo2Item* entry = Add(icTeamViewer, "Support");
    entry->GetFields()[0]->SetValue(Text(GetParam().Stored));
    Open();
    EXPECT_EQ(Row(Show(entry), Text("Mode")).Value, Text(GetParam().Shown));
}

INSTANTIATE_TEST_SUITE_P(Details, RemoteSupportModes,
                         ::testing::Values(ModeCase{"0", "Remote control"}, ModeCase{"1", "File transfer"},
                                           ModeCase{"2", "VPN"}, ModeCase{"7", "7"}, ModeCase{"-1", "-1"}));

TEST_F(DetailsPane, NothingSelectedShowsTheListedFolderAndItsCounts)
{
    TInfo2Item* folder = AddFolder("Work");
    Add(icPassword, "One", &folder->SubItems());
    folder->SetComment(QStringLiteral("the team's"));
    Open();
    TDetailsPane& root = Select({});
    EXPECT_EQ(root.lblDetailHeader()->text(), QStringLiteral("My Passwords"));
    EXPECT_TRUE(root.Rows().empty());

    // Makes Work the listed folder. The selection is then cleared, so the pane has no row to
    // describe and turns to the folder itself.
    m_view->Lists().SelectItem(folder->FingerPrint, QString());
    m_view->Lists().EntriesList()->clearSelection();
    TDetailsPane& pane = Select({});
    EXPECT_EQ(pane.lblDetailHeader()->text(), QStringLiteral("Work"));
    EXPECT_EQ(pane.lblType()->text(), QStringLiteral("1 items"));
    EXPECT_EQ(Captions(pane), (QStringList{"Location", "Comments"}));
    EXPECT_TRUE(pane.btnFavorite()->isVisibleTo(m_tab));
}

TEST_F(DetailsPane, ClearingFreesEveryRow)
{
    TInfo2Item* entry = Add(icPassword, "Mail");
    entry->SetLogin(QStringLiteral("ann"));
    entry->SetComment(QStringLiteral("c"));
    Open();
    TDetailsPane& pane = Show(entry);
    ASSERT_FALSE(pane.Rows().empty());
    // A QPointer turns null when its widget is destroyed, so it can tell a freed row from one that
    // was merely taken out of the list.
    QPointer<QWidget> first = pane.Rows().front();
    pane.ClearDetails();
    EXPECT_TRUE(pane.Rows().empty());
    // The rows are freed by deferred deletion. No event loop runs in the test, so these events are
    // asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(pane.btnFavorite()->isVisibleTo(m_tab));
}

TEST_F(DetailsPane, TheWheelOverTheCommentsScrollsThemAloneByTheSystemsLines)
{
    TInfo2Item* info = Add(icInformation, "Long");
    QString text;
    // 200 lines are far more than the pane can show, which gives the memo something to scroll.
    for (int line = 0; line < 200; ++line)
        text += QStringLiteral("line %1\n").arg(line);
    info->GetFields()[0]->SetValue(text);
    Open();
    m_tab->show();
    TDetailsPane& pane = Show(info);
    QPlainTextEdit& memo = *pane.memComments();
    // Lets the layout and the text settle first, since the scroll bar's range depends on both.
    QCoreApplication::processEvents();
    const QPoint inside = memo.viewport()->rect().center();
    // A delta of 120 is one notch of a usual wheel, and a negative one turns towards the user,
    // which scrolls down.
    const QWheelEvent towardsUser(inside, memo.viewport()->mapToGlobal(inside), {}, QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
    ASSERT_EQ(memo.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(pane.memCommentsMouseWheel(memo, towardsUser));
    // One notch moves by the system's number of lines: with 3 lines and a single step of 1 the bar
    // stands at 3. The notch the other way below brings it back to 0.
    EXPECT_EQ(memo.verticalScrollBar()->value(),
              QApplication::wheelScrollLines() * memo.verticalScrollBar()->singleStep());
    const QWheelEvent away(inside, memo.viewport()->mapToGlobal(inside), {}, QPoint(0, 120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
    EXPECT_TRUE(pane.memCommentsMouseWheel(memo, away));
    EXPECT_EQ(memo.verticalScrollBar()->value(), 0);
    // The viewport starts at 0,0, so this point lies just outside it. The handler then reports the
    // event as not handled and leaves the text where it is.
    const QPoint outside(-5, -5);
    const QWheelEvent beside(outside, memo.viewport()->mapToGlobal(outside), {}, QPoint(0, -120), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
    EXPECT_FALSE(pane.memCommentsMouseWheel(memo, beside));
    EXPECT_EQ(memo.verticalScrollBar()->value(), 0);
}

} // namespace
} // namespace sv
