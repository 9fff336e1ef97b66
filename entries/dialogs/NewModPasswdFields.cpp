// The Custom fields and Template pages of the entry dialog: lists over the copy's typed fields.

#include "entries/dialogs/NewModPasswd.h"

#include "ui_NewModPasswd.h"

#include "core/crypto/Wipe.h"
#include "core/model/Info2Item.h"
#include "core/model/PswFields.h"
#include "entries/EntryEditorView.h"
#include "entries/dialogs/EditCustomField.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "ui/base/FormTexts.h"
#include "ui/widgets/EyeButtons.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace sv {

namespace {

// Shows the copy's fields in two lists, one for custom fields and one for template elements, and
// carries edits back into them. Each row keeps the address of its field without owning it, so a
// row must be gone before its field is deleted. Adding, editing and deleting touch the one row
// concerned, while moving a field or switching the mask refills the list from the collection. The
// mask state lives in the eye button's "tag" property, which the rows read when they are painted.
constexpr int kFieldRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
// The real value behind a row whose text may be stars; StoreFieldRows() reads this one.
constexpr int kPlainValueRole = Qt::UserRole + 2;
const QString kStars = QStringLiteral("********");

// The custom fields list's sort, kept for the program run by every entry dialog.
int SortColumn = 0;
// Either 1 or -1, multiplied into the comparison.
int SortDirection = 1;

// A button whose tag was never set reads as 0 and therefore as not masked.
bool Masked(const QToolButton* button)
{
    return button->property("tag").toInt() == 1;
}

bool SecretType(TFieldType type)
{
    return type == ftPassword || type == ftProtected;
}

// Returns null for no row and for a row that carries no field, so callers can pass currentItem()
// unchecked. The pointer is good only as long as the collection keeps the field.
TPswField* RowField(const QTreeWidgetItem* row)
{
    return row == nullptr ? nullptr : static_cast<TPswField*>(row->data(0, kFieldRole).value<void*>());
}

// Refills the list from the fields, selecting the remembered field's row again.
template <class Paint>
void Refill(QTreeWidget* list, const TPswFields& fields, Paint paint)
{
    // Taken before clear() destroys the rows. Only the address is compared later, so if the field
    // is no longer in the collection, its selection is simply not restored.
    const TPswField* selected = RowField(list->currentItem());
    // Painting a row sets its texts and check box, which would otherwise raise itemChanged for
    // each of them.
    const QSignalBlocker blocker(list);
    list->setUpdatesEnabled(false);
    list->clear();
    for (const TPswField& field : fields) {
        auto* row = new QTreeWidgetItem(list);
        paint(*row, const_cast<TPswField&>(field));
        if (&field == selected)
            list->setCurrentItem(row);
    }
    list->setUpdatesEnabled(true);
}

int CompareFieldRows(const QTreeWidgetItem& a, const QTreeWidgetItem& b, int column, int direction)
{
    return QString::localeAwareCompare(a.text(column), b.text(column)) * direction;
}

} // namespace

// Callers block the list's signals around this, since the changes made here would otherwise reach
// lvFieldsItemChanged() as if the user had made them.
void TfrmNewModPasswd::ShowFieldRow(QTreeWidgetItem& row, TPswField& field)
{
    row.setText(0, field.Name);
    row.setText(1, dmStorage().FieldTypeToStr(field.Type_));
    // Stars replace a password or protected value even if it is empty.
    row.setText(2, Masked(ui->btnMaskField) && SecretType(field.Type_) ? kStars : field.AsString());
    row.setData(0, kFieldRole, QVariant::fromValue<void*>(&field));
    row.setData(0, kPlainValueRole, field.GetValue());
    row.setFlags(row.flags() | Qt::ItemIsUserCheckable);
    row.setCheckState(0, field.Visible ? Qt::Checked : Qt::Unchecked);
}

void TfrmNewModPasswd::ShowElementRow(QTreeWidgetItem& row, TPswField& field)
{
    row.setText(0, field.Name);
    row.setText(1, dmStorage().FieldKindToStr(field.Kind()));
    row.setText(2, dmStorage().FieldTypeToStr(field.Type_));
    const QString value = field.AsString();
    // Here an empty value stays empty under the mask, so an element without a default can be told
    // from one that has one.
    row.setText(3, Masked(ui->btnMaskElements) && SecretType(field.Type_) && !value.isEmpty() ? kStars : value);
    row.setIcon(0, CommandIcon(dmStorage().FieldKindToImageIndex(field.Kind())));
    row.setData(0, kFieldRole, QVariant::fromValue<void*>(&field));
    row.setData(0, kKindRole, int(field.Kind()));
}

