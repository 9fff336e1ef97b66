/*
 * Edits auto-complete sequences in two dialogs. TfrmAddTemplate holds the list of sequences and
 * opens TfrmCreateTemplate, through ShowSequenceEditor, to compose a new one or change the
 * selected one. The composing dialog splits a sequence into steps, one per row, and joins the
 * rows' step texts again on OK. Its buttons and menus both insert steps and fill a palette that
 * supplies each row's description, so the palette must be complete before a sequence is loaded.
 * Both dialogs switch their commands on and off in UpdateActions, and the caller's data is
 * replaced only when a dialog is accepted.
 */
#include "entries/dialogs/SequenceEditor.h"

#include "ui_AddTemplate.h"
#include "ui_CreateTemplate.h"

#include "core/model/Info2Item.h"
#include "entries/core/SequenceSteps.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/Translations.h"
#include "ui/base/FormTexts.h"

#include <QAction>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace sv {

namespace {

// Column 0 holds the running number that Renumber writes.
constexpr int kStepColumn = 1;
constexpr int kDescriptionColumn = 2;

// Builds the step text of a pause: 500 gives "<DELAY=500>".
QString DelayStep(int milliseconds)
{
    return QStringLiteral("<DELAY=%1>").arg(milliseconds);
}

// A caption as a menu shows it: a field name's "&" is no accelerator.
QString MenuCaption(const QString& text)
{
    // "R&D" becomes "R&&D", which the menu draws with a single "&".
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Creates a command as a direct child of the form under the given object name, which is how Action
// finds it later. An empty key leaves it without a shortcut.
QAction* AddToolBarAction(QDialog& form, QToolBar* bar, const char* name, const QString& text, const QKeySequence& key,
                          std::function<void()> handler)
{
    auto* action = new QAction(text, &form);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    // The commands have no pictures: their captions are the buttons.
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(action);
    // The shortcut works while the focus is in a widget that has the action or in one of its
    // children; adding it to the form, not just the bar, makes it work throughout the dialog.
    form.addAction(action);
    QObject::connect(action, &QAction::triggered, &form, std::move(handler));
    return action;
}

} // namespace

TfrmCreateTemplate::TfrmCreateTemplate(QWidget* owner, const QStringList& customFields)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmCreateTemplate>())
{
    ui->setupUi(this);
    const QFontMetrics metrics = ui->lvTemplate->fontMetrics();
    // Widths are measured in the list's own font from sample texts, with the trailing zeros as
    // spare room.
    ui->lvTemplate->setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("00000")));
    ui->lvTemplate->setColumnWidth(kStepColumn, metrics.horizontalAdvance(QStringLiteral("<ARROW_RIGHT>0000")));
    // The caption of each of these buttons is the step it inserts, and its tooltip becomes the
    // step's description.
    for (QPushButton* button :
         {ui->btnUser, ui->btnTab, ui->btnPass, ui->btnEnter, ui->btnSpace, ui->btnClear, ui->btnTOTP}) {
        m_palette.push_back({button->text(), button->toolTip()});
        connect(button, &QPushButton::clicked, this, [this, step = button->text()] { InsertStep(step); });
    }

    m_additional = new QMenu(this);
    m_additional->setObjectName(QStringLiteral("pmAdditional"));
    // Adds a key whose caption and step are the same text. Choosing it first inserts the step,
    // through the connection made in AddMenuStep, and then makes it the one the split button
    // repeats.
    const auto key = [this](const char* token, const char* hint) {
        QAction* item = AddMenuStep(m_additional, QString::fromLatin1(token), QString::fromLatin1(token),
                                    QString::fromLatin1(hint));
        connect(item, &QAction::triggered, this, [this, item] {
            m_lastAdditional = item;
            ui->btnAdditional->setText(item->text());
        });
    };
    key("<ARROW_LEFT>", "Emulates a click on the Left Arrow key.");
    key("<ARROW_UP>", "Emulates click on the key \"Up Arrow\".");
    key("<ARROW_RIGHT>", "Emulates a click on the Right Arrow key.");
    key("<ARROW_DOWN>", "Emulates a click on the Down Arrow key.");
    m_additional->addSeparator();
    key("<HOME>", "Emulates click on the key \"Home\".");
    key("<END>", "Emulates a click on the End key.");
    key("<DELETE>", "Emulates a click on the Del key.");
    key("<BACKSPACE>", "Emulates a click on the Backspace key.");
    m_additional->addSeparator();
    QMenu* delays = m_additional->addMenu(QStringLiteral("<DELAY>"));
    delays->setObjectName(QStringLiteral("pmDelay"));
    // Here caption and step differ: "1 sec" inserts "<DELAY=1000>".
    for (const auto& [caption, milliseconds] :
         {std::pair{"100 ms", 100}, std::pair{"500 ms", 500}, std::pair{"1 sec", 1000}, std::pair{"5 sec", 5000},
          std::pair{"10 sec", 10000}, std::pair{"30 sec", 30000}}) {
        const QString hint = QStringLiteral("Inserts a %1 pause in the auto-complete process.").arg(caption);
        QAction* item = AddMenuStep(delays, QString::fromLatin1(caption), DelayStep(milliseconds), hint);
        item->setProperty("milliseconds", milliseconds);
        // A pause is no key to repeat: the split button forgets what it had.
        connect(item, &QAction::triggered, this, [this] {
            m_lastAdditional = nullptr;
            ui->btnAdditional->setText(FormText("TfrmCreateTemplate.IDS_1", "Additional"));
        });
    }
    ui->btnAdditional->setMenu(m_additional);
    // Triggering the remembered item runs the same path as choosing it in the menu. Before a first
    // choice, or after a pause, the click inserts no step.
    connect(ui->btnAdditional, &QToolButton::clicked, this, [this] {
        if (m_lastAdditional != nullptr)
            m_lastAdditional->trigger();
    });

    m_customFields = new QMenu(this);
    m_customFields->setObjectName(QStringLiteral("pmCustomFields"));
    const QString enters = FormText("TfrmCreateTemplate.IDS_0", "Enters \"%s\" into the target edit box.");
    for (const QString& name : customFields) {
        // An empty name would produce the meaningless step "<>".
        if (name.isEmpty())
            continue;
        // The step carries the field name as given; only the hint shows its translation.
        const QString step = QLatin1Char('<') + name + QLatin1Char('>');
        QString hint = enters;
        hint.replace(QStringLiteral("%s"), GetTranslatedText(name));
        QAction* item = AddMenuStep(m_customFields, step, step, hint);
        connect(item, &QAction::triggered, this, [this, item] { m_lastCustom = item; });
    }
    ui->btnCustom->setMenu(m_customFields);
    // Without any usable field name the menu is empty and the button is disabled.
    ui->btnCustom->setEnabled(!m_customFields->isEmpty());
    connect(ui->btnCustom, &QToolButton::clicked, this, [this] {
        if (m_lastCustom != nullptr)
            m_lastCustom->trigger();
    });

    AddToolBarAction(*this, ui->ToolBar1, "acMoveUp", QStringLiteral("Move Up"), QKeySequence(Qt::CTRL | Qt::Key_Up),
                     [this] { MoveSelected(-1); });
    AddToolBarAction(*this, ui->ToolBar1, "acMoveDown", QStringLiteral("Move Down"),
                     QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { MoveSelected(1); });
    AddToolBarAction(*this, ui->ToolBar1, "acDelete", QStringLiteral("Delete"), QKeySequence::Delete, [this] {
        if (const int row = SelectedRow(); row >= 0) {
            // takeTopLevelItem hands the row over to the caller, so it has to be deleted here.
            delete ui->lvTemplate->takeTopLevelItem(row);
            Renumber();
        }
    });
    AddToolBarAction(*this, ui->ToolBar1, "acClear", QStringLiteral("Clear All"), {}, [this] {
        ui->lvTemplate->clear();
        UpdateActions();
    });
    connect(ui->lvTemplate, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Must come after the four commands are created, as UpdateActions looks them up by name and
    // uses the results unchecked.
    UpdateActions();
}

