/*
 * Shows a database's folder tree in a modal dialog and hands back the one entry the user picks.
 * SelectEntry builds the dialog, which puts a sorting proxy over a tree model whose nodes point at
 * the database's own items. The top level is read when the model is built, and a deeper level only
 * when the view or Preselect asks for it. Row selection and double clicks lead to UpdateActions,
 * which enables OK only while SelectedEntry yields an entry. The view and its selection speak in
 * proxy indexes, so they must be mapped to the source before a node is read from them.
 */
#include "entries/dialogs/SelectEntry.h"

#include "ui_SelectEntry.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
#include "services/globals/ModalState.h"
#include "services/images/EntryImages.h"
#include "services/texts/EntryTexts.h"

#include <QAbstractItemModel>
#include <QPushButton>
#include <QSortFilterProxyModel>

#include <vector>

namespace sv {

// The database's folders and pickable entries, one folder level at a time.
class TEntryPickerModel : public QAbstractItemModel
{
public:
    // One row of the tree. Each index stores the address of its node, so children are held by
    // pointer: the vector may move its elements when it grows, but the nodes stay where they are.
    struct TNode
    {
        // Points at the item in the database's list and does not own it; null only in the root
        // node.
        TInfo2Item* Item = nullptr;
        TNode* Parent = nullptr;
        std::vector<std::unique_ptr<TNode>> Children;
        // Set once the folder's items have been looked through, even if none of them passed.
        bool Fetched = false;
    };

    TEntryPickerModel(IEntryEditorView& view) : m_view(view)
    {
        // Without a working file the root keeps no children and the tree is empty.
        if (TPassFile* database = view.WorkingFile())
            AddItemNodes(m_root, database->Passwords());
        m_root.Fetched = true;
    }

    // An invalid index stands for the top level, so it yields the root. The cast is there because
    // fetchMore needs a node it can change, while the const methods share this lookup.
    TNode* NodeOf(const QModelIndex& index) const
    {
        return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : const_cast<TNode*>(&m_root);
    }
    // Takes indexes of this model only: the internal pointer of a proxy index is no TNode. The top
    // level has no item and gives null.
    static TInfo2Item* ItemOf(const QModelIndex& index)
    {
        return index.isValid() ? static_cast<TNode*>(index.internalPointer())->Item : nullptr;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override
    {
        const TNode* node = NodeOf(parent);
        if (row < 0 || row >= int(node->Children.size()) || column < 0 || column >= 4)
            return {};
        return createIndex(row, column, node->Children[std::size_t(row)].get());
    }
    // Finds the parent's own row by searching the grandparent's children, since nodes do not store
    // their row. Top-level rows answer with an invalid index, as the root is never shown. The
    // result is in column 0, the only column under which rowCount reports children.
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid())
            return {};
        const TNode* parent = NodeOf(child)->Parent;
        if (parent == nullptr || parent == &m_root)
            return {};
        const TNode* grand = parent->Parent;
        for (std::size_t i = 0; i < grand->Children.size(); ++i)
            if (grand->Children[i].get() == parent)
                return createIndex(int(i), 0, const_cast<TNode*>(parent));
        return {};
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        if (parent.column() > 0)
            return 0;
        return int(NodeOf(parent)->Children.size());
    }
    int columnCount(const QModelIndex& = {}) const override { return 4; }
    // A folder that holds any item has its expand button, whatever of it will pass.
    bool hasChildren(const QModelIndex& parent = {}) const override
    {
        // The root is handled first because its Item is null and the test below dereferences it.
        const TNode* node = NodeOf(parent);
        if (node == &m_root)
            return !node->Children.empty();
        return node->Item->IsGroup && (node->Fetched ? !node->Children.empty() || node->Item->SubItems().Count() > 0
                                                     : node->Item->SubItems().Count() > 0);
    }
    // The root is excluded by its null Item; its rows were read in the constructor.
    bool canFetchMore(const QModelIndex& parent) const override
    {
        const TNode* node = NodeOf(parent);
        return !node->Fetched && node->Item != nullptr && node->Item->IsGroup;
    }
    void fetchMore(const QModelIndex& parent) override
    {
        TNode* node = NodeOf(parent);
        if (node->Fetched || node->Item == nullptr)
            return;
        // Marked before the items are filtered, so a folder in which none of them pass is not read
        // again at each request.
        node->Fetched = true;
        std::vector<TInfo2Item*> items;
        for (TInfo2Item& item : node->Item->SubItems())
            if (Passes(item))
                items.push_back(&item);
        if (items.empty())
            return;
        // The row range must be announced before the nodes are added, which is why the passing
        // items are collected first. With three items of which one is a link, rows 0 to 1 are
        // announced.
        beginInsertRows(parent, 0, int(items.size()) - 1);
        for (TInfo2Item* item : items)
            Append(*node, item);
        endInsertRows();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const char* const captions[] = {"Name", "Type", "Username", "URL"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return QString::fromLatin1(captions[section]);
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const TInfo2Item* item = ItemOf(index);
        if (item == nullptr)
            return {};
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case 0:
                return item->ID;
            case 1:
                return ItemTypeToStr(*item);
            case 2:
                return item->IsGroup ? QString() : item->GetLogin();
            case 3:
                return item->IsGroup ? QString() : item->GetURL();
            default:
                return {};
            }
        }
        if (role == Qt::DecorationRole && index.column() == 0)
            return m_view.imlMainSmall().Icon(ItemImageIndex(nullptr, *item));
        return {};
    }

