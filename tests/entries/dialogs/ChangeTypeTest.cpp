/*
 * Drives the dialog that converts entries to another type and checks what the entries hold
 * afterwards. A test adds entries to the view, registers a function for the next dialog and calls
 * ShowChangeTypeDialog; the function picks the type and edits the field grid while the dialog is
 * open, and the given answer closes it. Convert covers the plain case, while tests that inspect
 * the open dialog pass their own function to Run and copy what they see into locals. Message boxes
 * and server calls are recorded by the fixture and checked at the end.
 */
#include "tests/entries/dialogs/DialogFixture.h"

#include "ui_ChangeType.h"

#include "entries/dialogs/ChangeType.h"
#include "entries/dialogs/DatePicker.h"
#include "entries/dialogs/EntryConversion.h"
#include "services/entries/ItemAuthor.h"
#include "services/texts/Translations.h"

#include <QComboBox>
#include <QTableWidget>

#include <algorithm>
#include <memory>

namespace sv::test {
namespace {

// Built-in fields are stored under IDS_ keys and shown under translated captions. Names and Value
// work on the stored names, so expectations differ between a built-in field and one with a plain
// name.
class ChangeType : public EntryDialogTest
{
protected:
    // Opens the dialog, acts, then closes it with answer.
    bool Run(const std::vector<TInfo2Item*>& entries, std::function<void(TfrmChangeType&)> act,
             int answer = QDialog::Accepted)
    {
        // Must be registered before the call below, which returns only after the dialog has been
        // answered.
        AnswerNextDialog<TfrmChangeType>(std::move(act), answer);
        return ShowChangeTypeDialog(nullptr, m_view, entries);
    }
    // Converts to type, mapping the old field names to new ones.
    bool Convert(const std::vector<TInfo2Item*>& entries, TInfoClass type, const TFieldNameMap& map = {})
    {
        return Run(entries, [type, map](TfrmChangeType& form) {
            // Relies on the lines of the combo box standing in the order of the TInfoClass values.
            // The type is set first, since the new names are meant for fields of that type.
            form.Form().cbNewType->setCurrentIndex(int(type));
            QTableWidget& grid = *form.Form().vleFieldNames;
            for (const auto& [from, to] : map)
                for (int row = 0; row < grid.rowCount(); ++row)
                    if (grid.item(row, 0)->data(Qt::UserRole).toString() == from)
                        grid.item(row, 1)->setText(to);
            EXPECT_TRUE(form.Form().btnOK->isEnabled());
        });
    }

    // Keeps the order of the fields, so comparing two lists checks the order too.
    static QStringList Names(const TInfo2Item& entry)
    {
        QStringList names;
        for (const TPswField& field : entry.GetFields())
            names << field.Name;
        return names;
    }
    static QString Value(const TInfo2Item& entry, const char* name)
    {
        const TPswField* field = entry.GetFields().Find(QLatin1StringView(name));
        return field ? field->GetValue() : QStringLiteral("<none>");
    }

