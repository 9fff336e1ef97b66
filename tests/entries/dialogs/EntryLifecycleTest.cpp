/*
 * Runs the entry dialog from opening to closing and checks what remains in the entry, on the
 * server and in the settings. Most tests prepare the database and the expected answers, register a
 * handler that acts while the modal dialog is open, and then call ShowModifyEntryDialog or
 * ShowNewEntryDialog. Inside the handler the form works on its copy, FTempItem; after the call the
 * tests look at the real entry. Two tests build the form directly, without showing it, to reach
 * its template search and its sizing.
 */
#include "tests/entries/dialogs/DialogFixture.h"

#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "core/model/PassFile.h"
#include "entries/dialogs/DatePicker.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/options/ProgramOptions.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>

namespace sv {
namespace {

using test::EntryDialogTest;
using test::FakeServerItems;
using test::kFixedNow;

class EntryLifecycle : public EntryDialogTest
{};

TEST_F(EntryLifecycle, ModifyLocksAndUnlocksAfterOkAndWritesTheRowsBack)
{
    OnServer();
    TInfo2Item* entry = AddEntry(icPassword);
    const QString lock = QStringLiteral("lock:") + entry->FingerPrint;
    WhenOpen([&](TfrmNewModPasswd& form) {
        // The lock is the only call so far: it is taken before the form can be edited, and nothing
        // is sent while the dialog is open.
        EXPECT_EQ(m_server->Calls, QStringList{lock});
        EXPECT_EQ(ModalStateCount(), 1);
        Find<QLineEdit>(form, "edtUser")->setText(QStringLiteral("anna"));
    });
    EXPECT_TRUE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false));
    EXPECT_EQ(entry->GetLogin(), QStringLiteral("anna"));
    // The update is sent while the lock is still held, and the unlock comes last. Unlocking first
    // would let another user in before the new values are stored.
    EXPECT_EQ(m_server->Calls, (QStringList{lock, QStringLiteral("update:") + entry->FingerPrint,
                                            QStringLiteral("unlock:") + entry->FingerPrint}));
    EXPECT_EQ(ModalStateCount(), 0);
}

TEST_F(EntryLifecycle, CancelUnlocksAndLeavesTheEntryAndDiscardsTheVersion)
{
    OnServer();
    TInfo2Item* entry = AddEntry(icPassword);
    // With 1 the entry keeps versions whatever the database says. The version is added to the copy
    // as the dialog opens, so dropping the copy drops it too.
    entry->KeepHistory = 1;
    // Queued in advance: cancelling a changed dialog asks before it discards, and nobody is there
    // to answer.
    m_boxes.Answer(true);
    WhenOpen(
        [&](TfrmNewModPasswd& form) {
            EXPECT_EQ(form.FTempItem->HistoryItems().Count(), 1);
            Find<QLineEdit>(form, "edtDescription")->setText(QStringLiteral("changed"));
        },
        QDialog::Rejected);
    EXPECT_FALSE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false));
    EXPECT_EQ(entry->ID, QStringLiteral("Mail"));
    EXPECT_EQ(entry->HistoryItems().Count(), 0);
    // Two calls with an unlock at the end leave no room for an update.
    EXPECT_EQ(m_server->Calls.size(), 2);
    EXPECT_TRUE(m_server->Calls.last().startsWith(QStringLiteral("unlock:")));
}

TEST_F(EntryLifecycle, AnExceptionWhileLoadingStillUnlocksAndReleasesEverything)
{
    OnServer();
    TInfo2Item* entry = AddEntry(icPassword);
    // The hook throws once the lock has been taken, so no handler for an open dialog is needed.
    // The exception must still reach the caller after the unlock.
    EntryDialogLoaded() = [](TfrmNewModPasswd&) { throw ESVException(QStringLiteral("broken")); };
    EXPECT_THROW(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false), ESVException);
    EXPECT_EQ(m_server->Calls.size(), 2);
    EXPECT_TRUE(m_server->Calls.last().startsWith(QStringLiteral("unlock:")));
    EXPECT_EQ(ModalStateCount(), 0);
    // The form was created without a parent, so one left behind would appear among the top-level
    // widgets.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmNewModPasswd*>(window), nullptr);
}