void TfrmNewModPasswd::FillFieldList()
{
    if (FTempItem == nullptr)
        return;
    Refill(ui->lvFields, FTempItem->GetFields(),
           [this](QTreeWidgetItem& row, TPswField& field) { ShowFieldRow(row, field); });
}

void TfrmNewModPasswd::FillElementList()
{
    if (FTempItem == nullptr)
        return;
    Refill(ui->lvElements, FTempItem->GetFields(),
           [this](QTreeWidgetItem& row, TPswField& field) { ShowElementRow(row, field); });
}

// Writes each row's name and value back into its field and paints the row again. The value comes
// from the hidden role and not from the third column, so stars are never stored. The tick is not
// handled here, because lvFieldsItemChanged() stores it at once.
void TfrmNewModPasswd::StoreFieldRows()
{
    const QSignalBlocker blocker(ui->lvFields);
    for (int i = 0; i < ui->lvFields->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = ui->lvFields->topLevelItem(i);
        TPswField* field = RowField(row);
        if (field == nullptr)
            continue;
        field->Name = row->text(0);
        QString plain = row->data(0, kPlainValueRole).toString();
        field->SetValue(plain);
        WipeString(plain);
        ShowFieldRow(*row, *field);
    }
}

// Reorders the rows only; the fields keep their order in the collection, and the next
// FillFieldList() shows that order again.
void TfrmNewModPasswd::SortFieldRows(int column)
{
    SortColumn = column;
    // Flipped before sorting, so the first click in a program run sorts with -1, descending, and
    // the next one with 1.
    SortDirection = -SortDirection;
    QList<QTreeWidgetItem*> rows;
    const QSignalBlocker blocker(ui->lvFields);
    // takeTopLevelItem() hands over the rows without deleting them, so they keep their field
    // addresses until they are added again.
    while (ui->lvFields->topLevelItemCount() > 0)
        rows.append(ui->lvFields->takeTopLevelItem(0));
    // Compares the shown text. Masked values are all the same stars, and the stable sort leaves
    // such rows in their present order.
    std::stable_sort(rows.begin(), rows.end(), [column](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return CompareFieldRows(*a, *b, column, SortDirection) < 0;
    });
    ui->lvFields->addTopLevelItems(rows);
}

int TfrmNewModPasswd::FieldSortDirection()
{
    return SortDirection;
}

// The field joins the collection before its dialog opens and is deleted again if the user cancels.
// The row is made only after confirmation, so a cancelled field never appears in the list.
void TfrmNewModPasswd::acAddFieldExecute()
{
    if (IsLink() || FTempItem == nullptr)
        return;
    TPswFields& fields = FTempItem->GetFields();
    TPswField* field = fields.Add();
    field->Name = fields.GetUniqueItemName(FormText("TfrmNewModPasswd.IDS_8", "New field"));
    field->Type_ = ftPassword;
    if (EditCustomField(this, *field, FCurrentFrame->WorkingFile())) {
        auto* row = new QTreeWidgetItem(ui->lvFields);
        const QSignalBlocker blocker(ui->lvFields);
        ShowFieldRow(*row, *field);
        ui->lvFields->setCurrentItem(row);
    } else {
        // The qualified name selects the list's own IndexOf, which finds the field by its pointer.
        fields.Delete(fields.TOwnedList<TPswField>::IndexOf(field));
    }
    ui->lvFields->setFocus();
}

void TfrmNewModPasswd::acEditFieldExecute()
{
    if (IsLink() || FReadOnly)
        return;
    QTreeWidgetItem* row = ui->lvFields->currentItem();
    if (TPswField* field = RowField(row);
        field != nullptr && EditCustomField(this, *field, FCurrentFrame->WorkingFile())) {
        const QSignalBlocker blocker(ui->lvFields);
        ShowFieldRow(*row, *field);
    }
    ui->lvFields->setFocus();
}

