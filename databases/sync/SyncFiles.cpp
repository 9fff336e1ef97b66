/*
 * Shows the differences between two databases as a checkable list, lets the user change the action
 * of each row, and applies them. The rows live in m_diffs; a tree item holds only its group and
 * index, and RowOf leads from the item back to the row. Checks and actions are written to the rows
 * first, and the tree is then redrawn from them. TSyncEditLink places one shared combo box over
 * the action cell and writes the choice back. After a run that applied something, the differences
 * are built anew.
 */
#include "databases/sync/SyncFiles.h"

#include "databases/core/sync/SyncApply.h"
#include "databases/core/sync/SyncTexts.h"
#include "databases/sync/SyncView.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "entries/PasswordToolDialogs.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MainWindowRef.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/images/EntryImages.h"
#include "services/texts/EntryTexts.h"
#include "ui/base/LongWorkFlags.h"
#include "ui/base/ProgressWindow.h"

#include "ui_SyncFiles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QTimer>

#include <cmath>

namespace sv {

namespace {

// Group and index together locate a row in m_diffs. They stand in for a pointer and hold only
// until the rows are rebuilt, when FillTree sets them again.
constexpr int kGroupRole = Qt::UserRole;
constexpr int kIndexRole = Qt::UserRole + 1;
constexpr int kActionColumn = 2;

QString Text(const char* text)
{
    return QString::fromUtf8(text);
}

QString GroupCaption(TSyncGroup group)
{
    switch (group) {
    case TSyncGroup::Moved:
        return Text(synctexts::kMovedItems);
    case TSyncGroup::Missing:
        return Text(synctexts::kNonExistingItems);
    case TSyncGroup::Modified:
        break;
    }
    return Text(synctexts::kModifiedItems);
}

QString ColumnHeader(const ISyncView& view)
{
    QString header = view.CurFile().DisplayFileName;
    if (view.CurFile().IsReadOnly)
        header += u' ' + Text(synctexts::kReadOnly);
    return header;
}

QString TimeText(const TInfo2Item* item, const TInfo2Item* other)
{
    if (item == nullptr)
        return {};
    QString text = DateTimeToDisplayStr(item->CDate());
    // The times count in days, so 1/86400 is one second; smaller differences get no remark. With
    // 10:00:00 against 10:00:05, the first is marked older and the second newer.
    if (other != nullptr && std::fabs(item->CDate() - other->CDate()) > 1.0 / 86400.0)
        text += u' ' + Text(item->CDate() > other->CDate() ? synctexts::kNewer : synctexts::kOlder);
    return text;
}

QIcon ActionIcon(int action)
{
    // The action's number is also its index in the image list; one outside the list gives an empty
    // icon.
    const TVirtualImageList& images = dmStorage().Images().svgSmall;
    if (action < 0 || action >= images.Count())
        return {};
    return QIcon(QPixmap::fromImage(images.Image(action)));
}

void SetRightsChecked(ISyncView& view)
{
    TPassFile* database = view.WorkingFile();
    if (database == nullptr)
        throw ESVException(Text(synctexts::kSyncDisabled));
    // The rights are worked out before they are read. Without an access policy the rights bit is
    // not looked at, and the database is accepted.
    database->ApplyAccessRights();
    if (database->AccessPolicy && (database->AccessRights & 0x10000) == 0)
        throw ESVException(Text(synctexts::kSyncDisabled));
}

// The application's progress in the progress window; its Cancel answers the next step, so the window's
// events are handled at each one.
class TSyncProgressWindow : public ISyncProgress
{
public:
    void ShowProgress(const QString& caption, int maximum) override
    {
        // Kept because StepProgress is not given the maximum, while the window wants it at every
        // update.
        m_maximum = maximum;
        // The sv:: prefix is needed, as the plain name would find this class's own method.
        sv::ShowProgress(caption, QString(), 0, maximum);
    }
    bool StepProgress(const QString& caption, const QString& detail, int position) override
    {
        UpdateProgress(caption, detail, position, m_maximum);
        QCoreApplication::processEvents();
        return ProgressCancelled;
    }
    void HideProgress() override { sv::HideProgress(); }

private:
    int m_maximum = 0;
};

} // namespace

TfrmSyncFiles::TfrmSyncFiles(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmSyncFiles>()), m_editLink(std::make_unique<TSyncEditLink>(*this))
{
    ui->setupUi(this);
    // As a child of the viewport, the box shares the coordinates of visualItemRect, so a cell's
    // rectangle can be used for it directly.
    ui->ComboBoxEx1->setParent(ui->VT->viewport());
    ui->ComboBoxEx1->hide();
    ui->ComboBoxEx1->installEventFilter(this);
    ui->VT->installEventFilter(this);
    // ShareColumnWidths hands out the width itself, which a stretched last column would upset.
    ui->VT->header()->setStretchLastSection(false);
    ui->Splitter1->setStretchFactor(0, 3);
    ui->Splitter1->setStretchFactor(1, 1);
    connect(ui->btnAutomaticActions, &QPushButton::clicked, ui->acAutomaticActions, &QAction::trigger);
    connect(ui->acAutomaticActions, &QAction::triggered, this, [this] { acAutomaticActionsExecute(); });
    connect(ui->acCheckAll, &QAction::triggered, this, [this] { CheckAll(Qt::Checked); });
    connect(ui->acUncheckAll, &QAction::triggered, this, [this] { CheckAll(Qt::Unchecked); });
    connect(ui->acInvertChecks, &QAction::triggered, this, [this] { InvertChecks(); });
    connect(ui->acViewDiffs, &QAction::triggered, this, [this] { acViewDiffsExecute(); });
    connect(ui->Button1, &QPushButton::clicked, this, [this] { ApplyActions(); });
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // This signal also comes when the program changes an item, so m_filling marks such changes.
    // Only column 0 has a check box; texts and icons set in the other columns are ignored here.
    connect(ui->VT, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (m_filling || column != 0)
            return;
        if (TSyncNodeData* row = RowOf(item))
            row->Checked = item->checkState(0) == Qt::Checked;
        UpdateActions();
    });
    connect(ui->VT, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == kActionColumn && RowOf(item) != nullptr)
            PostEditAction();
    });
    // The action column is left out because a click there already opens the editor.
    connect(ui->VT, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int column) {
        if (column != kActionColumn)
            acViewDiffsExecute();
    });
    connect(ui->VT, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
    connect(ui->VT, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction(ui->acCheckAll);
        menu.addAction(ui->acUncheckAll);
        menu.addAction(ui->acInvertChecks);
        menu.addSeparator();
        menu.addAction(ui->acViewDiffs);
        menu.exec(ui->VT->viewport()->mapToGlobal(at));
    });
    // The activated signal comes from the user's choice only, so filling the box in PrepareEdit
    // does not end the edit.
    connect(ui->ComboBoxEx1, &QComboBox::activated, this, [this] { m_editLink->EndEdit(); });
    UpdateActions();
}