TEST_F(EntryLifecycle, AnAutomaticLockClosesWithoutUnlockingOrWriting)
{
    OnServer();
    TInfo2Item* entry = AddEntry(icPassword);
    WhenOpen([&](TfrmNewModPasswd& form) {
        Find<QLineEdit>(form, "edtUser")->setText(QStringLiteral("typed"));
        // Without this flag the same handler would end in OK and write the login, as in the first
        // test. With it the result is false, the typed text is lost and the lock call stays the
        // only one.
        SetClosingModalDialogs(true);
    });
    EXPECT_FALSE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false));
    EXPECT_TRUE(entry->GetLogin().isEmpty());
    EXPECT_EQ(m_server->Calls, QStringList{QStringLiteral("lock:") + entry->FingerPrint});
}

TEST_F(EntryLifecycle, AMissingReadRightEndsBeforeTheLockAndTheForm)
{
    OnServer();
    TInfo2Item* entry = AddEntry(icPassword);
    m_view.Database.AccessPolicy = true;
    entry->AccessDenyFlag = rights::Read;
    test::TModalDialogCounter dialogs;
    // A missing right leaves by EAbort after one message box, whereas a refused lock merely
    // returns false. Callers have to expect both ways out.
    EXPECT_THROW(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false), EAbort);
    EXPECT_EQ(dialogs.Opened(), 0);
    EXPECT_TRUE(m_server->Calls.isEmpty());
    EXPECT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_EQ(ModalStateCount(), 0);
}

TEST_F(EntryLifecycle, ARefusedLockReturnsFalseWithoutAForm)
{
    OnServer(FakeServerItems::Refuse);
    TInfo2Item* entry = AddEntry(icPassword);
    test::TModalDialogCounter dialogs;
    EXPECT_FALSE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false));
    EXPECT_EQ(dialogs.Opened(), 0);
    // The refused lock is recorded but no unlock follows, since no lock is held.
    EXPECT_EQ(m_server->Calls, QStringList{QStringLiteral("lock:") + entry->FingerPrint});
}

TEST_F(EntryLifecycle, AThrowingLockIsARefusal)
{
    // The exception from the server does not leave ShowModifyEntryDialog; the caller sees the same
    // false as for a refusal.
    OnServer(FakeServerItems::Throw);
    TInfo2Item* entry = AddEntry(icPassword);
    test::TModalDialogCounter dialogs;
    EXPECT_FALSE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false));
    EXPECT_EQ(dialogs.Opened(), 0);
}

TEST_F(EntryLifecycle, OfflineTheServerIsNotAsked)
{
    OnServer(FakeServerItems::Offline);
    TInfo2Item* entry = AddEntry(icPassword);
    // The empty handler only confirms the dialog: offline, editing still succeeds, without a lock,
    // an update or an unlock.
    WhenOpen({});
    EXPECT_TRUE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false));
    EXPECT_TRUE(m_server->Calls.isEmpty());
}

TEST_F(EntryLifecycle, AReadOnlyDialogTakesNoLockAndItsOkChangesNothing)
{
    OnServer();
    TInfo2Item* entry = AddEntry(icPassword);
    WhenOpen([&](TfrmNewModPasswd& form) {
        EXPECT_TRUE(form.FReadOnly);
        EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral("[Read Only]")));
        EXPECT_TRUE(Find<QLineEdit>(form, "edtUser")->isReadOnly());
        EXPECT_FALSE(Find<QComboBox>(form, "cbImportance")->isEnabled());
        EXPECT_TRUE(form.btnOK()->isEnabled());
        // A read-only line edit blocks typing by the user but not setText, so the row really holds
        // a new text when OK is pressed. The entry must stay empty all the same.
        Find<QLineEdit>(form, "edtUser")->setText(QStringLiteral("typed"));
    });
    EXPECT_FALSE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, true));
    EXPECT_TRUE(entry->GetLogin().isEmpty());
    EXPECT_TRUE(m_server->Calls.isEmpty());
}

struct TVersionCase
{
    // 0 keeps no version even if the database does, 1 keeps one even if the database does not, and
    // 2 follows the database.
    qint32 EntryKeeps;
    bool DatabaseKeeps;
    int Versions;
};

class Versions : public EntryDialogTest, public ::testing::WithParamInterface<TVersionCase>
{};

