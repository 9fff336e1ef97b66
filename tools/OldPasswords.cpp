/*
 * Lists the entries that meet a set of clean-up criteria and lets the user edit, delete, strip,
 * open or export them. Filter controls lead to applyFilter, which empties the list, refills it
 * from CleanUpEntries, sorts it and refreshes the actions and the status line. Except for export,
 * the entry actions work on ticked rows, not on the selection, and go through m_actions; deletions
 * and changes report back entry by entry, so that the matching rows are removed or rewritten in
 * place. FModified records that something changed and becomes the result of ShowCleanUpPasswords.
 */
#include "tools/OldPasswords.h"

#include "ui_OldPasswords.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/export/TreeCsv.h"
#include "services/globals/ModalState.h"
#include "services/options/ProgramOptions.h"
#include "services/passwordtools/DisplayTexts.h"
#include "services/texts/EntryTexts.h"
#include "tools/ToolExportFile.h"
#include "tools/ToolListActions.h"
#include "tools/core/CleanUpFilter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTreeWidget>

#include <iterator>

namespace sv {
namespace {

// Indexed by the list's column number, so the order must match both the header labels set in the
// constructor and the texts from CleanUpRowTexts. A column added or moved in one has to be added
// or moved in all three.
constexpr TEntryField kCleanUpColumnFields[] = {
    TEntryField::Importance,     TEntryField::Description, TEntryField::VersionDate,
    TEntryField::Expiry,         TEntryField::UserName,    TEntryField::URL,
    TEntryField::Path,           TEntryField::LastAccess,  TEntryField::Frequency,
    TEntryField::AttachmentSize,
};

QString CleanUpText(const char* text)
{
    return QCoreApplication::translate("TfrmOldPasswords", text);
}

// The date control supplies only a day; the filter gets its first moment, 00:00.
TDateTime DateOf(const QDateEdit& edit)
{
    return FromQDateTime(QDateTime(edit.date(), QTime(0, 0)));
}

// Gives one text per column in header order. Column 0 stays empty because it carries the tick, and
// an entry without attachment bytes gets a blank instead of a zero size.
QStringList CleanUpRowTexts(const TInfo2Item& entry)
{
    const qint64 attached = entry.Attachments().TotalSize();
    return {QString(),
            entry.ID,
            DateTimeToDisplayStr(entry.CDate()),
            ExpiryDateToStr(entry),
            entry.GetLogin(),
            entry.GetURL(),
            LocationForDisplay(entry.GetLocation()),
            DateTimeToDisplayStr(entry.LastAccessed),
            UsageFrequencyToStr(entry.UsageFrequency()),
            attached > 0 ? BytesToString(attached) : QString()};
}

} // namespace

TfrmOldPasswords::TfrmOldPasswords(QWidget* owner, TPassFile& database, bool checkExpired, IPasswordToolsView* view)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmOldPasswords>()), m_database(database),
      m_actions(std::make_unique<TToolListActions>(*this, database, view))
{
    ui->setupUi(this);
    ui->vtEntries->setHeaderLabels({QStringLiteral("!"), CleanUpText("Description"), CleanUpText("Modified"),
                                    CleanUpText("Expires on"), CleanUpText("User name"), CleanUpText("URL"),
                                    CleanUpText("Path"), CleanUpText("Last accessed"), CleanUpText("Frequency of use"),
                                    CleanUpText("Attachments")});
    ui->vtEntries->setColumnWidth(0, 40);
    ui->seAttachments->setSingleStep(1);
    const QDate today = QDate::currentDate();
    // The starting limits are today plus the warning period from the options for expiry, and 90
    // days back for last use.
    ui->dtExpiredBefore->setDate(today.addDays(ProgramOptions.DaysWarnExpired));
    ui->dtNotUsedAfter->setDate(today.addDays(-90));
    // The clicked signal answers only to the user, so ticking a box from code does not rebuild the
    // list.
    for (QCheckBox* box : {ui->chkShowExpired, ui->chkShowNeverUsed, ui->chkAttachments, ui->chkShowNotUsed,
                           ui->chkWithIcon, ui->chkWithHistory})
        connect(box, &QCheckBox::clicked, this, [this] { applyFilter(); });
    for (QRadioButton* button : {ui->rbAND, ui->rbOR})
        connect(button, &QRadioButton::clicked, this, [this] { applyFilter(); });
    connect(ui->dtExpiredBefore, &QDateEdit::dateChanged, this, [this] { applyFilter(); });
    connect(ui->dtNotUsedAfter, &QDateEdit::dateChanged, this, [this] { applyFilter(); });
    connect(ui->seAttachments, &QSpinBox::valueChanged, this, [this] { applyFilter(); });
    // The box stands in for a click on the header of column 0: both set every row to the box's
    // state.
    connect(ui->chkAll, &QCheckBox::clicked, this, [this] { HeaderClicked(0); });
    QTreeWidget& rows = *ui->vtEntries;
    AddListAction(*this, rows, "acModify", tr("Edit"), QKeySequence(Qt::CTRL | Qt::Key_M), ui->btnModify,
                  [this] { acModifyExecute(); });
    AddListAction(*this, rows, "acDelete", tr("Delete"), QKeySequence(Qt::CTRL | Qt::Key_Delete), ui->btnDelete,
                  [this] { acDeleteExecute(); });
    AddListAction(*this, rows, "acDeleteAttach", tr("Delete Attachments"), QKeySequence(), ui->btnDeleteAttach,
                  [this] { ChangeTickedEntries(TCleanUpChange::Attachments); });
    AddListAction(*this, rows, "acDeleteHistory", tr("Delete History"), QKeySequence(), ui->btnDeleteHistory,
                  [this] { ChangeTickedEntries(TCleanUpChange::History); });
    AddListAction(*this, rows, "acResetIcon", tr("Reset Icon"), QKeySequence(), ui->btnResetIcon,
                  [this] { ChangeTickedEntries(TCleanUpChange::Icon); });
    AddListAction(*this, rows, "acOpenURL", tr("Open URL"), QKeySequence(Qt::Key_F5), ui->btnOpenURL,
                  [this] { acOpenURLExecute(); });
    AddListAction(*this, rows, "acExport", tr("Export"), QKeySequence(), ui->btnExport, [this] { acExportExecute(); });
    AddListAction(*this, rows, "acClose", tr("Close"), QKeySequence(), ui->btnClose, [this] { reject(); });
    // Ticking a row arrives as an item change, and the ticks decide which actions are available.
    connect(&rows, &QTreeWidget::itemChanged, this, [this] { UpdateActions(); });
    rows.header()->setSectionsClickable(true);
    connect(rows.header(), &QHeaderView::sectionClicked, this, [this](int column) { HeaderClicked(column); });
    (checkExpired ? ui->chkShowExpired : ui->chkShowNotUsed)->setChecked(true);
    // Nothing above has filled the list: the dates were set before their signals were connected,
    // and setChecked does not emit clicked. This call does the first fill.
    applyFilter();
}

