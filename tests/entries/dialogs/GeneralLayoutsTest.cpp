/*
 * Opens the entry dialog on entries of the built-in types, types into controls found by object
 * name, and checks which rows appear and what the entry holds after OK. A table of cases drives
 * one parameterised test for the layouts; smaller tables cover the birth date row and linked
 * entries, and single tests cover further edges. The callback has to be registered with WhenOpen
 * before ShowModifyEntryDialog is called, because it runs while that call is in progress. Entries
 * live in the fixture's m_view, so a test can open the same entry twice.
 */
#include "tests/entries/dialogs/DialogFixture.h"

#include "services/options/ProgramOptions.h"

#include "core/model/PassFile.h"
#include "entries/dialogs/DatePicker.h"
#include "services/texts/DateTexts.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace sv {
namespace {

using test::EntryDialogTest;

// Reads a field by its place in the entry's field list, which is not the order of the rows: the
// licence email is the fourth licence row but field 11. The index is not checked here, so the type
// must have at least n + 1 fields.
QString FieldOf(const TInfo2Item& entry, int n)
{
    return entry.GetFields()[n]->GetValue();
}

// The rows of the General tab, top to bottom, by the name of their control.
QStringList RowNames(TfrmNewModPasswd& form)
{
    // Relies on a row's panel being called "pnl" plus the name of its control: dropping three
    // characters turns "pnledtUser" into "edtUser". The strength panel is not counted as a row.
    // Layout items without a widget, such as spacers, are passed over.
    QStringList names;
    QLayout* layout = form.lbGeneralContents()->layout();
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* panel = layout->itemAt(i)->widget())
            if (panel->objectName() != QLatin1String("pnlStrength"))
                names << panel->objectName().mid(3);
    return names;
}

// The next control that Tab reaches.
QWidget* NextTabStop(QWidget* from)
{
    // The focus chain is a ring, so coming back to the start ends the loop, and a control with no
    // other tab stop gets itself back. Only the focus policy is tested, not whether a control is
    // visible or enabled.
    QWidget* next = from->nextInFocusChain();
    while (next != from && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

// Hands the text to whatever kind of control bears the name. A combo box that is not editable
// takes the text as an index, so "6" picks the seventh item, and text that is no number becomes
// index 0. A failed ASSERT leaves only this function, which is why it must return void and why the
// caller carries on after it.
void SetText(TfrmNewModPasswd& form, const char* name, const QString& text)
{
    QWidget* control = form.findChild<QWidget*>(QString::fromLatin1(name));
    ASSERT_NE(control, nullptr) << name;
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        memo->setPlainText(text);
    else if (auto* editor = qobject_cast<QTextEdit*>(control))
        editor->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->isEditable() ? combo->setCurrentText(text) : combo->setCurrentIndex(text.toInt());
    else if (auto* picker = qobject_cast<TDatePicker*>(control)) {
        // Empty text stands for no date. Other text is a day number, such as "46400", which falls
        // in January 2027; the box is ticked before the day is set.
        if (text.isEmpty()) {
            picker->SetChecked(false);
        } else {
            picker->SetChecked(true);
            picker->SetDayNumber(text.toDouble());
        }
    } else
        FAIL() << name << " takes no text";
}

// One entry type, with what is typed into its dialog and what must come back.
struct TLayoutCase
{
    // Becomes the end of the test's name, so it must be unique within the table and made of
    // letters, digits or underscores.
    const char* Name;
    TInfoClass Type;
    // The expected rows from top to bottom, compared with RowNames. The list also decides whether
    // category and comment are checked after OK.
    QStringList Rows;
    // Control names and texts, applied in this order. A control can be typed into without being a
    // row of its own, as the PuTTy port is.
    std::vector<std::pair<const char*, QString>> Typed;
    // Runs after the dialog was confirmed, on the entry itself and not on the form.
    std::function<void(const TInfo2Item&)> Check;
};

// In beginner mode, where every row stays on the General tab, and without a password policy.
class Layouts : public EntryDialogTest, public ::testing::WithParamInterface<TLayoutCase>
{
protected:
    Layouts()
    {
        // The mode is a global that outlives the test, so the destructor has to put the old one
        // back; otherwise later tests in the same process would run in this mode.
        ProgramOptions.Mode = 1;
        m_view.Database.PolicyForce = false;
        m_view.Database.DictionaryCheck = false;
    }
    ~Layouts() override { ProgramOptions.Mode = m_mode; }

    // Initialised before the constructor's body runs, so it holds the mode from before the change
    // made there.
    std::int32_t m_mode = ProgramOptions.Mode;
};

// The rows that follow a type's own ones unless the case names another tail. It must stay above
// kLayouts: the two are initialised in the order they are written, and Rows reads this list while
// kLayouts is being built.
const QStringList kStandardTail{"cbCategory", "cbImportance", "dtExpiresOn", "edtTags", "memComments"};

QStringList Rows(QStringList own, const QStringList& tail = kStandardTail)
{
    // The password case, with three rows of its own, comes to 1 + 3 + 5 = 9 rows. Information
    // spells out its list instead, because its text row stands after the category.
    return QStringList{"edtDescription"} + own + tail;
}

TEST_P(Layouts, LoadEveryRowAndWriteItBackWithItsMirrors)
{
    const TLayoutCase& c = GetParam();
    m_view.Database.Categories.Add(QStringLiteral("Work"));
    TInfo2Item* entry = AddEntry(c.Type, QStringLiteral("Entry"));
    // Capturing by reference works because the lambda runs inside ShowModifyEntryDialog below,
    // while c is still alive.
    WhenOpen([&](TfrmNewModPasswd& form) {
        EXPECT_EQ(RowNames(form), c.Rows);
        // RowNames looks only at the panels. This makes sure that a control of the same name
        // exists too, which typing by name depends on.
        for (const QString& name : c.Rows)
            EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name.toStdString();
        for (const auto& [name, text] : c.Typed)
            SetText(form, name, text);
        // The spaces around the name are there to be trimmed: the entry must end up as "Renamed".
        SetText(form, "edtDescription", QStringLiteral(" Renamed "));
        if (form.cbCategory)
            SetText(form, "cbCategory", QStringLiteral("Work"));
        // Information has no comments row, so the pointer is tested before anything is typed.
        if (form.memComments)
            SetText(form, "memComments", QStringLiteral("a note"));
    });
    // Stops the test when the dialog does not report success, since comparing an unwritten entry
    // would only add misleading failures.
    ASSERT_TRUE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *entry, false));
    EXPECT_EQ(entry->ID, QStringLiteral("Renamed"));
    // The form is out of reach by now, so the case's row list tells whether a category is to be
    // expected.
    if (c.Rows.contains(QStringLiteral("cbCategory"))) {
        EXPECT_EQ(entry->Category, QStringLiteral("Work"));
    }
    if (c.Rows.contains(QStringLiteral("memComments"))) {
        EXPECT_EQ(entry->GetComment(), QStringLiteral("a note"));
    }
    c.Check(*entry);
}

