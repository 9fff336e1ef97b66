/*
 * Dialog that searches one group of a database for a text and replaces it in the checked results.
 * btnSearchClick fills the list with a checked TResultRow for each entry found; acReplaceExecute
 * goes through the checked rows and unchecks those it has dealt with. Both let the event loop run
 * between entries so that Close can set FAbortSearch, and both hold m_filling so that their own
 * row changes do not trigger the itemChanged handler. Rows refer to the entries directly, so an
 * entry must live as long as its row. FModified collects whether anything changed and is what
 * ShowSearchAndReplace returns.
 */
#include "view/searchdialogs/SearchAndReplace.h"

#include "databases/items/ItemOperations.h"
#include "databases/sync/SyncView.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/images/EntryImages.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/EntryTexts.h"

#include "ui_SearchAndReplace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>

namespace sv {

namespace {

constexpr int kItemRole = Qt::UserRole;

// Both arrays are indexed by the rows frDescription to frComments, so the three must keep the same
// order and length.
const char* const kFieldTexts[] = {"Description", "User name", "Password", "Custom Fields", "URL", "Comments"};
constexpr bool kFieldChecked[] = {true, true, true, true, false, false};

// A result row that sorts as the list wants: folders first, then by the column's value.
class TResultRow : public QTreeWidgetItem
{
public:
    TResultRow(QTreeWidget* tree, TInfo2Item& item) : QTreeWidgetItem(tree), Item(item) {}

    // Importance and the two dates are compared by value: the first column has no text, and
    // displayed dates need not sort in time order as strings. Other columns compare their texts by
    // locale. A row outside a tree is compared by column 1, the title.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const TInfo2Item& a = Item;
        const TInfo2Item& b = static_cast<const TResultRow&>(other).Item;
        if (a.IsGroup != b.IsGroup)
            return a.IsGroup;
        const int column = treeWidget() ? treeWidget()->sortColumn() : 1;
        switch (column) {
        case 0:
            return a.Importance < b.Importance;
        case 2:
            return a.CDate() < b.CDate();
        case 3:
            return a.EDate < b.EDate;
        default:
            return QString::localeAwareCompare(text(column), other.text(column)) < 0;
        }
    }

    // A reference into the database, not a copy: replacing through a row changes the entry itself.
    TInfo2Item& Item;
};

} // namespace

