/*
 * Searches a database for entries that share the ticked fields and shows them as a two-level tree,
 * with group headers on top and entry rows below. Each row carries a pointer to its entry, which
 * editing, deleting and opening an address use to get back from the selection to the data. An
 * entry may appear in several groups, so changes are applied to every row with the same pointer.
 * The search runs once while the dialog is built and again on demand. FModified collects whether
 * entries were changed and is handed to the caller at the end.
 */
#include "tools/SearchDuplicates.h"

#include "ui_SearchDuplicates.h"

#include "core/common/SafeFile.h"
#include "core/model/PassFile.h"
#include "services/globals/ModalState.h"
#include "services/options/ProgramOptions.h"
#include "tools/ToolExportFile.h"
#include "tools/ToolListActions.h"
#include "tools/core/DuplicateSearch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <iterator>

namespace sv {
namespace {

// Counted from 0, this is the position of AttachmentSize in the table below; the two must change
// together.
constexpr int kAttachmentsColumn = 8;

// Indexed by the list's column number: a click on column 3 sorts by URL. The order therefore has
// to match the captions and the row texts.
constexpr TEntryField kDuplicateColumnFields[] = {
    TEntryField::Description, TEntryField::Type,        TEntryField::UserName,
    TEntryField::URL,         TEntryField::VersionDate, TEntryField::Expiry,
    TEntryField::LastAccess,  TEntryField::Frequency,   TEntryField::AttachmentSize,
};

// One order for every run of the dialog while the program runs.
TListSortState& DuplicateSortState()
{
    static TListSortState state;
    return state;
}

void SetDuplicateRowTexts(QTreeWidgetItem& row, const TInfo2Item& entry)
{
    const QStringList texts = DuplicateRowTexts(entry);
    for (int column = 0; column < texts.size(); ++column)
        row.setText(column, texts[column]);
}

} // namespace

TfrmSearhDuplicates::TfrmSearhDuplicates(QWidget* owner, TPassFile& database, IPasswordToolsView* view)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmSearhDuplicates>()), m_database(database),
      m_actions(std::make_unique<TToolListActions>(*this, database, view))
{
    ui->setupUi(this);
    QTreeWidget* list = ui->lvPasswords;
    list->setHeaderLabels(DuplicateColumnCaptions());
    list->headerItem()->setTextAlignment(kAttachmentsColumn, Qt::AlignRight | Qt::AlignVCenter);
    list->setRootIsDecorated(true);
    QTreeWidget& rows = *ui->lvPasswords;
    AddListAction(*this, rows, "acFind", tr("Find Duplicates"), QKeySequence(), ui->btnFind,
                  [this] { acFindExecute(); });
    AddListAction(*this, rows, "acModify", tr("Edit"), QKeySequence(Qt::CTRL | Qt::Key_M), ui->btnModify,
                  [this] { acModifyExecute(); });
    AddListAction(*this, rows, "acDelete", tr("Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete), ui->btnDelete,
                  [this] { acDeleteExecute(); });
    AddListAction(*this, rows, "acOpenURL", tr("Open URL"), QKeySequence(Qt::Key_F5), ui->btnOpenURL,
                  [this] { acOpenURLExecute(); });
    AddListAction(*this, rows, "acSelectAll", tr("Select all"), QKeySequence(Qt::CTRL | Qt::Key_A), nullptr,
                  [this] { ui->lvPasswords->selectAll(); });
    AddListAction(*this, rows, "acExport", tr("Export"), QKeySequence(), ui->btnExport, [this] { acExportExecute(); });
    AddListAction(*this, rows, "acClose", tr("Close"), QKeySequence(), ui->btnClose, [this] { reject(); });
    connect(&rows, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    // Only rows with a parent are entries. A double click on a group header must not start an
    // edit, since a header stands for no single entry.
    connect(&rows, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) {
        if (row != nullptr && row->parent() != nullptr)
            findChild<QAction*>(QStringLiteral("acModify"))->trigger();
    });
    rows.header()->setSectionsClickable(true);
    connect(rows.header(), &QHeaderView::sectionClicked, this, [this](int column) { SortByColumn(column); });
    for (QCheckBox* box : {ui->chkUserName, ui->chkPassword, ui->chkURL})
        connect(box, &QCheckBox::toggled, this, [this] { UpdateActions(); });
    // Fills the list before the dialog is first shown. It comes last because the search ends in
    // UpdateActions, which needs the actions registered above.
    acFindExecute();
}

TfrmSearhDuplicates::~TfrmSearhDuplicates() = default;

void TfrmSearhDuplicates::UpdateActions()
{
    const bool selected = SelectedRow() != nullptr;
    const auto enable = [this](const char* name, bool enabled) { EnableListAction(*this, name, enabled); };
    enable("acFind", ui->chkUserName->isChecked() || ui->chkPassword->isChecked() || ui->chkURL->isChecked());
    enable("acModify", selected);
    enable("acOpenURL", selected);
    enable("acDelete", selected && m_actions->CanDelete());
    enable("acExport", ui->lvPasswords->topLevelItemCount() > 0);
}

// Returns the first selected entry row, or null when there is none. With several rows selected,
// Edit and Open URL therefore work on one entry, while Delete goes through the whole selection
// itself.
QTreeWidgetItem* TfrmSearhDuplicates::SelectedRow() const
{
    for (QTreeWidgetItem* row : ui->lvPasswords->selectedItems())
        if (row->parent() != nullptr)
            return row;
    return nullptr;
}

void TfrmSearhDuplicates::acModifyExecute()
{
    QTreeWidgetItem* row = SelectedRow();
    if (row == nullptr || !m_actions->Edit(*RowEntry(*row)))
        return;
    // An entry listed in two groups shows the change in both.
    const TInfo2Item* entry = RowEntry(*row);
    // Rows are matched by entry pointer, not by text. Only the texts are renewed: a row stays in
    // its group even if the edit changed the shared value, until the next search regroups the
    // list.
    for (int g = 0; g < ui->lvPasswords->topLevelItemCount(); ++g)
        for (int r = 0; r < ui->lvPasswords->topLevelItem(g)->childCount(); ++r)
            if (QTreeWidgetItem* other = ui->lvPasswords->topLevelItem(g)->child(r); RowEntry(*other) == entry)
                SetDuplicateRowTexts(*other, *entry);
    FModified = true;
}

void TfrmSearhDuplicates::acOpenURLExecute()
{
    if (QTreeWidgetItem* row = SelectedRow())
        m_actions->OpenURL(*RowEntry(*row));
}

void TfrmSearhDuplicates::RemoveRowsOf(const TInfo2Item& entry)
{
    QTreeWidget* list = ui->lvPasswords;
    // Both loops run backwards because taking an item shifts the indexes after it. With rows 0, 1,
    // 2 and a match at 1, a forward loop would go on to index 2 and miss the row that had moved to
    // 1.
    for (int g = list->topLevelItemCount() - 1; g >= 0; --g) {
        QTreeWidgetItem* group = list->topLevelItem(g);
        for (int r = group->childCount() - 1; r >= 0; --r)
            if (RowEntry(*group->child(r)) == &entry)
                delete group->takeChild(r);
        // Only an empty group goes; one left with a single row stays until the next search.
        if (group->childCount() == 0)
            delete list->takeTopLevelItem(g);
    }
}

void TfrmSearhDuplicates::acDeleteExecute()
{
    // From the last row to the first; an entry listed in two groups is deleted once.
    std::vector<TInfo2Item*> entries;
    // The entries are gathered before anything is deleted, because the callback below removes rows
    // from the tree that these loops walk.
    QTreeWidget* list = ui->lvPasswords;
    for (int g = list->topLevelItemCount() - 1; g >= 0; --g)
        for (int r = list->topLevelItem(g)->childCount() - 1; r >= 0; --r)
            if (QTreeWidgetItem* row = list->topLevelItem(g)->child(r); row->isSelected())
                if (TInfo2Item* entry = RowEntry(*row);
                    std::find(entries.begin(), entries.end(), entry) == entries.end())
                    entries.push_back(entry);
    const auto outcome = m_actions->Delete(entries, false, [this](TInfo2Item& entry) {
        RemoveRowsOf(entry);
        FModified = true;
    });
    // After a refusal by the server the list is built anew from the database rather than patched
    // row by row.
    if (outcome == TToolListActions::TOutcome::ServerRefused)
        acFindExecute();
    UpdateActions();
}

void TfrmSearhDuplicates::SortByColumn(int column)
{
    // Keeps the table lookup below within bounds; a column without a field is ignored.
    if (column < 0 || column >= int(std::size(kDuplicateColumnFields)))
        return;
    TListSortState& state = DuplicateSortState();
    state.Click(column);
    QTreeWidget* list = ui->lvPasswords;
    // Each group is sorted on its own, so rows never leave their header and the groups keep their
    // order.
    for (int g = 0; g < list->topLevelItemCount(); ++g)
        SortEntryRows(*list->topLevelItem(g), kDuplicateColumnFields[column], state.direction);
}

void TfrmSearhDuplicates::acFindExecute()
{
    // The old rows go first, so a search with no field ticked ends with an empty list and an empty
    // progress bar.
    QTreeWidget* list = ui->lvPasswords;
    list->clear();
    ui->ProgressBar1->setValue(0);
    const TDuplicateCriteria criteria{.userName = ui->chkUserName->isChecked(),
                                      .password = ui->chkPassword->isChecked(),
                                      .url = ui->chkURL->isChecked(),
                                      .useAnd = ui->rbAND->isChecked()};
    if (criteria.Any()) {
        TToolListBusy busy(*this, tr("Please wait..."));
        // Shared by the collection of candidates and the comparison, so the bar runs once for
        // each. The return value tells the running step whether to go on.
        const auto progress = [this, &busy](int done, int total) {
            const bool go = busy.Go();
            // The bar moves only when events were just handled or the step is complete, which
            // keeps long loops cheap. A total of 0 is skipped, because a progress bar with both
            // limits at 0 turns into an endless busy animation.
            if (total > 0 && (busy.Pumped() || done == total)) {
                ui->ProgressBar1->setMaximum(total);
                ui->ProgressBar1->setValue(done);
            }
            return go;
        };
        const std::vector<TInfo2Item*> candidates =
            DuplicateCandidates(m_database.Passwords(), ProgramOptions.HideExpiredSearch, progress);
        // Painting is held back while rows are added and columns measured, and must be switched on
        // again below or the list stays frozen.
        list->setUpdatesEnabled(false);
        for (const TDuplicateGroup& group : FindDuplicates(candidates, criteria, progress)) {
            auto* header = new QTreeWidgetItem(list, QStringList{group.header});
            header->setFirstColumnSpanned(true);
            // Without the selectable flag a header cannot join the selection, so Select all marks
            // entries only.
            header->setFlags(Qt::ItemIsEnabled);
            for (TInfo2Item* entry : group.rows) {
                auto* row = new QTreeWidgetItem(header, DuplicateRowTexts(*entry));
                // The row keeps only a link to the entry; it has to be removed when that entry is
                // deleted, as RemoveRowsOf does.
                SetRowEntry(*row, entry);
                m_actions->SetRowIcons(*row, *entry, 0);
                row->setTextAlignment(kAttachmentsColumn, Qt::AlignRight | Qt::AlignVCenter);
            }
            header->setExpanded(true);
        }
        for (int column = 0; column < list->columnCount(); ++column)
            list->resizeColumnToContents(column);
        list->setUpdatesEnabled(true);
    }
    UpdateActions();
}

void TfrmSearhDuplicates::ExportToFile(const QString& fileName) const
{
    std::vector<QStringList> rows;
    const QTreeWidget* list = ui->lvPasswords;
    // Reads the texts from the rows as displayed, so the export follows the current sort order. An
    // entry listed in two groups is written twice.
    for (int g = 0; g < list->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = list->topLevelItem(g);
        for (int r = 0; r < group->childCount(); ++r) {
            QStringList texts;
            for (int column = 0; column < list->columnCount(); ++column)
                texts << group->child(r)->text(column);
            rows.push_back(texts);
        }
    }
    const QByteArray csv = DuplicateListCsv(rows);
    WriteFileAtomically(
        fileName, [&csv](QIODevice& file) { file.write(csv); }, TFileAccess::Shared);
}

void TfrmSearhDuplicates::acExportExecute()
{
    const QString fileName = AskToolExportFile(*this, m_database, m_exported);
    // An empty name means no file was chosen, and nothing is written.
    if (!fileName.isEmpty())
        ExportToFile(fileName);
}

bool ShowDuplicateSearch(QWidget* owner, TPassFile& database, IPasswordToolsView* view)
{
    TModalStateGuard modal;
    TfrmSearhDuplicates form(owner, database, view);
    form.exec();
    // Read however the dialog was closed, since edits and deletions take effect at once and are
    // not undone by Close.
    return form.FModified;
}

} // namespace sv
