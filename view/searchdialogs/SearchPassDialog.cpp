/*
 * Runs a modal search over the entries of a view's working database and hands back the entry whose
 * folder should be opened. Input widgets are gathered into a criteria object, a filter built from
 * it walks the chosen folder or the whole database, and each hit becomes a row that refers to its
 * entry. The row actions (edit, copy, open URL, locate) work on the first selected row. FItem and
 * FModified carry the outcome to ShowSearchDialog, which reads them after the dialog closes.
 * Prepare has to run before the dialog is shown, because it fills the folder, category and type
 * lists; layout is loaded on the first show and saved on hide.
 */
#include "view/searchdialogs/SearchPassDialog.h"

#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/items/ItemHost.h"
#include "databases/items/ItemOperations.h"
#include "entries/EntryEditorView.h"
#include "view/searchdialogs/SearchDialogView.h"
#include "services/browsers/Browsers.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/images/EntryImages.h"
#include "services/texts/EntryTexts.h"
#include "ui/base/FormTexts.h"
#include "ui/widgets/FormPlacement.h"
#include "view/searchdialogs/SearchResultRow.h"

#include "ui_SearchPassDialog.h"

#include <QKeyEvent>
#include <QMenu>

namespace sv {
namespace {

const QString kSection = QStringLiteral("Search");
constexpr int kInitialSortColumn = 1;
constexpr int kDesignDpi = 96;

QString NothingFoundText()
{
    return QStringLiteral("No entries matching your search criteria could be found!");
}

QString FoundText(int count)
{
    return QStringLiteral("%1 passwords found.").arg(count);
}

// An unchecked box yields no value instead of a date, so the criteria can tell an unused limit
// from a set one. The picker's time of day is part of the result even though only the date is
// displayed.
std::optional<TDateTime> PickerValue(const QCheckBox& check, const QDateTimeEdit& picker)
{
    if (!check.isChecked())
        return std::nullopt;
    return FromQDateTime(picker.dateTime());
}

// Gives "Start search" back however the search ends.
class TSearchButtonRelease
{
public:
    explicit TSearchButtonRelease(QWidget& button) : m_button(button) { m_button.setEnabled(false); }
    // Not copyable: a copy going out of scope would enable the button while the search is still
    // running.
    TSearchButtonRelease(const TSearchButtonRelease&) = delete;
    TSearchButtonRelease& operator=(const TSearchButtonRelease&) = delete;
    ~TSearchButtonRelease() { m_button.setEnabled(true); }

private:
    QWidget& m_button;
};

} // namespace

// The form must be set up before anything else, since every line after it reaches into the widgets
// it creates. The host is needed here already, for the icon size.
TfrmSearchPass::TfrmSearchPass(const TSearchPassHost& host, QWidget* parent)
    : QDialog(parent), m_host(host), ui(std::make_unique<Ui::TfrmSearchPass>())
{
    ui->setupUi(this);
    const QString dateFormat = locale().dateFormat(QLocale::ShortFormat);
    for (QDateTimeEdit* picker : {ui->CDatePicker, ui->CDatePicker2, ui->EDatePicker, ui->EDatePicker2})
        picker->setDisplayFormat(dateFormat);
    // Each checkbox enables its own input. The toggled signal fires on a change of state only, so
    // when bbnClearClick unchecks a ticked box, its input is disabled through this connection.
    const std::pair<QCheckBox*, QWidget*> switches[] = {{ui->chkCDatePicker, ui->CDatePicker},
                                                        {ui->chkCDatePicker2, ui->CDatePicker2},
                                                        {ui->chkEDatePicker, ui->EDatePicker},
                                                        {ui->chkEDatePicker2, ui->EDatePicker2},
                                                        {ui->chkAttachments, ui->seAttachments}};
    for (const auto& [check, control] : switches)
        connect(check, &QCheckBox::toggled, control, &QWidget::setEnabled);

    ui->chkTypes->setWrapping(true);
    const int iconSize = m_host.View.imlMainSmall().Size();
    ui->cbGroup->setIconSize(QSize(iconSize, iconSize));
    ui->vtEntries->setIconSize(QSize(iconSize, iconSize));
    ui->vtEntries->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    // The icon column is the icon plus 12 pixels, so 16-pixel icons give 28. Being Fixed, it is
    // skipped by LoadLayout and SaveLayout, and its width follows the icon size, not the settings.
    ui->vtEntries->header()->resizeSection(0, iconSize + 12);
    ui->vtEntries->header()->resizeSection(kInitialSortColumn, 200);
    ui->vtEntries->sortByColumn(kInitialSortColumn, Qt::AscendingOrder);
    // Needed for the Enter key on the results, which eventFilter handles before the tree sees it.
    ui->vtEntries->installEventFilter(this);

    connect(ui->bbnSearch, &QPushButton::clicked, this, [this] { bbnSearchClick(); });
    connect(ui->bbnClear, &QPushButton::clicked, this, [this] { bbnClearClick(); });
    connect(ui->bbnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->vtEntries, &QTreeWidget::itemDoubleClicked, this, [this] { pmiModifyClick(); });
    connect(ui->vtEntries, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { ShowResultsMenu(position); });
    connect(ui->chkTypes, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { ShowTypesMenu(position); });
}

// Defaulted here and not in a header because deleting the unique_ptr needs the complete Ui type,
// which comes from ui_SearchPassDialog.h.
TfrmSearchPass::~TfrmSearchPass() = default;

// Fills the choices from the database and resets the rest of the form. Without a working database
// the folder and category lists stay empty, but the types are still listed.
void TfrmSearchPass::Prepare(TInfo2Items* preselect)
{
    std::vector<TGroupComboItem> folders;
    ui->cbGroup->clear();
    ui->cbCategory->clear();
    if (const TPassFile* database = m_host.View.WorkingFile()) {
        folders = GroupComboItems(*database, m_host.View.CustomIcons());
        // The folder tree is flattened into the combo box with four spaces per level, so a folder
        // at indent 2 starts after eight spaces. The folder pointer is stored as void*, and
        // bbnSearchClick must read it back as exactly that type.
        for (const TGroupComboItem& folder : folders)
            ui->cbGroup->addItem(m_host.View.imlMainSmall().Icon(folder.ImageIndex),
                                 QString(folder.Indent * 4, u' ') + folder.Caption,
                                 QVariant::fromValue(static_cast<void*>(folder.Data)));
        for (const QString& category : database->Categories)
            ui->cbCategory->addItem(category);
    }
    // Clearing selects the first folder, so it has to come before the preselected one is set at
    // the end.
    bbnClearClick();
    ui->chkTypes->clear();
    // Rows are added in type order, so the row number is the type number; Criteria relies on that.
    // All types start checked.
    for (int type = 0; type < kSearchableTypes; ++type) {
        auto* item = new QListWidgetItem(InfoClassToStr(type), ui->chkTypes);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    ui->cbGroup->setCurrentIndex(IndexOfComboItemData(folders, preselect));
}

// Takes a snapshot of the form. The filter works from this copy and not from the widgets.
TSearchPassCriteria TfrmSearchPass::Criteria() const
{
    TSearchPassCriteria criteria;
    criteria.IncludeSubGroups = ui->chkSubGroups->isChecked();
    criteria.WithHistory = ui->chkHistory->isChecked();
    criteria.Description = ui->edtDescription->text();
    criteria.UserName = ui->edtUserName->text();
    criteria.Password.Assign(ui->edtPassword->text());
    criteria.URL = ui->edtURL->text();
    criteria.CustomFields = ui->edtCustomFields->text();
    criteria.Comments = ui->edtComments->text();
    criteria.Tags = ui->edtTags->text();
    criteria.ModifiedAfter = PickerValue(*ui->chkCDatePicker, *ui->CDatePicker);
    criteria.ModifiedBefore = PickerValue(*ui->chkCDatePicker2, *ui->CDatePicker2);
    criteria.ExpiredAfter = PickerValue(*ui->chkEDatePicker, *ui->EDatePicker);
    criteria.ExpiredBefore = PickerValue(*ui->chkEDatePicker2, *ui->EDatePicker2);
    // A combo box with nothing selected reports -1, which is turned into 0 here.
    criteria.Importance = std::max(0, ui->cboxImportance->currentIndex());
    // The text is read, not the index, because the box is editable and may hold a category that is
    // not in the list.
    criteria.Category = ui->cbCategory->currentText();
    if (ui->chkAttachments->isChecked())
        criteria.AttachmentsLargerThan = ui->seAttachments->value();
    // Bounded by the list as well as by the constant: before Prepare the list is empty, item()
    // would return null, and the types then keep their default values.
    for (int type = 0; type < kSearchableTypes && type < ui->chkTypes->count(); ++type)
        criteria.Types[static_cast<std::size_t>(type)] = ui->chkTypes->item(type)->checkState() == Qt::Checked;
    return criteria;
}

// Replaces the previous results with those of a new search. An Exception is shown to the user and
// leaves an empty list, and control still reaches the lines that turn updates and sorting back on.
void TfrmSearchPass::bbnSearchClick()
{
    const TSearchButtonRelease release(*ui->bbnSearch);
    ui->StatusBar->clearMessage();
    const TSearchPassCriteria criteria = Criteria();
    const TSearchPassFilter filter(criteria);
    QTreeWidget& list = *ui->vtEntries;
    list.setUpdatesEnabled(false);
    // With sorting on, the tree would order rows as they are inserted; it is switched off here and
    // the whole result is sorted once filled.
    list.setSortingEnabled(false);
    list.clear();
    // The old rows are gone, so a choice made from them must not survive into the new result.
    FItem = nullptr;

    QList<QTreeWidgetItem*> rows;
    try {
        if (TPassFile* database = m_host.View.WorkingFile()) {
            // No folder chosen (a preselected collection that is not among them): the whole database.
            auto* scope = static_cast<TInfo2Items*>(ui->cbGroup->currentData().value<void*>());
            const std::vector<TInfo2Item*> found = filter.Search(scope ? *scope : database->Passwords());
            rows.reserve(static_cast<qsizetype>(found.size()));
            for (TInfo2Item* item : found)
                rows.append(new TSearchResultRow(*item, m_host.View.imlMainSmall(), m_host.View.CustomIcons()));
        }
    } catch (const Exception& error) {
        // Until addTopLevelItems hands them to the tree, the rows belong to this function, so
        // those built before the failure are deleted here.
        qDeleteAll(rows);
        rows.clear();
        MessageBoxes().ShowMessage(mtError, QString(), error.Message());
    }
    list.addTopLevelItems(rows);
    list.setUpdatesEnabled(true);
    ui->StatusBar->showMessage(rows.isEmpty() ? NothingFoundText() : FoundText(static_cast<int>(rows.size())));
    list.setSortingEnabled(true);
    // Uses the column and direction the header currently shows, so a sort order picked by the user
    // carries over to the next search.
    list.sortByColumn(list.header()->sortIndicatorSection(), list.header()->sortIndicatorOrder());
    if (!rows.isEmpty()) {
        if (list.isVisible())
            list.setFocus();
        list.setCurrentItem(list.topLevelItem(0));
    }
}

// Resets the inputs, drops the results and forgets the chosen entry. The type checks are left as
// they are; only Prepare sets those.
void TfrmSearchPass::bbnClearClick()
{
    if (ui->cbGroup->count() > 0)
        ui->cbGroup->setCurrentIndex(0);
    for (QLineEdit* edit : {ui->edtDescription, ui->edtUserName, ui->edtPassword, ui->edtURL, ui->edtCustomFields,
                            ui->edtComments, ui->edtTags})
        edit->clear();
    ui->cboxImportance->setCurrentIndex(0);
    ui->cbCategory->setEditText(QString());
    // The pickers keep the time of day at which they are set here; the comparisons use it.
    const QDateTime now = QDateTime::currentDateTime();
    // Defaults are the past month for the C pair and the coming month for the E pair: on 15 May
    // they read 15 April to 15 May and 15 May to 15 June. They take effect only once their boxes
    // are checked.
    ui->CDatePicker->setDateTime(now.addMonths(-1));
    ui->CDatePicker2->setDateTime(now);
    ui->EDatePicker->setDateTime(now);
    ui->EDatePicker2->setDateTime(now.addMonths(1));
    for (QCheckBox* check :
         {ui->chkCDatePicker, ui->chkCDatePicker2, ui->chkEDatePicker, ui->chkEDatePicker2, ui->chkAttachments})
        check->setChecked(false);
    ui->seAttachments->setValue(0);
    ui->vtEntries->clear();
    ui->StatusBar->clearMessage();
    FItem = nullptr;
}

// Goes through the rows in displayed order, so with several selected the topmost one under the
// current sorting wins. Null when none is selected.
QTreeWidgetItem* TfrmSearchPass::FirstSelectedRow() const
{
    const QTreeWidget& list = *ui->vtEntries;
    for (int index = 0; index < list.topLevelItemCount(); ++index)
        if (QTreeWidgetItem* row = list.topLevelItem(index); row->isSelected())
            return row;
    return nullptr;
}

TInfo2Item* TfrmSearchPass::FirstSelected() const
{
    QTreeWidgetItem* row = FirstSelectedRow();
    // The cast holds because bbnSearchClick is where the tree gets its rows, and it adds
    // TSearchResultRow objects only.
    return row ? &static_cast<TSearchResultRow*>(row)->Entry() : nullptr;
}

// Lists the entries in displayed order, so the sequence changes with the sorting. The pointers
// refer to the database's own entries.
std::vector<TInfo2Item*> TfrmSearchPass::Results() const
{
    std::vector<TInfo2Item*> items;
    const QTreeWidget& list = *ui->vtEntries;
    for (int index = 0; index < list.topLevelItemCount(); ++index)
        items.push_back(&static_cast<TSearchResultRow*>(list.topLevelItem(index))->Entry());
    return items;
}

void TfrmSearchPass::pmiOpenClick()
{
    if (TInfo2Item* item = FirstSelected()) {
        // Set before accept(), because ShowSearchDialog returns FItem once the dialog has closed
        // as accepted.
        FItem = item;
        accept();
    }
}

// Edits the first selected entry through the host's editor; does nothing without a row, a database
// or an editor callback.
void TfrmSearchPass::pmiModifyClick()
{
    QTreeWidgetItem* row = FirstSelectedRow();
    TPassFile* database = m_host.View.WorkingFile();
    if (row == nullptr || database == nullptr || !m_host.EditItem)
        return;
    auto& result = static_cast<TSearchResultRow&>(*row);
    try {
        // The read right is checked before the editor opens; an exception thrown here skips the
        // edit. EAbort ends it silently, while other Exceptions are shown.
        dmStorage().CheckItemPolicy(database, &result.Entry(), rights::Read, 0, false);
        if (m_host.EditItem(this, result.Entry())) {
            // Only noted here; ShowSearchDialog marks the view modified after the dialog closes,
            // even if it was cancelled. The row is refilled because its texts and icon may no
            // longer match the entry.
            FModified = true;
            result.Fill(m_host.View.imlMainSmall(), m_host.View.CustomIcons());
        }
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        MessageBoxes().ShowMessage(mtError, QString(), error.Message());
    }
}

// The kind is one of the kCopy constants, as passed by ShowResultsMenu. EAbort ends the copy
// without a message.
void TfrmSearchPass::pmiCopyClick(int kind)
{
    TInfo2Item* item = FirstSelected();
    if (item == nullptr)
        return;
    try {
        CopyItemToClipboard(item, kind);
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        MessageBoxes().ShowMessage(mtError, QString(), error.Message());
    }
}

void TfrmSearchPass::pmiOpenURLClick()
{
    TInfo2Item* item = FirstSelected();
    if (item == nullptr || item->GetURL().isEmpty())
        return;
    try {
        // Comes before the browser is started, so an exception from it keeps the URL from being
        // opened. A failed start is reported through errorText instead of an exception.
        m_host.View.UseItem(item);
        QString errorText;
        if (!OpenURLInBrowser(item, ItemHost().PrimaryBrowserCommand(), errorText))
            MessageBoxes().ShowMessage(mtWarning, ApplicationTitle(), errorText);
    } catch (const EAbort&) {
    } catch (const Exception& error) {
        MessageBoxes().ShowMessage(mtWarning, ApplicationTitle(), error.Message());
    }
}

// The menu lives on the stack, which works because exec() blocks until it closes. Actions are
// enabled from the first selected entry, the same one their handlers look up again when triggered.
void TfrmSearchPass::ShowResultsMenu(const QPoint& position)
{
    const TInfo2Item* item = FirstSelected();
    QMenu menu(this);
    QAction* modify = menu.addAction(QStringLiteral("Properties"), this, [this] { pmiModifyClick(); });
    QAction* open = menu.addAction(QStringLiteral("Open containing folder"), this, [this] { pmiOpenClick(); });
    menu.addSeparator();
    QAction* password = menu.addAction(QStringLiteral("Copy password"), this, [this] { pmiCopyClick(kCopyPassword); });
    QAction* userName = menu.addAction(QStringLiteral("Copy user name"), this, [this] { pmiCopyClick(kCopyUserName); });
    QAction* url = menu.addAction(QStringLiteral("Copy URL"), this, [this] { pmiCopyClick(kCopyURL); });
    QAction* openURL = menu.addAction(QStringLiteral("Open URL"), this, [this] { pmiOpenURLClick(); });
    modify->setObjectName(QStringLiteral("pmiModify"));
    open->setObjectName(QStringLiteral("pmiOpen"));
    openURL->setObjectName(QStringLiteral("pmiOpenURL"));
    modify->setEnabled(item != nullptr);
    open->setEnabled(item != nullptr);
    password->setEnabled(item != nullptr && item->HasPass());
    userName->setEnabled(item != nullptr && item->HasLogin());
    const bool hasURL = item != nullptr && !item->GetURL().isEmpty();
    url->setEnabled(hasURL);
    openURL->setEnabled(hasURL);
    menu.exec(ui->vtEntries->viewport()->mapToGlobal(position));
}

// Changes all type checks at once. The change function maps each row's old state to its new one,
// which is what lets inverting share the loop with checking and unchecking.
void TfrmSearchPass::ShowTypesMenu(const QPoint& position)
{
    QListWidget& types = *ui->chkTypes;
    const auto setAll = [&types](const std::function<Qt::CheckState(Qt::CheckState)>& change) {
        for (int index = 0; index < types.count(); ++index)
            types.item(index)->setCheckState(change(types.item(index)->checkState()));
    };
    QMenu menu(this);
    menu.addAction(QStringLiteral("Check All"), this, [setAll] { setAll([](Qt::CheckState) { return Qt::Checked; }); });
    menu.addAction(QStringLiteral("Uncheck All"), this,
                   [setAll] { setAll([](Qt::CheckState) { return Qt::Unchecked; }); });
    menu.addAction(QStringLiteral("Invert Checks"), this, [setAll] {
        setAll([](Qt::CheckState state) { return state == Qt::Checked ? Qt::Unchecked : Qt::Checked; });
    });
    menu.exec(types.viewport()->mapToGlobal(position));
}

bool TfrmSearchPass::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on the results opens the first selected one; elsewhere it starts the search.
    if (watched == ui->vtEntries && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pmiModifyClick();
            // Returning true stops the key here; passed on, it could also trigger the search.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Restores widths, order, visibility and sort direction of the columns. Widths are stored for 96
// dpi and scaled to the current screen: 200 in the settings becomes 300 pixels at 144 dpi.
void TfrmSearchPass::LoadLayout()
{
    const TSVIniFile& settings = dmStorage().SettingsFile();
    RestoreFormPlacement(*this, kSection, settings);
    QHeaderView* header = ui->vtEntries->header();
    const double scale = static_cast<double>(logicalDpiX()) / kDesignDpi;
    std::vector<std::pair<int, int>> positions;
    for (int column = 0; column < kSearchResultColumns; ++column) {
        if (header->sectionResizeMode(column) != QHeaderView::Fixed) {
            // The fallback is the present width converted to 96 dpi, so a column with no stored
            // value keeps its size, apart from rounding.
            const int stored = settings.ReadInteger(kSection, QStringLiteral("wm%1").arg(column),
                                                    qRound(header->sectionSize(column) / scale));
            header->resizeSection(column, std::max(1, qRound(stored * scale)));
        }
        positions.emplace_back(
            settings.ReadInteger(kSection, QStringLiteral("pm%1").arg(column), header->visualIndex(column)), column);
        ui->vtEntries->setColumnHidden(column, !settings.ReadBool(kSection, QStringLiteral("vm%1").arg(column), true));
    }
    // Sorted by stored position, then by column number if two share one. Moving columns into place
    // from left to right leaves those already placed untouched. Stored positions 2, 0, 1 for
    // columns 0, 1, 2 give the order 1, 2, 0.
    std::stable_sort(positions.begin(), positions.end());
    for (int visual = 0; visual < static_cast<int>(positions.size()); ++visual)
        header->moveSection(header->visualIndex(positions[static_cast<std::size_t>(visual)].second), visual);
    // Only the direction is stored; the column stays the one the header already indicates.
    const bool descending = settings.ReadInteger(kSection, QStringLiteral("sdm"), 0) == 1;
    ui->vtEntries->sortByColumn(header->sortIndicatorSection(), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Writes the same keys that LoadLayout reads, so the two must change together. Widths are divided
// by the screen scale, so 300 pixels at 144 dpi are saved as 200.
void TfrmSearchPass::SaveLayout() const
{
    TSVIniFile& settings = dmStorage().SettingsFile();
    const QHeaderView* header = ui->vtEntries->header();
    const double scale = static_cast<double>(logicalDpiX()) / kDesignDpi;
    for (int column = 0; column < kSearchResultColumns; ++column) {
        if (header->sectionResizeMode(column) != QHeaderView::Fixed)
            settings.WriteInteger(kSection, QStringLiteral("wm%1").arg(column),
                                  qRound(header->sectionSize(column) / scale));
        settings.WriteInteger(kSection, QStringLiteral("pm%1").arg(column), header->visualIndex(column));
        settings.WriteBool(kSection, QStringLiteral("vm%1").arg(column), !header->isSectionHidden(column));
    }
    settings.WriteInteger(kSection, QStringLiteral("sdm"), header->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
    SaveFormPlacement(*this, kSection, settings);
}

void TfrmSearchPass::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loaded on the first show only, so that showing the dialog again does not undo changes made
    // since.
    if (!m_layoutLoaded) {
        m_layoutLoaded = true;
        LoadLayout();
    }
    ui->edtDescription->setFocus();
}

void TfrmSearchPass::hideEvent(QHideEvent* event)
{
    // Without a loaded layout, the defaults would overwrite the user's stored settings.
    if (m_layoutLoaded)
        SaveLayout();
    QDialog::hideEvent(event);
}

TInfo2Item* ShowSearchDialog(const TSearchPassHost& host, TInfo2Items* preselect, QWidget* parent)
{
    // Declared before the dialog and therefore destroyed after it, so the modal state covers the
    // dialog's whole life.
    const TModalStateGuard modal;
    TfrmSearchPass dialog(host, parent);
    dialog.Prepare(preselect);
    const bool opened = dialog.exec() == QDialog::Accepted;
    // A lock while the dialog was open took the database and its items with it.
    if (host.View.WorkingFile() == nullptr)
        return nullptr;
    // Reached only with a database still open. Edits count even when the dialog was closed without
    // choosing an entry, whereas the entry is returned only on acceptance.
    if (dialog.FModified)
        host.View.MarkModified(true);
    return opened ? dialog.FItem : nullptr;
}

} // namespace sv
