#include "view/MainView.h"

#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/ProgramTitle.h"
#include "services/images/EntryImages.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/EntryTexts.h"
#include "services/texts/FormatText.h"
#include "services/texts/TranslatedTexts.h"
#include "view/ViewActions.h"
#include "view/ViewHost.h"
#include "view/foldertree/FolderTreeBuilder.h"
#include "view/lists/EntryListDisplay.h"
#include "view/lists/EntryListHeader.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ListTexts.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/search/SearchEntryEngine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace sv {

namespace {

struct TColumnDesign
{
    int Width;
    bool Visible;
    bool Resizable;
};

constexpr std::array<TColumnDesign, kEntryListColumns> kColumnDesign{{
    {29, true, false},
    {29, true, false},
    {100, true, true},
    {36, false, false},
    {133, true, true},
    {133, true, true},
    {100, false, true},
    {100, false, true},
    {147, true, true},
    {120, false, true},
    {100, false, true},
    {151, false, true},
    {120, false, true},
    {151, false, true},
}};

constexpr int kLocationColumn = 13;
constexpr int kRowHeight = 32;
constexpr int kDesignDetailsWidth = 346;
constexpr int kDesignNavigationWidth = 265;
constexpr int kCategoryImages = 6;
constexpr int kFirstCategoryImage = 113;
constexpr int kSelectionChangeDelay = 100;

QString Latin(const char* text)
{
    return QString::fromLatin1(text);
}

QString MainKey(const char* prefix, int index)
{
    return QString::fromLatin1(prefix) + QString::number(index);
}

bool IsRealFolder(const TFolderTreeNode& node)
{
    return node.Data.Entries != nullptr && node.Data.Entries->Owner() != nullptr;
}

int SortColumnDefault(int mode)
{
    return mode == vmFavorites ? 12 : 1;
}

// Passes the search box's special keys to the view; Cursor Down is swallowed.
class TSearchKeys : public QObject
{
public:
    TSearchKeys(QObject* parent, std::function<void(int)> keyUp) : QObject(parent), m_keyUp(std::move(keyUp)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down || key == Qt::Key_Escape) {
                m_keyUp(key);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> m_keyUp;
};

} // namespace

void TMainView::CreateLists()
{
    auto* layout = new QVBoxLayout(m_mainPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    edtSearch = new QLineEdit(m_mainPanel);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setClearButtonEnabled(true);
    layout->addWidget(edtSearch);
    connect(edtSearch, &QLineEdit::textEdited, this, [this] { edtSearchChange(true); });
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { edtSearchKeyUp(Qt::Key_Return); });
    edtSearch->installEventFilter(new TSearchKeys(edtSearch, [this](int key) { edtSearchKeyUp(key); }));

    TimerSearch = new QTimer(this);
    TimerSearch->setSingleShot(true);
    connect(TimerSearch, &QTimer::timeout, this, [this] { TimerSearchTimer(); });

    m_splitter = new QSplitter(Qt::Horizontal, m_mainPanel);
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter, 1);

