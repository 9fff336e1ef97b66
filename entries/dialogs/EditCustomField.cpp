/*
 * Edits one field of an entry: its name, type, value and input id. The type picks one of several
 * value controls; loading turns the stored text into that control's value, and saving turns it
 * back. The field is loaded before the dialog runs and written only after it was accepted, which
 * needs a name that passes the checks. The position in the type list doubles as the type number
 * throughout, so the list must keep the order of the types.
 */
#include "entries/dialogs/EditCustomField.h"

#include "ui_EditCustomField.h"

#include "core/common/FormatSettings.h"
#include "core/crypto/Wipe.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "entries/dialogs/DatePicker.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/texts/Translations.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>
#include <limits>
#include <map>

namespace sv {

namespace {

constexpr int kMemoLimit = 64384;

// A translation key with the English text used when no translation is found.
struct TStandardLabel
{
    const char16_t* Key;
    const char* English;
};

constexpr TStandardLabel kStandardLabels[] = {
    {u"IDS_CardType", "Card"},
    {u"IDS_CardHolder", "Card Holder"},
    {u"IDS_CardNumber", "Card Number"},
    {u"IDS_CardExpires", "Expires On"},
    {u"IDS_CardCode", "CVV/CVC"},
    {u"IDS_CardPhone", "Service Phone"},
    {u"IDS_LicenseName", "Registered Name"},
    {u"IDS_LicenseKey", "License Key"},
    {u"IDS_LicenseAdditionalKey", "Additional Key"},
    {u"IDS_LicenseURL", "Download URL"},
    {u"IDS_LicenseUserName", "User Name"},
    {u"IDS_LicensePassword", "Password"},
    {u"IDS_LicenseOrderNumber", "Order Number"},
    {u"IDS_IdentityName", "Account Name/ID"},
    {u"IDS_IdentityEmail", "Email Address"},
    {u"IDS_IdentityFirstName", "First Name"},
    {u"IDS_IdentityLastName", "Last Name"},
    {u"IDS_IdentityCompany", "Company"},
    {u"IDS_IdentityAddress1", "Street"},
    {u"IDS_IdentityHouseNumber", "House Number"},
    {u"IDS_IdentityAddress2", "Address 2"},
    {u"IDS_IdentityCity", "City"},
    {u"IDS_IdentityState", "State (Province)"},
    {u"IDS_IdentityZIP", "ZIP"},
    {u"IDS_IdentityCountry", "Country"},
    {u"IDS_IdentityPhone", "Phone"},
    {u"IDS_IdentityWebsite", "Website"},
    {u"IDS_IdentityBirthDate", "Birth Date"},
    {u"IDS_IdentityMobile", "Mobile"},
    {u"IDS_IdentityFax", "Fax"},
};

enum class TValueControl { Edit, Memo, Date, Number, Decimal, Boolean };

// Used for both loading and saving, so a value is read from the same kind of control that showed
// it. Types not listed here use the single-line edit.
TValueControl ControlOfType(int type)
{
    switch (type) {
    case ftMemo:
        return TValueControl::Memo;
    case ftDate:
        return TValueControl::Date;
    case ftNumber:
        return TValueControl::Number;
    case ftBoolean:
        return TValueControl::Boolean;
    case ftDecimal:
        return TValueControl::Decimal;
    default:
        return TValueControl::Edit;
    }
}

// Accepts "1" and any casing of "true", with spaces around them ignored; everything else, such as
// "yes" or an empty text, counts as false.
bool ReadBoolean(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QStringLiteral("1"))
        return true;
    return t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// Walks the groups recursively and gathers names from password and custom entries only. emplace
// leaves an existing key alone, so the first spelling met wins.
void CollectFieldNames(const TInfo2Items& items, std::map<QString, QString>& names)
{
    for (const TInfo2Item& item : items) {
        if (item.IsGroup) {
            CollectFieldNames(item.SubItems(), names);
            continue;
        }
        if (item.InfoClass() != icPassword && item.InfoClass() != icCustom)
            continue;
        for (const TPswField& field : item.OwnFields())
            names.emplace(field.Name.toLower(), field.Name);
    }
}

} // namespace

// Joins the names in the database with the standard labels. The database goes first, so a field
// called "city" keeps that spelling and the label "City" is not added. Without a database only the
// labels are offered.
QStringList CustomFieldNameSuggestions(const TPassFile* database)
{
    // Keyed by the lower-case form: the first spelling of a name is kept, as a sorted list without
    // duplicates would.
    std::map<QString, QString> names;
    if (database != nullptr)
        CollectFieldNames(database->Passwords(), names);
    for (const TStandardLabel& label : kStandardLabels) {
        const QString key = QString::fromUtf16(label.Key);
        QString text = GetTranslatedText(key);
        // A missing translation may come back empty or as the key itself; both fall back to the
        // English label.
        if (text.isEmpty() || text == key)
            text = QString::fromLatin1(label.English);
        names.emplace(text.toLower(), text);
    }
    QStringList list;
    list.reserve(qsizetype(names.size()));
    for (const auto& [lower, name] : names)
        list.append(name);
    list.sort(Qt::CaseInsensitive);
    return list;
}

// The name is wrapped in angle brackets and compared whole, ignoring case: "tab" becomes "<tab>"
// and is reserved, while "table" is not.
bool IsReservedSequenceToken(const QString& name)
{
    static const QStringList tokens{QStringLiteral("<TAB>"),  QStringLiteral("<ENTER>"), QStringLiteral("<PASS>"),
                                    QStringLiteral("<USER>"), QStringLiteral("<TOTP>"),  QStringLiteral("<CLEAR>")};
    return tokens.contains(QLatin1Char('<') + name + QLatin1Char('>'), Qt::CaseInsensitive);
}

TfrmEditCustomField::TfrmEditCustomField(QWidget* owner, const TPassFile* database)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmEditCustomField>())
{
    ui->setupUi(this);
    setProperty("helpKeyword", QStringLiteral("create-custom-field"));
    ui->edtName->addItems(CustomFieldNameSuggestions(database));
    ui->edtName->setCurrentIndex(-1);
    ui->dtValue->setDate(DayNumberToDate(std::floor(EntryDialogNow())));
    // Filled in type order because LoadField and SaveField convert directly between list position
    // and type. This happens before the change signal is connected, so filling the list does not
    // run the handler.
    for (int type = ftText; type <= ftProtected; ++type)
        ui->cbFieldType->addItem(dmStorage().FieldTypeToStr(type));
    // The spin box's default range ends at 99.99. Whole numbers up to 1e15 are still exact in a
    // double.
    ui->nbValue->setRange(-1e15, 1e15);
    connect(ui->cbFieldType, &QComboBox::currentIndexChanged, this, [this] { cbFieldTypeChange(); });
    connect(ui->edtName, &QComboBox::editTextChanged, this, [this] { UpdateActions(); });
    connect(ui->memValue, &QPlainTextEdit::textChanged, this, [this] {
        // The memo holds at most its limit; what goes beyond it is cut off.
        if (ui->memValue->toPlainText().size() > kMemoLimit) {
            QString text = ui->memValue->toPlainText().left(kMemoLimit);
            // This raises textChanged again, but the text is now exactly at the limit, so the
            // second call does nothing. Setting the text moves the cursor to the start, hence the
            // move to the end.
            ui->memValue->setPlainText(text);
            ui->memValue->moveCursor(QTextCursor::End);
        }
    });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmEditCustomField::~TfrmEditCustomField() = default;

// Keeps a pointer to the field for later type changes and the name check, so the field must
// outlive the dialog.
void TfrmEditCustomField::LoadField(TPswField& field)
{
    FField = &field;
    ui->edtName->setEditText(field.Name);
    {
        // Blocked so that the handler runs exactly once, by the direct call below. Relying on the
        // signal would miss a field whose type is already the selected one.
        const QSignalBlocker blocker(ui->cbFieldType);
        ui->cbFieldType->setCurrentIndex(int(field.Type_));
    }
    cbFieldTypeChange();
    // Must follow the loading of the value: the spin box then lowers a larger number to 2.
    if (field.Kind() == fkImportance)
        ui->nbValue->setMaximum(2);
    const TFieldKind kind = field.Kind();
    ui->pnlInput->setVisible(kind == fkCustom || kind == fkUser || kind == fkPass);
    ui->edtInputId->setText(field.InputId);
    // Built-in fields keep their name and type; only custom ones may change them.
    ui->edtName->setEnabled(kind == fkCustom);
    ui->cbFieldType->setEnabled(kind == fkCustom);
    UpdateActions();
}

// Switches to the control for the chosen type and fills it from the field. The value is taken from
// the field and not from the control being left, so changing the type starts again from the stored
// text.
void TfrmEditCustomField::cbFieldTypeChange()
{
    const int type = ui->cbFieldType->currentIndex();
    if (type < 0 || FField == nullptr)
        return;
    setUpdatesEnabled(false);
    QString stored = FField->GetValue();
    const TValueControl kind = ControlOfType(type);
    switch (kind) {
    case TValueControl::Memo:
        m_control = ui->memValue;
        ui->memValue->setPlainText(stored);
        break;
    case TValueControl::Date: {
        m_control = ui->dtValue;
        // Dates are stored as whole day numbers; text that is not a whole number shows today.
        bool number = false;
        const qint64 day = stored.trimmed().toLongLong(&number);
        ui->dtValue->setDate(DayNumberToDate(number ? double(day) : std::floor(EntryDialogNow())));
        break;
    }
    case TValueControl::Number: {
        m_control = ui->nbValue;
        // Number and Decimal share this spin box. The decimals must be set before the value,
        // because the box rounds to them: 3.75 would become 4 with none.
        ui->nbValue->setDecimals(0);
        bool number = false;
        const qint64 value = stored.trimmed().toLongLong(&number);
        ui->nbValue->setValue(number ? double(value) : 0.0);
        break;
    }
    case TValueControl::Decimal:
        m_control = ui->nbValue;
        ui->nbValue->setDecimals(2);
        ui->nbValue->setValue(StrToFloatDef(stored, 0.0));
        break;
    case TValueControl::Boolean:
        m_control = ui->tsValue;
        ui->tsValue->setChecked(ReadBoolean(stored));
        break;
    case TValueControl::Edit:
        m_control = ui->edtValue;
        ui->edtValue->setText(stored);
        break;
    }
    // The local text may be a password, so it is wiped once a control has taken it.
    WipeString(stored);
    for (QWidget* control :
         {static_cast<QWidget*>(ui->edtValue), static_cast<QWidget*>(ui->memValue), static_cast<QWidget*>(ui->dtValue),
          static_cast<QWidget*>(ui->nbValue), static_cast<QWidget*>(ui->tsValue)})
        control->setVisible(control == m_control);
    if (kind == TValueControl::Memo) {
        setMinimumHeight(0);
        // A memo gets twice the larger of the present and the suggested height: 200 and 240 give
        // 480.
        resize(width(), std::max(height(), sizeHint().height()) * 2);
    } else {
        adjustSize();
    }
    setUpdatesEnabled(true);
}

void TfrmEditCustomField::UpdateActions()
{
    ui->btnOK->setEnabled(!ui->edtName->currentText().trimmed().isEmpty() && ui->cbFieldType->currentIndex() >= 0);
}

// Reports the first refusal that applies and puts the focus back on the name. Reserved words
// matter only for custom fields. An empty name is not tested here, since UpdateActions keeps OK
// disabled for it.
bool TfrmEditCustomField::ValidateName()
{
    const QString name = ui->edtName->currentText().trimmed();
    QString refusal;
    if (name.contains(QLatin1Char('=')))
        refusal = QStringLiteral("The \"=\" sign is not allowed for field names!");
    else if (FField != nullptr && FField->IsThisNameExists(name))
        refusal = QStringLiteral("Field \"%1\" already exists.").arg(name);
    else if (FField != nullptr && FField->Kind() == fkCustom && IsReservedSequenceToken(name))
        refusal = QStringLiteral("\"%1\" is a reserved word and cannot be used as a custom field name.").arg(name);
    if (refusal.isEmpty())
        return true;
    MessageBoxes().ShowMessage(mtWarning, QString(), refusal);
    ui->edtName->setFocus();
    return false;
}

// Accepting with a refused name returns without closing, so the dialog stays open for a
// correction. Cancelling skips the check.
void TfrmEditCustomField::done(int result)
{
    if (result == QDialog::Accepted && !ValidateName())
        return;
    QDialog::done(result);
}

void TfrmEditCustomField::SaveField(TPswField& field)
{
    field.Name = ui->edtName->currentText().trimmed();
    // The type is stored before the value, because the switch below uses it to decide which
    // control to read.
    if (ui->cbFieldType->currentIndex() >= 0)
        field.Type_ = TFieldType(ui->cbFieldType->currentIndex());
    QString value;
    switch (ControlOfType(field.Type_)) {
    case TValueControl::Memo:
        value = ui->memValue->toPlainText();
        break;
    case TValueControl::Date:
        // Writes the same whole day number that cbFieldTypeChange reads back.
        value = QString::number(qint64(std::floor(DateToDayNumber(ui->dtValue->date()))));
        break;
    case TValueControl::Number:
        value = QString::number(qint64(std::llround(ui->nbValue->value())));
        break;
    case TValueControl::Decimal:
        value = FloatToStr(ui->nbValue->value());
        break;
    case TValueControl::Boolean:
        value = ui->tsValue->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case TValueControl::Edit:
        value = ui->edtValue->text();
        break;
    }
    field.SetValue(value);
    WipeString(value);
    field.InputId = ui->edtInputId->text();
}

// The field is changed only after acceptance. The form still exists after exec returns, so
// SaveField can read its controls.
bool EditCustomField(QWidget* owner, TPswField& field, const TPassFile* activeDatabase)
{
    const TModalStateGuard modal;
    TfrmEditCustomField form(owner, activeDatabase);
    form.LoadField(field);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.SaveField(field);
    return true;
}

} // namespace sv
