// Custom entries, whose General tab follows their entry template, and entry templates themselves.
#include "entries/dialogs/NewModPasswd.h"

#include "ui_NewModPasswd.h"

#include "core/common/Text.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
#include "entries/dialogs/DatePicker.h"
#include "services/datamodule/DmStorage.h"
#include "services/images/EntryImages.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/TranslatedTexts.h"
#include "ui/widgets/EyeButtons.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

namespace sv {
namespace {

// Turns the fields of an entry template into rows of the General tab and later reads those rows
// back into the entry. LoadCustomRows() adds a row for each template field and remembers its
// control, in a member such as edtUser or, for custom fields, in m_templateControls.
// SaveCustomRows() relies on these, so loading has to come first and the template's fields must
// stay at their addresses in between. LoadTemplate() and SaveTemplate() serve the case where the
// edited entry is itself a template.
constexpr quint32 kTabURLs = 2;

// Chooses the row from the field's type; a type without a case of its own gets a plain text row.
// The row decides which widget holds the value, and SaveCustomRows() reads back only line edits,
// plain-text memos and date pickers.
int CustomRowKind(TFieldType type)
{
    switch (type) {
    case ftPassword:
        return rkPassword;
    case ftMemo:
        return rkMemo;
    case ftDate:
        return rkDate;
    case ftURL:
        return rkFile;
    case ftIBAN:
        return rkText17;
    case ftCardNumber:
        return rkText16;
    case ftProtected:
        return rkMaskedCode;
    default:
        return rkText;
    }
}

// Only edit rows can be read-only: memo and date rows of a link stay editable.
bool IsEditRow(int kind)
{
    return kind != rkMemo && kind != rkDate && kind != rkRichText;
}

} // namespace

// A template that is already set is kept, and only otherwise is one looked up from the entry. The
// rows follow the order of the template's fields.
void TfrmNewModPasswd::LoadCustomRows(TInfo2Item& entry)
{
    if (FCustomTemplate == nullptr)
        FCustomTemplate = FindEntryTemplate(entry);
    for (TPswField& field : FCustomTemplate->OwnFields())
        AddTemplateFieldRow(entry, field);
}

void TfrmNewModPasswd::AddTemplateFieldRow(TInfo2Item& entry, TPswField& field)
{
    const bool link = entry.IsLink;
    switch (field.Kind()) {
    case fkUser:
        edtUser = static_cast<QLineEdit*>(
            AddRow("edtUser", TranslatedTexts.strSUsername, entry.GetLogin(), rkUser, {}, link));
        break;
    case fkPass:
        edtPassword = static_cast<QLineEdit*>(
            AddRow("edtPassword", TranslatedTexts.strSPassword, entry.GetPass(), rkPassword, {}, link));
        // The strength row becomes the builder's current panel, so its two labels must be fetched
        // before another row is added.
        m_builder->AddStrengthRow();
        imgPassword = m_builder->CurrentPanel()->findChild<QLabel*>(QStringLiteral("imgPassword"));
        lblSecsToCrack = m_builder->CurrentPanel()->findChild<QLabel*>(QStringLiteral("lblSecsToCrack"));
        break;
    case fkURL:
        edtURL = static_cast<QLineEdit*>(AddRow("edtURL", TranslatedTexts.strSURL, entry.GetURL(), rkAddress));
        // CurrentLabel() belongs to the row just added, so it is read before the builder goes on.
        lblURL = m_builder->CurrentLabel();
        lblURL->setObjectName(QStringLiteral("lblURL"));
        // Tests a single bit: UseTabs 3 contains the 2 and moves the row, UseTabs 1 leaves it on
        // the General tab. In Mode 1 the row stays in any case.
        if ((FCustomTemplate->UseTabs & kTabURLs) != 0 && ProgramOptions.Mode != 1)
            MoveRowToURLs(m_builder->CurrentPanel());
        break;
    case fkComments:
        AddCommentsRow();
        break;
    case fkImportance:
        AddImportanceRow();
        break;
    case fkExpiryDate:
        AddExpiresRow();
        break;
    case fkCategory:
        AddCategoryRow(TranslatedTexts.strSCategory);
        break;
    case fkTags:
        AddTagsRow();
        break;
    case fkCustom: {
        // Entry and template fields are matched by name. If the template has a field "PIN" that
        // the entry lacks, the entry gets its own field assigned from the template's, so
        // SaveCustomRows() later finds a place for the value. Nothing is added to a link, whose
        // row is then empty.
        TPswField* own = entry.GetFields().Find(field.Name);
        if (own == nullptr && !link) {
            own = entry.OwnFields().Add();
            own->Assign(field);
        }
        // The template's field type decides the row, even if the entry's field of that name has
        // another type.
        const int kind = CustomRowKind(field.Type_);
        QWidget* control = m_builder->AddFieldRow(field.Name, own ? own->GetValue() : QString(), kind, QVariant(),
                                                  link && IsEditRow(kind));
        // The key is the address of the template's field, not of the entry's; SaveCustomRows()
        // looks it up in the same way.
        m_templateControls[&field] = control;
        break;
    }
    }
}

// A control is null when the template has no field of that kind, and the entry's value is then
// left alone. Custom fields go from the template's field to its control by address and to the
// entry's field by name.
void TfrmNewModPasswd::SaveCustomRows(TInfo2Item& e)
{
    // A link's values are its target's and are not written through the link.
    const bool own = !e.IsLink;
    if (own && edtUser != nullptr)
        e.SetLogin(edtUser->text());
    if (own && edtPassword != nullptr)
        e.SetPass(edtPassword->text());
    if (own && edtURL != nullptr)
        e.SetURL(edtURL->text());
    // Importance, tags and expiry date are written for a link too, unlike the values above.
    if (cbImportance != nullptr)
        e.Importance = cbImportance->currentIndex();
    if (edtTags != nullptr)
        e.Tags = edtTags->text();
    // An unticked date box means the entry does not expire, whatever day it shows.
    if (dtExpiresOn != nullptr)
        e.EDate = dtExpiresOn->Checked() ? dtExpiresOn->DayNumber() : kNoExpiry;
    if (!own || FCustomTemplate == nullptr)
        return;
    for (const TPswField& field : FCustomTemplate->OwnFields()) {
        if (field.Kind() != fkCustom)
            continue;
        const auto control = m_templateControls.find(&field);
        if (control == m_templateControls.end())
            continue;
        TPswField* target = e.GetFields().Find(field.Name);
        if (target == nullptr)
            continue;
        // The widget's class tells how to read it. A date is stored as a whole day number, its
        // fraction dropped: 45000.75 becomes "45000".
        if (auto* edit = qobject_cast<QLineEdit*>(control->second))
            target->SetValue(edit->text());
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(control->second))
            target->SetValue(WithStoredLineBreaks(memo->toPlainText(), target->GetValue()));
        else if (auto* picker = qobject_cast<TDatePicker*>(control->second))
            target->SetValue(QString::number(static_cast<qint64>(std::floor(picker->DayNumber()))));
    }
}