    pnlNavigation = new QWidget(m_splitter);
    pnlNavigation->setObjectName(QStringLiteral("pnlNavigation"));
    auto* navigation = new QVBoxLayout(pnlNavigation);
    navigation->setContentsMargins(0, 0, 0, 0);
    m_folderTree = new TViewFolderTreeModel(this);
    m_folderTree->SetDisplay(
        [this](const TFolderTreeNode& node, int column, int role) { return FolderDisplay(node, column, role); });
    m_folderTree->SetEditable([](const TFolderTreeNode& node) { return node.Level() > 0 && IsRealFolder(node); });
    m_folderTree->SetSearchable([](const TFolderTreeNode& node) {
        const int depth = ProgramOptions.DepthLimitedSearch;
        return IsRealFolder(node) && (depth <= 0 || node.Level() <= depth);
    });
    m_folderTree->SetRename(
        [this](TFolderTreeNode& node, const QString& text) { return RenameFolderNode(node, text); });
    vtFolders = new QTreeView(pnlNavigation);
    vtFolders->setObjectName(QStringLiteral("vtFolders"));
    vtFolders->setHeaderHidden(true);
    vtFolders->setUniformRowHeights(true);
    vtFolders->setSelectionMode(QAbstractItemView::SingleSelection);
    vtFolders->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    vtFolders->setModel(m_folderTree);
    navigation->addWidget(vtFolders);
    connect(vtFolders->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                FAbortSearch = true;
                if (m_selectingNode)
                    return;
                ShowFolder(m_folderTree->NodeOf(current));
            });
    connect(vtFolders, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (TFolderTreeNode* node = m_folderTree->NodeOf(index)) {
            node->Expanded = true;
            vtFoldersExpanding(*node);
        }
    });
    connect(vtFolders, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (TFolderTreeNode* node = m_folderTree->NodeOf(index))
            node->Expanded = false;
    });

    m_collator = EntryListCollator();
    m_entryList = new TEntryListModel(this);
    m_entryList->SetDisplay(
        [this](const TNodeEntry& node, int column, int role) { return EntryDisplay(node, column, role); });
    m_entryList->SetSortKeys(
        [this](const std::vector<const TNodeEntry*>& nodes, int column, std::vector<TEntrySortKey>& keys) {
            EntrySortKeys(nodes, column, ListContext(), m_collator, keys);
        });
    vtEntries = new QTreeView(m_splitter);
    vtEntries->setObjectName(QStringLiteral("vtEntries"));
    auto* header = new TEntryListHeader(vtEntries);
    vtEntries->setHeader(header);
    vtEntries->setModel(m_entryList);
    vtEntries->setUniformRowHeights(true);
    vtEntries->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vtEntries->setSelectionBehavior(QAbstractItemView::SelectRows);
    vtEntries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vtEntries->setAllColumnsShowFocus(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(2, Qt::AscendingOrder);
    header->setStretchLastSection(false);
    for (int column = 0; column < kEntryListColumns; ++column) {
        const TColumnDesign& design = kColumnDesign[static_cast<std::size_t>(column)];
        header->resizeSection(column, design.Width);
        header->setSectionResizeMode(column, design.Resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
        vtEntries->setColumnHidden(column, !design.Visible);
    }
    connect(header, &TEntryListHeader::SortClicked, this, [this](int column) { vtEntriesHeaderClick(column); });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& at) {
        QMenu menu;
        pmHeaderPopup(menu);
        menu.exec(header->mapToGlobal(at));
    });
    connect(m_entryList, &QAbstractItemModel::modelReset, vtEntries, &QTreeView::expandAll);
    TimerSelection = new QTimer(this);
    TimerSelection->setSingleShot(true);
    TimerSelection->setInterval(kSelectionChangeDelay);
    connect(TimerSelection, &QTimer::timeout, this, [this] { vtEntriesChange(); });
    // A reset drops the selection without a signal; the rows it knew are gone.
    connect(m_entryList, &QAbstractItemModel::modelReset, this, [this] {
        FCurrentNode = nullptr;
        FSelectionCount = -1;
        TimerSelection->start();
    });
    connect(vtEntries->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const std::vector<TInfo2Item*> selected = SelectedListItems();
        if (!selected.empty())
            CurFile.CurrentItemFinger = selected.front()->FingerPrint;
        TimerSelection->start();
    });

    auto* details = new QFrame(m_splitter);
    details->setFrameShape(QFrame::StyledPanel);
    details->setBackgroundRole(QPalette::Base);
    details->setAutoFillBackground(true);
    pnlDetails = details;
    pnlDetails->setObjectName(QStringLiteral("pnlDetails"));

    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 0);
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = m_splitter->sizes();
        m_navigationWidth = sizes.value(0, m_navigationWidth);
        m_detailsWidth = sizes.value(2, m_detailsWidth);
    });
    for (std::size_t mode = 0; mode < SortColumns.size(); ++mode)
        SortColumns[mode] = SortColumnDefault(static_cast<int>(mode));
    ApplyPaneWidths();
}

void TMainView::ClearLists()
{
    TimerSearch->stop();
    TimerSelection->stop();
    m_entryList->Clear();
    m_folderTree->Clear();
}

TEntryListContext TMainView::ListContext() const
{
    return {CurrentListMode, FGroupMode, WorkingFile != nullptr && WorkingFile->LastShowEditPass};
}

QVariant TMainView::FolderDisplay(const TFolderTreeNode& node, int column, int role) const
{
    if (column != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return GetFolderCellText(&node);
    case Qt::EditRole:
        return IsRealFolder(node) ? node.Data.Entries->Owner()->ID : GetFolderCellText(&node);
    case Qt::DecorationRole:
        return ListImage(GetFolderImageIndex(&node));
    case Qt::SizeHintRole:
        return QSize(-1, kRowHeight);
    default:
        return {};
    }
}

QVariant TMainView::EntryDisplay(const TNodeEntry& node, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return EntryCellText(node, column, ListContext());
    case Qt::DecorationRole: {
        return ListImage(EntryCellImage(node, column, &m_imageLists));
    }
    case Qt::ForegroundRole:
        if (node.Entry && node.Entry->IsExpired())
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::FontRole:
        if (node.Entry == nullptr) {
            QFont font = QApplication::font();
            font.setWeight(QFont::DemiBold);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        return column == 1 || column == 3 ? QVariant(Qt::AlignCenter) : QVariant();
    case Qt::SizeHintRole:
        return QSize(-1, kRowHeight);
    default:
        return {};
    }
}

TFolderTreeNode* TMainView::SelectedFolderNode() const
{
    return m_folderTree->NodeOf(vtFolders->currentIndex());
}

TInfo2Items* TMainView::ActiveCollection() const
{
    const TFolderTreeNode* node = SelectedFolderNode();
    return node ? node->Data.Entries : nullptr;
}