TfrmOldPasswords::~TfrmOldPasswords() = default;

void TfrmOldPasswords::applyFilter()
{
    // A limit can be edited only while its criterion is switched on.
    ui->dtExpiredBefore->setEnabled(ui->chkShowExpired->isChecked());
    ui->seAttachments->setEnabled(ui->chkAttachments->isChecked());
    ui->dtNotUsedAfter->setEnabled(ui->chkShowNotUsed->isChecked());
    QTreeWidget* list = ui->vtEntries;
    list->clear();
    list->setUpdatesEnabled(false);
    // The limits are passed even when their criterion is off; the flag beside each one tells
    // whether it is in use.
    const TCleanUpFilter filter{.expired = ui->chkShowExpired->isChecked(),
                                .expiredBefore = DateOf(*ui->dtExpiredBefore),
                                .neverUsed = ui->chkShowNeverUsed->isChecked(),
                                .attachments = ui->chkAttachments->isChecked(),
                                .attachmentsKB = ui->seAttachments->value(),
                                .notUsed = ui->chkShowNotUsed->isChecked(),
                                .notUsedAfter = DateOf(*ui->dtNotUsedAfter),
                                .customIcon = ui->chkWithIcon->isChecked(),
                                .withHistory = ui->chkWithHistory->isChecked(),
                                .useAnd = ui->rbAND->isChecked()};
    // The ticks of new rows are no user's change: the actions' states follow once at the end.
    const QSignalBlocker quiet(list);
    {
        // The busy object lives only for the search and the filling of rows, and its Go is the
        // callback that CleanUpEntries receives while it works.
        TToolListBusy busy(*this);
        for (TInfo2Item* entry : CleanUpEntries(m_database.Passwords(), filter, [&busy] { return busy.Go(); })) {
            // Constructing the row with the list as parent appends it and gives the list
            // ownership.
            auto* row = new QTreeWidgetItem(list, CleanUpRowTexts(*entry));
            row->setCheckState(0, Qt::Unchecked);
            // This link from row to entry is what TickedEntries and the delete and change
            // callbacks rely on to match rows with entries.
            SetRowEntry(*row, entry);
            m_actions->SetRowIcons(*row, *entry, 1, 0);
        }
    }
    // Column 0 is left out and keeps the fixed width from the constructor.
    for (int column = 1; column < list->columnCount(); ++column)
        list->resizeColumnToContents(column);
    // New rows arrive in the order of the search, so the sorting chosen earlier is applied again.
    SortRows();
    list->setUpdatesEnabled(true);
    UpdateActions();
    SetStatusText();
}

