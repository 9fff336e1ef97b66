/*
 * Edits a database's global custom fields in a modal dialog. ShowGlobalFieldsDialog loads them
 * into the working copy FFields, and only OK assigns that copy back, so Cancel needs no undo. Rows
 * stand in the same order as the fields and point at them, which lets a row's index serve as a
 * field index. Ticking a row writes straight to its field's Visible flag. The code's own row
 * changes raise the same signal as a user's tick, so m_filling must be set around them.
 */
#include "entries/dialogs/GlobalFields.h"

#include "ui_GlobalFields.h"

#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "entries/EntryEditorView.h"
#include "entries/dialogs/EditCustomField.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "ui/base/FormTexts.h"
#include "ui/widgets/EyeButtons.h"

#include <QToolBar>
#include <QToolButton>

namespace sv {
namespace {

QString GlobalFieldsText(const char* id, const char* english)
{
    return FormText((QByteArray("TfrmGlobalFields.") + id).constData(), english);
}

// Accepts null, as currentItem() gives without a selection, and answers null for it. The row only
// borrows the field, which FFields owns.
TPswField* FieldOf(const QTreeWidgetItem* row)
{
    return row ? static_cast<TPswField*>(row->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

QToolBar* MakeToolBar(QWidget* parent, const char* name)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QLatin1StringView(name));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return bar;
}

// Buttons 4 pixels taller than the bar's minimum, and as wide as tall plus 4.
void SizeButtons(QToolBar& bar, int extra)
{
    for (QAction* action : bar.actions())
        if (QWidget* button = bar.widgetForAction(action); button && !action->isSeparator()) {
            const int height = button->sizeHint().height() + extra;
            button->setMinimumSize(std::max(button->sizeHint().width(), height + extra), height);
        }
}

} // namespace

TfrmGlobalFields::TfrmGlobalFields(QWidget* owner, const TPassFile* database)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmGlobalFields>()), m_database(database)
{
    ui->setupUi(this);
    setProperty("helpKeyword", QStringLiteral("global-custom-fields"));
    m_fieldsBar = MakeToolBar(this, "tbFields");
    m_fieldsBar->addAction(ui->acAdd);
    m_fieldsBar->addAction(ui->acEDit);
    m_fieldsBar->addAction(ui->acDelete);
    m_fieldsBar->addSeparator();
    m_fieldsBar->addAction(ui->acUp);
    m_fieldsBar->addAction(ui->acDown);
    m_hideBar = MakeToolBar(this, "tbHide");
    ui->acHide->setCheckable(true);
    m_hideBar->addAction(ui->acHide);
    ui->layToolbars->addWidget(m_fieldsBar, 1);
    ui->layToolbars->addWidget(m_hideBar);
    // Scales 4 pixels at 96 dpi to the screen and rounds: 120 dpi gives 5, 144 dpi gives 6.
    const int extra = int(4 * logicalDpiY() / 96.0 + 0.5);
    SizeButtons(*m_fieldsBar, extra);
    SizeButtons(*m_hideBar, extra);
    ui->lvFields->header()->setStretchLastSection(true);

    connect(ui->acAdd, &QAction::triggered, this, &TfrmGlobalFields::btnAddFieldClick);
    connect(ui->acEDit, &QAction::triggered, this, &TfrmGlobalFields::btnChangeFieldValueClick);
    connect(ui->acDelete, &QAction::triggered, this, &TfrmGlobalFields::btnDeleteFieldClick);
    connect(ui->acUp, &QAction::triggered, this, &TfrmGlobalFields::acUpExecute);
    connect(ui->acDown, &QAction::triggered, this, &TfrmGlobalFields::acDownExecute);
    connect(ui->acHide, &QAction::triggered, this, &TfrmGlobalFields::acHideExecute);
    connect(ui->lvFields, &QTreeWidget::itemDoubleClicked, this, &TfrmGlobalFields::btnChangeFieldValueClick);
    connect(ui->lvFields, &QTreeWidget::itemChanged, this, &TfrmGlobalFields::lvFieldsChange);
    connect(ui->lvFields, &QTreeWidget::currentItemChanged, this, &TfrmGlobalFields::UpdateActions);
    connect(ui->bbnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->bbnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmGlobalFields::~TfrmGlobalFields() = default;

bool TfrmGlobalFields::Masked() const
{
    // The action's data holds the state: 1 for stars, 0 for plain values. The checked look is
    // derived from it in RefreshList, so change the data and not the check mark.
    return ui->acHide->data().toInt() == 1;
}

void TfrmGlobalFields::LoadFields(const TPswFields& fields)
{
    const bool shown = m_database != nullptr && m_database->LastShowEditPass;
    ui->acHide->setData(shown ? 0 : 1);
    FFields.Assign(fields);
    RefreshList();
}

void TfrmGlobalFields::RefreshList()
{
    // Read before clear() removes the rows. The address identifies the field after a move too, so
    // the selection follows the field and not the row number.
    const TPswField* remembered = SelectedField();
    // Storing the pointer already raises itemChanged, while the row has no check state yet.
    // Without the guard lvFieldsChange would read that as unticked and set the field's Visible to
    // false.
    m_filling = true;
    ui->lvFields->clear();
    ui->acHide->setChecked(Masked());
    if (auto* button = qobject_cast<QAbstractButton*>(m_hideBar->widgetForAction(ui->acHide)))
        UpdateEyeToolButton(button, dmStorage().Images().svgSmall);
    for (TPswField& field : FFields) {
        auto* row = new QTreeWidgetItem(ui->lvFields);
        row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(&field)));
        FillRow(*row);
        if (&field == remembered)
            ui->lvFields->setCurrentItem(row);
    }
    m_filling = false;
    ui->lvFields->resizeColumnToContents(0);
    // Needed once more after the loop, because selecting a row in mid-fill judged by the rows
    // present then. With the second of three fields selected, the count was 2 at that moment and
    // Down was disabled; now it is 3 and Down is enabled.
    UpdateActions();
}