// The numbers given to FieldOf in the checks are storage positions. Several types hold a value
// twice, in a numbered field and in the entry's login, password, address or expiry; the checks
// read both places, so a change that updates just one of them fails here.
const std::vector<TLayoutCase> kLayouts{
    {"Password",
     icPassword,
     Rows({"edtUser", "edtPassword", "edtURL"}),
     {{"edtUser", "anna"},
      {"edtPassword", "pw"},
      {"edtURL", "x.org"},
      {"cbImportance", "0"},
      {"edtTags", "t"},
      {"dtExpiresOn", "46400"}},
     [](const TInfo2Item& e) {
         EXPECT_EQ(e.GetLogin(), "anna");
         EXPECT_EQ(e.GetPass(), "pw");
         EXPECT_EQ(e.GetURL(), "x.org");
         // Importance is stored as the index of the chosen item, so 0 is a real choice here.
         EXPECT_EQ(e.Importance, 0);
         EXPECT_EQ(e.Tags, "t");
         // A new password restarts the default expiry period, which is never here.
         EXPECT_EQ(e.EDate, kNoExpiry);
     }},
    {"RemoteDesktop",
     icRDP,
     Rows({"edtURL", "edtUser", "edtPassword", "edtParamStrA"}),
     {{"edtURL", "host1"}, {"edtParamStrA", "/admin"}, {"dtExpiresOn", ""}},
     [](const TInfo2Item& e) {
         // The computer name is kept as the entry's address. The empty expiry text unticks the
         // date, which must read back as kNoExpiry.
         EXPECT_EQ(e.GetURL(), "host1");
         EXPECT_EQ(e.ParamStr, "/admin");
         EXPECT_EQ(e.EDate, kNoExpiry);
     }},
    {"CreditCard",
     icCreditCard,
     Rows({"cbCreditCard", "edtCardHolder", "edtCardNumber", "dtCardExpires", "edtCardCode", "edtCardPhone",
           "edtCardURL", "edtCardAdditionalInfo", "edtCardAdditionalCode", "edtCardPIN"},
          {"cbCategory", "memComments"}),
     {{"cbCreditCard", "6"},
      {"edtCardHolder", "A Holder"},
      {"edtCardNumber", "4111"},
      {"dtCardExpires", "46400"},
      {"edtCardCode", "123"},
      {"edtCardPhone", "555"},
      {"edtCardURL", "bank.example"},
      {"edtCardAdditionalInfo", "id"},
      {"edtCardAdditionalCode", "code"},
      {"edtCardPIN", "9999"}},
     [](const TInfo2Item& e) {
         // The card type is stored as its index in the list, written as text.
         EXPECT_EQ(FieldOf(e, 0), "6");
         EXPECT_EQ(FieldOf(e, 1), "A Holder");
         // The holder doubles as the entry's login, and the card number below doubles as its
         // password.
         EXPECT_EQ(e.GetLogin(), "A Holder");
         EXPECT_EQ(FieldOf(e, 2), "4111");
         EXPECT_EQ(e.GetPass(), "4111");
         // One typed date gives two values: the exact day 46400 in EDate, and only month and year,
         // "01/2027", in field 3.
         EXPECT_EQ(e.EDate, 46400);
         EXPECT_EQ(FieldOf(e, 3), "01/2027");
         EXPECT_EQ(FieldOf(e, 4), "123");
         EXPECT_EQ(FieldOf(e, 5), "555");
         EXPECT_EQ(FieldOf(e, 6), "bank.example");
         EXPECT_EQ(e.GetURL(), "bank.example");
         // Rows and fields differ in order here: the additional information row comes first, but
         // its text is field 8 and the code is field 7.
         EXPECT_EQ(FieldOf(e, 7), "code");
         EXPECT_EQ(FieldOf(e, 8), "id");
         EXPECT_EQ(FieldOf(e, 9), "9999");
     }},
    {"License",
     icLicense,
     Rows({"edtLicenseProduct", "edtLicenseVersion", "edtLicenseName", "edtLicenseEmail", "edtLicenseKey",
           "edtLicenseAdditionalKey", "edtLicenseURL", "edtLicenseUserName", "edtLicensePassword",
           "dtLicensePurchaseDate", "dtExpiresOn", "edtLicenseOrderNumber"},
          {"cbCategory", "memComments"}),
     {{"edtLicenseProduct", "Suite"},
      {"edtLicenseVersion", "2"},
      {"edtLicenseName", "Anna"},
      {"edtLicenseEmail", "a@x"},
      {"edtLicenseKey", "KEY"},
      {"edtLicenseAdditionalKey", "ADD"},
      {"edtLicenseURL", "dl.example"},
      {"edtLicenseUserName", "anna"},
      {"edtLicensePassword", "pw"},
      {"dtLicensePurchaseDate", ""},
      {"dtExpiresOn", ""},
      {"edtLicenseOrderNumber", "42"}},
     [](const TInfo2Item& e) {
         EXPECT_EQ(FieldOf(e, 0), "Suite");
         EXPECT_EQ(FieldOf(e, 1), "2");
         EXPECT_EQ(FieldOf(e, 2), "Anna");
         EXPECT_EQ(FieldOf(e, 3), "KEY");
         EXPECT_EQ(FieldOf(e, 4), "ADD");
         EXPECT_EQ(FieldOf(e, 5), "dl.example");
         EXPECT_EQ(e.GetURL(), "dl.example");
         EXPECT_EQ(FieldOf(e, 7), "anna");
         EXPECT_EQ(e.GetLogin(), "anna");
         EXPECT_EQ(FieldOf(e, 8), "pw");
         EXPECT_EQ(e.GetPass(), "pw");
         // A licence without a purchase date stores "0", whereas an identity whose birth date is
         // unticked stores an empty text.
         EXPECT_EQ(FieldOf(e, 9), "0");
         EXPECT_EQ(FieldOf(e, 10), "42");
         EXPECT_EQ(FieldOf(e, 11), "a@x");
         EXPECT_EQ(e.EDate, kNoExpiry);
         // The expiry is mirrored as readable text, so an unticked date gives the word "Never"
         // beside kNoExpiry in EDate.
         EXPECT_EQ(FieldOf(e, 12), "Never");
     }},
    {"Identity",
     icIdentity,
     Rows({"edtIdentityName", "edtIdentityFirstName", "edtIdentityLastName", "edtIdentityEmail", "edtIdentityWebsite",
           "dtIdentityBirthDate", "edtIdentityCompany", "edtIdentityAddress1", "edtIdentityHouseNumber",
           "edtIdentityAddress2", "edtIdentityCity", "edtIdentityState", "edtIdentityZIP", "edtIdentityCountry",
           "edtIdentityPhone", "edtIdentityMobile", "edtIdentityFax"},
          {"cbCategory", "memComments"}),
     {{"edtIdentityName", "anna"},
      {"edtIdentityWebsite", "anna.example"},
      {"dtIdentityBirthDate", "30000"},
      {"edtIdentityHouseNumber", "7"},
      {"edtIdentityFax", "fax"}},
     [](const TInfo2Item& e) {
         EXPECT_EQ(FieldOf(e, 0), "anna");
         EXPECT_EQ(e.GetLogin(), "anna");
         EXPECT_EQ(FieldOf(e, 12), "anna.example");
         EXPECT_EQ(e.GetURL(), "anna.example");
         // The birth date is stored as its plain day number and not as a formatted date.
         EXPECT_EQ(FieldOf(e, 13), "30000");
         // The house number stands in the middle of the form but is field 16, after the fax in
         // field 15, though the fax is the last of the identity rows.
         EXPECT_EQ(FieldOf(e, 16), "7");
         EXPECT_EQ(FieldOf(e, 15), "fax");
     }},
    {"Information",
     icInformation,
     {"edtDescription", "cbCategory", "edtInformationText"},
     {{"edtInformationText", "line 1\nline 2"}},
     [](const TInfo2Item& e) { EXPECT_EQ(FieldOf(e, 0), "line 1\nline 2"); }},
    {"ECCard",
     icECCard,
     Rows({"edtUser", "edtPassword", "edtECHolder", "edtECIBAN", "edtECBIC", "edtECBankName", "edtECAccountNumber",
           "edtECBLZ", "edtURL", "edtECCardNumber", "edtECServicePhone", "edtECLegitimacyID", "edtECPIN",
           "dtECExpires"},
          {"cbCategory", "memComments"}),
     {{"edtUser", "u"},
      {"edtPassword", "p"},
      {"edtECIBAN", "DE89 3704 0044 0532 0130 00"},
      {"edtURL", "b.example"},
      {"edtECPIN", "1234"},
      {"dtECExpires", "46400"}},
     [](const TInfo2Item& e) {
         // The IBAN is typed in groups of four and must be stored without the spaces.
         EXPECT_EQ(FieldOf(e, 5), "DE89370400440532013000");
         EXPECT_EQ(e.GetLogin(), "u");
         EXPECT_EQ(e.GetPass(), "p");
         EXPECT_EQ(e.GetURL(), "b.example");
         EXPECT_EQ(FieldOf(e, 9), "1234");
         EXPECT_EQ(e.EDate, 46400);
     }},
    {"EncryptedFile",
     icEncryptedFile,
     Rows({"edtEncryptedFilePassword"}, {"cbCategory", "cbImportance", "memComments"}),
     {{"edtEncryptedFilePassword", "file pw"}, {"cbImportance", "2"}},
     [](const TInfo2Item& e) {
         // This type has a password control of its own, yet the value goes to the entry's ordinary
         // password.
         EXPECT_EQ(e.GetPass(), "file pw");
         EXPECT_EQ(e.Importance, 2);
     }},
    {"PuTTy",
     icPuTTy,
     Rows({"cbPuTTyProtocol", "edtURL", "edtUser", "edtPassword", "edtPuTTyKeyFile", "edtPuTTyKeyPassword",
           "edtParamStrA"}),
     {{"cbPuTTyProtocol", "3"},
      {"edtURL", "ssh.example"},
      {"edtPuTTyPort", "2222"},
      {"edtUser", "root"},
      {"edtPassword", "pw"},
      {"edtPuTTyKeyFile", "/k"},
      {"edtPuTTyKeyPassword", "kp"},
      {"edtParamStrA", "-v"}},
     [](const TInfo2Item& e) {
         EXPECT_EQ(FieldOf(e, 0), "3");
         EXPECT_EQ(FieldOf(e, 1), "/k");
         EXPECT_EQ(FieldOf(e, 2), "kp");
         // The port is missing from the rows above because its edit shares the panel of edtURL,
         // and RowNames reports one name per panel.
         EXPECT_EQ(FieldOf(e, 3), "2222");
         EXPECT_EQ(e.GetURL(), "ssh.example");
         EXPECT_EQ(e.GetLogin(), "root");
         EXPECT_EQ(e.GetPass(), "pw");
         EXPECT_EQ(e.ParamStr, "-v");
     }},
    {"TeamViewer",
     icTeamViewer,
     Rows({"edtURL", "edtPassword", "cbTeamViewerMode"}),
     {{"edtURL", "123 456"}, {"edtPassword", "pw"}, {"cbTeamViewerMode", "1"}},
     [](const TInfo2Item& e) {
         EXPECT_EQ(e.GetURL(), "123 456");
         EXPECT_EQ(e.GetPass(), "pw");
         EXPECT_EQ(FieldOf(e, 0), "1");
     }},
    {"Certificate",
     icCertificate,
     Rows({"edtCertificatePublic", "edtCertificatePrivate", "edtPassword"}),
     {{"edtPassword", "pw"}, {"edtTags", "tls"}},
     [](const TInfo2Item& e) {
         // The two certificate rows are checked for presence only; nothing is typed into them.
         EXPECT_EQ(e.GetPass(), "pw");
         EXPECT_EQ(e.Tags, "tls");
     }},
    {"Passkey",
     icPasskey,
     Rows({"edtUser", "edtURL", "edtPasskeyCredentialId", "edtPasskeyRelayingPartyId"},
          {"cbCategory", "cbImportance", "edtTags", "memComments"}),
     {{"edtUser", "anna"}, {"edtURL", "rp.example"}, {"cbImportance", "2"}},
     [](const TInfo2Item& e) {
         EXPECT_EQ(e.GetLogin(), "anna");
         EXPECT_EQ(e.GetURL(), "rp.example");
         EXPECT_EQ(e.Importance, 2);
         // A passkey has no expiry row, so confirming the dialog must leave the entry without an
         // expiry.
         EXPECT_EQ(e.EDate, kNoExpiry);
     }},
};