namespace {

// The selected rows, grouping rows included, in list order.
std::vector<const TEntryListModel::TRow*> SelectedRows(const QTreeView& list, const TEntryListModel& model)
{
    std::vector<const TEntryListModel::TRow*> rows;
    if (list.selectionModel() == nullptr)
        return rows;
    for (const QModelIndex& index : list.selectionModel()->selectedRows())
        if (const TEntryListModel::TRow* row = model.RowOf(index))
            rows.push_back(row);
    // Rows nest one level, below grouping rows: a row's place is its top row's position, then its own.
    const auto place = [](const TEntryListModel::TRow* row) {
        return row->Parent ? std::pair(row->Parent->Position, row->Position) : std::pair(row->Position, -1);
    };
    std::sort(rows.begin(), rows.end(), [&](const auto* a, const auto* b) { return place(a) < place(b); });
    return rows;
}

} // namespace

std::vector<TInfo2Item*> TMainView::SelectedListItems() const
{
    std::vector<TInfo2Item*> items;
    for (const TEntryListModel::TRow* row : SelectedRows(*vtEntries, *m_entryList))
        if (row->Data.Entry)
            items.push_back(row->Data.Entry);
    return items;
}

int TMainView::SelectedEntryCount() const
{
    // During an update the selection still names rows that are gone.
    return m_entryList->IsUpdating() ? 0 : static_cast<int>(SelectedListItems().size());
}

QString TMainView::GetFolderCellText(const TFolderTreeNode* node) const
{
    if (node == nullptr)
        return RootGroupCaption();
    const TNodeFolder& data = node->Data;
    const TInfo2Item* owner = data.Entries ? data.Entries->Owner() : nullptr;
    switch (data.Mode) {
    case vmNormal:
        return owner ? owner->ID.trimmed() : RootGroupCaption();
    case vmTrash:
        return Latin(listtexts::kRecycleBin);
    case vmFavorites:
        return owner ? owner->ID.trimmed() : Latin(listtexts::kFavorites);
    case vmSearch:
        return Latin(listtexts::kSearchResults);
    case vmTypes:
        return data.InfoClass == kGroupingNodeClass ? Latin(listtexts::kTypes) : InfoClassToStr(data.InfoClass);
    case vmCategories:
        return data.Category.isEmpty() ? Latin(listtexts::kCategories) : data.Category;
    case vmTemplates:
        return Latin(listtexts::kTemplates);
    }
    return RootGroupCaption();
}

int TMainView::GetFolderImageIndex(const TFolderTreeNode* node) const
{
    if (node == nullptr)
        return kDatabaseImage;
    const TNodeFolder& data = node->Data;
    if (const TInfo2Item* owner = data.Entries ? data.Entries->Owner() : nullptr)
        return ItemImageIndex(&m_imageLists, *owner);
    switch (data.Mode) {
    case vmTrash:
        return 47;
    case vmFavorites:
        return 26;
    case vmTypes:
        return data.InfoClass == kGroupingNodeClass ? 30 : InfoClassToImageIndex(data.InfoClass);
    case vmCategories:
        return data.Category.isEmpty() ? 72 : kFirstCategoryImage + node->Row() % kCategoryImages;
    case vmTemplates:
        return 41;
    default:
        return kDatabaseImage;
    }
}

TFolderTreeNode* TMainView::FindFolderNode(const TInfo2Items* items) const
{
    TFolderTreeNode* found = nullptr;
    m_folderTree->ForEachNode([&](TFolderTreeNode& node) {
        if (found == nullptr && node.Data.Mode == vmNormal && node.Data.Entries == items)
            found = &node;
    });
    return found;
}

TFolderTreeNode* TMainView::FindFolderNodeByFingerprint(const QString& fingerprint) const
{
    TFolderTreeNode* found = nullptr;
    m_folderTree->ForEachNode([&](TFolderTreeNode& node) {
        if (found != nullptr || node.Data.Mode != vmNormal || node.Data.Entries == nullptr)
            return;
        const TInfo2Item* owner = node.Data.Entries->Owner();
        if (fingerprint.isEmpty() ? owner == nullptr
                                  : owner && owner->FingerPrint.compare(fingerprint, Qt::CaseInsensitive) == 0)
            found = &node;
    });
    return found;
}

TFolderTreeNode* TMainView::FindNodeByViewMode(TViewMode mode) const
{
    for (int row = 0; row < m_folderTree->RootCount(); ++row)
        if (m_folderTree->RootNode(row)->Data.Mode == mode)
            return m_folderTree->RootNode(row);
    return nullptr;
}

TInfo2Item* TMainView::FindEntryByFingerprint(const QString& fingerprint) const
{
    TInfo2Item* found = nullptr;
    if (fingerprint.isEmpty())
        return nullptr;
    m_entryList->ForEachRow([&](TEntryListModel::TRow& row) {
        if (found == nullptr && row.Data.Entry &&
            row.Data.Entry->FingerPrint.compare(fingerprint, Qt::CaseInsensitive) == 0)
            found = row.Data.Entry;
    });
    return found;
}