TfrmSearchAndReplace::TfrmSearchAndReplace(ISyncView& view, TEditItem editItem, QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmSearchAndReplace>()), FCurrentFrame(view),
      m_editItem(std::move(editItem)), m_checkedPanel(new QLabel), m_countPanel(new QLabel)
{
    ui->setupUi(this);
    // The labels are created without a parent; adding them to the status bar gives them their
    // owner.
    m_checkedPanel->setFixedWidth(200);
    ui->StatusBar->addWidget(m_checkedPanel);
    ui->StatusBar->addWidget(m_countPanel, 1);
    ui->StatusBar->setSizeGripEnabled(false);
    ui->clbOptions->setViewMode(QListView::ListMode);
    ui->clbOptions->setWrapping(true);
    ui->clbOptions->setFlow(QListView::TopToBottom);
    for (QWidget* box : {static_cast<QWidget*>(ui->gbSearchIn), static_cast<QWidget*>(ui->gbFindOptions)})
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    for (int row = frDescription; row <= frComments; ++row) {
        auto* option = new QListWidgetItem(QString::fromUtf8(kFieldTexts[row]), ui->clbOptions);
        // Without the selectable flag an option can be ticked but not highlighted.
        option->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        option->setCheckState(kFieldChecked[row] ? Qt::Checked : Qt::Unchecked);
    }
    // Without an open database the box stays empty, and btnSearchClick then finds no start
    // collection. The depth of a group is shown by leading spaces, two per level, so an indent of
    // 3 gives six.
    if (const TPassFile* database = view.WorkingFile()) {
        const IEntryIconList& icons = view.imlMainSmall();
        for (const TGroupComboItem& group : GroupComboItems(*database, view.CustomIcons()))
            ui->cbGroup->addItem(icons.Icon(group.ImageIndex), QString(group.Indent * 2, u' ') + group.Caption,
                                 QVariant::fromValue(static_cast<void*>(group.Data)));
        ui->cbGroup->setCurrentIndex(0);
    }
    ui->vtEntries->sortByColumn(1, Qt::AscendingOrder);
    ui->vtEntries->header()->resizeSection(0, 52);
    ui->vtEntries->header()->resizeSection(1, 200);

    connect(ui->btnSearch, &QPushButton::clicked, ui->acFind, &QAction::trigger);
    connect(ui->btnReplace, &QPushButton::clicked, ui->acReplace, &QAction::trigger);
    // The buttons only trigger the actions, so a button and any other trigger of the same action
    // share one handler and one enabled state.
    connect(ui->acFind, &QAction::triggered, this, [this] {
        if (ui->acFind->isEnabled())
            btnSearchClick();
    });
    connect(ui->acReplace, &QAction::triggered, this, [this] {
        if (ui->acReplace->isEnabled())
            acReplaceExecute();
    });
    connect(ui->acCheckAll, &QAction::triggered, this, [this] { SetAllChecks(1); });
    connect(ui->acUncheckAll, &QAction::triggered, this, [this] { SetAllChecks(0); });
    connect(ui->acInvertChecks, &QAction::triggered, this, [this] { SetAllChecks(2); });
    connect(ui->acProperties, &QAction::triggered, this, [this] { acPropertiesExecute(); });
    connect(ui->acOpenURL, &QAction::triggered, this, [this] { acOpenURLExecute(); });
    connect(ui->btnClear, &QPushButton::clicked, this, [this] { btnClearClick(); });
    connect(ui->btnClose, &QPushButton::clicked, this, [this] {
        // Close can arrive while a search or replace is processing events. done only hides the
        // dialog and ends its loop, so the flag is needed to stop the work that is still on the
        // stack.
        FAbortSearch = true;
        done(8);
    });
    connect(ui->edtSearchFor, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    connect(ui->edtReplaceWith, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    connect(ui->vtEntries, &QTreeWidget::itemChanged, this, [this] {
        // itemChanged comes for each text, icon and check state that is set. While rows are
        // changed in bulk it is ignored, as UpdateStatus and UpdateActions each count the checks
        // of the whole list; the bulk code calls them once at its end.
        if (!m_filling) {
            UpdateStatus();
            UpdateActions();
        }
    });
    connect(ui->vtEntries, &QTreeWidget::itemDoubleClicked, this, [this] { acPropertiesExecute(); });
    connect(ui->vtEntries, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu popPasswords(this);
        popPasswords.addActions({ui->acCheckAll, ui->acUncheckAll, ui->acInvertChecks});
        popPasswords.addSeparator();
        popPasswords.addActions({ui->acProperties, ui->acOpenURL});
        popPasswords.exec(ui->vtEntries->viewport()->mapToGlobal(at));
    });
    UpdateStatus();
    UpdateActions();
}

TfrmSearchAndReplace::~TfrmSearchAndReplace() = default;

TReplaceOptions TfrmSearchAndReplace::Options() const
{
    const auto on = [this](int row) { return ui->clbOptions->item(row)->checkState() == Qt::Checked; };
    TReplaceOptions options;
    // Filled by position, so the order here must match the declaration of TReplaceFields.
    options.Fields = {on(frDescription), on(frUserName), on(frPassword), on(frCustomFields), on(frURL), on(frComments)};
    options.SubGroups = ui->chkSubGroups->isChecked();
    options.MatchCase = ui->chkMatchCase->isChecked();
    options.HideExpired = ProgramOptions.HideExpiredSearch;
    return options;
}

TInfo2Item* TfrmSearchAndReplace::RowItem(const QTreeWidgetItem* row) const
{
    // The cast relies on AddRow, which puts nothing but TResultRow objects into the list.
    return row ? &static_cast<const TResultRow*>(row)->Item : nullptr;
}

int TfrmSearchAndReplace::CheckedCount() const
{
    int count = 0;
    for (int index = 0; index < ui->vtEntries->topLevelItemCount(); ++index)
        count += ui->vtEntries->topLevelItem(index)->checkState(0) == Qt::Checked ? 1 : 0;
    return count;
}

void TfrmSearchAndReplace::UpdateActions()
{
    const QString search = ui->edtSearchFor->text();
    const QString replacement = ui->edtReplaceWith->text();
    ui->acFind->setEnabled(!search.isEmpty());
    ui->btnSearch->setEnabled(ui->acFind->isEnabled());
    // The comparison is case-sensitive, so changing "abc" to "ABC" is allowed while "abc" to "abc"
    // is not. CheckedCount comes last and is reached only when the texts qualify.
    ui->acReplace->setEnabled(!replacement.isEmpty() && replacement != search && CheckedCount() > 0);
    // The buttons are not bound to the actions, so their enabled state has to be copied.
    ui->btnReplace->setEnabled(ui->acReplace->isEnabled());
}

void TfrmSearchAndReplace::UpdateStatus()
{
    m_checkedPanel->setText(QStringLiteral("Checked items: %1").arg(CheckedCount()));
    const int rows = ui->vtEntries->topLevelItemCount();
    m_countPanel->setText(rows > 0 ? QStringLiteral("%1 passwords found.").arg(rows)
                                   : QStringLiteral("No entries matching your search criteria could be found."));
}

void TfrmSearchAndReplace::AddRow(TInfo2Item& item)
{
    const IEntryIconList& icons = FCurrentFrame.imlMainSmall();
    // The constructor already inserts the row into the tree, which owns it from then on. This
    // happens before any text is set, one reason why btnSearchClick switches sorting off first.
    auto* row = new TResultRow(ui->vtEntries, item);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(0, Qt::Checked);
    if (item.Importance == 0 || item.Importance == 2)
        row->setIcon(0, icons.Icon(item.Importance == 0 ? 120 : 121));
    row->setText(1, item.ID);
    row->setIcon(1, icons.Icon(ItemImageIndex(FCurrentFrame.CustomIcons(), item)));
    row->setText(2, DateTimeToDisplayStr(item.CDate()));
    row->setText(3, ExpiryDateToStr(item));
    row->setText(4, item.GetLogin());
    row->setText(5, item.GetURL());
    row->setText(6, LocationForDisplay(item.FullPath()));
    row->setText(7, item.GetComment());
}

void TfrmSearchAndReplace::btnSearchClick()
{
    m_filling = true;
    ui->vtEntries->clear();
    FAbortSearch = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs on every way out, including the early return below, so that the wait cursor and
    // m_filling are never left behind. SetAllChecks leaves the rows checked and refreshes the
    // status and the actions, which were held back during the filling.
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        m_filling = false;
        SetAllChecks(0);
        SetAllChecks(1);
    });
    // An empty group box gives an invalid variant, which converts to a null pointer.
    const auto* start = static_cast<const TInfo2Items*>(ui->cbGroup->currentData().value<void*>());
    if (start == nullptr)
        return;
    // With sorting on, the tree would reorder itself while rows are still being filled. Switching
    // it on again below sorts once, by the column in use.
    ui->vtEntries->setSortingEnabled(false);
    // A text of nothing but blanks enables Find but is empty once trimmed, and FindTextItems then
    // returns nothing. The callback runs before each item; when it returns true, the entries found
    // up to then are still listed.
    const std::vector<TInfo2Item*> found = FindTextItems(*start, ui->edtSearchFor->text().trimmed(), Options(), [this] {
        QCoreApplication::processEvents();
        return FAbortSearch;
    });
    for (TInfo2Item* item : found)
        AddRow(*item);
    ui->vtEntries->setSortingEnabled(true);
}