INSTANTIATE_TEST_SUITE_P(BuiltInTypes, Layouts, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<TLayoutCase>& info) {
                             // Gives readable test names that end in the case's name, such as
                             // "Password", in place of a running number.
                             return std::string(info.param.Name);
                         });

// Shared base for tests that open an entry without a table of layouts. Open ignores the dialog's
// result, so it serves both the tests that confirm and those that only look and then cancel.
class LayoutEdges : public EntryDialogTest
{
protected:
    // Opens the entry, lets act look and type, then confirms.
    void Open(TInfo2Item& entry, std::function<void(TfrmNewModPasswd&)> act, bool confirm = true)
    {
        WhenOpen(std::move(act), confirm ? QDialog::Accepted : QDialog::Rejected);
        entrydialog::ShowModifyEntryDialog(nullptr, m_view, entry, false);
    }
};

TEST_F(LayoutEdges, CardTypesReadTheStoredNumber)
{
    TInfo2Item* card = AddEntry(icCreditCard);
    // The stored number is the index in the list: "3" selects American Express.
    card->GetFields()[0]->SetValue(QStringLiteral("3"));
    Open(*card, [](TfrmNewModPasswd& form) {
        auto* combo = Find<QComboBox>(form, "cbCreditCard");
        EXPECT_EQ(combo->currentText(), QStringLiteral("American Express"));
        EXPECT_EQ(combo->count(), 7);
        EXPECT_EQ(combo->itemText(6), QStringLiteral("Other"));
    });
    // A card type stored as a word is not matched by name. It falls back to MasterCard, even
    // though the text is "visa".
    card->GetFields()[0]->SetValue(QStringLiteral("visa"));
    Open(*card, [](TfrmNewModPasswd& form) {
        EXPECT_EQ(Find<QComboBox>(form, "cbCreditCard")->currentText(), QStringLiteral("MasterCard"));
    });
}

