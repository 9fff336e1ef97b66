/*
 * Lists the earlier versions kept in an entry's history and lets the user compare, delete or
 * restore them. Each row carries a raw pointer to its version, which the actions read back through
 * the selection, so the rows must be rebuilt whenever the history objects are replaced. The page
 * reaches the dialog only through the callbacks in its host, and these fetch the entry copy anew
 * for each action. The dialog's part at the end supplies those callbacks and binds the toolbar to
 * the page.
 */
#include "entries/dialogs/NewModPasswdVersions.h"

#include "entries/dialogs/NewModPasswd.h"

#include "ui_NewModPasswd.h"

#include "core/compare/ItemComparison.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "entries/EntryEditorView.h"
#include "entries/PasswordToolDialogs.h"
#include "services/globals/MessageBoxes.h"
#include "services/texts/DateTexts.h"
#include "ui/base/FormTexts.h"

#include <QAction>
#include <QHeaderView>
#include <QTreeWidget>

namespace sv {
namespace {

constexpr int kVersionRole = Qt::UserRole;

} // namespace

// The window becomes the QObject parent and so deletes the page. The list is held by reference and
// connected here, so it must exist before the page does.
TVersionsPage::TVersionsPage(QWidget& window, QTreeWidget& list, TVersionsHost host)
    : QObject(&window), m_window(window), m_list(list), m_host(std::move(host))
{
    m_list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(&m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) {
        // SelectedVersion prefers the current row, so the double-clicked one is made current
        // before comparing.
        m_list.setCurrentItem(row);
        acCompareExecute();
    });
}

// The row stores the pointer as an integer and does not own the version; the result is usable only
// while the history still holds that object.
TInfo2Item* TVersionsPage::RowVersion(const QTreeWidgetItem* row)
{
    return row == nullptr ? nullptr : reinterpret_cast<TInfo2Item*>(row->data(0, kVersionRole).value<quintptr>());
}

// With extended selection the current row can itself be unselected, for example after a
// Ctrl+click. The first selected row is then taken, and an empty selection gives null.
TInfo2Item* TVersionsPage::SelectedVersion() const
{
    const QList<QTreeWidgetItem*> selected = m_list.selectedItems();
    if (selected.isEmpty())
        return nullptr;
    QTreeWidgetItem* current = m_list.currentItem();
    return RowVersion(current != nullptr && current->isSelected() ? current : selected.first());
}

void TVersionsPage::FillHistoryList()
{
    m_list.setUpdatesEnabled(false);
    m_list.clear();
    if (TInfo2Item* copy = m_host.Copy()) {
        const TInfo2Items& history = copy->HistoryItems();
        QList<QTreeWidgetItem*> rows;
        rows.reserve(history.Count());
        // Walks from the end, so three versions appear in the order 2, 1, 0. The index must be
        // signed for the loop to end after 0.
        for (qsizetype i = history.Count() - 1; i >= 0; --i) {
            auto* row = new QTreeWidgetItem(QStringList{QString(), QString(), QString()});
            row->setData(0, kVersionRole, QVariant::fromValue(quintptr(history[i])));
            ShowVersionRow(*row);
            rows.push_back(row);
        }
        m_list.addTopLevelItems(rows);
    }
    // The dates and counts are shown whole; the author takes the rest.
    for (int column : {0, 1})
        m_list.resizeColumnToContents(column);
    m_list.setUpdatesEnabled(true);
}

// The difference count is taken against the copy as it is now, so a row's text is out of date once
// the copy changes. Without a version or a copy the row keeps its text.
void TVersionsPage::ShowVersionRow(QTreeWidgetItem& row) const
{
    const TInfo2Item* version = RowVersion(&row);
    const TInfo2Item* copy = m_host.Copy();
    if (version == nullptr || copy == nullptr)
        return;
    row.setText(0, DateTimeToStr(version->CDate()));
    row.setText(1, FormText("TfrmNewModPasswd.IDS_39", "%d differences")
                       .replace(QStringLiteral("%d"), QString::number(CountDifferences(*version, *copy))));
    row.setText(2, version->Author);
}

void TVersionsPage::acCompareExecute()
{
    const TInfo2Item* version = SelectedVersion();
    const TInfo2Item* copy = m_host.Copy();
    if (version == nullptr || copy == nullptr)
        return;
    const IEntryIconList& icons = m_host.SmallIcons();
    PasswordToolDialogs().ShowCompareDetails(&m_window, *version, *copy, icons, icons);
}

// Does nothing on a read-only entry or an empty selection, and marks the copy as modified only
// after the user has agreed.
void TVersionsPage::acDeleteVersionExecute()
{
    TInfo2Item* copy = m_host.Copy();
    if (copy == nullptr || m_host.ReadOnly() || m_list.selectedItems().isEmpty())
        return;
    if (!MessageBoxes().AskWarningQuestion(QString(),
                                           FormText("txtWanttoDelete", "Do you want to delete the selected item(s)?")))
        return;
    m_host.MarkModified();
    TInfo2Items& history = copy->HistoryItems();
    m_list.setUpdatesEnabled(false);
    // Going backwards keeps the indexes still to visit valid: removing row 2 of four leaves rows 0
    // and 1 in place.
    for (int i = m_list.topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* row = m_list.topLevelItem(i);
        if (!row->isSelected())
            continue;
        // The version is looked up by pointer because rows run in the opposite order to the
        // history. This must come before the row is deleted, since the pointer is read from it.
        const qsizetype at = history.TOwnedList<TInfo2Item>::IndexOf(RowVersion(row));
        delete row;
        if (at >= 0)
            history.Delete(at);
    }
    m_list.setUpdatesEnabled(true);
}

void TVersionsPage::acRestoreVersionExecute()
{
    if (m_host.ReadOnly())
        return;
    const TInfo2Item* version = SelectedVersion();
    TInfo2Item* copy = m_host.Copy();
    if (version == nullptr || copy == nullptr)
        return;
    // The copy is overwritten first, because the reload then fills the dialog's controls from it.
    version->CopyPropsTo(*copy);
    m_host.ReloadCopy();
}

void TfrmNewModPasswd::CreateVersionActions()
{
    // The callbacks read the dialog's members when called, so a later change of the temporary item
    // is seen. The reload dereferences that item and relies on the page having checked the copy
    // for null.
    TVersionsHost host{
        [this] { return FTempItem; },
        [this] { return FReadOnly; },
        [this] { FModified = true; },
        [this] {
            LoadEntry(*FTempItem);
            FormShow();
        },
        [this]() -> const IEntryIconList& { return FCurrentFrame->imlMainSmall(); },
    };
    m_versions = new TVersionsPage(*this, *ui->lvHistory, std::move(host));
    TVersionsPage* page = m_versions;
    BindAction("acCompare", FormText("TfrmNewModPasswd.acCompare.Caption", "View Differences"), ui->ToolBar4,
               [page] { page->acCompareExecute(); });
    BindAction("acDeleteVersion", FormText("TfrmNewModPasswd.acDeleteVersion.Caption", "Delete"), ui->ToolBar4,
               [page] { page->acDeleteVersionExecute(); });
    BindAction("acRestoreVersion", FormText("TfrmNewModPasswd.acRestoreVersion.Caption", "Restore"), ui->ToolBar4,
               [page] { page->acRestoreVersionExecute(); });
    ui->lvHistory->header()->setStretchLastSection(true);
}

} // namespace sv