TfrmSyncFiles::~TfrmSyncFiles() = default;

// Comes before BuildDifferences, which works on the two views set here. It throws when either side
// has no open database or lacks the right, and ExecuteSyncDatabases then ends before the dialog is
// shown.
void TfrmSyncFiles::SetDatabases(ISyncView& first, ISyncView& second)
{
    m_first = &first;
    m_second = &second;
    ui->VT->headerItem()->setText(0, ColumnHeader(first));
    ui->VT->headerItem()->setText(3, ColumnHeader(second));
    SetRightsChecked(first);
    SetRightsChecked(second);
}

void TfrmSyncFiles::BuildDifferences()
{
    // The tree is about to be cleared, and the item being edited would be deleted with it.
    if (m_editLink->Editing())
        m_editLink->CancelEdit();
    m_diffs.Build(*View(1).WorkingFile(), *View(2).WorkingFile());
    FillTree();
}

// Gives null for no item, for a group heading and for an index outside the group. The pointer
// leads into the vector of m_diffs, so it must not be kept across a rebuild.
TSyncNodeData* TfrmSyncFiles::RowOf(QTreeWidgetItem* item)
{
    if (item == nullptr || item->parent() == nullptr)
        return nullptr;
    const auto group = static_cast<TSyncGroup>(item->data(0, kGroupRole).toInt());
    const int index = item->data(0, kIndexRole).toInt();
    std::vector<TSyncNodeData>& rows = m_diffs.Rows(group);
    return index >= 0 && index < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(index)] : nullptr;
}