void TfrmSearchAndReplace::acReplaceExecute()
{
    const QString text =
        QStringLiteral("This will replace all the found \"%1\" occurrences in %2 password entries.")
            .arg(ui->edtSearchFor->text(), QString::number(CheckedCount())) +
        QStringLiteral("\r\n\r\n") +
        QStringLiteral("Do you really want to replace them with \"%1\"?").arg(ui->edtReplaceWith->text());
    if (!MessageBoxes().AskWarningQuestion(QStringLiteral("Find and replace text."), text))
        return;
    m_filling = true;
    ui->vtEntries->setUpdatesEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FAbortSearch = false;
    // Also covers the returns inside the loop, after which the counts must reflect the rows
    // already handled.
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        ui->vtEntries->setUpdatesEnabled(true);
        m_filling = false;
        UpdateStatus();
        UpdateActions();
    });
    // The boxes and options are read now, not remembered from the search, so an entry listed for
    // an earlier text can come back Unchanged. The trimming matches the one in btnSearchClick.
    const QString search = ui->edtSearchFor->text().trimmed();
    const QString replacement = ui->edtReplaceWith->text().trimmed();
    const TReplaceOptions options = Options();
    const TPassFile* database = FCurrentFrame.WorkingFile();
    const QString serverUser = database ? database->ServerUser : QString();
    const bool server = FCurrentFrame.CurFile().Location == flDIZServer;
    for (int index = 0; index < ui->vtEntries->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = ui->vtEntries->topLevelItem(index);
        if (row->checkState(0) != Qt::Checked)
            continue;
        QCoreApplication::processEvents();
        // Stopping undoes nothing: entries already handled stay replaced, and the remaining rows
        // stay checked.
        if (FAbortSearch)
            return;
        TInfo2Item& item = *RowItem(row);
        // ReplaceInItem would skip these too, but testing first keeps them from reaching the
        // server check below. Their rows stay checked, which shows that they were not handled.
        if (item.IsLink || !item.CanModify())
            continue;
        // A server entry's lock cannot be had without a server, which stops everything.
        if (server) {
            ShowFeatureNotAvailable();
            return;
        }
        if (ReplaceInItem(item, search, replacement, options, serverUser) == TReplaceResult::Changed) {
            FModified = true;
            // Columns 0 and 3 are left alone because a replace changes neither the importance nor
            // the expiry date.
            row->setText(1, item.ID);
            row->setText(2, DateTimeToDisplayStr(item.CDate()));
            row->setText(4, item.GetLogin());
            row->setText(5, item.GetURL());
            row->setText(6, LocationForDisplay(item.FullPath()));
            row->setText(7, item.GetComment());
        }
        // Also reached for Unchanged: the check mark means "still to do", not "failed".
        row->setCheckState(0, Qt::Unchecked);
    }
}