// The question needs the row's text and the deletion needs the field's address, so both are read
// while the row still exists.
void TfrmNewModPasswd::acDeleteFieldExecute()
{
    if (IsLink() || FTempItem == nullptr)
        return;
    QTreeWidgetItem* row = ui->lvFields->currentItem();
    TPswField* field = RowField(row);
    if (field == nullptr)
        return;
    const QString question =
        FormText("TfrmNewModPasswd.IDS_4", "This will delete the selected custom field (%s). Continue?")
            .replace(QStringLiteral("%s"), row->text(0));
    if (!MessageBoxes().AskWarningQuestion(QString(), question))
        return;
    TPswFields& fields = FTempItem->GetFields();
    // The row goes first, so that no row is left pointing at a deleted field.
    delete row;
    fields.Delete(fields.TOwnedList<TPswField>::IndexOf(field));
    ui->lvFields->setFocus();
}

// Moves the field in the collection, not just its row, by -1 or 1. With three fields, moving the
// last one (index 2) down gives 3, which is not below the count, and nothing happens. The refill
// selects the moved field again, so the command can be repeated.
void TfrmNewModPasswd::MoveField(QTreeWidget* list, int by)
{
    if (FTempItem == nullptr)
        return;
    TPswField* field = RowField(list->currentItem());
    if (field == nullptr)
        return;
    TPswFields& fields = FTempItem->GetFields();
    const qsizetype from = fields.TOwnedList<TPswField>::IndexOf(field);
    const qsizetype to = from + by;
    if (from < 0 || to < 0 || to >= fields.Count())
        return;
    fields.Move(from, to);
    if (list == ui->lvFields)
        FillFieldList();
    else
        FillElementList();
    list->setFocus();
}

// Called for a change in any column, not just for the tick; storing an unchanged tick has no
// effect.
void TfrmNewModPasswd::lvFieldsItemChanged(QTreeWidgetItem* row)
{
    TPswField* field = RowField(row);
    if (field == nullptr)
        return;
    const bool ticked = row->checkState(0) == Qt::Checked;
    if (FReadOnly || IsLink()) {
        // The box snaps back to the field's state.
        const QSignalBlocker blocker(ui->lvFields);
        row->setCheckState(0, field->Visible ? Qt::Checked : Qt::Unchecked);
        return;
    }
    field->Visible = ticked;
}

// Works like adding a custom field: the element is in the collection while its dialog is open and
// is removed on cancel. Only the custom kind is given a unique name here.
void TfrmNewModPasswd::AddTemplateElement(int kind)
{
    if (FTempItem == nullptr)
        return;
    TPswFields& fields = FTempItem->GetFields();
    TPswField* field = fields.Add();
    field->SetKind(TFieldKind(kind));
    if (kind == fkCustom)
        field->Name = fields.GetUniqueItemName(QStringLiteral("Field"));
    // Matches the importance SaveTemplate() uses when a value is not a number.
    if (kind == fkImportance)
        field->SetValue(QStringLiteral("1"));
    if (EditCustomField(this, *field, FCurrentFrame->WorkingFile())) {
        auto* row = new QTreeWidgetItem(ui->lvElements);
        ShowElementRow(*row, *field);
        ui->lvElements->setCurrentItem(row);
    } else {
        fields.Delete(fields.TOwnedList<TPswField>::IndexOf(field));
    }
    ui->lvElements->setFocus();
}

void TfrmNewModPasswd::acEditElementExecute()
{
    QTreeWidgetItem* row = ui->lvElements->currentItem();
    if (TPswField* field = RowField(row);
        field != nullptr && EditCustomField(this, *field, FCurrentFrame->WorkingFile()))
        ShowElementRow(*row, *field);
    ui->lvElements->setFocus();
}

void TfrmNewModPasswd::acDeleteElementExecute()
{
    if (FTempItem == nullptr || ui->lvElements->selectedItems().isEmpty())
        return;
    ui->lvElements->setUpdatesEnabled(false);
    if (MessageBoxes().AskWarningQuestion(
            QString(), FormText("TfrmNewModPasswd.IDS_62", "Are you sure you want to delete the selected fields?"))) {
        TPswFields& fields = FTempItem->GetFields();
        // Runs from the end, because a deletion shifts the rows behind it. With rows 1 and 2
        // selected, 2 goes first and row 1 keeps its index.
        for (int i = ui->lvElements->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* row = ui->lvElements->topLevelItem(i);
            if (!row->isSelected())
                continue;
            // Read before the row is deleted, as the address is stored in the row.
            TPswField* field = RowField(row);
            delete row;
            if (field != nullptr)
                fields.Delete(fields.TOwnedList<TPswField>::IndexOf(field));
        }
    }
    ui->lvElements->setUpdatesEnabled(true);
    ui->lvElements->setFocus();
}