TEST_P(Versions, AreKeptAsTheEntryAndTheDatabaseSay)
{
    m_view.Database.KeepHistory = GetParam().DatabaseKeeps;
    TInfo2Item* entry = AddEntry(icPassword);
    entry->KeepHistory = GetParam().EntryKeeps;
    // Set before the dialog opens, so the stored version must hold "before" while the edit puts
    // "after" in the entry.
    entry->SetLogin(QStringLiteral("before"));
    WhenOpen([](TfrmNewModPasswd& form) { Find<QLineEdit>(form, "edtUser")->setText(QStringLiteral("after")); });
    EXPECT_TRUE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false));
    ASSERT_EQ(entry->HistoryItems().Count(), GetParam().Versions);
    if (GetParam().Versions == 1) {
        EXPECT_EQ(entry->HistoryItems()[0]->GetLogin(), QStringLiteral("before"));
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, Versions,
                         ::testing::Values(TVersionCase{0, true, 0}, TVersionCase{1, false, 1},
                                           TVersionCase{2, true, 1}, TVersionCase{2, false, 0}));

TEST_F(EntryLifecycle, ANewEntrysCopyIsNotInTheDatabaseWhileTheDialogIsOpen)
{
    TInfo2Item* folder = AddEntry(icPassword, QStringLiteral("Bank"));
    folder->IsGroup = true;
    TInfo2Item* entry = folder->SubItems().AddNewItem(icPassword);
    WhenOpen([&](TfrmNewModPasswd& form) {
        // The copy names the folder as its owner and the database as its file, yet the folder
        // still counts one item. Code that asks the copy for its surroundings works, while code
        // that walks the folder does not meet it.
        EXPECT_EQ(folder->SubItems().Count(), 1);
        EXPECT_EQ(form.FTempItem->FingerPrint, entry->FingerPrint);
        EXPECT_EQ(form.FTempItem->Collection()->Owner(), folder);
        EXPECT_EQ(form.FTempItem->PassFile(), &m_view.Database);
        // A save meanwhile writes the entry once.
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        const TKey256 key{};
        m_view.Database.SaveToStream(stream, false, key);
        stream.seek(0);
        // Reading the stream into a second database counts what was really written. A copy listed
        // in the folder would make the count two.
        TPassFile saved;
        saved.LoadFromStream(stream, key);
        const TInfo2Item* savedFolder = saved.Passwords()[0];
        EXPECT_EQ(savedFolder->SubItems().Count(), 1);
        // The spaces around the title are removed when the rows are written back, so the entry
        // ends up with "Shop".
        Find<QLineEdit>(form, "edtDescription")->setText(QStringLiteral("  Shop  "));
    });
    EXPECT_TRUE(entrydialog::ShowNewEntryDialog(nullptr, m_view, *entry));
    EXPECT_EQ(entry->ID, QStringLiteral("Shop"));
    EXPECT_EQ(folder->SubItems().Count(), 1);
    EXPECT_EQ(entry->CDate(), kFixedNow);
}

// One row for each type tested. An Expiry of 0 means that the dialog must leave the expiry date as
// it was, and an Image of -1 means that the image is not checked.
struct TNewDefaultsCase
{
    const char* Name;
    TInfoClass Type;
    double Expiry;
    int Image;
};

class NewDefaults : public EntryDialogTest, public ::testing::WithParamInterface<TNewDefaultsCase>
{};

TEST_P(NewDefaults, AreSetByType)
{
    TInfo2Item* entry = m_view.Database.Passwords().AddNewItem(GetParam().Type);
    // Read before the call, because the defaults go into the entry itself and remain there after
    // Cancel.
    const double expiryBefore = entry->EDate;
    // Cancelled: the defaults are the entry's before the copy is taken, with the time of day.
    WhenOpen([](TfrmNewModPasswd& form) { EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("New entry: "))); },
             QDialog::Rejected);
    EXPECT_FALSE(entrydialog::ShowNewEntryDialog(nullptr, m_view, *entry));
    if (GetParam().Expiry > 0) {
        // Compares the fraction as well: adding 365 or 720 whole days to kFixedNow must keep its
        // time of day.
        EXPECT_DOUBLE_EQ(entry->EDate, GetParam().Expiry);
    } else if (GetParam().Type != icPassword) {
        EXPECT_EQ(entry->EDate, expiryBefore);
    }
    if (GetParam().Image >= 0) {
        EXPECT_EQ(entry->ImageIndex, GetParam().Image);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, NewDefaults,
                         ::testing::Values(TNewDefaultsCase{"CreditCard", icCreditCard, kFixedNow + 365, -1},
                                           TNewDefaultsCase{"ECCard", icECCard, kFixedNow + 720, -1},
                                           TNewDefaultsCase{"License", icLicense, 0, 128},
                                           TNewDefaultsCase{"Information", icInformation, 0, 131},
                                           TNewDefaultsCase{"Certificate", icCertificate, 0, 130},
                                           TNewDefaultsCase{"Passkey", icPasskey, 0, 134}),
                         [](const ::testing::TestParamInfo<TNewDefaultsCase>& info) {
                             // Names each case after its type in the test output. GoogleTest
                             // requires these names to be unique and made of letters, digits or
                             // underscores.
                             return std::string(info.param.Name);
                         });