void TfrmSearchAndReplace::SetAllChecks(int mode)
{
    // btnSearchClick calls this from its guard and the menu calls it directly, so the earlier
    // value is put back instead of a plain false.
    const bool filling = m_filling;
    m_filling = true;
    for (int index = 0; index < ui->vtEntries->topLevelItemCount(); ++index) {
        QTreeWidgetItem* row = ui->vtEntries->topLevelItem(index);
        // Mode 0 clears, 1 sets and 2 inverts: checks on, off, on become off, on, off.
        const bool on = mode == 2 ? row->checkState(0) != Qt::Checked : mode == 1;
        row->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = filling;
    UpdateStatus();
    UpdateActions();
}

void TfrmSearchAndReplace::acPropertiesExecute()
{
    const QList<QTreeWidgetItem*> selected = ui->vtEntries->selectedItems();
    // With no selection the current row is used. The edit callback may be empty, in which case
    // nothing happens.
    QTreeWidgetItem* row = selected.isEmpty() ? ui->vtEntries->currentItem() : selected.first();
    if (row == nullptr || !m_editItem)
        return;
    if (m_editItem(this, *RowItem(row)))
        FModified = true;
}

void TfrmSearchAndReplace::acOpenURLExecute()
{
    for (QTreeWidgetItem* row : ui->vtEntries->selectedItems()) {
        TInfo2Item* item = RowItem(row);
        if (!item->URL.isEmpty()) {
            // Only the first selected entry that has an address is opened, even when several are
            // selected.
            OpenInfoItem(item);
            return;
        }
    }
}

void TfrmSearchAndReplace::btnClearClick()
{
    ui->vtEntries->clear();
    ui->edtSearchFor->clear();
    ui->edtReplaceWith->clear();
    // Removing rows does not emit itemChanged, so the counts have to be refreshed by hand.
    UpdateStatus();
    UpdateActions();
}

bool ShowSearchAndReplace(ISyncView& view, TfrmSearchAndReplace::TEditItem editItem)
{
    const TModalStateGuard modal;
    TfrmSearchAndReplace dialog(view, std::move(editItem), view.ViewWidget());
    dialog.exec();
    // The result code of exec is not used: changes are already in the entries, so they count
    // however the dialog was closed.
    return dialog.FModified;
}

} // namespace sv