    // Login, password and URL are properties of the entry, so it starts with no fields of its own.
    // Repeated calls add further entries with the same ID, which only their fingerprints tell
    // apart.
    TInfo2Item* PasswordEntry()
    {
        TInfo2Item* entry = AddEntry(icPassword, QStringLiteral("Shop"));
        entry->SetLogin(QStringLiteral("ann"));
        entry->SetPass(QStringLiteral("s3cret"));
        entry->SetURL(QStringLiteral("https://shop.example"));
        // Without an expiry at the start, any date found after a conversion was set by the
        // conversion.
        entry->EDate = kNoExpiry;
        return entry;
    }
};

TEST_F(ChangeType, ACardBecomesAPasswordEntryWithItsVisibleFieldsUnderReadableLabels)
{
    TInfo2Item* card = AddEntry(icCreditCard, QStringLiteral("Card"));
    // A hidden field must be left behind, so it is hidden before the expected names are gathered.
    card->OwnFields().Find(QStringLiteral("IDS_CardPIN"))->Visible = false;
    QStringList expected;
    // Gathered before the conversion, because that replaces the very fields read here. The
    // password type has no built-in field for these values, so they go on under their captions.
    for (const TPswField& field : card->OwnFields())
        if (field.Visible)
            expected << GetTranslatedText(field.Name);
    card->OwnFields().Find(QStringLiteral("IDS_CardHolder"))->SetValue(QStringLiteral("Ann Smith"));
    const QString fingerprint = card->FingerPrint;
    ASSERT_TRUE(Convert({card}, icPassword));
    EXPECT_EQ(card->InfoClass(), icPassword);
    // The entry is changed in place: fingerprint and ID survive, so whatever refers to it still
    // finds it.
    EXPECT_EQ(card->FingerPrint, fingerprint);
    EXPECT_EQ(card->ID, QStringLiteral("Card"));
    EXPECT_EQ(Names(*card), expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("Card Holder")));
    EXPECT_FALSE(Names(*card).contains(QStringLiteral("PIN")));
    EXPECT_EQ(Value(*card, "Card Holder"), QStringLiteral("Ann Smith"));
}

TEST_F(ChangeType, APasswordEntryBecomesACardThatExpiresInAYear)
{
    TInfo2Item* entry = PasswordEntry();
    ASSERT_TRUE(Convert({entry}, icCreditCard));
    EXPECT_EQ(entry->InfoClass(), icCreditCard);
    // Nothing in a password entry gives a card type, so it falls to "0". Login, password and URL
    // move into the holder, number and URL fields.
    EXPECT_EQ(Value(*entry, "IDS_CardType"), QStringLiteral("0"));
    EXPECT_EQ(Value(*entry, "IDS_CardHolder"), QStringLiteral("ann"));
    EXPECT_EQ(Value(*entry, "IDS_CardNumber"), QStringLiteral("s3cret"));
    EXPECT_EQ(Value(*entry, "IDS_CardURL"), QStringLiteral("https://shop.example"));
    // EDate holds an exact day, while the text field keeps only its month and year, 12/2027.
    EXPECT_EQ(entry->EDate, DateToDayNumber(QDate(2027, 12, 16)));
    EXPECT_EQ(Value(*entry, "IDS_CardExpires"), QStringLiteral("12/2027"));
    // The properties stay with the entry.
    EXPECT_EQ(entry->GetLogin(), QStringLiteral("ann"));
    EXPECT_EQ(entry->GetPass(), QStringLiteral("s3cret"));
}

struct TSchemeCase
{
    const char* Url;
    const char* Expected;
};

// Takes the parameter through WithParamInterface, since TestWithParam would bring in a second
// ::testing::Test base beside the fixture's own.
class ChangeTypeToRemoteDesktop : public ChangeType, public ::testing::WithParamInterface<TSchemeCase>
{};

TEST_P(ChangeTypeToRemoteDesktop, KeepsOnlyTheTextAfterTheFirstScheme)
{
    TInfo2Item* entry = PasswordEntry();
    entry->SetURL(QString::fromLatin1(GetParam().Url));
    ASSERT_TRUE(Convert({entry}, icRDP));
    EXPECT_EQ(entry->GetURL(), QString::fromLatin1(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(Urls, ChangeTypeToRemoteDesktop,
                         ::testing::Values(TSchemeCase{"rdp://host.example:3389", "host.example:3389"},
                                           TSchemeCase{"a://b://c", "b://c"},
                                           TSchemeCase{"host.example", "host.example"}));

TEST_F(ChangeType, TheMapMovesValuesIntoFieldsTheNewTypeHasAndCreatesThemOnlyForPasswords)
{
    TInfo2Item* entry = PasswordEntry();
    TPswField* note = entry->OwnFields().Add();
    note->Name = QStringLiteral("Note");
    note->SetValue(QStringLiteral("the note"));
    TPswField* pin = entry->OwnFields().Add();
    pin->Name = QStringLiteral("PIN");
    pin->SetValue(QStringLiteral("1234"));
    // The first name matches the built-in field despite its lower case. The information type has
    // no field "Missing" and gets none, so the PIN value is dropped and one field remains.
    ASSERT_TRUE(Convert({entry}, icInformation, {{"Note", "ids_informationtext"}, {"PIN", "Missing"}}));
    EXPECT_EQ(Names(*entry), QStringList{QStringLiteral("IDS_InformationText")});
    EXPECT_EQ(Value(*entry, "IDS_InformationText"), QStringLiteral("the note"));

    TInfo2Item* info = AddEntry(icInformation, QStringLiteral("Info"));
    info->OwnFields().Find(QStringLiteral("IDS_InformationText"))->SetValue(QStringLiteral("text"));
    // In the other direction the unknown name "Body" is created as a new field, because a password
    // entry can take any field.
    ASSERT_TRUE(Convert({info}, icPassword, {{"IDS_InformationText", "Body"}}));
    EXPECT_EQ(Value(*info, "Body"), QStringLiteral("text"));
}

TEST_F(ChangeType, SeveralEntriesListEachFieldOnceAndEntriesOfTheNewTypeStayUntouched)
{
    TInfo2Item* first = PasswordEntry();
    first->OwnFields().Add()->Name = QStringLiteral("Pin");
    TInfo2Item* card = AddEntry(icCreditCard, QStringLiteral("Card"));
    // Differs from the first entry's "Pin" only in case, so the two must share one row. The
    // built-in IDS_CardPIN is a different key and doesn't count.
    card->OwnFields().Add()->Name = QStringLiteral("PIN");
    // Remembered to show later that the card, already of the chosen type, wasn't converted to its
    // own type; a conversion would stamp a new change time.
    const TDateTime cardChanged = card->CDate();
    const int cardFields = int(card->OwnFields().Count());
    QStringList keys;
    // Starts as true, the opposite of what is expected, so the check fails if the dialog never
    // runs the function.
    bool enabledAtFirst = true;
    QString shown;
    ASSERT_TRUE(Run({first, card}, [&](TfrmChangeType& form) {
        const QTableWidget& grid = *form.Form().vleFieldNames;
        for (int row = 0; row < grid.rowCount(); ++row)
            keys << grid.item(row, 0)->data(Qt::UserRole).toString();
        enabledAtFirst = form.Form().btnOK->isEnabled();
        // Read before the type is picked, so this is what the dialog shows on opening: a count in
        // place of a name, and a general text for mixed types.
        shown = form.Form().lblDescription->text() + QLatin1Char('|') + form.Form().lblType->text();
        form.Form().cbNewType->setCurrentIndex(icCreditCard);
    }));
    EXPECT_FALSE(enabledAtFirst);
    EXPECT_EQ(shown, QStringLiteral("2 objects|Multiple types"));
    EXPECT_EQ(
        std::count_if(keys.begin(), keys.end(),
                      [](const QString& key) { return key.compare(QStringLiteral("pin"), Qt::CaseInsensitive) == 0; }),
        1);
    EXPECT_EQ(keys.size(), int(FieldNamesOf({first, card}).size()));
    EXPECT_EQ(first->InfoClass(), icCreditCard);
    EXPECT_EQ(card->CDate(), cardChanged);
    EXPECT_EQ(int(card->OwnFields().Count()), cardFields);
}

TEST_F(ChangeType, BuiltInFieldsShowTheirCaptionsAndAPickedCaptionNamesItsField)
{
    TInfo2Item* card = AddEntry(icCreditCard, QStringLiteral("Card"));
    card->OwnFields().Find(QStringLiteral("IDS_CardHolder"))->SetValue(QStringLiteral("Ann Smith"));
    QStringList keys;
    QStringList offered;
    ASSERT_TRUE(Run({card}, [&](TfrmChangeType& form) {
        form.Form().cbNewType->setCurrentIndex(icLicense);
        QTableWidget& grid = *form.Form().vleFieldNames;
        for (int row = 0; row < grid.rowCount(); ++row)
            keys << grid.item(row, 0)->text();
        // Searches by the visible caption, not by the stored key, because the captions are what
        // this test is about.
        const int holder = int(keys.indexOf(QStringLiteral("Card Holder")));
        // A failed ASSERT leaves only this lambda; the dialog still closes and the checks after
        // Run still go ahead.
        ASSERT_GE(holder, 0);
        const QModelIndex cell = grid.model()->index(holder, 1);
        // Creates the editor straight from the column's delegate, without a user opening the cell.
        // The pointer deletes it when the lambda ends, and a deleted child leaves its parent's
        // list, so the viewport won't delete it again.
        std::unique_ptr<QWidget> editor(grid.itemDelegateForColumn(1)->createEditor(grid.viewport(), {}, cell));
        const auto* picks = qobject_cast<QComboBox*>(editor.get());
        ASSERT_NE(picks, nullptr);
        for (int line = 0; line < picks->count(); ++line)
            offered << picks->itemText(line);
        // Sets a caption, not a key. The conversion has to turn it back into IDS_LicenseName,
        // where the holder's name is looked for at the end.
        grid.item(holder, 1)->setText(QStringLiteral("Registered Name"));
    }));
    EXPECT_TRUE(keys.contains(QStringLiteral("Card Holder")));
    EXPECT_TRUE(offered.contains(QStringLiteral("Registered Name")));
    for (const QString& shown : keys + offered)
        EXPECT_FALSE(shown.startsWith(QStringLiteral("IDS_"))) << shown.toStdString();
    EXPECT_EQ(Value(*card, "IDS_LicenseName"), QStringLiteral("Ann Smith"));
}

TEST_F(ChangeType, ACustomTypeNeedsATemplateAndTakesItsFields)
{
    TInfo2Item* entry = PasswordEntry();
    bool enabledWithout = true;
    bool templatesShown = true;
    // No template exists yet, so the custom type alone must not enable OK. The dialog is rejected,
    // which gives false and leaves the entry's type as it was.
    EXPECT_FALSE(Run(
        {entry},
        [&](TfrmChangeType& form) {
            form.Form().cbNewType->setCurrentIndex(icCustom);
            enabledWithout = form.Form().btnOK->isEnabled();
            templatesShown = form.Form().cbTemplates->isEnabled();
        },
        QDialog::Rejected));
    EXPECT_FALSE(enabledWithout);
    EXPECT_TRUE(templatesShown);
    EXPECT_EQ(entry->InfoClass(), icPassword);

    TInfo2Item* entryTemplate = m_view.Database.InfoTemplates().Add();
    entryTemplate->IsTemplate = true;
    entryTemplate->ID = QStringLiteral("Router");
    entryTemplate->ImageIndex = 77;
    TPswField* serial = entryTemplate->OwnFields().Add();
    serial->Name = QStringLiteral("Serial");
    // A default that the mapped value must win over: the entry ends with "SN-1", not with this
    // text.
    serial->SetValue(QStringLiteral("none yet"));
    TPswField* category = entryTemplate->OwnFields().Add();
    // A field of this kind doesn't become a field of the entry; its value sets the entry's
    // Category, so Names lists "Serial" alone.
    category->SetKind(fkCategory);
    category->SetValue(QStringLiteral("Devices"));
    entry->OwnFields().Add()->Name = QStringLiteral("Old serial");
    entry->OwnFields().Find(QStringLiteral("Old serial"))->SetValue(QStringLiteral("SN-1"));
    // Convert sets the type but picks no template, so the single one in the database must come up
    // selected; otherwise its check of the OK button would fail.
    ASSERT_TRUE(Convert({entry}, icCustom, {{"Old serial", "Serial"}}));
    EXPECT_EQ(entry->InfoClass(), icCustom);
    EXPECT_EQ(entry->InfoTemplate, entryTemplate->FingerPrint);
    EXPECT_EQ(entry->ImageIndex, 77);
    EXPECT_EQ(Names(*entry), QStringList{QStringLiteral("Serial")});
    EXPECT_EQ(Value(*entry, "Serial"), QStringLiteral("SN-1"));
    EXPECT_EQ(entry->Category, QStringLiteral("Devices"));
}

TEST_F(ChangeType, HistoryIsEmptiedAndTheAuthorStampedAgain)
{
    TInfo2Item* entry = PasswordEntry();
    entry->Author = QStringLiteral("someone else");
    // Puts one version into the history, so that there is something to empty.
    entry->AddToHistory(entry->HistoryItems());
    ASSERT_EQ(entry->HistoryItems().Count(), 1);
    ASSERT_TRUE(Convert({entry}, icLicense));
    EXPECT_EQ(entry->HistoryItems().Count(), 0);
    // The former author isn't kept: the conversion counts as a new edit, with the author's name
    // and the change time set afresh.
    EXPECT_EQ(entry->Author, ItemAuthorName(QString()));
    EXPECT_EQ(entry->CDate(), kFixedNow);
    EXPECT_EQ(Value(*entry, "IDS_LicenseUserName"), QStringLiteral("ann"));
}

TEST_F(ChangeType, PasskeysAndDocumentsAreLeftOutWithOneMessage)
{
    TInfo2Item* entry = PasswordEntry();
    TInfo2Item* passkey = AddEntry(icPasskey, QStringLiteral("Key"));
    TInfo2Item* document = AddEntry(icDocument, QStringLiteral("Scan"));
    QString shown;
    // The entries to leave out stand before and after the one that can be converted, so skipping
    // them must not end the run. The caption shows the name "Shop", since a single entry is left.
    ASSERT_TRUE(Run({passkey, entry, document}, [&](TfrmChangeType& form) {
        shown = form.Form().lblDescription->text();
        form.Form().cbNewType->setCurrentIndex(icLicense);
    }));
    EXPECT_EQ(shown, QStringLiteral("Shop"));
    EXPECT_EQ(m_boxes.Texts(),
              QStringList{QStringLiteral("2 passkey or document entries keep their type and were left out.")});
    EXPECT_EQ(entry->InfoClass(), icLicense);
    EXPECT_EQ(passkey->InfoClass(), icPasskey);
    EXPECT_EQ(document->InfoClass(), icDocument);

    // Cleared so that the message of the second call is counted alone. With nothing left to
    // convert, that message appears but no dialog opens, and the result is false.
    m_boxes.Clear();
    const TModalDialogCounter counter;
    EXPECT_FALSE(ShowChangeTypeDialog(nullptr, m_view, {document}));
    EXPECT_EQ(counter.Opened(), 0);
    EXPECT_EQ(m_boxes.Texts().size(), 1);
}

TEST_F(ChangeType, ARefusedServerUpdateLeavesTheEntryUnconvertedAndTheNextFollows)
{
    OnServer();
    TInfo2Item* first = PasswordEntry();
    TInfo2Item* second = PasswordEntry();
    // Refuses the update by fingerprint, so just the first of the two entries with the same ID is
    // hit.
    m_server->RefusedCalls << QStringLiteral("update:") + first->FingerPrint;
    ASSERT_TRUE(Convert({first, second}, icIdentity));
    EXPECT_EQ(first->InfoClass(), icPassword);
    // No fields of the new type may stay behind on the refused entry, or it would differ from what
    // the server holds.
    EXPECT_EQ(first->OwnFields().Count(), 0);
    EXPECT_EQ(second->InfoClass(), icIdentity);
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_EQ(m_boxes.Shown()[0].Caption, QStringLiteral("Error updating the object on the server."));
    // Both entries are unlocked, the refused one too; a lock left behind would keep that entry
    // blocked on the server.
    EXPECT_EQ(m_server->Calls.filter(QStringLiteral("unlock:")).size(), 2);
}

TEST_F(ChangeType, TheWorkingCopyNeverAppearsInTheDatabase)
{
    TInfo2Item* entry = PasswordEntry();
    const qsizetype count = m_view.Database.Passwords().Count();
    // No real count is negative, so the check fails if the function never runs.
    qsizetype whileOpen = -1;
    ASSERT_TRUE(Run({entry}, [&](TfrmChangeType& form) {
        whileOpen = m_view.Database.Passwords().Count();
        form.Form().cbNewType->setCurrentIndex(icCreditCard);
    }));
    EXPECT_EQ(whileOpen, count);
    EXPECT_EQ(m_view.Database.Passwords().Count(), count);
    // Compares the pointer, not just the fingerprint: the same object must still be in the list,
    // not a converted copy in its place.
    EXPECT_EQ(m_view.Database.Passwords().FindByFinger(entry->FingerPrint, true), entry);
}

// Unlike a list of entries that are all left out, an empty list gives no message either.
TEST_F(ChangeType, AnEmptyListGivesFalseAndShowsNothing)
{
    const TModalDialogCounter counter;
    EXPECT_FALSE(ShowChangeTypeDialog(nullptr, m_view, {}));
    EXPECT_EQ(counter.Opened(), 0);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
} // namespace sv::test