TEST_F(EntryLifecycle, ANewCertificateGetsItsKeysAndANewIdentityNoBirthDate)
{
    TInfo2Item* certificate = m_view.Database.Passwords().AddNewItem(icCertificate);
    certificate->ID = QStringLiteral("Key");
    WhenOpen({});
    EXPECT_TRUE(entrydialog::ShowNewEntryDialog(nullptr, m_view, *certificate));
    // The test adds no attachments itself; both come from opening and confirming the dialog.
    EXPECT_EQ(certificate->Attachments().Count(), 2);

    TInfo2Item* identity = m_view.Database.Passwords().AddNewItem(icIdentity);
    identity->ID = QStringLiteral("Me");
    WhenOpen({});
    EXPECT_TRUE(entrydialog::ShowNewEntryDialog(nullptr, m_view, *identity));
    // Field 13 holds the birth date. It has to stay empty rather than receive the current day,
    // which nobody entered.
    EXPECT_TRUE(identity->GetFields()[13]->GetValue().isEmpty());
}

TEST_F(EntryLifecycle, ANewTemplateGetsThreeFieldsAndAUniqueTitle)
{
    // With "Template" and "Template (2)" taken, the first free title is "Template (3)".
    AddEntry(icPassword, QStringLiteral("Template"));
    AddEntry(icPassword, QStringLiteral("Template (2)"));
    TInfo2Item* entry = m_view.Database.Passwords().AddNewItem(icCustom);
    entry->IsTemplate = true;
    WhenOpen([](TfrmNewModPasswd& form) { EXPECT_EQ(form.windowTitle(), QStringLiteral("New entry type")); });
    EXPECT_TRUE(entrydialog::ShowNewEntryDialog(nullptr, m_view, *entry));
    EXPECT_EQ(entry->ID, QStringLiteral("Template (3)"));
    // The fields are the template's own, and their order is checked too: user, password, address.
    ASSERT_EQ(entry->OwnFields().Count(), 3);
    EXPECT_EQ(entry->OwnFields()[0]->Kind(), fkUser);
    EXPECT_EQ(entry->OwnFields()[1]->Kind(), fkPass);
    EXPECT_EQ(entry->OwnFields()[2]->Kind(), fkURL);
}

TEST_F(EntryLifecycle, CancellingANewEntryLeavesItToTheCaller)
{
    TInfo2Item* entry = m_view.Database.Passwords().AddNewItem(icPassword);
    WhenOpen([](TfrmNewModPasswd& form) { Find<QLineEdit>(form, "edtDescription")->setText(QStringLiteral("x")); },
             QDialog::Rejected);
    EXPECT_FALSE(entrydialog::ShowNewEntryDialog(nullptr, m_view, *entry));
    EXPECT_TRUE(entry->ID.isEmpty());
    // The entry was added to the database before the call and is still there after Cancel, with an
    // empty title. Removing it is up to whoever added it.
    EXPECT_EQ(m_view.Database.Passwords().Count(), 1);
}