// One path through the birth date row: what is stored, how the row opens, what is done to it and
// what is stored after OK.
struct TBirthDateCase
{
    const char* Name;
    const char* Stored;
    // Whether the tick box is set when the dialog opens, before anything is typed.
    bool ShownTicked;
    const char* Typed; // none: the row is left as it opened; empty: unticked
    const char* Written;
};

// Adds nothing to LayoutEdges but the parameter, so that Open can be used in a parameterised test.
class BirthDate : public LayoutEdges, public ::testing::WithParamInterface<TBirthDateCase>
{};

TEST_P(BirthDate, IsADateRowWithATickBoxThatWritesNoDateUnticked)
{
    TInfo2Item* identity = AddEntry(icIdentity);
    identity->GetFields()[13]->SetValue(QString::fromLatin1(GetParam().Stored));
    Open(*identity, [](TfrmNewModPasswd& form) {
        auto* picker = Find<TDatePicker>(form, "dtIdentityBirthDate");
        // Without its tick box the row could not express "no date". A failure here leaves only the
        // lambda; the dialog is still closed and the stored value is still compared.
        ASSERT_NE(picker->CheckBox(), nullptr);
        EXPECT_EQ(picker->Checked(), GetParam().ShownTicked);
        // A null pointer and an empty string mean different things: null skips the typing, while
        // "" reaches SetText and unticks the box.
        if (GetParam().Typed != nullptr)
            SetText(form, "dtIdentityBirthDate", QString::fromLatin1(GetParam().Typed));
    });
    EXPECT_EQ(FieldOf(*identity, 13), QString::fromLatin1(GetParam().Written));
}

