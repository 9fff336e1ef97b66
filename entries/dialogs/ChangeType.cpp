/*
 * Lets the user give one or more entries another type and say which new field takes over each old
 * one. FTempItem is shared by both halves of the work: while the dialog is open it carries the
 * chosen type or template and so supplies the field names on offer, and afterwards ConvertEntries
 * uses it as the workspace for each converted entry. ShowChangeTypeDialog drives the order: filter
 * the entries, lock them, ShowItems, run the dialog, then ConvertEntries if it was accepted.
 */
#include "entries/dialogs/ChangeType.h"

#include "ui_ChangeType.h"

#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/MultipleObjects.h"
#include "entries/dialogs/ServerItemLocks.h"
#include "services/globals/Globals.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/images/EntryImages.h"
#include "services/texts/EntryTexts.h"
#include "services/texts/Translations.h"
#include "ui/base/FormTexts.h"

#include <QComboBox>
#include <QStyledItemDelegate>

#include <algorithm>

namespace sv {
namespace {

constexpr int kIconSize = 36;

QString ChangeTypeText(const char* id, const char* english)
{
    return FormText((QByteArray("TfrmChangeType.") + id).constData(), english);
}

// The "New entry" column: the preview's field names to pick from, or a name typed.
class TPickListDelegate : public QStyledItemDelegate
{
public:
    explicit TPickListDelegate(TfrmChangeType& form) : QStyledItemDelegate(&form), m_form(form) {}

    // Built anew each time a cell is edited, so the list follows the type and template chosen at
    // that moment. The empty first line lets the user take back a choice.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* editor = new QComboBox(parent);
        editor->setEditable(true);
        editor->addItem(QString());
        for (const QString& name : m_form.vleFieldNamesGetPickList())
            editor->addItem(GetTranslatedText(name));
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
    }
    // The cell keeps the text as shown, a translated caption or a typed name; FieldNameMap turns
    // it back into a field name.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }

private:
    TfrmChangeType& m_form;
};

} // namespace

TfrmChangeType::TfrmChangeType(QWidget* owner, IEntryEditorView& view, TInfo2Item& temp)
    : QDialog(owner), FCurrentFrame(&view), FTempItem(&temp), ui(std::make_unique<Ui::TfrmChangeType>())
{
    ui->setupUi(this);
    setProperty("helpKeyword", QStringLiteral("change-entry-type"));
    const QSize iconSize(16, 16);
    ui->cbNewType->setIconSize(iconSize);
    ui->cbTemplates->setIconSize(iconSize);
    // The line's index is the type's value; passkeys are not offered.
    for (int type = icPassword; type <= icCustom; ++type)
        ui->cbNewType->addItem(view.imlMainSmall().Icon(InfoClassToImageIndex(type)), InfoClassToStr(type));
    // The table does not take ownership of a delegate; the form does, as its parent.
    ui->vleFieldNames->setItemDelegateForColumn(1, new TPickListDelegate(*this));
    // Connected only after the types are in the list: adding the first item to an empty combo box
    // changes its current index, and the handler would run before there are any entries to show.
    connect(ui->cbNewType, &QComboBox::currentIndexChanged, this, [this] {
        cbNewTypeChange();
        UpdateActions();
    });
    connect(ui->cbTemplates, &QComboBox::currentIndexChanged, this, [this] {
        cbTemplatesChange();
        UpdateActions();
    });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmChangeType::~TfrmChangeType() = default;

void TfrmChangeType::ShowItems(const std::vector<TInfo2Item*>& entries)
{
    FItems = entries;
    if (entries.empty())
        return;
    const TInfo2Item& first = *entries.front();
    if (entries.size() == 1) {
        ui->lblDescription->setText(first.ID);
        ui->imgIcon->setPixmap(
            FCurrentFrame->imlMainLarge().Icon(InfoClassToImageIndex(first.InfoClass())).pixmap(kIconSize, kIconSize));
    } else {
        ui->lblDescription->setText(QStringLiteral("%1 objects").arg(entries.size()));
        ui->imgIcon->setPixmap(SeveralObjectsIcon().pixmap(kIconSize, kIconSize));
    }
    // Comparing with the first entry is enough, since the types are all equal exactly when none
    // differs from the first.
    FMultiTypes = std::any_of(entries.begin(), entries.end(),
                              [&first](const TInfo2Item* entry) { return entry->InfoClass() != first.InfoClass(); });
    ui->lblType->setText(FMultiTypes ? ChangeTypeText("strSMultipleTypes", "Multiple types")
                                     : InfoClassToStr(int(first.InfoClass())));
    FillFieldNames(entries);
    // Brought in line with the combo box before cbNewTypeChange runs below, so that for a type on
    // the list the call finds no change and only sets the state of the template box.
    FTempItem->SetInfoClass(first.InfoClass());
    {
        // Without the blocker the handlers would run here, before FillTemplates has filled the
        // list they read.
        const QSignalBlocker blocker(ui->cbNewType);
        ui->cbNewType->setCurrentIndex(std::min(int(first.InfoClass()), int(icCustom)));
    }
    FillTemplates();
    cbNewTypeChange();
    UpdateActions();
}

void TfrmChangeType::FillFieldNames(const std::vector<TInfo2Item*>& entries)
{
    const QStringList names = FieldNamesOf(entries);
    ui->vleFieldNames->setRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        // The built-in types' fields are stored under ids; the user sees their captions.
        auto* key = new QTableWidgetItem(GetTranslatedText(names[row]));
        // The stored name travels with the row, because the caption depends on the language and
        // FieldNameMap needs the name itself.
        key->setData(Qt::UserRole, names[row]);
        key->setFlags(key->flags() & ~Qt::ItemIsEditable);
        ui->vleFieldNames->setItem(row, 0, key);
        ui->vleFieldNames->setItem(row, 1, new QTableWidgetItem(QString()));
    }
}