TEST_F(EntryLifecycle, TheTopLevelWithoutTheInsertRightOpensNothing)
{
    m_view.Database.CanInsert = false;
    TInfo2Item* entry = m_view.Database.Passwords().AddNewItem(icPassword);
    test::TModalDialogCounter dialogs;
    EXPECT_FALSE(entrydialog::ShowNewEntryDialog(nullptr, m_view, *entry));
    EXPECT_EQ(dialogs.Opened(), 0);
    // Unlike the missing read right, this refusal shows no message box and throws nothing; the
    // caller gets only false.
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(EntryLifecycle, OlderCreditCardsGetTheirTypeAndExpiryText)
{
    // What the rows write back differs from the stored form: Cancel asks, and the test discards.
    for (int i = 0; i < 2; ++i)
        m_boxes.Answer(true);
    TInfo2Item* card = AddEntry(icCreditCard);
    // Emptying fields 0 and 3, the card type and the expiry text, imitates an entry stored before
    // these were filled in.
    card->GetFields()[0]->SetValue(QString());
    card->GetFields()[3]->SetValue(QString());
    card->EDate = 46400.5; // 13 January 2027
    TInfo2Item* undated = AddEntry(icCreditCard);
    undated->GetFields()[0]->SetValue(QString());
    undated->GetFields()[3]->SetValue(QString());
    undated->EDate = kNoExpiry;
    for (TInfo2Item* entry : {card, undated}) {
        WhenOpen([](TfrmNewModPasswd& form) { EXPECT_EQ(Find<QComboBox>(form, "cbCreditCard")->currentIndex(), 0); },
                 QDialog::Rejected);
        entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false);
        // The dialog was cancelled, yet the value is in the entry: this preparation changes the
        // entry itself, before the copy is taken.
        EXPECT_EQ(entry->GetFields()[0]->GetValue(), QStringLiteral("0"));
    }
    // The text comes from EDate: day 46400 is 13 January 2027, which gives "01/2027". With
    // kNoExpiry there is no date to derive it from, so the field stays empty.
    EXPECT_EQ(card->GetFields()[3]->GetValue(), QStringLiteral("01/2027"));
    EXPECT_TRUE(undated->GetFields()[3]->GetValue().isEmpty());
}

TEST_F(EntryLifecycle, OlderLicencesAndIdentitiesArePreparedWithoutLosingValues)
{
    // What the rows write back differs from the stored form: Cancel asks, and the test discards.
    for (int i = 0; i < 2; ++i)
        m_boxes.Answer(true);
    TInfo2Item* licence = AddEntry(icLicense);
    // An empty purchase date is to be filled in. Day 46372 lies 28 days before 46400, 13 January
    // 2027, so it is 16 December 2026.
    licence->GetFields()[9]->SetValue(QString());
    WhenOpen(
        [](TfrmNewModPasswd& form) {
            auto* purchase = Find<TDatePicker>(form, "dtLicensePurchaseDate");
            // A checked picker means that a date is set, so the row shows the filled-in day and
            // not "no date".
            EXPECT_TRUE(purchase->Checked());
            EXPECT_EQ(purchase->DayNumber(), 46372);
        },
        QDialog::Rejected);
    entrydialog::ShowModifyEntryDialog(nullptr, m_view, *licence, false);
    EXPECT_EQ(licence->GetFields()[9]->GetValue(), QStringLiteral("46372"));

    TInfo2Item* identity = AddEntry(icIdentity);
    identity->SetLogin(QStringLiteral("anna"));
    identity->SetURL(QStringLiteral("https://anna.example"));
    WhenOpen(
        [](TfrmNewModPasswd& form) {
            EXPECT_EQ(Find<QLineEdit>(form, "edtIdentityName")->text(), QStringLiteral("anna"));
        },
        QDialog::Rejected);
    entrydialog::ShowModifyEntryDialog(nullptr, m_view, *identity, false);
    // Login and address are copied into fields 0 and 12 and not moved, so code that reads the old
    // places still finds them.
    EXPECT_EQ(identity->GetLogin(), QStringLiteral("anna"));
    EXPECT_EQ(identity->GetURL(), QStringLiteral("https://anna.example"));
    EXPECT_EQ(identity->GetFields()[0]->GetValue(), QStringLiteral("anna"));
    EXPECT_EQ(identity->GetFields()[12]->GetValue(), QStringLiteral("https://anna.example"));
    EXPECT_TRUE(identity->GetFields()[13]->GetValue().isEmpty()) << "an unknown birth date stays unknown";
}

TEST_F(EntryLifecycle, DamagedEntriesOpenAndStayUnchangedOnCancel)
{
    // What the rows write back differs from the stored form: Cancel asks, and the test discards.
    for (int i = 0; i < 2; ++i)
        m_boxes.Answer(true);
    TInfo2Item* shortCard = AddEntry(icCreditCard);
    // Deletes from the end, so the first three fields keep their positions.
    while (shortCard->OwnFields().Count() > 3)
        shortCard->OwnFields().Delete(shortCard->OwnFields().Count() - 1);
    WhenOpen(
        [](TfrmNewModPasswd& form) {
            // The missing fields are completed in the copy only: it has 10 while the entry keeps
            // its 3 after Cancel. Opening a damaged entry must not change it by itself.
            EXPECT_EQ(form.FTempItem->OwnFields().Count(), 10);
            EXPECT_NE(form.findChild<QLineEdit*>(QStringLiteral("edtCardPIN")), nullptr);
        },
        QDialog::Rejected);
    EXPECT_FALSE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *shortCard, false));
    EXPECT_EQ(shortCard->OwnFields().Count(), 3);

    TInfo2Item* certificate = AddEntry(icCertificate);
    while (certificate->Attachments().Count() > 1)
        certificate->Attachments().Delete(certificate->Attachments().Count() - 1);
    // Together with the loop above this leaves exactly one attachment, whether the entry started
    // with several or with none.
    if (certificate->Attachments().Count() == 0)
        certificate->Attachments().Add()->FileName = QStringLiteral("public.pem");
    WhenOpen([](TfrmNewModPasswd& form) { EXPECT_EQ(form.FTempItem->Attachments().Count(), 2); }, QDialog::Rejected);
    EXPECT_FALSE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *certificate, false));
    EXPECT_EQ(certificate->Attachments().Count(), 1);
}