// The last two cases belong together. "30000" that gets unticked is written as empty, but
// "unknown", which opens unticked because it is no number, survives OK when the row is left alone.
// What is written therefore can't depend on the tick alone.
INSTANTIATE_TEST_SUITE_P(Cases, BirthDate,
                         ::testing::Values(TBirthDateCase{"NoneUntouched", "", false, nullptr, ""},
                                           TBirthDateCase{"NoneTicked", "", false, "30000", "30000"},
                                           TBirthDateCase{"StoredUntouched", "30000", true, nullptr, "30000"},
                                           TBirthDateCase{"StoredChanged", "30000", true, "30001", "30001"},
                                           TBirthDateCase{"StoredUnticked", "30000", true, "", ""},
                                           TBirthDateCase{"NoNumberKept", "unknown", false, nullptr, "unknown"}),
                         [](const ::testing::TestParamInfo<TBirthDateCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(LayoutEdges, ALicencesPurchaseDateZeroIsUnticked)
{
    TInfo2Item* licence = AddEntry(icLicense);
    // For a licence "0" means no purchase date, so the box must open unticked. Confirming with the
    // row untouched has to keep "0", even though another date in the same form is changed.
    licence->GetFields()[9]->SetValue(QStringLiteral("0"));
    Open(*licence, [](TfrmNewModPasswd& form) {
        EXPECT_FALSE(Find<TDatePicker>(form, "dtLicensePurchaseDate")->Checked());
        SetText(form, "dtExpiresOn", QStringLiteral("46400"));
    });
    EXPECT_EQ(FieldOf(*licence, 9), QStringLiteral("0"));
    EXPECT_EQ(licence->EDate, 46400);
    // Field 12 must follow the new expiry as formatted text, in step with EDate.
    EXPECT_EQ(FieldOf(*licence, 12), DateToStr(46400));
}

TEST_F(LayoutEdges, IbansAreGroupedOnlyWhenTheyFit)
{
    TInfo2Item* card = AddEntry(icECCard);
    // These 22 characters are shown as five groups of four and one of two, which makes 27
    // characters with the five spaces.
    card->GetFields()[5]->SetValue(QStringLiteral("DE89370400440532013000"));
    Open(
        *card,
        [](TfrmNewModPasswd& form) {
            EXPECT_EQ(Find<QLineEdit>(form, "edtECIBAN")->text(), QStringLiteral("DE89 3704 0044 0532 0130 00"));
        },
        false);
    // Grouping 40 digits would need nine spaces, 49 characters in total. Such a value is shown
    // exactly as stored, so nothing of it is cut off.
    const QString longer(40, QLatin1Char('1'));
    card->GetFields()[5]->SetValue(longer);
    Open(
        *card, [&](TfrmNewModPasswd& form) { EXPECT_EQ(Find<QLineEdit>(form, "edtECIBAN")->text(), longer); }, false);
}

TEST_F(LayoutEdges, PickListsOfConnectionsReadTheirIndex)
{
    TInfo2Item* putty = AddEntry(icPuTTy);
    // An empty protocol field must still select an entry, and that is ssh.
    putty->GetFields()[0]->SetValue(QString());
    Open(
        *putty,
        [](TfrmNewModPasswd& form) {
            EXPECT_EQ(Find<QComboBox>(form, "cbPuTTyProtocol")->currentText(), QStringLiteral("ssh"));
            auto* host = Find<QLineEdit>(form, "edtURL");
            EXPECT_FALSE(host->findChild<QAction*>(QStringLiteral("RightButton"))->isVisible());
            // isVisibleTo asks whether a button would show if its panel did, so the answer does
            // not depend on whether the panel itself is on screen.
            for (QToolButton* button : host->parentWidget()->findChildren<QToolButton*>())
                EXPECT_FALSE(button->isVisibleTo(host->parentWidget()));
            // Host and port sit side by side in one panel, which is why the port is not a row of
            // its own.
            EXPECT_EQ(host->parentWidget(), Find<QLineEdit>(form, "edtPuTTyPort")->parentWidget());
        },
        false);
    TInfo2Item* viewer = AddEntry(icTeamViewer);
    viewer->GetFields()[0]->SetValue(QStringLiteral("1"));
    Open(
        *viewer,
        [](TfrmNewModPasswd& form) {
            EXPECT_EQ(Find<QComboBox>(form, "cbTeamViewerMode")->currentText(), QStringLiteral("File transfer"));
        },
        false);
}

TEST_F(LayoutEdges, ALinkShowsItsTargetReadOnlyAndWritesNothingOfIt)
{
    TInfo2Item* target = AddEntry(icPassword, QStringLiteral("Target"));
    target->SetLogin(QStringLiteral("anna"));
    target->SetPass(QStringLiteral("secret"));
    TInfo2Item* link = AddEntry(icPassword, QStringLiteral("Link"));
    link->IsLink = true;
    // The link refers to its target by fingerprint, so the target has to exist before the link is
    // set up.
    link->LinkedItem = target->FingerPrint;
    Open(*link, [](TfrmNewModPasswd& form) {
        EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("[Linked Entry] - ")));
        EXPECT_EQ(Find<QLineEdit>(form, "edtLinkedItem")->text(), QStringLiteral("Target"));
        EXPECT_TRUE(Find<QLineEdit>(form, "edtLinkedItem")->isReadOnly());
        EXPECT_EQ(Find<QLineEdit>(form, "edtUser")->text(), QStringLiteral("anna"));
        EXPECT_TRUE(Find<QLineEdit>(form, "edtUser")->isReadOnly());
        EXPECT_TRUE(Find<QLineEdit>(form, "edtPassword")->isReadOnly());
        // The row naming the target is inserted straight after the description, ahead of the
        // type's own rows.
        EXPECT_EQ(RowNames(form).mid(0, 3), (QStringList{"edtDescription", "edtLinkedItem", "edtUser"}));
    });
    // The dialog was confirmed while it displayed the target's values, so empty members here show
    // that the displayed login and password were not copied into the link.
    EXPECT_TRUE(link->Login.isEmpty());
    EXPECT_TRUE(link->Pass.isEmpty());
    EXPECT_EQ(target->GetLogin(), QStringLiteral("anna"));
}