void TfrmSyncFiles::FillTree()
{
    // Every check state set below raises itemChanged, which would otherwise write back to the rows
    // and update the buttons once per item.
    m_filling = true;
    ui->VT->clear();
    for (TSyncGroup group : TSyncDifferences::kGroups) {
        const std::vector<TSyncNodeData>& rows = m_diffs.Rows(group);
        // A group without rows gets no heading.
        if (rows.empty())
            continue;
        auto* groupItem = new QTreeWidgetItem(ui->VT);
        groupItem->setText(0, GroupCaption(group));
        groupItem->setFirstColumnSpanned(true);
        groupItem->setFlags(Qt::ItemIsEnabled);
        QFont font = groupItem->font(0);
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() + 1);
        groupItem->setFont(0, font);
        groupItem->setData(0, kGroupRole, static_cast<int>(group));
        for (std::size_t index = 0; index < rows.size(); ++index) {
            auto* item = new QTreeWidgetItem(groupItem);
            item->setData(0, kGroupRole, static_cast<int>(group));
            item->setData(0, kIndexRole, static_cast<int>(index));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            ShowRow(*item, rows[index]);
        }
        groupItem->setExpanded(true);
    }
    m_filling = false;
    ui->lblDiffernces->setText(Text(synctexts::kDifferencesFound).arg(m_diffs.Count()));
    UpdateActions();
}

void TfrmSyncFiles::ShowRow(QTreeWidgetItem& item, const TSyncNodeData& row)
{
    // The earlier value is restored rather than set to false: called from FillTree, the flag must
    // stay on for the remaining rows, while after an edit it returns to off.
    const bool filling = m_filling;
    m_filling = true;
    item.setCheckState(0, row.Checked ? Qt::Checked : Qt::Unchecked);
    // Fills one database's path and time columns: 0 and 1 for the first, 3 and 4 for the second,
    // with the action between them. A side without the item is left blank.
    const auto side = [&](int column, const TInfo2Item* own, const TInfo2Item* other, ISyncView& view) {
        item.setText(column, own ? LocationForDisplay(own->FullPath()) : QString());
        item.setIcon(column, own ? view.imlMainSmall().Icon(ItemImageIndex(view.CustomIcons(), *own)) : QIcon());
        item.setText(column + 1, TimeText(own, other));
    };
    // The items change places in the second call, so that newer or older is said of the side being
    // filled.
    side(0, row.Item1, row.Item2, View(1));
    side(3, row.Item2, row.Item1, View(2));
    item.setText(kActionColumn, SyncActionCaption(row.Action));
    item.setIcon(kActionColumn, ActionIcon(row.Action));
    ColourRow(item, row);
    m_filling = filling;
}

// The side that supplies the data is green and the side that changes is grey: for kSyncUpdateFirst
// the second database's columns are green. A deletion is red, and an action not listed leaves both
// sides grey.
void TfrmSyncFiles::ColourRow(QTreeWidgetItem& item, const TSyncNodeData& row)
{
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    const QColor green(0x00, 0x80, 0x00);
    const QColor red(0xFF, 0x00, 0x00);
    QColor first = grey;
    QColor second = grey;
    switch (row.Action) {
    case kSyncAddToFirst:
    case kSyncMoveFirst:
    case kSyncUpdateFirst:
        second = green;
        break;
    case kSyncAddToSecond:
    case kSyncMoveSecond:
    case kSyncUpdateSecond:
        first = green;
        break;
    case kSyncDelete:
        first = second = red;
        break;
    default:
        break;
    }
    // Comes after the switch to overrule it: where the item does not exist, even a deletion leaves
    // that side grey.
    if (row.Item1 == nullptr)
        first = grey;
    if (row.Item2 == nullptr)
        second = grey;
    for (int column : {0, 1})
        item.setForeground(column, first);
    for (int column : {3, 4})
        item.setForeground(column, second);
}

void TfrmSyncFiles::acAutomaticActionsExecute()
{
    // The recommendation works on the rows alone, so the tree is drawn again to show it.
    m_diffs.RecommendActions(*View(1).WorkingFile(), *View(2).WorkingFile());
    FillTree();
}

// Changes the rows and redraws the tree from them, so no check box has to be set by hand and
// itemChanged plays no part.
void TfrmSyncFiles::CheckAll(Qt::CheckState state)
{
    for (TSyncGroup group : TSyncDifferences::kGroups)
        for (TSyncNodeData& row : m_diffs.Rows(group))
            row.Checked = state == Qt::Checked;
    FillTree();
}

void TfrmSyncFiles::InvertChecks()
{
    for (TSyncGroup group : TSyncDifferences::kGroups)
        for (TSyncNodeData& row : m_diffs.Rows(group))
            row.Checked = !row.Checked;
    FillTree();
}

