/*
 * Shows two entries side by side in a tree of differences, with a check box that masks sensitive
 * values and a menu that copies one value. BuildReport has the comparison made and keeps its nodes
 * in m_nodes; AddNodes then makes one row per node, and ShowNode fills the row. Rows hold only the
 * address of their node, so m_nodes must stay unchanged while the tree has rows. The caller sets
 * FItem1 and FItem2 before BuildReport.
 */
#include "tools/CompareDetails.h"

#include "ui_CompareDetails.h"

#include "core/model/PassFile.h"
#include "databases/items/ItemOperations.h"
#include "entries/EditorViews.h"
#include "entries/EntryEditorView.h"
#include "services/globals/ModalState.h"
#include "services/images/EntryImages.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

namespace sv {
namespace {

constexpr int kNodeRole = Qt::UserRole;
constexpr int kRowHeight = 32;

// A database's custom icons as its view's icon list shows them: the pictures after the built-in ones.
class TListedCustomIcons : public ICustomIcons
{
public:
    // Keeps a reference only, so the icon list must outlive this object.
    explicit TListedCustomIcons(const IEntryIconList& list) : m_list(list) {}
    // Custom icon 0 is the list's picture at kBuiltInEntryImages. A list with fewer pictures than
    // that counts as having no custom icons, not a negative number.
    int Count() const override { return std::max(0, m_list.Count() - kBuiltInEntryImages); }
    bool IsHidden(int index) const override { return m_list.Icon(kBuiltInEntryImages + index).isNull(); }

private:
    const IEntryIconList& m_list;
};

// Masked unless the database in front remembers that the password was last shown in the entry dialog.
bool MaskInitially()
{
    IEntryEditorView* view = EditorViews().ActiveView();
    TPassFile* database = view != nullptr ? view->WorkingFile() : nullptr;
    // With no active view or no open database the answer is true, so values start out masked.
    return database == nullptr || !database->LastShowEditPass;
}

} // namespace

TfrmCompareDetails::TfrmCompareDetails(QWidget* owner, const IEntryIconList& imlRemote,
                                       const IEntryIconList& imlCurrent)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmCompareDetails>()), m_imlRemote(imlRemote), m_imlCurrent(imlCurrent)
{
    ui->setupUi(this);
    setProperty("helpKeyword", QStringLiteral("compare-entries"));
    setWindowTitle(CompareText("Caption", "Compare Passwords"));
    ui->Label1->setText(CompareText("Label1.Caption", "Report on Differences:"));
    ui->CheckBox1->setText(CompareText("CheckBox1.Caption", "Mask passwords and other sensitive data"));
    QTreeWidget* tree = ui->VT;
    tree->setColumnCount(3);
    tree->header()->setMinimumSectionSize(40);
    tree->header()->setFixedHeight(kRowHeight);
    tree->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    tree->setColumnWidth(0, 150);
    tree->setColumnWidth(1, 250);
    tree->setColumnWidth(2, 250);
    tree->setIconSize(QSize(m_imlCurrent.Size(), m_imlCurrent.Size()));
    tree->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid palette(mid); "
                                       "border-bottom: 1px solid palette(mid); }"));
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* copy = m_popup->addAction(CompareText("tbCopyToClipboard.Caption", "Copy to Clipboard"));
    copy->setObjectName(QStringLiteral("tbCopyToClipboard"));
    connect(copy, &QAction::triggered, this, [this] { tbCopyToClipboardClick(); });
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& at) {
        // The clicked cell becomes the current one, because both the menu's enabled state and the
        // copy go by the current item and column. A click outside the rows leaves the current cell
        // as it was.
        const QModelIndex index = tree->indexAt(at);
        if (index.isValid())
            tree->setCurrentIndex(index);
        PopupMenu1Popup();
        m_popup->popup(tree->viewport()->mapToGlobal(at));
    });
    // Set before the signal is connected, so that CheckBox1Click runs only for later changes.
    ui->CheckBox1->setChecked(MaskInitially());
    connect(ui->CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(ui->bbnOk, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmCompareDetails::~TfrmCompareDetails() = default;

void TfrmCompareDetails::BuildReport()
{
    QTreeWidget* tree = ui->VT;
    // The rows go before the nodes they point to. With either entry unset the report stays empty.
    tree->clear();
    m_nodes.clear();
    if (FItem1 == nullptr || FItem2 == nullptr)
        return;
    tree->headerItem()->setText(0, CompareText("VT.Columns[0].Text", "Property"));
    // The title takes the place of %s, so an entry named Mail gives "Entry #1 [Mail]" with the
    // default text.
    tree->headerItem()->setText(1, CompareText("IDS_0", "Entry #1 [%s]").replace(QStringLiteral("%s"), FItem1->ID));
    tree->headerItem()->setText(2, CompareText("IDS_1", "Entry #2 [%s]").replace(QStringLiteral("%s"), FItem2->ID));
    // The remote icons belong to the first entry and column 1, the current ones to the second
    // entry and column 2. ShowNode uses the same pairing.
    const TListedCustomIcons remote(m_imlRemote);
    const TListedCustomIcons current(m_imlCurrent);
    m_nodes = BuildCompareReport(*FItem1, *FItem2, &remote, &current);
    tree->setUpdatesEnabled(false);
    AddNodes(nullptr, m_nodes);
    tree->setUpdatesEnabled(true);
}

// Adds one level of rows and calls itself for the children. The nodes are taken by reference
// because the rows keep their addresses; a copy would leave the rows pointing at nothing.
void TfrmCompareDetails::AddNodes(QTreeWidgetItem* parent, const std::vector<TCompareNodeData>& nodes)
{
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(nodes.size()));
    for (const TCompareNodeData& node : nodes) {
        auto* row = new QTreeWidgetItem;
        // Must come before ShowNode, which finds the node through this value.
        row->setData(0, kNodeRole, QVariant::fromValue(quintptr(&node)));
        row->setSizeHint(0, QSize(0, kRowHeight));
        ShowNode(*row);
        rows.push_back(row);
    }
    // The rows join the tree before any is expanded, since setExpanded has no effect on an item
    // outside a tree.
    if (parent == nullptr)
        ui->VT->addTopLevelItems(rows);
    else
        parent->addChildren(rows);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].Children.empty())
            continue;
        AddNodes(rows[qsizetype(i)], nodes[i].Children);
        // Groups open, their elements closed.
        if (parent == nullptr)
            rows[qsizetype(i)]->setExpanded(true);
    }
}