// The tag changes before the refill, since the rows look at it to choose between stars and plain
// text.
void TfrmNewModPasswd::FlipMask(QToolButton* button)
{
    button->setProperty("tag", Masked(button) ? 0 : 1);
    UpdateEyeToolButton(button, dmStorage().Images().svgSmall);
    QTreeWidget* list = button == ui->btnMaskField ? ui->lvFields : ui->lvElements;
    if (list == ui->lvFields)
        FillFieldList();
    else
        FillElementList();
    // The button can be switched while its list is not visible; the focus is then left where it
    // is.
    if (list->focusPolicy() != Qt::NoFocus && list->isVisible())
        list->setFocus();
}

void TfrmNewModPasswd::BindAction(const char* name, const QString& text, QToolBar* bar, std::function<void()> handler)
{
    QAction* action = Action(name);
    action->setText(text);
    // The commands have no pictures yet: their captions stand beside the empty icons.
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(action);
    connect(action, &QAction::triggered, this, std::move(handler));
}

// Meant to run once per dialog: a second call would connect the handlers again, and one click
// would then act twice.
void TfrmNewModPasswd::CreateFieldActions()
{
    const auto bind = [this](const char* name, const QString& text, QToolBar* bar, std::function<void()> handler) {
        BindAction(name, text, bar, std::move(handler));
    };
    bind("acAddField", QStringLiteral("Add field"), ui->ToolBar1, [this] { acAddFieldExecute(); });
    bind("acEDitField", QStringLiteral("Edit field"), ui->ToolBar1, [this] { acEditFieldExecute(); });
    bind("acDeleteField", QStringLiteral("Delete field"), ui->ToolBar1, [this] { acDeleteFieldExecute(); });
    bind("acFieldUp", QStringLiteral("Move up"), ui->ToolBar1, [this] { MoveField(ui->lvFields, -1); });
    bind("acFieldDown", QStringLiteral("Move down"), ui->ToolBar1, [this] { MoveField(ui->lvFields, 1); });
    auto* popAdd = new QMenu(this);
    popAdd->setObjectName(QStringLiteral("popAdd"));
    // The menu is handed to popAddPopup() each time it is about to open.
    connect(popAdd, &QMenu::aboutToShow, this, [this, popAdd] { popAddPopup(*popAdd); });
    QAction* add = ui->ToolBar7->addAction(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("acAddElement"));
    add->setMenu(popAdd);
    // The action has no handler of its own, so a click on the button has to open the menu
    // directly.
    if (auto* button = qobject_cast<QToolButton*>(ui->ToolBar7->widgetForAction(add)))
        button->setPopupMode(QToolButton::InstantPopup);
    bind("acEditElement", QStringLiteral("Edit field"), ui->ToolBar7, [this] { acEditElementExecute(); });
    bind("acDeleteElement", QStringLiteral("Delete field"), ui->ToolBar7, [this] { acDeleteElementExecute(); });
    bind("acElementUp", QStringLiteral("Move Up"), ui->ToolBar7, [this] { MoveField(ui->lvElements, -1); });
    bind("acElementDown", QStringLiteral("Move down"), ui->ToolBar7, [this] { MoveField(ui->lvElements, 1); });
    connect(ui->btnMaskField, &QToolButton::clicked, this, [this] { FlipMask(ui->btnMaskField); });
    connect(ui->btnMaskElements, &QToolButton::clicked, this, [this] { FlipMask(ui->btnMaskElements); });
    connect(ui->lvFields, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row) { lvFieldsItemChanged(row); });
    // A double click bypasses the action, so its enabled state is tested here by hand.
    connect(ui->lvFields, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (Action("acEDitField")->isEnabled())
            acEditFieldExecute();
    });
    connect(ui->lvElements, &QTreeWidget::itemDoubleClicked, this, [this] { acEditElementExecute(); });
    // QHeaderView emits sectionClicked only while its sections are clickable.
    ui->lvFields->header()->setSectionsClickable(true);
    connect(ui->lvFields->header(), &QHeaderView::sectionClicked, this, [this](int column) { SortFieldRows(column); });
}

} // namespace sv