void TfrmSyncFiles::acViewDiffsExecute()
{
    TSyncNodeData* row = RowOf(ui->VT->currentItem());
    // A comparison needs both items; for a row with only one, a double click does nothing.
    if (row == nullptr || row->Item1 == nullptr || row->Item2 == nullptr)
        return;
    PasswordToolDialogs().ShowCompareDetails(this, *row->Item1, *row->Item2, View(1).imlMainSmall(),
                                             View(2).imlMainSmall());
}

void TfrmSyncFiles::ApplyActions()
{
    // A choice still open in the combo box is taken over, so that the run uses what the user sees.
    if (m_editLink->Editing())
        m_editLink->EndEdit();
    std::vector<TSyncNodeData> rows;
    // The rows are copied group by group in the order of kGroups, unchecked ones included, so the
    // applier works on a list apart from m_diffs.
    for (TSyncGroup group : TSyncDifferences::kGroups)
        for (const TSyncNodeData& row : m_diffs.Rows(group))
            rows.push_back(row);
    try {
        TSyncProgressWindow progress;
        TSyncApplier applier(
            View(1), View(2), [this](const QString& line) { ui->memLog->appendPlainText(line); }, &progress);
        const int applied = applier.Apply(rows);
        // Adds up over all runs of this dialog.
        m_applied += applied;
        // When nothing was applied, the list stays as it is, with the user's checks and chosen
        // actions; building it again would replace them.
        if (applied > 0)
            BuildDifferences();
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, windowTitle(), ExceptionText(error));
    }
}

void TfrmSyncFiles::UpdateActions()
{
    ui->Button1->setEnabled(m_diffs.CheckedCount() > 0);
    const TSyncNodeData* row = RowOf(ui->VT->currentItem());
    ui->acViewDiffs->setEnabled(row != nullptr && row->Item1 != nullptr && row->Item2 != nullptr);
}

// Gives the two path columns what the time and action columns leave. With a viewport of 1000 and
// fixed columns of 200, 110 and 200, the rest is 490, so each gets 245; of an odd 491 the second
// gets the extra pixel. In a narrow window the rest is held at 100, and the view scrolls.
void TfrmSyncFiles::ShareColumnWidths()
{
    QHeaderView* header = ui->VT->header();
    const int fixed = header->sectionSize(1) + header->sectionSize(2) + header->sectionSize(4);
    const int rest = std::max(100, ui->VT->viewport()->width() - fixed);
    header->resizeSection(0, rest / 2);
    header->resizeSection(3, rest - rest / 2);
}

void TfrmSyncFiles::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The fixed widths must be set first, because ShareColumnWidths subtracts them.
    for (int column : {1, 4})
        ui->VT->header()->resizeSection(column, 200);
    ui->VT->header()->resizeSection(kActionColumn, 110);
    ShareColumnWidths();
}

void TfrmSyncFiles::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ShareColumnWidths();
}

void TfrmSyncFiles::PostEditAction()
{
    // As the posted edit message: the click that asked for it has ended first.
    QTimer::singleShot(0, this, [this] { EditAction(); });
}

void TfrmSyncFiles::EditAction()
{
    // Runs later than the click or key that asked for it, so the current item is looked up and
    // checked now; without a row nothing opens.
    if (m_editLink->PrepareEdit(ui->VT->currentItem(), kActionColumn))
        m_editLink->BeginEdit();
}