void TfrmChangeType::FillTemplates()
{
    // Filling the list must not apply a template to FTempItem while another type is chosen.
    // cbNewTypeChange applies the current one when the user switches to the custom type.
    const QSignalBlocker blocker(ui->cbTemplates);
    ui->cbTemplates->clear();
    const TPassFile* database = FCurrentFrame->WorkingFile();
    if (database == nullptr)
        return;
    // Each line carries the address of the template in the database, not a copy, so the templates
    // must stay in place for as long as the dialog uses the list.
    for (TInfo2Item& entryTemplate : database->InfoTemplates())
        ui->cbTemplates->addItem(FCurrentFrame->imlMainSmall().Icon(ItemImageIndex(nullptr, entryTemplate)),
                                 entryTemplate.ID, QVariant::fromValue(static_cast<void*>(&entryTemplate)));
    if (ui->cbTemplates->count() > 0)
        ui->cbTemplates->setCurrentIndex(0);
}

void TfrmChangeType::cbNewTypeChange()
{
    const TInfoClass chosen = ChosenType();
    // Guards the fields from being cleared when the type is the one FTempItem has already. On a
    // real change the old type's fields go first, then the type is set, and the template comes
    // last.
    if (chosen != FTempItem->InfoClass()) {
        FTempItem->OwnFields().Clear();
        FTempItem->SetInfoClass(chosen);
        if (chosen == icCustom)
            cbTemplatesChange();
    }
    ui->cbTemplates->setEnabled(chosen == icCustom);
    ui->cbTemplates->setVisible(chosen == icCustom);
}

void TfrmChangeType::cbTemplatesChange()
{
    if (const TInfo2Item* entryTemplate = ChosenTemplate())
        FTempItem->ApplyTemplate(*entryTemplate);
}

// Gives stored names, not captions; callers translate them for display. Names that differ only in
// case appear once, in the spelling met first.
QStringList TfrmChangeType::vleFieldNamesGetPickList() const
{
    QStringList names;
    for (const TPswField& field : FTempItem->OwnFields())
        // A licence's protected flag is no field a user fills; it has no caption either.
        if (!names.contains(field.Name, Qt::CaseInsensitive) &&
            field.Name.compare(QLatin1StringView("IDS_LicenseProtected"), Qt::CaseInsensitive) != 0)
            names << field.Name;
    // In the order the user reads them.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return GetTranslatedText(a).compare(GetTranslatedText(b), Qt::CaseInsensitive) < 0;
    });
    return names;
}

void TfrmChangeType::UpdateActions()
{
    const TInfoClass chosen = ChosenType();
    // Only the first entry's type is ruled out. With a mixed selection of types A and B, A first,
    // B can be chosen, and ConvertEntries then passes over the entries that are B already.
    const bool differs = !FItems.empty() && chosen != FItems.front()->InfoClass();
    ui->btnOK->setEnabled(differs && (chosen != icCustom || ChosenTemplate() != nullptr));
}