TEST_F(EntryLifecycle, TheFallbackTemplateFollowsTheEntrysOwnFields)
{
    TfrmNewModPasswd form(nullptr, nullptr, m_view);
    TInfo2Item* entry = AddEntry(icCustom);
    // No stored template has this fingerprint, so the search has to build a substitute.
    entry->InfoTemplate = QStringLiteral("gone");
    TPswField* pin = entry->OwnFields().Add();
    pin->Name = QStringLiteral("PIN");
    // 0 counts as a set importance: this entry gets an importance row, while the plain entry
    // below, where the value is left alone, gets none.
    entry->Importance = 0;
    entry->EDate = 46400;
    entry->Category = QStringLiteral("Bank");
    entry->Tags = QStringLiteral("x");
    entry->SetComment(QStringLiteral("note"));
    const TInfo2Item* fallback = form.FindEntryTemplate(*entry);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->ID, QStringLiteral("Custom"));
    QList<TFieldKind> kinds;
    QStringList names;
    for (const TPswField& field : fallback->OwnFields()) {
        kinds << field.Kind();
        names << field.Name;
    }
    // The three standard fields come first, then the entry's own PIN, then one row for each
    // property filled in above. The order is that of the rows in the dialog.
    EXPECT_EQ(kinds, (QList<TFieldKind>{fkUser, fkPass, fkURL, fkCustom, fkImportance, fkExpiryDate, fkCategory, fkTags,
                                        fkComments}));
    EXPECT_EQ(names[3], QStringLiteral("PIN"));

    TInfo2Item* plain = AddEntry(icCustom);
    plain->EDate = kNoExpiry;
    // With no own fields and nothing filled in, only the user, password and address fields remain.
    EXPECT_EQ(form.FindEntryTemplate(*plain)->OwnFields().Count(), 3);

    TInfo2Item* stored = m_view.Database.InfoTemplates().AddNewItem(icCustom);
    plain->InfoTemplate = stored->FingerPrint;
    // Once the fingerprint matches, the stored template itself is returned and not a copy, hence
    // the comparison of pointers.
    EXPECT_EQ(form.FindEntryTemplate(*plain), stored);
}

// Heights: -1 the content height, -2 the larger of the current height and the content height; neither
// below what the dialog's layout needs (-1: its minimum, -2: its hint, without a stored size).
struct TSizeCase
{
    const char* Name;
    int StoredWidth;  // 0: no key
    int StoredHeight; // 0: no key
    // A negative height is a mark which the test replaces by a computed value before comparing.
    QSize Expected;
};

class DialogSizes : public EntryDialogTest, public ::testing::WithParamInterface<TSizeCase>
{};