// Editing and opening need only a tick, deleting also needs CanDelete, and the three stripping
// actions need CanModify. Export depends on the number of rows, since it writes the whole list
// whether ticked or not.
void TfrmOldPasswords::UpdateActions()
{
    const bool ticked = !TickedEntries().empty();
    const auto enable = [this](const char* name, bool enabled) { EnableListAction(*this, name, enabled); };
    enable("acModify", ticked);
    enable("acOpenURL", ticked);
    enable("acDelete", ticked && m_actions->CanDelete());
    const bool changeable = ticked && m_actions->CanModify();
    for (const char* name : {"acDeleteAttach", "acDeleteHistory", "acResetIcon"})
        enable(name, changeable);
    enable("acExport", ui->vtEntries->topLevelItemCount() > 0);
}

void TfrmOldPasswords::HeaderClicked(int column)
{
    QTreeWidget* list = ui->vtEntries;
    if (column == 0) {
        const Qt::CheckState state = ui->chkAll->isChecked() ? Qt::Checked : Qt::Unchecked;
        {
            // Without the blocker each row would trigger UpdateActions, which scans all rows
            // again: 1000 rows would cost 1000 scans. One call after the loop replaces them.
            const QSignalBlocker quiet(list);
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                list->topLevelItem(i)->setCheckState(0, state);
        }
        list->viewport()->update();
        UpdateActions();
        return;
    }
    // A repeated click on the same column flips the direction, and another column starts at 1:
    // clicking 2, 2, 3 from a different column gives 1, -1, 1.
    m_sortDirection = column == m_sortColumn ? -m_sortDirection : 1;
    m_sortColumn = column;
    SortRows();
}

void TfrmOldPasswords::SortRows()
{
    // Column 0 has no sorting of its own, and the upper bound keeps the index inside the table;
    // otherwise the rows stay in their present order.
    if (m_sortColumn > 0 && m_sortColumn < int(std::size(kCleanUpColumnFields)))
        SortEntryRows(*ui->vtEntries->invisibleRootItem(), kCleanUpColumnFields[m_sortColumn], m_sortDirection);
}