// Returning true ends the handling of a key here. Enter on a row opens the editor, and Enter in
// the box confirms it, so neither goes on to the dialog, where it could press a default button.
bool TfrmSyncFiles::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == ui->VT && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            RowOf(ui->VT->currentItem()) != nullptr) {
            PostEditAction();
            return true;
        }
        if (watched == ui->ComboBoxEx1 && m_editLink->Editing()) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                m_editLink->EndEdit();
                return true;
            }
            // With its list closed, the box gives plain Up and Down to the tree: the choice is
            // stored and the neighbouring row becomes current. With the list open, the arrows move
            // within it as usual.
            if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::NoModifier &&
                !ui->ComboBoxEx1->view()->isVisible()) {
                m_editLink->EndEdit();
                QApplication::sendEvent(ui->VT, key);
                return true;
            }
        }
    }
    if (event->type() == QEvent::KeyRelease && watched == ui->ComboBoxEx1 && m_editLink->Editing() &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_editLink->CancelEdit();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TSyncEditLink::TSyncEditLink(TfrmSyncFiles& dialog) : m_dialog(dialog) {}

bool TSyncEditLink::PrepareEdit(QTreeWidgetItem* item, int column)
{
    TSyncNodeData* row = m_dialog.RowOf(item);
    if (row == nullptr || column != kActionColumn)
        return false;
    QComboBox* box = m_dialog.ui->ComboBoxEx1;
    box->clear();
    std::vector<int> actions;
    // The group decides what is offered. A moved item can be moved on either side and a modified
    // one updated on either side, with deletion added when one item is absent. A missing item can
    // be added where it is lacking, so an existing Item2 offers kSyncAddToFirst, or be deleted.
    switch (static_cast<TSyncGroup>(item->data(0, kGroupRole).toInt())) {
    case TSyncGroup::Moved:
        actions = {kSyncMoveFirst, kSyncMoveSecond};
        break;
    case TSyncGroup::Modified:
        actions = {kSyncUpdateSecond, kSyncUpdateFirst};
        if (row->Item1 == nullptr || row->Item2 == nullptr)
            actions.push_back(kSyncDelete);
        break;
    case TSyncGroup::Missing:
        actions = {row->Item2 ? kSyncAddToFirst : kSyncAddToSecond, kSyncDelete};
        break;
    }
    // The action's number goes along as item data, from which EndEdit reads it back.
    for (int action : actions)
        box->addItem(ActionIcon(action), SyncActionCaption(action), action);
    // The search gives -1 when the row's action is not among those offered; the first one is then
    // preselected.
    box->setCurrentIndex(std::max(0, box->findData(row->Action)));
    QRect cell = m_dialog.ui->VT->visualItemRect(item);
    QHeaderView* header = m_dialog.ui->VT->header();
    cell.setLeft(header->sectionViewportPosition(column));
    cell.setWidth(header->sectionSize(column));
    const int height = std::min(cell.height(), box->sizeHint().height());
    // The box takes its preferred height and is centred on the cell. For a cell 20 high and a box
    // of 24, it starts 2 pixels above the cell and ends 2 below.
    box->setGeometry(cell.left(), cell.top() + (cell.height() - std::max(height, box->sizeHint().height())) / 2,
                     cell.width(), std::max(height, box->sizeHint().height()));
    // Set only once the box is ready; from here on EndEdit has an item to write to.
    m_item = item;
    return true;
}

void TSyncEditLink::BeginEdit()
{
    QComboBox* box = m_dialog.ui->ComboBoxEx1;
    box->show();
    box->raise();
    box->setFocus();
}

void TSyncEditLink::EndEdit()
{
    if (m_item == nullptr)
        return;
    QComboBox* box = m_dialog.ui->ComboBoxEx1;
    QTreeWidgetItem* item = m_item;
    // Cleared before anything else happens, so that a second call arriving during the steps below,
    // such as from a change of focus, returns at once.
    m_item = nullptr;
    if (TSyncNodeData* row = m_dialog.RowOf(item); row && box->currentIndex() >= 0) {
        // The choice goes into the row in m_diffs, which is what ApplyActions reads.
        row->Action = box->currentData().toInt();
        item->setText(kActionColumn, SyncActionCaption(row->Action));
        item->setIcon(kActionColumn, box->itemIcon(box->currentIndex()));
    }
    box->hide();
    // Draws the whole row again, because the colours of both sides depend on the action.
    if (TSyncNodeData* row = m_dialog.RowOf(item))
        m_dialog.ShowRow(*item, *row);
    m_dialog.ui->VT->setFocus();
}

// Leaves the row's action as it was, since only EndEdit writes it. Focus returns to the tree, so
// the keyboard goes on working there.
void TSyncEditLink::CancelEdit()
{
    m_item = nullptr;
    m_dialog.ui->ComboBoxEx1->hide();
    m_dialog.ui->VT->setFocus();
}

// Returns true when at least one row was applied, however the dialog was closed, so the caller can
// tell whether the databases were changed.
bool ExecuteSyncDatabases(ISyncView& first, ISyncView& second)
{
    const TModalStateGuard modal;
    TfrmSyncFiles dialog(first.ViewWidget());
    dialog.setWindowTitle(Text(synctexts::kSyncCaption));
    dialog.SetDatabases(first, second);
    // Lays the dialog exactly over the main window; without one it keeps its own size and place.
    if (auto* window = qobject_cast<QWidget*>(MainWindow()))
        dialog.setGeometry(window->geometry());
    dialog.BuildDifferences();
    dialog.exec();
    return dialog.AppliedCount() > 0;
}

} // namespace sv