// One entry type opened through a link, with the texts typed and the two properties that may
// change on the link.
struct TLinkCase
{
    const char* Name;
    TInfoClass Type;
    std::vector<std::pair<const char*, QString>> Typed;
    TDateTime WrittenExpiry; // the link's own expiry after OK
    // The link's own parameters after OK; {} expects them to be empty.
    QString WrittenParameters;
};

class LinkRows : public LayoutEdges, public ::testing::WithParamInterface<TLinkCase>
{};

// A link writes its own expiry and parameters where the type has them as the entry's, and nothing into the
// target's fields, user name, password or address.
TEST_P(LinkRows, WriteOnlyTheLinksOwnProperties)
{
    const TLinkCase& c = GetParam();
    TInfo2Item* target = AddEntry(c.Type, QStringLiteral("Target"));
    target->SetURL(QStringLiteral("target.example"));
    // Gives the target's own fields a known content, so that a typed text such as "B" or "2222"
    // would stand out if it were written there.
    for (TPswField& field : target->OwnFields())
        field.SetValue(QStringLiteral("1"));
    // Taken before the dialog opens and compared as a whole afterwards. The lambda is called on
    // the spot so that the list can be filled and still be const.
    const QStringList fieldsBefore = [&] {
        QStringList values;
        for (const TPswField& field : target->OwnFields())
            values << field.GetValue();
        return values;
    }();
    TInfo2Item* link = AddEntry(c.Type, QStringLiteral("Link"));
    link->IsLink = true;
    link->LinkedItem = target->FingerPrint;
    // Starts without an expiry, so 46400 afterwards can only come from the typed date.
    link->EDate = kNoExpiry;
    Open(*link, [&](TfrmNewModPasswd& form) {
        // Setting text from code also works on a read-only line edit. The texts therefore do reach
        // such controls, and the checks below show that OK does not store them in the target.
        for (const auto& [name, text] : c.Typed)
            SetText(form, name, text);
    });
    QStringList fieldsAfter;
    for (const TPswField& field : target->OwnFields())
        fieldsAfter << field.GetValue();
    EXPECT_EQ(fieldsAfter, fieldsBefore);
    EXPECT_EQ(target->GetURL(), QStringLiteral("target.example"));
    EXPECT_TRUE(link->Login.isEmpty());
    EXPECT_TRUE(link->Pass.isEmpty());
    EXPECT_EQ(link->EDate, c.WrittenExpiry);
    EXPECT_EQ(link->ParamStr, c.WrittenParameters);
}