// Defined here, where the included form header makes the Ui class complete; deleting it through
// the pointer needs that.
TfrmCreateTemplate::~TfrmCreateTemplate() = default;

// Adds a menu item that inserts the step, and records step and hint in the palette so that rows
// with this step get their description. The item is returned so that callers can connect more to
// it; their handlers run after the insertion.
QAction* TfrmCreateTemplate::AddMenuStep(QMenu* menu, const QString& caption, const QString& step, const QString& hint)
{
    QAction* item = menu->addAction(MenuCaption(caption));
    item->setStatusTip(hint);
    item->setToolTip(hint);
    m_palette.push_back({step, hint});
    connect(item, &QAction::triggered, this, [this, step] { InsertStep(step); });
    return item;
}

QAction* TfrmCreateTemplate::Action(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// Replaces all rows. Each step is appended at the current count, and numbering is done once at the
// end, which also sets the state of OK.
void TfrmCreateTemplate::LoadSequence(const QString& sequence)
{
    ui->lvTemplate->clear();
    for (const QString& step : SequenceEditorSteps(sequence))
        AddRow(ui->lvTemplate->topLevelItemCount(), step);
    Renumber();
}

// Joins the steps in row order without a separator: rows "<HOME>" and "<END>" give "<HOME><END>".
// Numbers and descriptions are left out.
QString TfrmCreateTemplate::Sequence() const
{
    QString sequence;
    for (int i = 0; i < ui->lvTemplate->topLevelItemCount(); ++i)
        sequence += ui->lvTemplate->topLevelItem(i)->text(kStepColumn);
    return sequence;
}

// Ignores case, so "<home>" finds the hint of "<HOME>". A step that is not in the palette gets an
// empty description.
QString TfrmCreateTemplate::DescriptionOf(const QString& step) const
{
    for (const TPaletteItem& item : m_palette)
        if (item.Step.compare(step, Qt::CaseInsensitive) == 0)
            return item.Hint;
    return {};
}

// Leaves the number column blank, so callers must run Renumber afterwards. The list takes
// ownership of the row.
void TfrmCreateTemplate::AddRow(int index, const QString& step)
{
    auto* row = new QTreeWidgetItem;
    row->setText(kStepColumn, step);
    row->setText(kDescriptionColumn, DescriptionOf(step));
    ui->lvTemplate->insertTopLevelItem(index, row);
}

// Inserts below the selected row, or at the end if none is selected: with row 1 of four selected,
// the new index is 2. The new row is then selected, so steps added one after another end up in the
// order they were clicked.
void TfrmCreateTemplate::InsertStep(const QString& step)
{
    const int selected = SelectedRow();
    const int index = selected >= 0 ? selected + 1 : ui->lvTemplate->topLevelItemCount();
    AddRow(index, step);
    Renumber();
    SelectRow(index);
}

// Needed after each insertion, removal or move. It refreshes the commands too, since their state
// depends on the same row positions.
void TfrmCreateTemplate::Renumber()
{
    for (int i = 0; i < ui->lvTemplate->topLevelItemCount(); ++i)
        ui->lvTemplate->topLevelItem(i)->setText(0, QString::number(i + 1));
    UpdateActions();
}

// Gives -1 when no row is selected; callers test for it before using the index.
int TfrmCreateTemplate::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = ui->lvTemplate->selectedItems();
    return selected.isEmpty() ? -1 : ui->lvTemplate->indexOfTopLevelItem(selected.first());
}