TEST_P(DialogSizes, FollowTheContentTheStoredSizeAndTheWorkArea)
{
    TSVIniFile& settings = dmStorage().SettingsFile();
    // The settings may still hold sizes stored by an earlier dialog, and the case without keys
    // needs none.
    settings.EraseSection(QStringLiteral("PropsDlg"));
    // The key is a letter followed by the number of the entry's type, 7 for a document. A width of
    // 0 writes no key at all, which differs from storing 0.
    if (GetParam().StoredWidth > 0)
        settings.WriteInteger(QStringLiteral("PropsDlg"), QStringLiteral("w7"), GetParam().StoredWidth);
    if (GetParam().StoredHeight > 0)
        settings.WriteInteger(QStringLiteral("PropsDlg"), QStringLiteral("h7"), GetParam().StoredHeight);
    // A document shows only its description: a content lower than the stored sizes.
    TInfo2Item* entry = AddEntry(icDocument);
    TfrmNewModPasswd form(nullptr, nullptr, m_view);
    form.FItem = entry;
    // This is the current size that the case without keys must keep, so it has to be set before
    // LoadEntry works out the new one.
    form.resize(560, 300);
    // The form is never shown, so the test makes the copy itself: first a place in the form's
    // dummy collection, then the values, then the loading.
    form.FTempItem = form.FDummyCollection->Add();
    form.FTempItem->Assign(*entry);
    form.LoadEntry(*form.FTempItem);
    int content = 0;
    // Only direct children are added up, since a panel's height already includes the widgets
    // inside it.
    for (QWidget* panel : form.lbGeneralContents()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        content += panel->height();
    content += form.pnlBottom()->sizeHint().height() + 120;
    // The cases are meaningful only if the content is lower than the current 300; otherwise
    // keeping the height and fitting the content could not be told apart.
    ASSERT_LT(content, 300);
    QSize expected = GetParam().Expected;
    if (expected.height() == -1)
        expected.setHeight(std::max(content, form.minimumSizeHint().height()));
    if (expected.height() == -2)
        expected.setHeight(std::max({content, 300, form.sizeHint().height()}));
    EXPECT_EQ(form.size(), expected) << "content " << content;
}

// A stored 5000 by 5000 is cut to 800 by 640, four fifths of a work area of 1000 by 800. A stored
// height of 630 is below that limit and is taken as it is, while 100 is raised to the content. A
// stored width of 500 applies although the form was wider.
INSTANTIATE_TEST_SUITE_P(Cases, DialogSizes,
                         ::testing::Values(TSizeCase{"NoKeysKeepTheCurrentSize", 0, 0, QSize(560, -2)},
                                           TSizeCase{"ASmallStoredHeightNeverCutsTheContent", 500, 100, QSize(500, -1)},
                                           TSizeCase{"ALargeStoredSizeStopsAtFourFifths", 5000, 5000, QSize(800, 640)},
                                           TSizeCase{"TheStoredHeightEnlarges", 600, 630, QSize(600, 630)}),
                         [](const ::testing::TestParamInfo<TSizeCase>& info) { return std::string(info.param.Name); });

TEST_F(EntryLifecycle, HidingTheDialogStoresItsSizeForTheType)
{
    TInfo2Item* entry = AddEntry(icLicense);
    WhenOpen([](TfrmNewModPasswd& form) { form.resize(610, 470); });
    entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false);
    const TSVIniFile& settings = dmStorage().SettingsFile();
    // The 0 passed as default can never equal the expected size, so a missing key fails the test.
    // Type 2 is the licence, and its keys are separate from those of other types.
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("PropsDlg"), QStringLiteral("w2"), 0), 610);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("PropsDlg"), QStringLiteral("h2"), 0), 470);
}

TEST_F(EntryLifecycle, APasswordEntryIsFilledAndConfirmedFromTheKeyboard)
{
    // In beginner mode the address row stays on the General tab, after the password.
    const std::int32_t mode = ProgramOptions.Mode;
    ProgramOptions.Mode = 1;
    // The mode is global, so it is put back by a destructor, which also runs if the dialog throws.
    // Otherwise later tests would run in beginner mode.
    struct TRestore
    {
        std::int32_t Mode;
        ~TRestore() { ProgramOptions.Mode = Mode; }
    } restore{mode};
    // The password policy and the dictionary check are switched off so that neither can object to
    // the short password.
    m_view.Database.PolicyForce = false;
    m_view.Database.DictionaryCheck = false;
    TInfo2Item* entry = AddEntry(icPassword, QString());
    // The plain modal helper is used here because the Return key itself has to close the dialog
    // with OK.
    test::WhenModalOpens<TfrmNewModPasswd>([](TfrmNewModPasswd& form) {
        // Key events go to the focus widget, which exists only within an active window.
        QApplication::setActiveWindow(&form);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QStringLiteral("edtDescription"));
        QTest::keyClicks(focused, QStringLiteral("Shop"));
        // The focus widget is asked for again before each step, because Tab has moved it. A change
        // in the tab order therefore puts a text into the wrong field and fails the checks below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("anna"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("s3cret"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("shop.example"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false));
    EXPECT_EQ(entry->ID, QStringLiteral("Shop"));
    EXPECT_EQ(entry->GetLogin(), QStringLiteral("anna"));
    EXPECT_EQ(entry->GetPass(), QStringLiteral("s3cret"));
    EXPECT_EQ(entry->GetURL(), QStringLiteral("shop.example"));
}

TEST_F(EntryLifecycle, EscapeOnAnUnchangedDialogCancels)
{
    TInfo2Item* entry = AddEntry(icPassword);
    // Kept for comparison: leaving an unchanged dialog must not touch the entry's change date. No
    // answer is queued, as no question is expected.
    const double changed = entry->CDate();
    test::WhenModalOpens<TfrmNewModPasswd>([](TfrmNewModPasswd& form) {
        QApplication::setActiveWindow(&form);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_FALSE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false));
    EXPECT_EQ(entry->CDate(), changed);
}

TEST_F(EntryLifecycle, RowButtonsWithoutTheirHandlerSayTheFeatureIsNotAvailable)
{
    TInfo2Item* entry = AddEntry(icPassword);
    WhenOpen(
        [](TfrmNewModPasswd& form) {
            QToolButton* generate = nullptr;
            // The loop keeps the last button it finds in the password row, so a button added after
            // it would be the one clicked.
            for (QToolButton* button :
                 form.findChild<QWidget*>(QStringLiteral("pnledtPassword"))->findChildren<QToolButton*>())
                generate = button;
            ASSERT_NE(generate, nullptr);
            EXPECT_TRUE(generate->isEnabled());
            generate->click();
        },
        QDialog::Rejected);
    entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false);
    // Exactly one message is expected, from the click. Cancelling the unchanged dialog adds none.
    EXPECT_EQ(m_boxes.Texts(), QStringList{kFeatureNotAvailable});
}