private:
    // Decides what gets a row. Links are turned away first, so a link to a folder is not shown
    // either; folders then pass without the read check that entries must meet.
    static bool Passes(const TInfo2Item& item)
    {
        if (item.IsLink)
            return false;
        if (item.IsGroup)
            return true;
        return item.CanRead(false) && (item.InfoClass() == icPassword || item.InfoClass() == icCustom);
    }
    static void Append(TNode& parent, TInfo2Item* item)
    {
        auto node = std::make_unique<TNode>();
        node->Item = item;
        node->Parent = &parent;
        parent.Children.push_back(std::move(node));
    }
    void AddItemNodes(TNode& parent, TInfo2Items& items)
    {
        for (TInfo2Item& item : items)
            if (Passes(item))
                Append(parent, &item);
    }

    IEntryEditorView& m_view;
    TNode m_root;
};

namespace {

// Folders before entries; in a descending sort they therefore come last.
class TEntrySortProxy : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Compares source rows, so ItemOf can be used directly. The folder test comes before the
    // column test and holds for every sort column.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        const TInfo2Item* a = TEntryPickerModel::ItemOf(left);
        const TInfo2Item* b = TEntryPickerModel::ItemOf(right);
        if (a == nullptr || b == nullptr)
            return false;
        if (a->IsGroup != b->IsGroup)
            return a->IsGroup;
        switch (left.column()) {
        case 1:
            // Orders by the numeric class, not by the text shown in the Type column.
            return int(a->InfoClass()) < int(b->InfoClass());
        case 2:
            return QString::localeAwareCompare(a->GetLogin(), b->GetLogin()) < 0;
        case 3:
            return QString::localeAwareCompare(a->GetURL(), b->GetURL()) < 0;
        default:
            return QString::localeAwareCompare(a->ID, b->ID) < 0;
        }
    }
};

} // namespace

