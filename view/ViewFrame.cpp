#include "view/ViewFrame.h"

#include "view/MainView.h"
#include "view/ViewDragDrop.h"
#include "view/lists/ViewLists.h"

#include "core/model/Info2Items.h"
#include "services/globals/WindowMessages.h"
#include "services/options/IniFile.h"
#include "services/options/ProgramOptions.h"
#include "view/MainViewShared.h"
#include "view/details/DetailsPane.h"
#include "view/details/ToolButtonDrag.h"
#include "view/lists/EntryListDisplay.h"
#include "view/lists/EntryListHeader.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/FolderCaptionDelegate.h"
#include "view/lists/ListTexts.h"
#include "view/lists/ViewFolderTreeModel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace sv {

using viewlists::IsRealFolder;
using viewlists::kLocationColumn;
using viewlists::Latin;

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

constexpr int kDesignDetailsWidth = 346;
constexpr int kDesignNavigationWidth = 265;
constexpr int kSelectionChangeDelay = 100;

QString MainKey(const char* prefix, int index)
{
    return QString::fromLatin1(prefix) + QString::number(index);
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

void TViewFrame::CreateLists()
{
    TMainView& view = m_view;
    auto* layout = new QVBoxLayout(view.MainPanel());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    CreateHeader(*layout);
    CreateToolbars(*layout);
    QLineEdit* edtSearch = view.edtSearch;
    QObject::connect(edtSearch, &QLineEdit::textEdited, &view, [&view] { view.edtSearchChange(true); });
    QObject::connect(edtSearch, &QLineEdit::returnPressed, &view, [&view] { view.edtSearchKeyUp(Qt::Key_Return); });
    edtSearch->installEventFilter(new TSearchKeys(edtSearch, [&view](int key) { view.edtSearchKeyUp(key); }));

    QTimer*& TimerSearch = view.TimerSearch;
    TimerSearch = new QTimer(&view);
    TimerSearch->setSingleShot(true);
    QObject::connect(TimerSearch, &QTimer::timeout, &view, [&view] { view.TimerSearchTimer(); });

    m_splitter = new QSplitter(Qt::Horizontal, view.MainPanel());
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter, 1);

    pnlNavigation = new QWidget(m_splitter);
    pnlNavigation->setObjectName(QStringLiteral("pnlNavigation"));
    auto* navigation = new QVBoxLayout(pnlNavigation);
    navigation->setContentsMargins(0, 0, 0, 0);
    TViewFolderTreeModel*& folderTree = view.m_folderTree;
    folderTree = new TViewFolderTreeModel(&view);
    folderTree->SetDisplay(
        [&view](const TFolderTreeNode& node, int column, int role) { return view.FolderDisplay(node, column, role); });
    folderTree->SetEditable([](const TFolderTreeNode& node) { return node.Level() > 0 && IsRealFolder(node); });
    folderTree->SetSearchable([](const TFolderTreeNode& node) {
        const int depth = ProgramOptions.DepthLimitedSearch;
        return IsRealFolder(node) && (depth <= 0 || node.Level() <= depth);
    });
    folderTree->SetRename(
        [&view](TFolderTreeNode& node, const QString& text) { return view.RenameFolderNode(node, text); });
    QTreeView*& vtFolders = view.vtFolders;
    vtFolders = new QTreeView(pnlNavigation);
    vtFolders->setObjectName(QStringLiteral("vtFolders"));
    vtFolders->setHeaderHidden(true);
    vtFolders->setUniformRowHeights(true);
    vtFolders->setSelectionMode(QAbstractItemView::SingleSelection);
    vtFolders->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    vtFolders->setModel(folderTree);
    vtFolders->setItemDelegate(new TFolderCaptionDelegate(
        [&view](bool editing) {
            view.GroupIsEdited = editing;
            if (!editing)
                view.FEditedFolder = nullptr;
        },
        vtFolders));
    navigation->addWidget(vtFolders);
    QObject::connect(vtFolders->selectionModel(), &QItemSelectionModel::currentChanged, &view,
                     [&view](const QModelIndex& current) {
                         view.FAbortSearch = true;
                         if (view.m_selectingNode)
                             return;
                         view.ShowFolder(view.m_folderTree->NodeOf(current));
                     });
    // After the click's own work (the selection, the shown folder): the second-password reminder.
    QObject::connect(vtFolders, &QTreeView::clicked, &view, [&view] { PostMessage(&view, WM_FOLDER_CLICK); });
    QObject::connect(vtFolders, &QTreeView::expanded, &view, [&view](const QModelIndex& index) {
        if (TFolderTreeNode* node = view.m_folderTree->NodeOf(index)) {
            node->Expanded = true;
            view.vtFoldersExpanding(*node);
        }
    });
    QObject::connect(vtFolders, &QTreeView::collapsed, &view, [&view](const QModelIndex& index) {
        if (TFolderTreeNode* node = view.m_folderTree->NodeOf(index))
            node->Expanded = false;
    });

    view.Lists().Collator() = EntryListCollator();
    TEntryListModel*& entryList = view.m_entryList;
    entryList = new TEntryListModel(&view);
    entryList->SetDisplay(
        [&view](const TNodeEntry& node, int column, int role) { return view.EntryDisplay(node, column, role); });
    entryList->SetSortKeys(
        [&view](const std::vector<const TNodeEntry*>& nodes, int column, std::vector<TEntrySortKey>& keys) {
            EntrySortKeys(nodes, column, view.ListContext(), view.Lists().Collator(), keys);
        });
    QTreeView*& vtEntries = view.vtEntries;
    vtEntries = new QTreeView(m_splitter);
    vtEntries->setObjectName(QStringLiteral("vtEntries"));
    auto* header = new TEntryListHeader(vtEntries);
    vtEntries->setHeader(header);
    vtEntries->setModel(entryList);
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
    QObject::connect(header, &TEntryListHeader::SortClicked, &view,
                     [&view](int column) { view.vtEntriesHeaderClick(column); });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(header, &QWidget::customContextMenuRequested, &view, [this, header](const QPoint& at) {
        QMenu menu;
        pmHeaderPopup(menu);
        menu.exec(header->mapToGlobal(at));
    });
    QObject::connect(entryList, &QAbstractItemModel::modelReset, vtEntries, &QTreeView::expandAll);
    QTimer*& TimerSelection = view.TimerSelection;
    TimerSelection = new QTimer(&view);
    TimerSelection->setSingleShot(true);
    TimerSelection->setInterval(kSelectionChangeDelay);
    QObject::connect(TimerSelection, &QTimer::timeout, &view, [&view] { view.vtEntriesChange(); });
    // A reset drops the selection without a signal; the rows it knew are gone.
    QObject::connect(entryList, &QAbstractItemModel::modelReset, &view, [&view] {
        view.FCurrentNode = nullptr;
        view.FSelectionCount = -1;
        view.TimerSelection->start();
    });
    QObject::connect(vtEntries->selectionModel(), &QItemSelectionModel::selectionChanged, &view, [&view] {
        const std::vector<TInfo2Item*> selected = view.SelectedListItems();
        if (!selected.empty())
            view.CurFile().CurrentItemFinger = selected.front()->FingerPrint;
        view.TimerSelection->start();
    });

    view.m_detailsPane = std::make_unique<TDetailsPane>(view, m_splitter);
    view.m_toolButtonDrag = std::make_unique<TToolButtonDrag>(view);
    for (const char* name : {"tbSmall2", "tbSmall3", "tbSmall6"})
        view.m_toolButtonDrag->Attach(view.m_detailsPane->tbSmallButton(name));
    WatchDetailsWidth();

    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 0);
    QObject::connect(m_splitter, &QSplitter::splitterMoved, &view, [this] {
        const QList<int> sizes = m_splitter->sizes();
        m_navigationWidth = sizes.value(0, m_navigationWidth);
        m_detailsWidth = sizes.value(2, m_detailsWidth);
    });
    for (std::size_t mode = 0; mode < view.Lists().SortColumns().size(); ++mode)
        view.Lists().SortColumns()[mode] = SortColumnDefault(static_cast<int>(mode));
    ApplyPaneWidths();
    view.Lists().InstallTreeKeys();
    view.DragDrop().Install(*vtFolders, *vtEntries);
}