TEST_F(EntryLifecycle, CaptionsAndHelpKeywordsFollowTheEntry)
{
    TInfo2Item* entry = AddEntry(icLicense);
    WhenOpen(
        [](TfrmNewModPasswd& form) {
            // The title is built from the entry's own title, "Mail" being what AddEntry gives when
            // no name is passed.
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Properties of Mail"));
            EXPECT_EQ(form.HelpKeyword(), QStringLiteral("entry-software"));
            // The page carries the same keyword as the form, so help opened from either leads to
            // the same topic for this type.
            EXPECT_EQ(form.Page("tsGeneral")->property("helpKeyword").toString(), QStringLiteral("entry-software"));
            EXPECT_TRUE(form.PageControl1()->isTabVisible(form.PageControl1()->indexOf(form.Page("tsSecurity"))));
            EXPECT_TRUE(form.isWindow());
        },
        QDialog::Rejected);
    entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false);
}

TEST_F(EntryLifecycle, ADialogWithAnOwnerIsCentredOverIt)
{
    QWidget owner;
    owner.setGeometry(100, 100, 900, 700);
    owner.show();
    TInfo2Item* entry = AddEntry(icPassword);
    WhenOpen(
        [&](TfrmNewModPasswd& form) {
            EXPECT_EQ(form.parentWidget(), &owner);
            const QRect frame = form.frameGeometry();
            // An owner at 100, 100 sized 900 by 700 has its centre at 549, 449 if the window has
            // no frame. The tolerance of 2 pixels allows for rounding when sizes are halved.
            EXPECT_NEAR(frame.center().x(), owner.frameGeometry().center().x(), 2);
            EXPECT_NEAR(frame.center().y(), owner.frameGeometry().center().y(), 2);
        },
        QDialog::Rejected);
    entrydialog::ShowModifyEntryDialog(&owner, m_view, *entry, false);
}

TEST_F(EntryLifecycle, WithoutAnOwnerItIsAWindowOfItsOwnCentredOverTheActiveWindow)
{
    QWidget active;
    active.setGeometry(200, 150, 800, 600);
    active.show();
    // The dialog gets no owner, so the active window is its only reference for the position. It
    // has to be active before the dialog opens.
    QApplication::setActiveWindow(&active);
    TInfo2Item* entry = AddEntry(icPassword);
    WhenOpen(
        [&](TfrmNewModPasswd& form) {
            // Centring over the active window must not make that window the parent: the dialog
            // stays independent of it.
            EXPECT_EQ(form.parentWidget(), nullptr);
            EXPECT_TRUE(form.isWindow());
            EXPECT_NEAR(form.frameGeometry().center().x(), active.frameGeometry().center().x(), 2);
            EXPECT_NEAR(form.frameGeometry().center().y(), active.frameGeometry().center().y(), 2);
        },
        QDialog::Rejected);
    entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false);
}

} // namespace
} // namespace sv