void TMainView::BuildTree()
{
    if (!WorkingFile)
        return;
    std::set<QString> expanded;
    m_folderTree->ForEachNode([&](TFolderTreeNode& node) {
        if (node.Expanded && IsRealFolder(node))
            expanded.insert(node.Data.Entries->Owner()->FingerPrint);
    });
    {
        const TFolderTreeUpdate update(*m_folderTree);
        BuildFolderTree(WorkingFile.get(), *m_folderTree, false);
        const int treeSort = ProgramOptions.TreeSort;
        m_folderTree->SortChildren(nullptr, [this, treeSort](const TFolderTreeNode& a, const TFolderTreeNode& b) {
            if (!IsRealFolder(a) || !IsRealFolder(b))
                return false;
            const TInfo2Item& first = *a.Data.Entries->Owner();
            const TInfo2Item& second = *b.Data.Entries->Owner();
            if (treeSort == 1)
                return m_collator.compare(first.ID, second.ID) < 0;
            if (treeSort == 2)
                return m_collator.compare(first.Category, second.Category) < 0;
            return false;
        });
        m_folderTree->ForEachNode([&](TFolderTreeNode& node) {
            if (IsRealFolder(node) && expanded.count(node.Data.Entries->Owner()->FingerPrint))
                node.Expanded = true;
        });
    }
    m_folderTree->ForEachNode([&](TFolderTreeNode& node) {
        if (node.Expanded)
            vtFolders->setExpanded(m_folderTree->IndexOf(&node), true);
    });
    SelectItem(CurFile.CurrentNodeFinger, CurFile.CurrentItemFinger);
    if (SelectedFolderNode() == nullptr) {
        TFolderTreeNode* root = FindFolderNodeByFingerprint(QString());
        m_selectingNode = true;
        vtFolders->setCurrentIndex(m_folderTree->IndexOf(root));
        m_selectingNode = false;
        ShowFolder(root);
    }
    ProgramOptions.FileWasClosed = false;
    WorkingFile->Passwords().UpdateItemsCount();
}

void TMainView::SelectItem(TInfo2Item* item)
{
    SelectItem(CurFile.CurrentNodeFinger, item ? item->FingerPrint : QString());
}