void TfrmGlobalFields::FillRow(QTreeWidgetItem& row)
{
    const TPswField* field = FieldOf(&row);
    if (field == nullptr)
        return;
    // Saved and restored rather than simply cleared, since RefreshList calls this with the guard
    // already set and needs it to stay set for the next rows.
    const bool filling = m_filling;
    m_filling = true;
    row.setFlags(row.flags() | Qt::ItemIsUserCheckable);
    row.setText(0, field->Name);
    // Masked: as many stars as the stored form has, which does not give away the value's length.
    row.setText(1, Masked() ? QString(field->Value.size(), QLatin1Char('*')) : field->GetValue());
    row.setCheckState(0, field->Visible ? Qt::Checked : Qt::Unchecked);
    m_filling = filling;
}

void TfrmGlobalFields::lvFieldsChange(QTreeWidgetItem* row)
{
    if (m_filling)
        return;
    if (TPswField* field = FieldOf(row))
        field->Visible = row->checkState(0) == Qt::Checked;
}

TPswField* TfrmGlobalFields::SelectedField() const
{
    return FieldOf(ui->lvFields->currentItem());
}

void TfrmGlobalFields::btnAddFieldClick()
{
    // The field is added first and edited in place. Cancel therefore has to take it out again, and
    // it is still the last one because the dialog is modal.
    TPswField* field = FFields.Add();
    field->Visible = true;
    field->Type_ = ftText;
    field->SetKind(fkCustom);
    field->Name = FFields.GetUniqueItemName(GlobalFieldsText("IDS_8", "New field"));
    if (!EditCustomField(this, *field, m_database)) {
        FFields.Delete(FFields.Count() - 1);
        return;
    }
    // Guards the pointer's storing as in RefreshList; otherwise the Visible set to true above
    // would be lost before FillRow shows it.
    m_filling = true;
    auto* row = new QTreeWidgetItem(ui->lvFields);
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(field)));
    m_filling = false;
    FillRow(*row);
    ui->lvFields->setCurrentItem(row);
    UpdateActions();
}

void TfrmGlobalFields::btnChangeFieldValueClick()
{
    QTreeWidgetItem* row = ui->lvFields->currentItem();
    TPswField* field = FieldOf(row);
    if (field != nullptr && EditCustomField(this, *field, m_database))
        FillRow(*row);
}

void TfrmGlobalFields::btnDeleteFieldClick()
{
    QTreeWidgetItem* row = ui->lvFields->currentItem();
    TPswField* field = FieldOf(row);
    if (field == nullptr)
        return;
    const QString question =
        GlobalFieldsText("strSDeleteField", "This will delete the selected custom field (%s). Continue?")
            .replace(QStringLiteral("%s"), row->text(0));
    if (!MessageBoxes().AskWarningQuestion(QString(), question))
        return;
    // Finds the field by address. The row goes before the field, so that no row is left pointing
    // at a deleted one, and the loop ends at once because the indexes have shifted.
    for (qsizetype i = 0; i < FFields.Count(); ++i)
        if (FFields[i] == field) {
            delete row;
            FFields.Delete(i);
            break;
        }
    UpdateActions();
}

void TfrmGlobalFields::MoveSelected(int step)
{
    // Gives -1 without a selection. A move past either end does nothing: the first row with step
    // -1 has target -1, and the last of three with step 1 has target 3, which equals the count.
    const int index = ui->lvFields->indexOfTopLevelItem(ui->lvFields->currentItem());
    const int target = index + step;
    if (index < 0 || target < 0 || target >= FFields.Count())
        return;
    FFields.Move(index, target);
    RefreshList();
    ui->lvFields->setFocus();
}

void TfrmGlobalFields::acUpExecute()
{
    MoveSelected(-1);
}

void TfrmGlobalFields::acDownExecute()
{
    MoveSelected(1);
}

void TfrmGlobalFields::acHideExecute()
{
    // Flips the data, then rebuilds the list so that the values of all rows change between stars
    // and text.
    ui->acHide->setData(Masked() ? 0 : 1);
    RefreshList();
}

void TfrmGlobalFields::UpdateActions()
{
    const int index = ui->lvFields->indexOfTopLevelItem(ui->lvFields->currentItem());
    const int count = ui->lvFields->topLevelItemCount();
    ui->acDelete->setEnabled(index >= 0);
    ui->acEDit->setEnabled(index >= 0);
    ui->acUp->setEnabled(index > 0);
    ui->acDown->setEnabled(index >= 0 && index < count - 1);
}

bool ShowGlobalFieldsDialog(QWidget* owner, IEntryEditorView& view)
{
    TPassFile* database = view.WorkingFile();
    if (database == nullptr)
        return false;
    // Lives until the function returns, so the modal state covers the dialog and the writing back.
    TModalStateGuard modal;
    TfrmGlobalFields form(owner, database);
    form.LoadFields(database->GlobalFields());
    if (form.exec() != QDialog::Accepted)
        return false;
    database->GlobalFields().Assign(form.FFields);
    return true;
}

} // namespace sv