// Credit card and licence have an expiry typed and must still keep kNoExpiry, while bank card and
// PuTTy write 46400. Parameters are expected only from the two cases that type edtParamStrA.
INSTANTIATE_TEST_SUITE_P(
    BuiltInTypes, LinkRows,
    ::testing::Values(
        TLinkCase{"CreditCard", icCreditCard, {{"edtCardHolder", "B"}, {"dtCardExpires", "46400"}}, kNoExpiry, {}},
        TLinkCase{"License", icLicense, {{"edtLicenseName", "B"}, {"dtExpiresOn", "46400"}}, kNoExpiry, {}},
        TLinkCase{"BankCard", icECCard, {{"edtECIBAN", "DE 12"}, {"dtECExpires", "46400"}}, 46400, {}},
        TLinkCase{
            "SecureShell",
            icPuTTy,
            {{"edtPuTTyPort", "2222"}, {"edtPuTTyKeyFile", "k"}, {"edtParamStrA", "-v"}, {"dtExpiresOn", "46400"}},
            46400,
            QStringLiteral("-v")},
        TLinkCase{"RemoteDesktop", icRDP, {{"edtURL", "other"}, {"edtParamStrA", "/admin"}}, kNoExpiry, "/admin"},
        TLinkCase{"RemoteSupport", icTeamViewer, {{"edtURL", "9"}, {"cbTeamViewerMode", "1"}}, kNoExpiry, {}}),
    [](const ::testing::TestParamInfo<TLinkCase>& info) { return std::string(info.param.Name); });

TEST_F(LayoutEdges, ADocumentShowsOnlyItsDescription)
{
    TInfo2Item* document = AddEntry(icDocument);
    Open(*document, [](TfrmNewModPasswd& form) {
        // A document has none of the common rows either, neither category nor comments.
        EXPECT_EQ(RowNames(form), QStringList{"edtDescription"});
        SetText(form, "edtDescription", QStringLiteral("Lease"));
    });
    EXPECT_EQ(document->ID, QStringLiteral("Lease"));
}