void TfrmNewModPasswd::LoadTemplate(TInfo2Item& entry)
{
    ui->edtName->setText(entry.ID);
    const QIcon icon = FCurrentFrame->imlMainLarge().Icon(ItemImageIndex(nullptr, entry));
    ui->imgIcon->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(FCurrentFrame->imlMainLarge().Size()));
    const TPassFile* database = FCurrentFrame->WorkingFile();
    const bool showPasswords = database != nullptr && database->LastShowEditPass;
    // Tag 1 masks the values and 0 shows them. It has to be set before FillElementList(), because
    // the rows read it while they are painted.
    ui->btnMaskElements->setProperty("tag", showPasswords ? 0 : 1);
    UpdateEyeToolButton(ui->btnMaskElements, dmStorage().Images().svgSmall);
    FillElementList();
    SetTabVisibility(entry);
}

// Copies the default values of the template's fields into the matching properties of the entry. If
// two fields have the same kind, the later one wins. Custom fields have no such property and stay
// in the list alone.
void TfrmNewModPasswd::SaveTemplate(TInfo2Item& entry)
{
    entry.ID = ui->edtName->text();
    for (const TPswField& field : entry.OwnFields()) {
        const QString value = field.GetValue();
        bool number = false;
        switch (field.Kind()) {
        case fkUser:
            entry.SetLogin(value);
            break;
        case fkPass:
            entry.SetPass(value);
            break;
        case fkURL:
            entry.SetURL(value);
            break;
        case fkComments:
            entry.SetComment(value);
            break;
        case fkImportance: {
            // Blanks around the number are ignored: " 2 " gives 2. Text that is not a number, or
            // is empty, gives 1.
            const int importance = value.trimmed().toInt(&number);
            entry.Importance = number ? importance : 1;
            break;
        }
        case fkExpiryDate: {
            // "45000" becomes day 45000; an empty or unreadable value means no expiry.
            const qint64 day = value.trimmed().toLongLong(&number);
            entry.EDate = number ? double(day) : kNoExpiry;
            break;
        }
        case fkCategory:
            entry.Category = value;
            break;
        case fkTags:
            entry.Tags = value;
            break;
        case fkCustom:
            break;
        }
    }
}

} // namespace sv