void TMainView::SelectItem(const QString& nodeText, const QString& entryFinger)
{
    if (!WorkingFile)
        return;
    QString folderText = nodeText;
    if (!entryFinger.isEmpty())
        if (const TInfo2Item* item = WorkingFile->FindItem(entryFinger)) {
            const TInfo2Item* parent = item->ParentItem();
            folderText = parent ? parent->FingerPrint : QString();
        }
    TFolderTreeNode* node = nullptr;
    if (nodeText.compare(Latin(listtexts::kFavoritesNodeId), Qt::CaseInsensitive) == 0)
        node = FindNodeByViewMode(vmFavorites);
    else if (nodeText.compare(Latin(listtexts::kRecycleBinNodeId), Qt::CaseInsensitive) == 0)
        node = FindNodeByViewMode(vmTrash);
    else if (nodeText.compare(Latin(listtexts::kTemplatesNodeId), Qt::CaseInsensitive) == 0)
        node = FindNodeByViewMode(vmTemplates);
    else
        node = FindFolderNodeByFingerprint(folderText);
    if (node != nullptr) {
        const QModelIndex index = m_folderTree->IndexOf(node);
        m_selectingNode = true;
        vtFolders->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_selectingNode = false;
        ShowFolder(node);
        vtFolders->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    if (TEntryListModel::TRow* row = m_entryList->FindEntry(FindEntryByFingerprint(entryFinger))) {
        const QModelIndex index = m_entryList->IndexOf(row);
        vtEntries->selectionModel()->setCurrentIndex(index,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        vtEntries->scrollTo(index);
    }
}

void TMainView::RefreshCurrentView()
{
    if (CurrentListMode == vmNormal) {
        SelectItem(CurFile.CurrentNodeFinger, CurFile.CurrentItemFinger);
        return;
    }
    // The other listings stay as they are; only what depends on the selection follows.
    vtEntries->viewport()->update();
}

void TMainView::ShowFolder(TFolderTreeNode* node)
{
    ShowFolderContents(node);
    // With the new rows the details, the actions and the status bar follow at once.
    vtEntriesChange();
}

void TMainView::ShowFolderContents(TFolderTreeNode* node)
{
    const TEntryListUpdate update(*m_entryList);
    m_entryList->Clear();
    FSelectionCount = -1;
    if (node == nullptr)
        return;
    const TNodeFolder& data = node->Data;
    CurrentListMode = data.Mode;
    vtEntries->header()->setSortIndicator(SortColumns[static_cast<std::size_t>(CurrentListMode)],
                                          vtEntries->header()->sortIndicatorOrder());
    if (data.Entries && (FHistoryBack.empty() || FHistoryBack.back() != data.Entries))
        FHistoryBack.push_back(data.Entries);
    switch (data.Mode) {
    case vmTrash:
        CurFile.CurrentNodeFinger = Latin(listtexts::kRecycleBinNodeId);
        PopulateEntries(*data.Entries);
        break;
    case vmFavorites:
        if (data.Entries && data.Entries->Owner()) {
            if (TFolderTreeNode* folder = FindFolderNode(data.Entries)) {
                m_selectingNode = true;
                vtFolders->setCurrentIndex(m_folderTree->IndexOf(folder));
                m_selectingNode = false;
                ShowFolderContents(folder);
            }
            return;
        }
        CurFile.CurrentNodeFinger = Latin(listtexts::kFavoritesNodeId);
        PopulateFavorites();
        break;
    case vmTypes:
        PopulateTypes(data.InfoClass);
        break;
    case vmCategories:
        PopulateCategories(data.Category);
        break;
    case vmTemplates:
        CurFile.CurrentNodeFinger = Latin(listtexts::kTemplatesNodeId);
        PopulateTemplates();
        break;
    default: {
        const TInfo2Item* owner = data.Entries ? data.Entries->Owner() : nullptr;
        CurFile.CurrentNodeFinger = owner ? owner->FingerPrint : QString();
        if (data.Entries)
            PopulateEntries(*data.Entries);
        break;
    }
    }
    UpdateLocationColumn();
    for (TFolderTreeNode* parent = node->Parent(); parent && parent->Level() > 0; parent = parent->Parent())
        vtFolders->setExpanded(m_folderTree->IndexOf(parent), true);
}

void TMainView::ShowFavoritesNode()
{
    SelectItem(Latin(listtexts::kFavoritesNodeId), QString());
}

void TMainView::AddListedItem(TInfo2Item& item, int groupMode, bool hideExpired)
{
    ++FTotal;
    item.Tag = this;
    if (hideExpired && item.IsExpired()) {
        ++FHidden;
        return;
    }
    TEntryListModel::TRow* group = nullptr;
    if (groupMode == 1) {
        const qint32 id = item.IsGroup ? -1 : static_cast<qint32>(item.InfoClass());
        group = m_entryList->FindGroup([id](const TNodeEntry& row) { return row.GroupID == id; });
        if (group == nullptr)
            group = m_entryList->AddRow(
                nullptr, {nullptr, id, item.IsGroup ? TranslatedTexts.strSGroup : InfoClassToStr(item.InfoClass())});
    } else if (groupMode == 2) {
        if (item.Category.isEmpty()) {
            group = m_entryList->FindGroup([](const TNodeEntry& row) { return row.GroupID == -1; });
            if (group == nullptr)
                group = m_entryList->AddRow(nullptr, {nullptr, -1, Latin(listtexts::kNoCategory)});
        } else {
            const QString& category = item.Category;
            group = m_entryList->FindGroup([&](const TNodeEntry& row) {
                return row.GroupID != -1 && row.GroupCaption.compare(category, Qt::CaseInsensitive) == 0;
            });
            if (group == nullptr)
                group = m_entryList->AddRow(nullptr, {nullptr, 0, category});
        }
    }
    m_entryList->AddRow(group, {&item, 0, {}});
}

void TMainView::SortEntries()
{
    const int column = SortColumns[static_cast<std::size_t>(CurrentListMode)];
    vtEntries->header()->setSortIndicator(column, vtEntries->header()->sortIndicatorOrder());
    m_entryList->sort(column, vtEntries->header()->sortIndicatorOrder());
}

void TMainView::PopulateEntries(TInfo2Items& items)
{
    const TEntryListUpdate update(*m_entryList);
    m_entryList->Clear();
    FTotal = 0;
    FHidden = 0;
    const int groupMode = FGroupMode == 1 || FGroupMode == 2 ? FGroupMode : 0;
    for (TInfo2Item& item : items)
        AddListedItem(item, groupMode, ProgramOptions.HideExpiredList);
    SortEntries();
}

void TMainView::PopulateFavorites()
{
    const std::vector<TInfo2Item*> remembered = SelectedListItems();
    const TEntryListUpdate update(*m_entryList);
    FTotal = 0;
    FHidden = 0;
    m_entryList->Clear();
    if (!WorkingFile)
        return;
    QStringList& favorites = WorkingFile->Favorites;
    for (qsizetype line = favorites.size() - 1; line >= 0; --line) {
        TInfo2Item* item = WorkingFile->FindItem(favorites[line]);
        if (item == nullptr) {
            // A favourite whose item is gone; dropping it is no change of the database.
            favorites.removeAt(line);
            continue;
        }
        AddListedItem(*item, 0, ProgramOptions.HideExpiredList);
    }
    SortEntries();
    (void)remembered;
}

void TMainView::PopulateTemplates()
{
    const TEntryListUpdate update(*m_entryList);
    m_entryList->Clear();
    FTotal = 0;
    FHidden = 0;
    if (!WorkingFile)
        return;
    for (TInfo2Item& item : WorkingFile->InfoTemplates())
        AddListedItem(item, 0, false);
    SortEntries();
}

namespace {

// Every entry below items, depth first in index order, without recursion.
void ForEachEntry(const TInfo2Items& items, const std::function<void(TInfo2Item&)>& visit)
{
    std::vector<std::pair<const TInfo2Items*, qsizetype>> pending{{&items, 0}};
    while (!pending.empty()) {
        auto& [collection, next] = pending.back();
        if (next >= collection->Count()) {
            pending.pop_back();
            continue;
        }
        TInfo2Item* item = (*collection)[next++];
        if (item->IsGroup)
            pending.emplace_back(&item->SubItems(), 0);
        else
            visit(*item);
    }
}

} // namespace

void TMainView::PopulateMatching(int groupMode, const std::function<bool(const TInfo2Item&)>& listed)
{
    const TEntryListUpdate update(*m_entryList);
    m_entryList->Clear();
    FTotal = 0;
    FHidden = 0;
    if (!WorkingFile)
        return;
    ForEachEntry(WorkingFile->Passwords(), [&](TInfo2Item& item) {
        if (listed(item))
            AddListedItem(item, groupMode, ProgramOptions.HideExpiredList);
    });
    SortEntries();
}

void TMainView::PopulateTypes(int infoClass)
{
    PopulateMatching(1, [infoClass](const TInfo2Item& item) {
        return infoClass == kGroupingNodeClass || static_cast<int>(item.InfoClass()) == infoClass;
    });
}

void TMainView::PopulateCategories(const QString& category)
{
    PopulateMatching(2, [&category](const TInfo2Item& item) {
        return !item.Category.isEmpty() &&
               (category.isEmpty() || item.Category.compare(category, Qt::CaseInsensitive) == 0);
    });
}

void TMainView::SearchItems(const TInfo2Items& items, const TSearchEntryEngine& engine)
{
    // Depth first without recursion; a folder is tested after its contents.
    struct TLevel
    {
        const TInfo2Items* Items;
        qsizetype Next;
        TInfo2Item* Folder;
    };
    std::vector<TLevel> pending{{&items, 0, nullptr}};
    const bool hideExpired = ProgramOptions.HideExpiredSearch;
    const auto test = [&](TInfo2Item& item) {
        if (item.CanUse() && engine.IsMatch(item))
            AddListedItem(item, 0, hideExpired);
    };
    while (!pending.empty()) {
        TLevel& level = pending.back();
        if (level.Next >= level.Items->Count()) {
            TInfo2Item* folder = level.Folder;
            pending.pop_back();
            if (folder)
                test(*folder);
            continue;
        }
        if (FAbortSearch)
            throw EAbort();
        TInfo2Item* item = (*level.Items)[level.Next++];
        if (item->IsGroup)
            pending.push_back({&item->SubItems(), 0, item});
        else
            test(*item);
    }
}

void TMainView::PopulateSearchResults()
{
    const QString text = edtSearch->text().trimmed();
    if (text.isEmpty() || !WorkingFile)
        return;
    FAbortSearch = false;
    CurrentListMode = vmSearch;
    const TEntryListUpdate update(*m_entryList);
    m_entryList->Clear();
    const TSearchEntryEngine engine(text);
    FTotal = 0;
    FHidden = 0;
    const TFolderTreeNode* selected = SelectedFolderNode();
    const TInfo2Items& source =
        selected && selected->Data.Mode == vmTrash ? WorkingFile->TrashCan() : WorkingFile->Passwords();
    try {
        SearchItems(source, engine);
    } catch (const EAbort&) {
        // The rows found so far stay, unsorted.
        return;
    }
    SortEntries();
}

void TMainView::edtSearchChange(bool typed)
{
    CurrentListMode = vmSearch;
    if (edtSearch->text().isEmpty()) {
        TimerSearch->stop();
        ShowFolder(SelectedFolderNode());
    } else if (typed) {
        TimerSearch->stop();
        if (ProgramOptions.SearchDelay > 0) {
            TimerSearch->setInterval(ProgramOptions.SearchDelay);
            TimerSearch->start();
        }
    } else {
        TimerSearch->stop();
        PopulateSearchResults();
    }
    UpdateLocationColumn();
}

void TMainView::edtSearchKeyUp(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        edtSearchChange(false);
        break;
    case Qt::Key_Escape:
        if (FAbortSearch)
            edtSearchRightButtonClick();
        else
            FAbortSearch = true;
        break;
    case Qt::Key_Down:
        FAbortSearch = true;
        QCoreApplication::processEvents();
        vtEntries->setFocus();
        if (m_entryList->rowCount() > 0) {
            QModelIndex first = m_entryList->index(0, 0);
            if (m_entryList->RowOf(first)->Data.Entry == nullptr && m_entryList->rowCount(first) > 0)
                first = m_entryList->index(0, 0, first);
            vtEntries->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                                    QItemSelectionModel::Rows);
        }
        break;
    default:
        break;
    }
}