const TCompareNodeData* TfrmCompareDetails::NodeOf(const QTreeWidgetItem* row) const
{
    return row == nullptr ? nullptr
                          : reinterpret_cast<const TCompareNodeData*>(row->data(0, kNodeRole).value<quintptr>());
}

// Fills a row from its node and the current state of the mask box, so it serves both for new rows
// and for refreshing them after the box is toggled.
void TfrmCompareDetails::ShowNode(QTreeWidgetItem& row) const
{
    const TCompareNodeData& node = *NodeOf(&row);
    const bool masked = ui->CheckBox1->isChecked();
    row.setText(0, node.Caption);
    row.setToolTip(0, node.Caption);
    for (int column : {1, 2}) {
        const QString text = CompareCellText(node, column, masked);
        row.setText(column, text);
        row.setToolTip(column, text);
    }
    // An index of 0 or below means no picture, and the cell gets an empty icon.
    const auto icon = [](const IEntryIconList& list, int index) { return index > 0 ? list.Icon(index) : QIcon(); };
    row.setIcon(1, icon(m_imlRemote, node.ImageIndex1));
    row.setIcon(2, icon(m_imlCurrent, node.ImageIndex2));
}

void TfrmCompareDetails::CheckBox1Click()
{
    // Visits the rows of all levels but redraws only the sensitive ones, in place, so expanded
    // groups and the current cell are kept.
    for (QTreeWidgetItemIterator it(ui->VT); *it != nullptr; ++it)
        if (NodeOf(*it)->Sensitive)
            ShowNode(**it);
}

void TfrmCompareDetails::PopupMenu1Popup()
{
    const TCompareNodeData* node = NodeOf(ui->VT->currentItem());
    const int column = ui->VT->currentColumn();
    // Only the two value columns can be copied, not the property name in column 0, and not a
    // concealed node.
    m_popup->actions().first()->setEnabled(node != nullptr && (column == 1 || column == 2) && !node->Concealed);
}

void TfrmCompareDetails::tbCopyToClipboardClick()
{
    const TCompareNodeData* node = NodeOf(ui->VT->currentItem());
    const int column = ui->VT->currentColumn();
    // Repeats the menu's condition, so a call that did not come through the menu is held to the
    // same rule.
    if (node == nullptr || (column != 1 && column != 2) || node->Concealed)
        return;
    // The text comes from the node and not from the cell, and the state of the mask box is not
    // passed on.
    CopyItemToClipboard(nullptr, kCopyText, CompareCopyText(*node, column));
}

// The form keeps the addresses of both entries and references to both icon lists, so all four must
// stay alive until exec returns.
void ShowCompareDetails(QWidget* owner, const TInfo2Item& first, const TInfo2Item& second,
                        const IEntryIconList& firstIcons, const IEntryIconList& secondIcons)
{
    TModalStateGuard modal;
    TfrmCompareDetails form(owner, firstIcons, secondIcons);
    form.FItem1 = &first;
    form.FItem2 = &second;
    form.BuildReport();
    form.exec();
}

} // namespace sv
