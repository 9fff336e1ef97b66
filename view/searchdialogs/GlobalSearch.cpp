/*
 * Runs one query over the databases of all usable tabs and lets the user pick a result to jump to.
 * Typing starts TimerSearch and Enter searches at once; both end in RunGlobalSearch, which walks
 * each database, turns matches into rows and hands them to m_results in one go. FAbortSearch is
 * shared between the key handling and the walk, which reads it by reference before each item. Rows
 * hold no pointer to an entry, so SelectGlobalSearchResult looks up the view and the entry again.
 * It has to be called while the dialog still exists, because the selection lives there.
 */
#include "view/searchdialogs/GlobalSearch.h"

#include "core/common/Exceptions.h"
#include "core/common/Urls.h"
#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/ModalState.h"
#include "services/images/EntryImages.h"
#include "services/images/SvgImages.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/EntryTexts.h"
#include "ui/base/FormTexts.h"
#include "ui/widgets/FormPlacement.h"
#include "view/search/SearchEntryEngine.h"
#include "view/search/SearchWalk.h"
#include "view/searchdialogs/GlobalSearchHost.h"
#include "view/searchdialogs/SearchDialogView.h"

#include "ui_GlobalSearch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QTimer>

namespace sv {

namespace {

const QString kPlacement = QStringLiteral("GlobalSearch");
constexpr int kColumnWidths[TGlobalSearchModel::kColumns] = {219, 100, 133, 219, 172};

bool IsEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QIcon StorageImage(const TCurFile& file)
{
    // An index outside the image list gives a null icon, which the model then leaves out of the
    // Path column.
    const int index = FileLocationToImageIndex(file.Location);
    const TVirtualImageList& images = dmStorage().Images().SVGStoragesSmall;
    if (index < 0 || index >= images.Count())
        return {};
    return QIcon(QPixmap::fromImage(images.Image(index)));
}

} // namespace

TfrmGlobalSearch::TfrmGlobalSearch(IGlobalSearchHost& host, QWidget* parent)
    : QDialog(parent), m_host(host), ui(std::make_unique<Ui::TfrmGlobalSearch>())
{
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("%1 - Global Search").arg(ApplicationTitle()));
    TimerSearch = new QTimer(this);
    TimerSearch->setObjectName(QStringLiteral("TimerSearch"));
    // A search runs once per pause in typing, not repeatedly.
    TimerSearch->setSingleShot(true);
    connect(TimerSearch, &QTimer::timeout, this, [this] { TimerSearchTimer(); });

    ui->vtEntries->setModel(&m_results);
    QHeaderView* header = ui->vtEntries->header();
    header->setSectionsMovable(true);
    header->setStretchLastSection(true);
    for (int column = 0; column < TGlobalSearchModel::kColumns; ++column)
        header->resizeSection(column, kColumnWidths[column]);
    // No order until the user clicks a header: the rows keep the order of the tabs and the walk.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    // Enabling sorting sorts at once by the indicator's section. That section was set to -1 above,
    // and the model's sort returns without doing anything for a negative column.
    ui->vtEntries->setSortingEnabled(true);

    connect(ui->edtSearch, &QLineEdit::textEdited, this, [this] { edtSearchChange(true); });
    ui->edtSearch->installEventFilter(this);
    ui->vtEntries->installEventFilter(this);
    connect(ui->vtEntries, &QAbstractItemView::doubleClicked, this, [this] { ChooseSelected(); });
    connect(ui->vtEntries->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
    // Typing in the list finds rows by their description, whichever cell was clicked.
    connect(ui->vtEntries->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // NoUpdate moves only the current cell and leaves the selection alone. The call
                // emits currentChanged again, this time with column 0, so the column test also
                // ends the recursion.
                if (current.isValid() && current.column() != 0)
                    ui->vtEntries->selectionModel()->setCurrentIndex(current.siblingAtColumn(0),
                                                                     QItemSelectionModel::NoUpdate);
            });
    // A model reset clears the selection without emitting selectionChanged, so Select has to be
    // updated from here as well.
    connect(&m_results, &QAbstractItemModel::modelReset, this, [this] { UpdateActions(); });
    connect(ui->btnOk, &QPushButton::clicked, this, [this] {
        if (ui->btnOk->isEnabled())
            accept();
    });
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateActions();
    RestoreFormPlacement(*this, kPlacement, dmStorage().SettingsFile());
}