void TMainView::edtSearchRightButtonClick()
{
    TimerSearch->stop();
    edtSearch->clear();
    ShowFolder(SelectedFolderNode());
}

void TMainView::TimerSearchTimer()
{
    TimerSearch->stop();
    PopulateSearchResults();
}

void TMainView::vtEntriesHeaderClick(int column)
{
    QHeaderView* header = vtEntries->header();
    const int current = SortColumns[static_cast<std::size_t>(CurrentListMode)];
    const Qt::SortOrder order = column == current && header->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    SortColumns[static_cast<std::size_t>(CurrentListMode)] = column;
    header->setSortIndicator(column, order);
    SortEntries();
}

void TMainView::UpdateLocationColumn()
{
    const bool visible = CurrentListMode == vmTrash || CurrentListMode == vmSearch;
    vtEntries->setColumnHidden(kLocationColumn, !visible);
    if (visible)
        m_entryList->SetHeaderCaption(
            kLocationColumn, Latin(CurrentListMode == vmTrash ? listtexts::kOriginalLocation : listtexts::kLocation));
}

void TMainView::vtEntriesChange()
{
    TimerSelection->stop();
    // During an update the selection still names rows that are gone; the reset reports again.
    if (m_entryList->IsUpdating())
        return;
    const std::vector<const TEntryListModel::TRow*> rows = SelectedRows(*vtEntries, *m_entryList);
    const TNodeEntry* first = rows.empty() ? nullptr : &rows.front()->Data;
    const auto count = static_cast<qint32>(
        std::count_if(rows.begin(), rows.end(), [](const auto* row) { return row->Data.Entry != nullptr; }));
    if (first == FCurrentNode && count == FSelectionCount)
        return;
    FCurrentNode = first;
    FSelectionCount = count;
    ShowDetails();
    UpdateActions();
    UpdateStatusBar();
}