TfrmSelectEntry::TfrmSelectEntry(IEntryEditorView& view, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSelectEntry>()), FCurrentFrame(view)
{
    ui->setupUi(this);
    setProperty("helpKeyword", QStringLiteral("select-entry"));
    m_model = std::make_unique<TEntryPickerModel>(view);
    m_proxy = new TEntrySortProxy(this);
    m_proxy->setSourceModel(m_model.get());
    ui->vtEntries->setModel(m_proxy);
    ui->vtEntries->sortByColumn(0, Qt::AscendingOrder);
    ui->vtEntries->setExpandsOnDoubleClick(true);
    // Deeper levels indent their names: the name column grows with every level opened, so names stay whole.
    ui->vtEntries->resizeColumnToContents(0);
    connect(ui->vtEntries, &QTreeView::expanded, this, [this] { ui->vtEntries->resizeColumnToContents(0); });
    // Connected after setModel, because the view gets a new selection model with each model it is
    // given.
    connect(ui->vtEntries->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
    connect(ui->vtEntries, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& index) { vtEntriesDblClick(index); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    UpdateActions();
}

// The model member is destroyed before the child widgets and the proxy, which the base class
// deletes later. Detaching the view first keeps it from reaching a model that is gone.
TfrmSelectEntry::~TfrmSelectEntry()
{
    ui->vtEntries->setModel(nullptr);
}

QTreeView* TfrmSelectEntry::vtEntries() const
{
    return ui->vtEntries;
}

QPushButton* TfrmSelectEntry::btnOK() const
{
    return ui->btnOK;
}

TInfo2Item* TfrmSelectEntry::SelectedEntry() const
{
    const QModelIndexList rows = ui->vtEntries->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return nullptr;
    TInfo2Item* item = TEntryPickerModel::ItemOf(m_proxy->mapToSource(rows.first()));
    return item != nullptr && !item->IsGroup ? item : nullptr;
}

void TfrmSelectEntry::UpdateActions()
{
    ui->btnOK->setEnabled(SelectedEntry() != nullptr);
}

// Confirms through the OK button, so a double click on a folder, for which the button is disabled,
// only expands it.
void TfrmSelectEntry::vtEntriesDblClick(const QModelIndex&)
{
    UpdateActions();
    if (ui->btnOK->isEnabled())
        ui->btnOK->click();
}

// Walks from the outermost parent down to the item, reading each level before searching it, since
// rows of an unopened folder do not exist yet. Folders are expanded on the way; only an entry is
// selected. If the entry has no row, its folders are opened and the selection stays as it was.
void TfrmSelectEntry::Preselect(const TInfo2Item* item)
{
    if (item == nullptr)
        return;
    std::vector<const TInfo2Item*> chain;
    // Inserting at the front puts the outermost parent first: for entry E in folder B within A,
    // the chain ends in A, B, E.
    for (const TInfo2Item* step = item; step != nullptr; step = step->ParentItem())
        chain.insert(chain.begin(), step);
    QModelIndex current; // the top level
    for (const TInfo2Item* element : chain) {
        if (m_model->canFetchMore(current))
            m_model->fetchMore(current);
        QModelIndex found;
        for (int row = 0; row < m_model->rowCount(current) && !found.isValid(); ++row) {
            const QModelIndex child = m_model->index(row, 0, current);
            if (TEntryPickerModel::ItemOf(child) == element)
                found = child;
        }
        // A parent without a row of its own is skipped and current stays put, so the next element
        // is looked for on the same level.
        if (!found.isValid())
            continue; // searched again below the last row found
        current = found;
        const QModelIndex shown = m_proxy->mapFromSource(found);
        if (element->IsGroup) {
            ui->vtEntries->expand(shown);
        } else {
            ui->vtEntries->selectionModel()->select(shown,
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            ui->vtEntries->setCurrentIndex(shown);
            ui->vtEntries->scrollTo(shown);
        }
    }
    UpdateActions();
}

// Leaves item untouched unless an entry was picked. The pointer given back refers to the
// database's item, not to a copy.
bool SelectEntry(IEntryEditorView& view, TInfo2Item*& item, QWidget* parent)
{
    TModalStateGuard modal;
    TfrmSelectEntry form(view, parent);
    form.Preselect(item);
    if (form.exec() != QDialog::Accepted)
        return false;
    TInfo2Item* picked = form.SelectedEntry();
    if (picked == nullptr)
        return false;
    item = picked;
    return true;
}

} // namespace sv
