// The General tab's rows of each built-in entry type: one table per type, read when the rows are made
// and when they are written back.
#include "entries/dialogs/TypeRows.h"

#include "core/common/Grouping.h"
#include "core/common/Text.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "entries/dialogs/DatePicker.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/NewModPasswd.h"
#include "entries/dialogs/NewModPasswdCertificates.h"
#include "entries/dialogs/NewModPasswdTexts.h"
#include "services/datamodule/DmStorage.h"
#include "services/texts/DateTexts.h"
#include "services/texts/TranslatedTexts.h"
#include "services/texts/Translations.h"
#include "ui/base/FormTexts.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <cmath>

namespace sv {
namespace {

using newmodpasswd::Txt;

// A field the entry does not have reads as empty, so a table may name more fields than an older or
// shorter entry carries.
QString FieldValue(const TInfo2Item& entry, int n)
{
    const TPswFields& fields = entry.GetFields();
    return n < fields.Count() ? fields[n]->GetValue() : QString();
}

// Writing to a field the entry does not have does nothing; fields are not created here.
void SetField(TInfo2Item& entry, int n, const QString& value)
{
    TPswFields& fields = entry.GetFields();
    if (n < fields.Count())
        fields[n]->SetValue(value);
}

// Text that is no number gives 0, so a pick list with an empty or foreign value opens on its first
// line.
int FieldIndex(const TInfo2Item& entry, int n)
{
    bool ok = false;
    const int value = FieldValue(entry, n).trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The day number in field n, or today's when the field holds no number.
QVariant FieldDay(const TInfo2Item& entry, int n)
{
    bool ok = false;
    const qint64 value = FieldValue(entry, n).trimmed().toLongLong(&ok);
    return ok ? QVariant(value) : QVariant(EntryDialogTodayNumber());
}

QString DayText(TDateTime day)
{
    // Drops the time of day: 45291.75 becomes "45291".
    return QString::number(static_cast<qint64>(std::floor(day)));
}

// A ticked date row's day number; unticked, no date. A value the row showed as it was stays as it was,
// so that an untouched row changes nothing.
QString CheckedDayText(const TDatePicker& picker, const QString& stored)
{
    TDateTime storedDay = 0;
    const bool wasDate = RowDateValue(stored, storedDay);
    // An unticked picker clears a stored date, but text that was never a date is kept, since the
    // row could not show it and the user has not replaced it.
    if (!picker.Checked())
        return wasDate ? QString() : stored;
    const TDateTime day = std::floor(picker.DayNumber());
    // Returns the stored text itself when the day is the same, so its spelling survives; a changed
    // day is written as a plain day number.
    return wasDate && day == storedDay ? stored : DayText(day);
}

// Two-digit month, a slash and the four-digit year, whatever the system's date separator.
QString MonthYear(TDateTime day)
{
    const QDate date = DayNumberToDate(day);
    // March 2027 gives "03/2027".
    return QStringLiteral("%1/%2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString Lines(std::initializer_list<QString> lines)
{
    return QStringList(lines).join(QStringLiteral("\r\n"));
}

// The entry stores the position in this list and not the name: Visa is "2". Reordering the lines
// or inserting one before the end would change what existing entries show.
QString CardTypes()
{
    return Lines({QStringLiteral("MasterCard"), QStringLiteral("Discover"), QStringLiteral("Visa"),
                  QStringLiteral("American Express"), QStringLiteral("JCB"), QStringLiteral("Dinners Club"),
                  TranslatedTexts.strsOther});
}

// Stored by position as well, so telnet is "1" and the order must stay.
QString Protocols()
{
    return Lines({QStringLiteral("ssh"), QStringLiteral("telnet"), QStringLiteral("rlogin"), QStringLiteral("raw")});
}

// The captions may change with the language because only the position, 0 or 1, is stored.
QString TeamViewerModes()
{
    return Lines({TranslatedTexts.strSRemoteControl, TranslatedTexts.strSFileTransfer});
}

QString GroupedIBAN(const QString& stored)
{
    return FormatIBAN(stored);
}

// Undoes the grouping for storage: "DE12 3456" is stored as "DE123456".
QString WithoutBlanks(const QString& shown)
{
    return QString(shown).remove(QLatin1Char(' '));
}

void HideRightButton(QWidget& edit)
{
    // The action is looked up by object name; an edit without one is left alone.
    if (auto* right = edit.findChild<QAction*>(QStringLiteral("RightButton")))
        right->setVisible(false);
}

void HideOpenInBrowser(QWidget* panel)
{
    // The search goes through nested widgets too. A button without the property reads as 0 and
    // stays visible.
    for (QToolButton* button : panel->findChildren<QToolButton*>())
        if (button->property("imageIndex").toInt() == 38)
            button->setVisible(false);
}

// Works on the builder's current label, so it must run from the Made hook of the address row,
// before the next row is made.
void NameAddressLabel(const TTypeRowContext& row)
{
    row.Form.lblURL = row.Builder.CurrentLabel();
    row.Form.lblURL->setObjectName(QStringLiteral("lblURL"));
}

// The computer comes right under the description, before user and password.
void ComputerUnderDescription(const TTypeRowContext& row)
{
    NameAddressLabel(row);
    HideRightButton(row.Control);
    auto* layout = static_cast<QBoxLayout*>(row.Form.lbGeneralContents()->layout());
    const bool link = row.Form.edtLinkedItem != nullptr;
    QWidget* descriptionRow =
        row.Form.findChild<QWidget*>(link ? QStringLiteral("pnledtLinkedItem") : QStringLiteral("pnledtDescription"));
    QWidget* panel = row.Builder.CurrentPanel();
    // The panel is taken out before the target position is looked up. Were it still in the layout,
    // the positions after it would be counted with it. Behind a plain description row at 0 it
    // lands at 1; behind a linked-item row at 0 it lands at 2, one row further down.
    layout->removeWidget(panel);
    layout->insertWidget(layout->indexOf(descriptionRow) + (link ? 2 : 1), panel);
}

void FollowCardType(const TTypeRowContext& row)
{
    if (auto* kind = qobject_cast<QComboBox*>(&row.Control)) {
        TfrmNewModPasswd* form = &row.Form;
        // The activated signal comes only from a choice by the user, so filling the row from the
        // entry does not trigger CCChange. The lambda captures the two pointers and not the row
        // context, which need not outlive this call, and the connection ends with the form.
        QObject::connect(kind, &QComboBox::activated, form,
                         [form, kind](int index) { form->CCChange(index, kind->count()); });
    }
}

// The port sits in the host row, after the address.
void AddPortToHost(const TTypeRowContext& row)
{
    // Field 3 has no row of its own in the PuTTY table. Its edit is created here and found again
    // by object name in WritePort, so the two names and the field index must agree.
    QWidget* panel = row.Builder.CurrentPanel();
    HideRightButton(row.Control);
    HideOpenInBrowser(panel);
    auto* portLabel = new QLabel(Txt("IDS_155", "Port:"), panel);
    portLabel->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    portLabel->setContentsMargins(row.Builder.Scaled(8), 0, 4, 0);
    auto* port = new QLineEdit(FieldValue(row.Entry, 3), panel);
    port->setObjectName(QStringLiteral("edtPuTTyPort"));
    port->setFixedWidth(80);
    port->setFont(dmStorage().PasswordFont());
    auto* layout = static_cast<QBoxLayout*>(panel->layout());
    layout->addWidget(portLabel);
    layout->addWidget(port);
}

// Runs as the Written hook of the host row. WriteTypeRow returns before the hook for a link, so a
// link's port is not written either.
void WritePort(const QWidget& form, TInfo2Item& entry)
{
    if (auto* port = form.findChild<QLineEdit*>(QStringLiteral("edtPuTTyPort")))
        SetField(entry, 3, port->text());
}

void HideKeyFileBrowser(const TTypeRowContext& row)
{
    HideOpenInBrowser(row.Builder.CurrentPanel());
}

// The content takes half the work area and then whatever room the tab has left.
void SizeInformationText(const TTypeRowContext& row)
{
    QWidget* panel = row.Builder.CurrentPanel();
    row.Form.AddInformationOpenButton(*panel);
    // With a work area 1000 pixels high the panel gets at least 500. The maximum is lifted and the
    // policy set to expanding so that the panel can grow beyond that.
    panel->setMinimumHeight(EntryDialogEnvironment().WorkArea(row.Form).height() / 2);
    panel->setMaximumHeight(QWIDGETSIZE_MAX);
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void FollowKeyFile(const TTypeRowContext& row)
{
    FollowKeyFileRow(static_cast<QLineEdit&>(row.Control));
}

using enum TRowShows;

// Two captions exist for the same category row: one looked up by id, one taken from the shared
// translated texts. The rows built from them share the control name, so code that finds the
// control by name works with either.
constexpr TRowCaption kCategoryId{"IDS_90", "Category"};
constexpr TRowCaption kCategoryText{nullptr, nullptr, &TTranslatedTexts::strSCategory};

constexpr TTypeRow kCategory{.Name = "cbCategory", .Caption = kCategoryId, .Shows = Category, .Kind = rkCombo};
constexpr TTypeRow kCategoryTranslated{
    .Name = "cbCategory", .Caption = kCategoryText, .Shows = Category, .Kind = rkCombo};
constexpr TTypeRow kImportance{.Name = "cbImportance",
                               .Caption = {nullptr, nullptr, &TTranslatedTexts::strSImportance},
                               .Shows = Importance,
                               .Kind = rkPickList};
constexpr TTypeRow kExpires{.Name = "dtExpiresOn", .Caption = {"IDS_95", "Expires"}, .Shows = Expiry, .Kind = rkExpiry};
constexpr TTypeRow kTags{.Name = "edtTags", .Caption = {"IDS_142", "Tags"}, .Shows = Tags};
constexpr TTypeRow kComments{
    .Name = "memComments", .Caption = {"IDS_96", "Comments"}, .Shows = Comments, .Kind = rkMemo};
constexpr TTypeRow kCommandLine{.Name = "edtParamStrA", .Caption = {"IDS_117", "Command line"}, .Shows = CommandLine};
constexpr TTypeRow kUser{.Name = "edtUser", .Caption = {"IDS_87", "User"}, .Shows = User, .Kind = rkUser};
// Differs from the plain user row only in the flag for links; the password rows come in the same
// two forms.
constexpr TTypeRow kLinkedUser{
    .Name = "edtUser", .Caption = {"IDS_87", "User"}, .Shows = User, .Kind = rkUser, .Flags = trReadOnlyOnLink};
constexpr TTypeRow kPassword{
    .Name = "edtPassword", .Caption = {"IDS_88", "Password"}, .Shows = Password, .Kind = rkPassword};
constexpr TTypeRow kMaskedPassword{
    .Name = "edtPassword", .Caption = {"IDS_88", "Password"}, .Shows = Password, .Kind = rkMasked};
constexpr TTypeRow kStrengthPassword{.Name = "edtPassword",
                                     .Caption = {"IDS_88", "Password"},
                                     .Shows = Password,
                                     .Kind = rkPassword,
                                     .Flags = trStrengthAfter};
constexpr TTypeRow kLinkedStrengthPassword{.Name = "edtPassword",
                                           .Caption = {"IDS_88", "Password"},
                                           .Shows = Password,
                                           .Kind = rkPassword,
                                           .Flags = trReadOnlyOnLink | trStrengthAfter};
constexpr TTypeRow kMovedURL{
    .Name = "edtURL", .Caption = {"IDS_109", "URL"}, .Shows = Address, .Kind = rkFile, .Flags = trMovedToURLs};

// Category, importance, expiry, tags and comments, the rows most types end with.
constexpr std::array kClosing{kCategory, kImportance, kExpires, kTags, kComments};
// The same closing rows with the category caption from the shared texts. A change to one list
// usually belongs in the other.
constexpr std::array kClosingTranslated{kCategoryTranslated, kImportance, kExpires, kTags, kComments};

// Joins a type's own rows and the closing ones at compile time, own rows first. Three own rows and
// five closing rows make an array of eight, its size worked out from the arguments.
template <std::size_t N, std::size_t M>
constexpr std::array<TTypeRow, N + M> Closed(const TTypeRow (&own)[N], const std::array<TTypeRow, M>& closing)
{
    std::array<TTypeRow, N + M> rows{};
    std::copy(std::begin(own), std::end(own), rows.begin());
    std::copy(closing.begin(), closing.end(), rows.begin() + N);
    return rows;
}

// Sets no caption, so TypeRowCaption falls back to the translated name of the field at that index.
constexpr TTypeRow FieldRow(const char* name, int index, int kind = rkText, unsigned flags = 0)
{
    return {.Name = name, .Shows = Field, .Index = index, .Kind = kind, .Flags = flags};
}

// The address row's Made hook lets the form reach its label as lblURL; the row itself needs no
// special treatment when it is written.
constexpr auto kPasswordRows = Closed({kLinkedUser,
                                       kLinkedStrengthPassword,
                                       {.Name = "edtURL",
                                        .Caption = {"IDS_89", "Default URL/File"},
                                        .Shows = Address,
                                        .Kind = rkAddress,
                                        .Flags = trMovedToURLs,
                                        .Hooks = {.Made = NameAddressLabel}}},
                                      kClosingTranslated);

// The computer follows the password here, so that it is written after it, and moves under the
// description once made.
constexpr auto kRDPRows = Closed({kLinkedUser,
                                  kLinkedStrengthPassword,
                                  {.Name = "edtURL",
                                   .Caption = {"IDS_105", "Computer:"},
                                   .Shows = Address,
                                   .Kind = rkAddress,
                                   .Hooks = {.Made = ComputerUnderDescription}},
                                  kCommandLine},
                                 kClosingTranslated);

// The index is the position in the entry's field list, while the order here is the order of the
// rows, so 8 may stand before 7. Holder, number and web address are written to their fields and
// also as the entry's user name, password and address. The expiry sets the entry's date and leaves
// its month and year as text in field 3.
constexpr TTypeRow kCreditCardRows[] = {
    {.Name = "cbCreditCard",
     .Shows = Field,
     .Index = 0,
     .Kind = rkPickList,
     .List = CardTypes,
     .Hooks = {.Made = FollowCardType}},
    FieldRow("edtCardHolder", 1, rkText, trMirrorUser),
    FieldRow("edtCardNumber", 2, rkText, trMirrorPassword),
    {.Name = "dtCardExpires", .Caption = {"IDS_103", "Expires on"}, .Shows = Expiry, .Kind = rkMonth, .MirrorField = 3},
    FieldRow("edtCardCode", 4, rkMaskedCode),
    FieldRow("edtCardPhone", 5),
    FieldRow("edtCardURL", 6, rkFile, trMirrorAddress),
    FieldRow("edtCardAdditionalInfo", 8),
    FieldRow("edtCardAdditionalCode", 7, rkMasked),
    FieldRow("edtCardPIN", 9, rkMasked),
    kCategory,
    kComments,
};

// No row shows field 6, so an edit leaves it as it was. The purchase date opens on today when
// field 9 holds no number, and is stored as "0" when unticked. The expiry goes to the entry's date
// and as text to field 12.
constexpr TTypeRow kLicenseRows[] = {
    FieldRow("edtLicenseProduct", 0),
    FieldRow("edtLicenseVersion", 1),
    FieldRow("edtLicenseName", 2),
    FieldRow("edtLicenseEmail", 11),
    FieldRow("edtLicenseKey", 3, rkMemo, trHalved),
    FieldRow("edtLicenseAdditionalKey", 4, rkMemo, trHalved),
    FieldRow("edtLicenseURL", 5, rkFile, trMirrorAddress),
    FieldRow("edtLicenseUserName", 7, rkText, trMirrorUser),
    FieldRow("edtLicensePassword", 8, rkMasked, trMirrorPassword),
    FieldRow("dtLicensePurchaseDate", 9, rkCheckedDate, trTodayWhenNoDay),
    {.Name = "dtExpiresOn", .Caption = {"IDS_95", "Expires"}, .Shows = Expiry, .Kind = rkExpiry, .MirrorField = 12},
    FieldRow("edtLicenseOrderNumber", 10),
    kCategory,
    {.Name = "memComments", .Caption = {"IDS_96", "Comments"}, .Shows = Comments, .Kind = rkMemo, .Flags = trHalved},
};

// Fields 0 to 16 each have one row, arranged by meaning and not by index: the house number, field
// 16, stands beside the address lines. The name doubles as the user name and the website as the
// address; nothing here sets the password.
constexpr TTypeRow kIdentityRows[] = {
    FieldRow("edtIdentityName", 0, rkText, trMirrorUser),
    FieldRow("edtIdentityFirstName", 2),
    FieldRow("edtIdentityLastName", 3),
    FieldRow("edtIdentityEmail", 1),
    FieldRow("edtIdentityWebsite", 12, rkFile, trMirrorAddress),
    FieldRow("dtIdentityBirthDate", 13, rkCheckedDate),
    FieldRow("edtIdentityCompany", 4),
    FieldRow("edtIdentityAddress1", 5),
    FieldRow("edtIdentityHouseNumber", 16),
    FieldRow("edtIdentityAddress2", 6),
    FieldRow("edtIdentityCity", 7),
    FieldRow("edtIdentityState", 8),
    FieldRow("edtIdentityZIP", 9),
    FieldRow("edtIdentityCountry", 10),
    FieldRow("edtIdentityPhone", 11),
    FieldRow("edtIdentityMobile", 14),
    FieldRow("edtIdentityFax", 15),
    kCategory,
    kComments,
};

// The content is field 0 and is written back as plain text, because ControlText reads the editor
// with toPlainText.
constexpr TTypeRow kInformationRows[] = {
    kCategoryTranslated,
    {.Name = "edtInformationText",
     .Caption = {"IDS_108", "Content"},
     .Shows = Field,
     .Index = 0,
     .Kind = rkRichText,
     .Hooks = {.Made = SizeInformationText}},
};

// User, password and address are the entry's own properties here, so no field row needs a mirror
// flag. The IBAN is shown in groups and stored without blanks. Unlike the credit card's, this
// expiry names no mirror field and sets only the entry's date.
constexpr TTypeRow kECCardRows[] = {
    kUser,
    kPassword,
    FieldRow("edtECHolder", 0),
    {.Name = "edtECIBAN", .Shows = Field, .Index = 5, .Hooks = {.Shown = GroupedIBAN, .Stored = WithoutBlanks}},
    FieldRow("edtECBIC", 4),
    FieldRow("edtECBankName", 3),
    FieldRow("edtECAccountNumber", 1),
    FieldRow("edtECBLZ", 2),
    kMovedURL,
    FieldRow("edtECCardNumber", 6),
    FieldRow("edtECServicePhone", 7),
    FieldRow("edtECLegitimacyID", 8),
    FieldRow("edtECPIN", 9, rkMasked),
    {.Name = "dtECExpires", .Caption = {"IDS_103", "Expires on"}, .Shows = Expiry, .Kind = rkMonth},
    kCategory,
    kComments,
};

// The password control has a name of its own, but the row still reads and writes the entry's
// password, because Shows decides that and not the name.
constexpr TTypeRow kEncryptedFileRows[] = {
    {.Name = "edtEncryptedFilePassword", .Caption = {"IDS_88", "Password"}, .Shows = Password, .Kind = rkMasked},
    kCategory,
    kImportance,
    kComments,
};

// The fields are protocol 0, key file 1, key password 2 and port 3. The port has no line in this
// table: the host row's Made hook adds its edit and the Written hook stores it.
constexpr auto kPuTTyRows = Closed({{.Name = "cbPuTTyProtocol",
                                     .Caption = {"IDS_149", "Protocol"},
                                     .Shows = Field,
                                     .Index = 0,
                                     .Kind = rkPickList,
                                     .List = Protocols},
                                    {.Name = "edtURL",
                                     .Caption = {"IDS_154", "Host"},
                                     .Shows = Address,
                                     .Kind = rkAddress,
                                     .Hooks = {.Made = AddPortToHost, .Written = WritePort}},
                                    kUser,
                                    kMaskedPassword,
                                    {.Name = "edtPuTTyKeyFile",
                                     .Caption = {"IDS_134", "Key file"},
                                     .Shows = Field,
                                     .Index = 1,
                                     .Kind = rkFile,
                                     .Hooks = {.Made = HideKeyFileBrowser}},
                                    {.Name = "edtPuTTyKeyPassword",
                                     .Caption = {"IDS_135", "Key password"},
                                     .Shows = Field,
                                     .Index = 2,
                                     .Kind = rkMasked},
                                    kCommandLine},
                                   kClosingTranslated);

// The partner ID is kept as the entry's address, so it is read with GetURL and written with
// SetURL; only the mode is a field.
constexpr auto kTeamViewerRows =
    Closed({{.Name = "edtURL", .Caption = {nullptr, nullptr, &TTranslatedTexts::strSPartnerID}, .Shows = Address},
            kStrengthPassword,
            {.Name = "cbTeamViewerMode",
             .Caption = {"IDS_157", "Mode"},
             .Shows = Field,
             .Index = 0,
             .Kind = rkPickList,
             .List = TeamViewerModes}},
           kClosing);

// For the two key rows the index counts attachments, not fields: 0 is the public key, 1 the
// private one. The order of the attachments therefore matters.
constexpr auto kCertificateRows = Closed({{.Name = "edtCertificatePublic",
                                           .Caption = {"IDS_159", "Public key:"},
                                           .Shows = KeyFile,
                                           .Index = 0,
                                           .Kind = rkKeyFile,
                                           .Hooks = {.Made = FollowKeyFile}},
                                          {.Name = "edtCertificatePrivate",
                                           .Caption = {"IDS_160", "Private key:"},
                                           .Shows = KeyFile,
                                           .Index = 1,
                                           .Kind = rkKeyFile,
                                           .Hooks = {.Made = FollowKeyFile}},
                                          kMaskedPassword},
                                         kClosing);

// The passkey's identifiers are shown and never written.
constexpr TTypeRow kPasskeyRows[] = {
    kLinkedUser,
    kMovedURL,
    {.Name = "edtPasskeyCredentialId",
     .Caption = {nullptr, "Credential Id"},
     .Shows = Field,
     .Index = 2,
     .Flags = trReadOnly},
    {.Name = "edtPasskeyRelayingPartyId",
     .Caption = {nullptr, "Relaying Party Id"},
     .Shows = Field,
     .Index = 3,
     .Flags = trReadOnly},
    kCategoryTranslated,
    kImportance,
    kTags,
    kComments,
};

// A date field's day number as written back.
QString DayFieldText(const TTypeRow& row, const TDatePicker& picker, const TInfo2Item& entry)
{
    // Rows with this flag store "0" for no date, where the other date rows store an empty text. A
    // ticked date is always written anew as a day number.
    if (row.Flags & trTodayWhenNoDay)
        return picker.Checked() ? DayText(picker.DayNumber()) : QStringLiteral("0");
    return CheckedDayText(picker, FieldValue(entry, row.Index));
}

// Chooses by the class of the control and not by the row's kind. A row with a new class of control
// needs a branch here, or its field would be written empty.
QString ControlText(const TTypeRow& row, const QWidget& control, const TInfo2Item& entry)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(&control))
        return edit->text();
    // The memo hands its lines back separated by a bare line feed, so the stored text goes along
    // for the line breaks.
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(&control))
        return WithStoredLineBreaks(memo->toPlainText(), FieldValue(entry, row.Index));
    if (auto* editor = qobject_cast<const QTextEdit*>(&control))
        return WithStoredLineBreaks(editor->toPlainText(), FieldValue(entry, row.Index));
    // A pick list gives its position as text: the third line becomes "2", which FieldIndex turns
    // back into 2 on the next load.
    if (auto* combo = qobject_cast<const QComboBox*>(&control))
        return QString::number(combo->currentIndex());
    if (auto* picker = qobject_cast<const TDatePicker*>(&control))
        return DayFieldText(row, *picker, entry);
    return {};
}

void WriteExpiry(const TTypeRow& row, const TDatePicker& picker, TInfo2Item& entry)
{
    // A month row always has a date, so the tick is not looked at. The mirror field gets the month
    // form, such as "03/2027", and not the full date.
    if (row.Kind == rkMonth) {
        entry.EDate = picker.DayNumber();
        if (row.MirrorField >= 0)
            SetField(entry, row.MirrorField, MonthYear(entry.EDate));
        return;
    }
    // Unticked, the entry gets the no-expiry value and the mirror field the translated word for
    // never, so the date and its text change together.
    entry.EDate = picker.Checked() ? picker.DayNumber() : kNoExpiry;
    if (row.MirrorField >= 0)
        SetField(entry, row.MirrorField, picker.Checked() ? DateToStr(entry.EDate) : Txt("IDS_11", "Never"));
}

// Fields, user name, password, address and what mirrors into a field are the entry's own values.
bool OwnValue(const TTypeRow& row)
{
    // WriteTypeRow uses this to keep a link from changing these values. An expiry that mirrors
    // into a field counts as well, while a plain expiry, the importance, the tags and the command
    // line may still differ on the link.
    return row.Shows == Field || row.Shows == User || row.Shows == Password || row.Shows == Address ||
           row.MirrorField >= 0;
}

} // namespace

// The spans point into constant arrays that last as long as the program, so a caller may keep one.
std::span<const TTypeRow> TypeRows(TInfoClass type)
{
    switch (type) {
    case icPassword:
        return kPasswordRows;
    case icRDP:
        return kRDPRows;
    case icCreditCard:
        return kCreditCardRows;
    case icLicense:
        return kLicenseRows;
    case icIdentity:
        return kIdentityRows;
    case icInformation:
        return kInformationRows;
    case icECCard:
        return kECCardRows;
    case icEncryptedFile:
        return kEncryptedFileRows;
    case icPuTTy:
        return kPuTTyRows;
    case icTeamViewer:
        return kTeamViewerRows;
    case icCertificate:
        return kCertificateRows;
    case icPasskey:
        return kPasskeyRows;
    default:
        // Documents have their own dialog; custom entries and templates get their rows with the template rows.
        return {};
    }
}

// The first source present wins: shared translated text, then text id, then fixed English text,
// then the field's own name. The passkey identifiers have no id and so appear in English in all
// languages, while FieldRow entries reach the last step. That step expects Index to be a valid
// field position or one past the end, not a negative number.
QString TypeRowCaption(const TTypeRow& row, const TInfo2Item& entry)
{
    const TRowCaption& caption = row.Caption;
    if (caption.Translated != nullptr)
        return TranslatedTexts.*caption.Translated;
    if (caption.Id != nullptr)
        return Txt(caption.Id, caption.English);
    if (caption.English != nullptr)
        return QString::fromLatin1(caption.English);
    const TPswFields& fields = entry.GetFields();
    return row.Index < fields.Count() ? GetTranslatedText(fields[row.Index]->Name) : QString();
}

// The type of the result depends on the row: a number for a pick list or a day, text for most
// others, and an invalid value for rows that are filled elsewhere.
QVariant TypeRowValue(const TTypeRow& row, const TInfo2Item& entry)
{
    switch (row.Shows) {
    case Field:
        // The pick list comes first because its field holds a position; handed over as text it
        // would skip the fallback to 0.
        if (row.Kind == rkPickList)
            return FieldIndex(entry, row.Index);
        if (row.Flags & trTodayWhenNoDay)
            return FieldDay(entry, row.Index);
        // The Shown hook changes only what is displayed. A row with one usually needs a matching
        // Stored hook, as the IBAN has, or the display form would end up in the entry.
        return row.Hooks.Shown ? row.Hooks.Shown(FieldValue(entry, row.Index)) : FieldValue(entry, row.Index);
    case User:
        return entry.GetLogin();
    case Password:
        return entry.GetPass();
    case Address:
        return entry.GetURL();
    case Expiry:
        return entry.EDate;
    case CommandLine:
        return entry.ParamStr;
    case KeyFile: {
        const TAttachments& keys = entry.Attachments();
        // A certificate with just one attachment shows an empty private key row.
        return keys.Count() > row.Index ? keys[row.Index]->FileName : QString();
    }
    default:
        // The entry's own properties are filled by their row functions.
        return {};
    }
}

void WriteTypeRow(const TTypeRow& row, const QWidget& form, TInfo2Item& entry)
{
    // The control is found by the row's name, so a name must be unique within the form. A row
    // whose control was not made is skipped and its value stays.
    const auto* control = form.findChild<QWidget*>(QString::fromLatin1(row.Name));
    // A link's own values are refused here whatever the row's flags say; making a control
    // read-only is not what protects them.
    if (control == nullptr || (row.Flags & trReadOnly) || (entry.IsLink && OwnValue(row)))
        return;
    // The category and the comments are written with the description, the key files with the attachments.
    if (row.Shows == Category || row.Shows == Comments || row.Shows == KeyFile)
        return;
    if (row.Shows == Expiry) {
        // The cast is unchecked: an expiry row must be of a kind that is built as a date picker.
        WriteExpiry(row, *static_cast<const TDatePicker*>(control), entry);
        return;
    }
    const QString text = ControlText(row, *control, entry);
    // The tests from here on are separate and not alternatives, because one row can have several
    // targets: the card holder goes to field 1 and then also to the user name. The Stored hook
    // applies to the field alone; a mirrored property gets the text as shown.
    if (row.Shows == Field)
        SetField(entry, row.Index, row.Hooks.Stored ? row.Hooks.Stored(text) : text);
    if (row.Shows == User || (row.Flags & trMirrorUser))
        entry.SetLogin(text);
    if (row.Shows == Password || (row.Flags & trMirrorPassword))
        entry.SetPass(text);
    if (row.Shows == Address || (row.Flags & trMirrorAddress))
        entry.SetURL(text);
    if (row.Shows == CommandLine)
        entry.ParamStr = text;
    // Taken from the combo box directly as a number, without the detour through text; the row must
    // be a pick list for this cast to hold.
    if (row.Shows == Importance)
        entry.Importance = static_cast<const QComboBox*>(control)->currentIndex();
    if (row.Shows == Tags)
        entry.Tags = text;
    // Runs last, after the row's own value is in the entry. Expiry, category, comments and key
    // file rows return earlier, so a Written hook on one of those would not be called.
    if (row.Hooks.Written != nullptr)
        row.Hooks.Written(form, entry);
}

} // namespace sv