TfrmGlobalSearch::~TfrmGlobalSearch()
{
    // Saved here and not in a button's handler, so that it happens however the dialog was closed.
    // The widgets still exist, since ui is released only after this body.
    SaveFormPlacement(*this, kPlacement, dmStorage().SettingsFile());
}

bool TfrmGlobalSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == ui->edtSearch && (IsEnter(key) || key == Qt::Key_Escape || key == Qt::Key_Down)) {
        // The box's own keys: Enter must not press Select, Escape must not close the dialog.
        edtSearchKeyUp(key);
        return true;
    }
    if (watched == ui->vtEntries && IsEnter(key)) {
        ChooseSelected();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmGlobalSearch::edtSearchChange(bool typed)
{
    // Each change cancels the pending search, so the delay counts from the last key: with a delay
    // of 300 ms and keys at 0 and 200 ms, one search runs at 500 ms. Emptying the box clears the
    // rows without waiting. With a delay of 0 typing starts no search, and the old rows stay until
    // Enter.
    TimerSearch->stop();
    if (ui->edtSearch->text().isEmpty())
        m_results.Clear();
    else if (!typed)
        RunGlobalSearch();
    else if (ProgramOptions.SearchDelay > 0) {
        TimerSearch->setInterval(ProgramOptions.SearchDelay);
        TimerSearch->start();
    }
}

void TfrmGlobalSearch::edtSearchKeyUp(int key)
{
    if (IsEnter(key)) {
        edtSearchChange(false);
    } else if (key == Qt::Key_Escape) {
        // Escape works in two stages: the first press asks a running search to stop, and a press
        // with the flag already set empties the box and the list. RunGlobalSearch resets the flag,
        // so after a new search the first stage applies again.
        if (FAbortSearch)
            edtSearchRightButtonClick();
        else
            FAbortSearch = true;
    } else if (key == Qt::Key_Down) {
        if (!ui->vtEntries->isEnabled() || !ui->vtEntries->isVisible())
            return;
        // The flag stays set after this, so a later Escape in the box clears it at once unless
        // another search has run.
        FAbortSearch = true;
        QCoreApplication::processEvents();
        ui->vtEntries->setFocus();
        if (m_results.rowCount() > 0)
            ui->vtEntries->selectionModel()->setCurrentIndex(
                m_results.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void TfrmGlobalSearch::edtSearchRightButtonClick()
{
    // Clearing the box from code does not emit textEdited, so edtSearchChange is not called; the
    // timer and the rows have to be dealt with here.
    TimerSearch->stop();
    ui->edtSearch->clear();
    m_results.Clear();
}

void TfrmGlobalSearch::TimerSearchTimer()
{
    TimerSearch->stop();
    RunGlobalSearch();
}

void TfrmGlobalSearch::RunGlobalSearch()
{
    const QString text = ui->edtSearch->text().trimmed();
    if (text.isEmpty())
        return;
    // Escape and Down leave the flag set; without this reset the next search would end before its
    // first item.
    FAbortSearch = false;
    const TSearchEntryEngine engine(text);
    m_results.Clear();
    const bool hideExpired = ProgramOptions.HideExpiredSearch;
    // Declared outside the try block so that the handler for EAbort can still show what was
    // collected before the stop.
    std::vector<TGlobalSearchModel::TNodeEntry> rows;
    try {
        for (ISearchDialogView* view : m_host.SearchViews()) {
            // A locked tab or one still signing in has no open database.
            if (view == nullptr || view->ViewLocked() || view->WorkingFile() == nullptr)
                continue;
            // WalkSearchItems checks the flag only before an item, so this covers the step from
            // one database to the next, even when a tree is empty.
            if (FAbortSearch)
                throw EAbort();
            const QIcon databaseImage = StorageImage(view->CurFile());
            // The recycle bin and the templates are not searched.
            WalkSearchItems(view->WorkingFile()->Passwords(), FAbortSearch, [&](TInfo2Item& item) {
                // The walk visits folders too, each after its contents, so a folder that matches
                // gets a row of its own.
                if (item.CanUse() && !(hideExpired && item.IsExpired()) && engine.IsMatch(item))
                    rows.push_back(FillGlobalSearchNode(*view, item, databaseImage));
            });
        }
    } catch (const EAbort&) {
        // The rows found so far stay, unsorted.
        m_results.SetRows(std::move(rows));
        return;
    }
    m_results.SetRows(std::move(rows));
    const QHeaderView* header = ui->vtEntries->header();
    // The new rows arrive in walk order, so the order the user picked has to be applied again. If
    // no header was clicked the section is -1 and the walk order stays.
    m_results.sort(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

TGlobalSearchModel::TNodeEntry TfrmGlobalSearch::FillGlobalSearchNode(ISearchDialogView& view, const TInfo2Item& item,
                                                                      const QIcon& databaseImage) const
{
    TGlobalSearchModel::TNodeEntry node;
    node.Frame = view.ViewWidget();
    node.EntryFinger = item.FingerPrint;
    node.ImageIndex = ItemImageIndex(view.CustomIcons(), item);
    node.DatabaseIndex = FileLocationToImageIndex(view.CurFile().Location);
    node.Image = view.imlMainSmall().Icon(node.ImageIndex);
    node.DatabaseImage = databaseImage;
    // The order must follow the model's columns, which are addressed by number: 0 is the
    // description and 4 the path.
    node.Texts = {item.ID, ItemTypeToStr(item), item.GetLogin(), NormalizeURL(item.GetURL()),
                  LocationForDisplay(QFileInfo(view.CurFile().LocalFileName).fileName() + u'\\' + item.FullPath())};
    // The keys are computed from node.Texts, so the texts must be complete by now.
    TGlobalSearchModel::MakeSortKeys(node);
    return node;
}

int TfrmGlobalSearch::SelectedRow() const
{
    const QModelIndexList rows = ui->vtEntries->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void TfrmGlobalSearch::UpdateActions()
{
    ui->btnOk->setEnabled(SelectedRow() >= 0);
}

void TfrmGlobalSearch::ChooseSelected()
{
    // Brings the button in line with the selection first; the click then takes the same way as one
    // with the mouse.
    UpdateActions();
    if (ui->btnOk->isEnabled())
        ui->btnOk->click();
}

void TfrmGlobalSearch::SelectGlobalSearchResult()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const TGlobalSearchModel::TNodeEntry& node = m_results.Row(row);
    try {
        // The QPointer becomes null when the tab's widget is destroyed, so a closed tab ends here.
        if (node.Frame.isNull())
            return;
        // The row knows only the widget, so the view is looked up among those the host has now.
        for (ISearchDialogView* view : m_host.SearchViews()) {
            if (view == nullptr || view->ViewWidget() != node.Frame)
                continue;
            // Locked meanwhile (a second start's "-lock" runs Lock all even now): its database is gone.
            if (view->ViewLocked() || view->WorkingFile() == nullptr)
                return;
            TInfo2Item* item = view->WorkingFile()->FindItem(node.EntryFinger);
            if (item == nullptr)
                return;
            // The tab is made current before its view is asked to show the entry.
            m_host.SelectFrame(*view);
            view->LocateInfoItem(item);
            return;
        }
    } catch (...) {
        // Showing the result is a convenience: the dialog is closed in any case.
    }
}

bool ShowGlobalSearch(IGlobalSearchHost& host, QWidget* parent)
{
    const TModalStateGuard modal;
    TfrmGlobalSearch dialog(host, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog is already hidden but not yet destroyed, so the selection and its row can still
    // be read.
    dialog.SelectGlobalSearchResult();
    return true;
}

} // namespace sv