void TMainView::UpdateStatusBar()
{
    m_host->SetStatusText(*this, 0, kProgramTitle);
    if (!WorkingFile) {
        for (int panel : {2, 3, 4})
            m_host->SetStatusText(*this, panel, QString());
        return;
    }
    const auto selected = static_cast<std::int64_t>(SelectedEntryCount());
    QString items;
    if (selected > 0) {
        items = FormatText(QString::fromUtf8(listtexts::txtSelected), {selected});
    } else {
        items = FormatText(QString::fromUtf8(listtexts::txtItems), {std::int64_t{FTotal}});
        if (FHidden > 0)
            items +=
                QLatin1Char(' ') + FormatText(QString::fromUtf8(listtexts::txtHiddenItems), {std::int64_t{FHidden}});
    }
    m_host->SetStatusText(*this, 2, items);
    TInfo2Items& top = WorkingFile->Passwords();
    top.UpdateItemsCount();
    m_host->SetStatusText(*this, 3,
                          FormatText(QString::fromUtf8(listtexts::IDS_GP),
                                     {std::int64_t{top.GroupsCount()}, std::int64_t{top.ItemsCount()}}));
}

void TMainView::UpdateParentCaption()
{
    // A locked or closed view has no local file; its tab keeps the caption it had.
    const QString name = QFileInfo(CurFile.LocalFileName).fileName();
    if (name.isEmpty())
        return;
    m_host->SetTabCaption(*this, name, FileLocationToImageIndex(CurFile.Location));
}

void TMainView::UpdateNodeEntry(const TInfo2Item* item)
{
    if (item != nullptr)
        m_entryList->RowChanged(m_entryList->FindEntry(item));
}

void TMainView::UpdateNodeFolder(const TInfo2Items* items)
{
    if (items != nullptr)
        m_folderTree->NodeChanged(FindFolderNode(items));
}

void TMainView::vtFoldersExpanding(TFolderTreeNode& node)
{
    if (!WorkingFile || node.Level() != 0)
        return;
    if (node.Data.Mode == vmTypes) {
        m_folderTree->RemoveChildren(&node);
        for (int infoClass = 0; infoClass <= 13; ++infoClass)
            if (WorkingFile->InfoClasses & (1u << infoClass))
                m_folderTree->AddChild(&node, {&WorkingFile->Passwords(), vmTypes, static_cast<quint8>(infoClass), {}});
    } else if (node.Data.Mode == vmCategories) {
        m_folderTree->RemoveChildren(&node);
        for (const QString& category : WorkingFile->Categories)
            m_folderTree->AddChild(&node, {&WorkingFile->Passwords(), vmCategories, 0, category});
    }
}