// The index must be that of an existing row, as the item is used without a check.
void TfrmCreateTemplate::SelectRow(int index)
{
    ui->lvTemplate->clearSelection();
    QTreeWidgetItem* row = ui->lvTemplate->topLevelItem(index);
    ui->lvTemplate->setCurrentItem(row);
    row->setSelected(true);
}

// Moves by one row up (-1) or down (1) and does nothing at either end. The row test is needed
// besides the target test: with no selection, moving down would give -1 + 1 = 0, a valid target.
void TfrmCreateTemplate::MoveSelected(int by)
{
    const int row = SelectedRow();
    const int target = row + by;
    if (row < 0 || target < 0 || target >= ui->lvTemplate->topLevelItemCount())
        return;
    QTreeWidgetItem* item = ui->lvTemplate->takeTopLevelItem(row);
    // The target needs no correction for the removed row: moving row 2 of four down takes it out,
    // leaving three, and inserting at 3 puts it last.
    ui->lvTemplate->insertTopLevelItem(target, item);
    Renumber();
    SelectRow(target);
}

// With three rows, Move Up is on for rows 1 and 2 and Move Down for rows 0 and 1. OK needs at
// least one step.
void TfrmCreateTemplate::UpdateActions()
{
    const int rows = ui->lvTemplate->topLevelItemCount();
    const int row = SelectedRow();
    Action("acMoveUp")->setEnabled(row > 0);
    Action("acMoveDown")->setEnabled(row >= 0 && row < rows - 1);
    Action("acDelete")->setEnabled(row >= 0);
    Action("acClear")->setEnabled(rows > 0);
    ui->btnOK->setEnabled(rows > 0);
}

// Widens the description column to the space the other two leave, which can be measured only once
// the list has its laid-out size. A viewport of 600 with columns of 50 and 150 gives 400, unless
// the column is already wider.
void TfrmCreateTemplate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QTreeWidget* list = ui->lvTemplate;
    list->setColumnWidth(kDescriptionColumn,
                         std::max(list->columnWidth(kDescriptionColumn),
                                  list->viewport()->width() - list->columnWidth(0) - list->columnWidth(kStepColumn)));
}

// Returns false on cancel and leaves the sequence as it was.
bool ShowSequenceEditor(QWidget* owner, QString& sequence, const QStringList& customFields)
{
    const TModalStateGuard modal;
    TfrmCreateTemplate form(owner, customFields);
    form.LoadSequence(sequence);
    if (form.exec() != QDialog::Accepted)
        return false;
    sequence = form.Sequence();
    return true;
}