TInfoClass TfrmChangeType::ChosenType() const
{
    // With nothing selected the index is -1, which is taken as the first type.
    return TInfoClass(std::max(0, ui->cbNewType->currentIndex()));
}

const TInfo2Item* TfrmChangeType::ChosenTemplate() const
{
    if (ui->cbTemplates->currentIndex() < 0)
        return nullptr;
    return static_cast<const TInfo2Item*>(ui->cbTemplates->currentData().value<void*>());
}

TFieldNameMap TfrmChangeType::FieldNameMap() const
{
    // A picked caption names the field it stands for; a name typed is taken as it stands.
    const QStringList names = vleFieldNamesGetPickList();
    // Compares captions without regard to case and gives the first name that fits, in the order of
    // the pick list.
    const auto fieldNamed = [&names](const QString& shown) {
        for (const QString& name : names)
            if (GetTranslatedText(name).compare(shown, Qt::CaseInsensitive) == 0)
                return name;
        return shown;
    };
    TFieldNameMap map;
    for (int row = 0; row < ui->vleFieldNames->rowCount(); ++row) {
        const QTableWidgetItem* value = ui->vleFieldNames->item(row, 1);
        const QString shown = value ? value->text().trimmed() : QString();
        // Every old field gets a pair, also when nothing was chosen for it; its new name is then
        // empty.
        map.emplace_back(ui->vleFieldNames->item(row, 0)->data(Qt::UserRole).toString(),
                         shown.isEmpty() ? QString() : fieldNamed(shown));
    }
    return map;
}

void TfrmChangeType::ConvertEntries(const std::vector<TInfo2Item*>& entries)
{
    TEntryConversion conversion;
    conversion.NewType = ChosenType();
    conversion.Template = conversion.NewType == icCustom ? ChosenTemplate() : nullptr;
    // Has to be read before the loop: FieldNameMap looks at the fields of FTempItem, which the
    // first ConvertEntry overwrites.
    conversion.FieldNames = FieldNameMap();
    if (const TPassFile* database = FCurrentFrame->WorkingFile())
        conversion.ServerUser = database->ServerUser;
    conversion.Now = EntryDialogNow();
    conversion.Today = EntryDialogToday();
    const bool onServer = FCurrentFrame->CurFile().Location == flDIZServer;
    for (TInfo2Item* entry : entries) {
        // Checked for each entry, as the program may begin to close its dialogs during a server
        // call. Entries converted up to then keep their new type.
        if (ClosingModalDialogs())
            return;
        if (entry->InfoClass() == conversion.NewType)
            continue;
        ConvertEntry(*entry, conversion, *FTempItem);
        // On a server the update has to succeed before the entry in memory changes. A failed one
        // leaves that entry as it was and the loop goes on; when dialogs are closing, the check at
        // the top ends it.
        if (onServer && (!SendItemUpdate(*FCurrentFrame, *FTempItem) || ClosingModalDialogs()))
            continue;
        entry->Assign(*FTempItem);
    }
}

bool ShowChangeTypeDialog(QWidget* owner, IEntryEditorView& view, const std::vector<TInfo2Item*>& entries)
{
    // Only these entries are locked, shown and converted; the message below gives the number left
    // out, and appears even when nothing remains to convert.
    std::vector<TInfo2Item*> convertible;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(convertible),
                 [](const TInfo2Item* entry) { return CanChangeType(*entry); });
    if (convertible.size() < entries.size())
        MessageBoxes().ShowMessage(
            mtInformation, QString(),
            ChangeTypeText("strSTypeKept", "%d passkey or document entries keep their type and were left out.")
                .replace(QStringLiteral("%d"), QString::number(entries.size() - convertible.size())));
    if (convertible.empty())
        return false;

    // Taken before the dialog opens and kept until the function returns, so it spans the user's
    // choice and the conversion alike.
    TServerItemLocks locks(view, convertible);
    TModalStateGuard modal;
    // The working copy lives with the first entry's database and folder, in no collection of the database.
    const TInfo2Item& first = *convertible.front();
    TInfo2Items detached(first.ParentItem(), view.WorkingFile());
    TInfo2Item* temp = detached.Add();
    // Declared after detached and so destroyed before it, since the form keeps a pointer to temp.
    TfrmChangeType form(owner, view, *temp);
    form.ShowItems(convertible);
    const bool result = form.exec() == QDialog::Accepted;
    if (result)
        form.ConvertEntries(convertible);
    // True means that the user accepted, not that each entry was converted: a failed server update
    // does not show here.
    return result;
}

} // namespace sv