void TViewFrame::pmHeaderPopup(QMenu& menu)
{
    QTreeView* vtEntries = m_view.EntriesList();
    menu.clear();
    for (int column = 1; column < kLocationColumn; ++column) {
        const QString caption = column == 1 ? Latin(listtexts::kImportance)
                                            : m_view.EntryListModel().headerData(column, Qt::Horizontal).toString();
        QAction* action = menu.addAction(caption);
        action->setData(column);
        action->setCheckable(true);
        action->setChecked(!vtEntries->isColumnHidden(column));
        QObject::connect(action, &QAction::toggled, &m_view,
                         [vtEntries, column](bool visible) { vtEntries->setColumnHidden(column, !visible); });
    }
}

void TViewFrame::ApplyPaneWidths()
{
    const int total = std::max(m_splitter->width(), m_navigationWidth + m_detailsWidth + 1);
    m_splitter->setSizes({m_navigationWidth, total - m_navigationWidth - m_detailsWidth, m_detailsWidth});
}

void TViewFrame::LoadLayout(const TSVIniFile& settings)
{
    QTreeView* vtEntries = m_view.EntriesList();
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
    for (std::size_t mode = 0; mode < m_view.Lists().SortColumns().size(); ++mode)
        m_view.Lists().SortColumns()[mode] = settings.ReadInteger(section, MainKey("sc", static_cast<int>(mode)),
                                                                  SortColumnDefault(static_cast<int>(mode)));
    m_detailsWidth = std::max(1, settings.ReadInteger(section, QStringLiteral("Details"), kDesignDetailsWidth));
    m_navigationWidth =
        std::max(1, settings.ReadInteger(section, QStringLiteral("Navigation"), kDesignNavigationWidth));
    ApplyPaneWidths();
}

void TViewFrame::SaveLayout(TSVIniFile& settings) const
{
    const QString section = QStringLiteral("Main");
    const QHeaderView* header = m_view.EntriesList()->header();
    for (int column = 0; column < kEntryListColumns; ++column) {
        if (kColumnDesign[static_cast<std::size_t>(column)].Resizable)
            settings.WriteInteger(section, MainKey("wm", column), header->sectionSize(column));
        settings.WriteInteger(section, MainKey("pm", column), header->visualIndex(column));
        settings.WriteBool(section, MainKey("vm", column), !header->isSectionHidden(column));
    }
    settings.WriteInteger(section, QStringLiteral("sdm"), header->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
    for (std::size_t mode = 0; mode < m_view.Lists().SortColumns().size(); ++mode)
        settings.WriteInteger(section, MainKey("sc", static_cast<int>(mode)), m_view.Lists().SortColumns()[mode]);
    const QList<int> sizes = m_splitter->sizes();
    const bool laidOut = m_splitter->isVisible();
    settings.WriteInteger(section, QStringLiteral("Details"),
                          laidOut ? sizes.value(2, m_detailsWidth) : m_detailsWidth);
    settings.WriteInteger(section, QStringLiteral("Navigation"),
                          laidOut ? sizes.value(0, m_navigationWidth) : m_navigationWidth);
}

} // namespace sv