bool TMainView::RenameFolderNode(TFolderTreeNode& node, const QString& text)
{
    GroupIsEdited = false;
    if (!WorkingFile || text.trimmed().isEmpty() || !IsRealFolder(node))
        return false;
    TInfo2Item* folder = node.Data.Entries->Owner();
    // A refusal is shown and cancels the edit: the node shows the old name again.
    const bool allowed = RunViewCommand([&] {
        CheckChangesAllowed();
        if (TdmStorage* storage = dmStorage())
            storage->CheckItemPolicy(WorkingFile.get(), folder, rights::Update, 0, false);
    });
    if (!allowed)
        return false;
    folder->SetCDate(Host().Now());
    if (text != folder->ID) {
        folder->ID = text;
        MarkModified(true);
    }
    return true;
}

void TMainView::RemoveEntryRow(const TInfo2Item* item)
{
    if (m_entryList->RemoveEntry(item) && FTotal > 0)
        --FTotal;
}

void TMainView::UseItem(TInfo2Item* item)
{
    // The access report to the server comes with the server client.
    if (!WorkingFile || item == nullptr)
        return;
    ++item->UsageCount;
    item->LastAccessed = Host().Now();
}

void TMainView::pmHeaderPopup(QMenu& menu)
{
    menu.clear();
    for (int column = 1; column < kLocationColumn; ++column) {
        const QString caption =
            column == 1 ? Latin(listtexts::kImportance) : m_entryList->headerData(column, Qt::Horizontal).toString();
        QAction* action = menu.addAction(caption);
        action->setData(column);
        action->setCheckable(true);
        action->setChecked(!vtEntries->isColumnHidden(column));
        connect(action, &QAction::toggled, this,
                [this, column](bool visible) { vtEntries->setColumnHidden(column, !visible); });
    }
}

void TMainView::ApplyPaneWidths()
{
    const int total = std::max(m_splitter->width(), m_navigationWidth + m_detailsWidth + 1);
    m_splitter->setSizes({m_navigationWidth, total - m_navigationWidth - m_detailsWidth, m_detailsWidth});
}

void TMainView::LoadLayout(const TSVIniFile& settings)
{
    const QString section = QStringLiteral("Main");
    QHeaderView* header = vtEntries->header();
    std::vector<std::pair<int, int>> positions;
    for (int column = 0; column < kEntryListColumns; ++column) {
        if (kColumnDesign[static_cast<std::size_t>(column)].Resizable)
            header->resizeSection(column,
                                  settings.ReadInteger(section, MainKey("wm", column), header->sectionSize(column)));
        positions.emplace_back(settings.ReadInteger(section, MainKey("pm", column), header->visualIndex(column)),
                               column);
        vtEntries->setColumnHidden(
            column, !settings.ReadBool(section, MainKey("vm", column), !header->isSectionHidden(column)));
    }
    std::stable_sort(positions.begin(), positions.end());
    for (int visual = 0; visual < static_cast<int>(positions.size()); ++visual)
        header->moveSection(header->visualIndex(positions[static_cast<std::size_t>(visual)].second), visual);
    const int direction =
        settings.ReadInteger(section, QStringLiteral("sdm"), header->sortIndicatorOrder() == Qt::DescendingOrder);
    header->setSortIndicator(header->sortIndicatorSection(), direction == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    for (std::size_t mode = 0; mode < SortColumns.size(); ++mode)
        SortColumns[mode] = settings.ReadInteger(section, MainKey("sc", static_cast<int>(mode)),
                                                 SortColumnDefault(static_cast<int>(mode)));
    m_detailsWidth = std::max(1, settings.ReadInteger(section, QStringLiteral("Details"), kDesignDetailsWidth));
    m_navigationWidth =
        std::max(1, settings.ReadInteger(section, QStringLiteral("Navigation"), kDesignNavigationWidth));
    ApplyPaneWidths();
}

void TMainView::SaveLayout(TSVIniFile& settings) const
{
    const QString section = QStringLiteral("Main");
    const QHeaderView* header = vtEntries->header();
    for (int column = 0; column < kEntryListColumns; ++column) {
        if (kColumnDesign[static_cast<std::size_t>(column)].Resizable)
            settings.WriteInteger(section, MainKey("wm", column), header->sectionSize(column));
        settings.WriteInteger(section, MainKey("pm", column), header->visualIndex(column));
        settings.WriteBool(section, MainKey("vm", column), !header->isSectionHidden(column));
    }
    settings.WriteInteger(section, QStringLiteral("sdm"), header->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
    for (std::size_t mode = 0; mode < SortColumns.size(); ++mode)
        settings.WriteInteger(section, MainKey("sc", static_cast<int>(mode)), SortColumns[mode]);
    const QList<int> sizes = m_splitter->sizes();
    const bool laidOut = m_splitter->isVisible();
    settings.WriteInteger(section, QStringLiteral("Details"),
                          laidOut ? sizes.value(2, m_detailsWidth) : m_detailsWidth);
    settings.WriteInteger(section, QStringLiteral("Navigation"),
                          laidOut ? sizes.value(0, m_navigationWidth) : m_navigationWidth);
}

} // namespace sv