void TfrmOldPasswords::acModifyExecute()
{
    const std::vector<TInfo2Item*> ticked = TickedEntries();
    // With several ticks only the topmost ticked row is edited, so the current sorting decides
    // which entry that is.
    if (!ticked.empty() && m_actions->Edit(*ticked.front()))
        FModified = true;
}

void TfrmOldPasswords::acOpenURLExecute()
{
    const std::vector<TInfo2Item*> ticked = TickedEntries();
    if (!ticked.empty())
        m_actions->OpenURL(*ticked.front());
}

void TfrmOldPasswords::acDeleteExecute()
{
    QTreeWidget* list = ui->vtEntries;
    const auto outcome =
        m_actions->Delete(TickedEntries(), m_database.RecycleKeepNumber != 0, [this, list](TInfo2Item& entry) {
            // Going backwards keeps the indexes still to be visited valid. Going forwards,
            // removing row 2 would move row 3 into its place and the loop would skip it.
            for (int i = list->topLevelItemCount() - 1; i >= 0; --i)
                if (RowEntry(*list->topLevelItem(i)) == &entry)
                    delete list->takeTopLevelItem(i);
            FModified = true;
        });
    // The count is brought up to date before the status line shows it as the total.
    m_database.Passwords().UpdateItemsCount();
    // After a refusal by the server the list is rebuilt from the database instead of relying on
    // the rows removed so far.
    if (outcome == TToolListActions::TOutcome::ServerRefused)
        applyFilter();
    UpdateActions();
    SetStatusText();
}

void TfrmOldPasswords::ChangeTickedEntries(TCleanUpChange change)
{
    QTreeWidget* list = ui->vtEntries;
    // A refusal further on leaves the entries before it changed, and counted as a change.
    m_actions->Change(change, TickedEntries(), [this, list](TInfo2Item& entry) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* row = list->topLevelItem(i); RowEntry(*row) == &entry) {
                // The texts are written from column 1 on, so the tick in column 0 survives and
                // further actions can follow on the same entries. The row stays listed until the
                // next applyFilter, even if its entry no longer meets the criteria.
                const QStringList texts = CleanUpRowTexts(entry);
                for (int column = 1; column < texts.size(); ++column)
                    row->setText(column, texts[column]);
            }
        FModified = true;
    });
    if (change == TCleanUpChange::History)
        SetStatusText();
}

void TfrmOldPasswords::SetStatusText()
{
    const int rows = ui->vtEntries->topLevelItemCount();
    ui->StatusBar1->showMessage(
        rows > 0 ? CleanUpText("Matching entries: %1 of total %2").arg(rows).arg(m_database.Passwords().ItemsCount())
                 : CleanUpText("No matching entries found"));
}

// Returns the entries in row order from top to bottom, so front() is the uppermost ticked one. The
// pointers are borrowed from the database and must not be kept beyond a deletion.
std::vector<TInfo2Item*> TfrmOldPasswords::TickedEntries() const
{
    std::vector<TInfo2Item*> ticked;
    for (int i = 0; i < ui->vtEntries->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ui->vtEntries->topLevelItem(i);
        if (row->checkState(0) == Qt::Checked)
            ticked.push_back(RowEntry(*row));
    }
    return ticked;
}

void TfrmOldPasswords::acExportExecute()
{
    const QString fileName = AskToolExportFile(*this, m_database, m_exported);
    // An empty file name means that there is nothing to write to, and the export ends quietly.
    if (!fileName.isEmpty())
        ExportTreeToCSV(ui->vtEntries->model(), fileName);
}

bool ShowCleanUpPasswords(QWidget* owner, TPassFile& database, bool checkExpired, IPasswordToolsView* view)
{
    TModalStateGuard modal;
    TfrmOldPasswords form(owner, database, checkExpired, view);
    form.exec();
    // The result of exec is not used because the close action ends the dialog with reject even
    // after changes; only the flag tells whether the database was altered.
    return form.FModified;
}

} // namespace sv