TEST_F(LayoutEdges, TheUrlLabelTakesTheFittedWidthAndTheEcUrlLabelIsNotIt)
{
    TInfo2Item* entry = AddEntry(icPassword);
    Open(
        *entry,
        [](TfrmNewModPasswd& form) {
            ASSERT_NE(form.lblURL, nullptr);
            EXPECT_EQ(form.lblURL->objectName(), QStringLiteral("lblURL"));
            EXPECT_GE(form.lblURL->width(), 100);
            EXPECT_LE(form.lblURL->width(), 400);
            // The address label must be as wide as the user label, so that the controls beside
            // them line up; the limits above bound that common width.
            EXPECT_EQ(form.lblURL->width(), form.findChild<QWidget*>("pnledtUser")->findChild<QLabel*>()->width());
        },
        false);
    TInfo2Item* card = AddEntry(icECCard);
    // The bank card has an edtURL row too, but its label must not be taken for lblURL, so the
    // pointer stays null.
    Open(
        *card, [](TfrmNewModPasswd& form) { EXPECT_EQ(form.lblURL, nullptr); }, false);
}

TEST_F(LayoutEdges, TheIconTakesNoClickOnAServerDatabaseOpenOffline)
{
    TInfo2Item* entry = AddEntry(icPassword);
    Open(
        *entry,
        [](TfrmNewModPasswd& form) {
            EXPECT_EQ(Find<QLabel>(form, "imgEntryIcon")->cursor().shape(), Qt::PointingHandCursor);
        },
        false);
    // Changes the fixture for openings from here on, so the local case with the pointing hand has
    // to be checked first.
    OnServer(test::FakeServerItems::Offline);
    Open(
        *entry,
        [](TfrmNewModPasswd& form) {
            auto* icon = Find<QLabel>(form, "imgEntryIcon");
            EXPECT_NE(icon->cursor().shape(), Qt::PointingHandCursor);
            EXPECT_TRUE(icon->toolTip().isEmpty());
        },
        false);
}

TEST_F(LayoutEdges, TheRemoteDesktopComputerRowComesSecondInTheTabOrder)
{
    TInfo2Item* entry = AddEntry(icRDP);
    Open(
        *entry,
        [](TfrmNewModPasswd& form) {
            auto* description = Find<QLineEdit>(form, "edtDescription");
            // Both steps are checked: the computer follows the description, and the user name
            // follows the computer. Moving the row on screen without adjusting the focus chain
            // would fail here.
            EXPECT_EQ(NextTabStop(description), Find<QLineEdit>(form, "edtURL"));
            EXPECT_EQ(NextTabStop(Find<QLineEdit>(form, "edtURL")), Find<QLineEdit>(form, "edtUser"));
            EXPECT_FALSE(
                Find<QLineEdit>(form, "edtURL")->findChild<QAction*>(QStringLiteral("RightButton"))->isVisible());
            EXPECT_EQ(form.lblURL->text(), QStringLiteral("Computer:"));
        },
        false);
}

TEST_F(LayoutEdges, TheCommentsRowTakesTheRoomThatIsLeft)
{
    TInfo2Item* entry = AddEntry(icTeamViewer);
    Open(
        *entry,
        [](TfrmNewModPasswd& form) {
            form.resize(600, 900);
            // Lets the resize and the layout that follows from it be handled before any height is
            // read.
            QCoreApplication::processEvents();
            const int rows = form.findChild<QWidget*>(QStringLiteral("lbGeneral"))
                                 ->findChild<QWidget*>("qt_scrollarea_viewport")
                                 ->height();
            int others = 0;
            // Direct children only: widgets inside a panel are already part of its height and
            // would be counted twice.
            for (QWidget* panel :
                 form.lbGeneralContents()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (panel != form.memComments->parentWidget())
                    others += panel->height();
            // The comments get what the other panels leave, less 20, but at least 120. With 700 in
            // view and 400 taken that is 280; with 600 taken it would be 80, so 120 applies.
            EXPECT_EQ(form.memComments->parentWidget()->height(), std::max(rows - others - 20, 120));
            // Makes sure this window is tall enough to test the remaining room and not just the
            // minimum.
            EXPECT_GT(form.memComments->parentWidget()->height(), 120);
        },
        false);
}

TEST_F(LayoutEdges, RichInformationIsShownAndStoredAsPlainText)
{
    TInfo2Item* info = AddEntry(icInformation);
    // In RTF \'e4 is the letter ä and \par ends a paragraph. The font table must not leak into the
    // text, so "Arial" may not appear.
    info->GetFields()[0]->SetValue(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}H\\'e4user\\par zwei}"));
    Open(*info, [](TfrmNewModPasswd& form) {
        EXPECT_EQ(Find<QTextEdit>(form, "edtInformationText")->toPlainText(), QString::fromUtf8("Häuser\nzwei"));
    });
    // Confirming replaces the stored RTF with the plain text, so the formatting is gone from the
    // entry afterwards.
    EXPECT_EQ(FieldOf(*info, 0), QString::fromUtf8("Häuser\nzwei"));
}

} // namespace
} // namespace sv