TfrmAddTemplate::TfrmAddTemplate(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TfrmAddTemplate>())
{
    ui->setupUi(this);
    AddToolBarAction(*this, ui->ToolBar1, "acAdd", QStringLiteral("Add"), QKeySequence(Qt::Key_Insert),
                     [this] { acAddExecute(); });
    AddToolBarAction(*this, ui->ToolBar1, "acEdit", QStringLiteral("Edit"), QKeySequence(Qt::Key_F2),
                     [this] { acEditExecute(); });
    AddToolBarAction(*this, ui->ToolBar1, "acDelete", QStringLiteral("Delete"), QKeySequence::Delete,
                     [this] { acDeleteExecute(); });
    AddToolBarAction(*this, ui->ToolBar1, "acClearAll", QStringLiteral("Clear all"), {},
                     [this] { acClearAllExecute(); });
    connect(ui->ListBoxTemplates, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
    connect(ui->ListBoxTemplates, &QListWidget::itemDoubleClicked, this, [this] {
        // Brings the commands up to date first, so a double click on a row that may not be edited
        // has no effect.
        UpdateActions();
        if (Action("acEdit")->isEnabled())
            acEditExecute();
    });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateActions();
}

TfrmAddTemplate::~TfrmAddTemplate() = default;

QAction* TfrmAddTemplate::Action(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void TfrmAddTemplate::SetSequences(const QStringList& sequences)
{
    ui->ListBoxTemplates->clear();
    ui->ListBoxTemplates->addItems(sequences);
    UpdateActions();
}

QStringList TfrmAddTemplate::Sequences() const
{
    QStringList sequences;
    for (int i = 0; i < ui->ListBoxTemplates->count(); ++i)
        sequences << ui->ListBoxTemplates->item(i)->text();
    return sequences;
}

// The gate for editing and deleting: an empty result means there is no current row or it holds
// kDefaultSequence, which must stay in the list unchanged.
QString TfrmAddTemplate::EditableSelection() const
{
    const QListWidgetItem* item = ui->ListBoxTemplates->currentItem();
    if (item == nullptr || item->text() == kDefaultSequence)
        return {};
    return item->text();
}

void TfrmAddTemplate::acAddExecute()
{
    QString sequence;
    if (!ShowSequenceEditor(this, sequence, CustomFields) || sequence.isEmpty())
        return;
    // MatchFixedString compares whole texts without regard to case, so "<home>" counts as a
    // duplicate of "<HOME>".
    if (!ui->ListBoxTemplates->findItems(sequence, Qt::MatchFixedString).isEmpty()) {
        MessageBoxes().ShowMessage(
            mtWarning, QString(),
            FormText("TfrmAddTemplate.txtSequenceExist", "This auto-complete sequence already exists!"));
        return;
    }
    ui->ListBoxTemplates->addItem(sequence);
    // Makes the new sequence current, so Edit and Delete apply to it at once.
    ui->ListBoxTemplates->setCurrentRow(ui->ListBoxTemplates->count() - 1);
    UpdateActions();
}

void TfrmAddTemplate::acEditExecute()
{
    QString sequence = EditableSelection();
    if (sequence.isEmpty())
        return;
    if (ShowSequenceEditor(this, sequence, CustomFields))
        ui->ListBoxTemplates->currentItem()->setText(sequence);
    UpdateActions();
}

void TfrmAddTemplate::acDeleteExecute()
{
    if (EditableSelection().isEmpty())
        return;
    // takeItem gives up ownership of the item, so it is deleted here.
    delete ui->ListBoxTemplates->takeItem(ui->ListBoxTemplates->currentRow());
    UpdateActions();
}

// Does not empty the list: kDefaultSequence is put back, followed by the default from the program
// options if that is a different one. One or two rows remain.
void TfrmAddTemplate::acClearAllExecute()
{
    if (ui->ListBoxTemplates->count() <= 1)
        return;
    if (!MessageBoxes().AskWarningQuestion(
            QString(), FormText("TfrmAddTemplate.IDS_17A", "Are you sure you want to delete all the sequences?")))
        return;
    QStringList sequences{QString(kDefaultSequence)};
    if (ProgramOptions.DefaultSequence != kDefaultSequence)
        sequences << ProgramOptions.DefaultSequence;
    SetSequences(sequences);
}

void TfrmAddTemplate::UpdateActions()
{
    const bool editable = !EditableSelection().isEmpty();
    Action("acEdit")->setEnabled(editable);
    Action("acDelete")->setEnabled(editable);
    // A single row is what clearing would leave at least, so the command needs two or more.
    Action("acClearAll")->setEnabled(ui->ListBoxTemplates->count() > 1);
}

// The caller's list is replaced as a whole on OK, in the order shown, and is kept on cancel.
bool EditAutoSequences(QWidget* owner, QStringList& sequences)
{
    const TModalStateGuard modal;
    TfrmAddTemplate form(owner);
    form.SetSequences(sequences);
    if (form.exec() != QDialog::Accepted)
        return false;
    sequences = form.Sequences();
    return true;
}

} // namespace sv
