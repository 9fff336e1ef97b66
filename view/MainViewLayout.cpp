/*
 * Builds the view's panes and stores their layout in the settings. CreateLists puts the
 * navigation, the entry list and the details into one splitter as panes 0, 1 and 2, and the width
 * code relies on that order. It also sets the designed columns, which LoadLayout then overrides
 * with saved values and SaveLayout writes back under the same keys. The pane widths are remembered
 * in two fields, so they can be applied or saved while the splitter is not on screen.
 */
#include "view/MainView.h"
#include "view/ViewDragDrop.h"
#include "view/lists/ViewLists.h"
#include "view/lists/ViewQuickSearch.h"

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

// Indexed by logical column, not by the place on screen. A column added to kEntryListColumns
// without a line here would get width 0 and start hidden.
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

// Joins prefix and number into a settings key: "wm" and 3 give "wm3". Changing a prefix loses the
// values users have saved.
QString MainKey(const char* prefix, int index)
{
    return QString::fromLatin1(prefix) + QString::number(index);
}

// Favorites start sorted by column 12, the other modes by column 1.
int SortColumnDefault(int mode)
{
    return mode == vmFavorites ? 12 : 1;
}

} // namespace

void TMainView::CreateLists()
{
    auto* layout = new QVBoxLayout(m_mainPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    CreateHeader(*layout);
    CreateToolbars(*layout);
    // The search box is dereferenced here, so it has to exist before this step.
    m_quickSearch->Install(*edtSearch);

    m_splitter = new QSplitter(Qt::Horizontal, m_mainPanel);
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter, 1);

    pnlNavigation = new QWidget(m_splitter);
    pnlNavigation->setObjectName(QStringLiteral("pnlNavigation"));
    auto* navigation = new QVBoxLayout(pnlNavigation);
    navigation->setContentsMargins(0, 0, 0, 0);
    navigation->addWidget(&m_lists->CreateFolderTree(*pnlNavigation));

    QTreeView& vtEntries = m_lists->CreateEntryList(*m_splitter);
    QHeaderView* header = vtEntries.header();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(2, Qt::AscendingOrder);
    header->setStretchLastSection(false);
    for (int column = 0; column < kEntryListColumns; ++column) {
        const TColumnDesign& design = kColumnDesign[static_cast<std::size_t>(column)];
        header->resizeSection(column, design.Width);
        header->setSectionResizeMode(column, design.Resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
        vtEntries.setColumnHidden(column, !design.Visible);
    }
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built anew for each request, so its check marks show the present columns. Its
    // exec blocks, which keeps the local menu alive until a choice is made.
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& at) {
        QMenu menu;
        pmHeaderPopup(menu);
        menu.exec(header->mapToGlobal(at));
    });

    m_detailsPane = std::make_unique<TDetailsPane>(*this, m_splitter);
    m_toolButtonDrag = std::make_unique<TToolButtonDrag>(*this);
    for (const char* name : {"tbSmall2", "tbSmall3", "tbSmall6"})
        m_toolButtonDrag->Attach(m_detailsPane->tbSmallButton(name));
    WatchDetailsWidth();

    // Only the entry list in the middle takes up extra width when the window grows; the side panes
    // keep theirs.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 0);
    // Runs when the user drags a handle, not when ApplyPaneWidths sets the sizes. A pane missing
    // from the sizes keeps its remembered width.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = m_splitter->sizes();
        m_navigationWidth = sizes.value(0, m_navigationWidth);
        m_detailsWidth = sizes.value(2, m_detailsWidth);
    });
    for (std::size_t mode = 0; mode < m_lists->SortColumns().size(); ++mode)
        m_lists->SortColumns()[mode] = SortColumnDefault(static_cast<int>(mode));
    ApplyPaneWidths();
    m_lists->InstallTreeKeys();
    m_dragDrop->Install(*m_lists->FoldersTree(), vtEntries);
}

void TMainView::pmHeaderPopup(QMenu& menu)
{
    menu.clear();
    // Column 0 is not offered, and neither are the columns from the location column on, whose
    // visibility UpdateLocationColumn sets by list mode. Column 1 takes its caption from a text
    // rather than from the header.
    for (int column = 1; column < kLocationColumn; ++column) {
        const QString caption = column == 1 ? Latin(listtexts::kImportance)
                                            : m_lists->EntryListModel().headerData(column, Qt::Horizontal).toString();
        QAction* action = menu.addAction(caption);
        action->setData(column);
        action->setCheckable(true);
        // Set before the signal is connected, so filling the menu does not itself show or hide
        // columns.
        action->setChecked(!m_lists->EntriesList()->isColumnHidden(column));
        connect(action, &QAction::toggled, this,
                [this, column](bool visible) { m_lists->EntriesList()->setColumnHidden(column, !visible); });
    }
}

void TMainView::ApplyPaneWidths()
{
    // The total leaves at least 1 pixel for the list, even before the splitter has a width. With
    // 265 and 346 at the sides, a width of 1000 gives the list 389, and a width of 0 is raised to
    // 612 and gives it 1.
    const int total = std::max(m_splitter->width(), m_navigationWidth + m_detailsWidth + 1);
    m_splitter->setSizes({m_navigationWidth, total - m_navigationWidth - m_detailsWidth, m_detailsWidth});
}

// Each value falls back to the present or designed state when the settings lack it. The lists must
// already have been created.
void TMainView::LoadLayout(const TSVIniFile& settings)
{
    const QString section = QStringLiteral("Main");
    QHeaderView* header = m_lists->EntriesList()->header();
    std::vector<std::pair<int, int>> positions;
    for (int column = 0; column < kEntryListColumns; ++column) {
        if (kColumnDesign[static_cast<std::size_t>(column)].Resizable)
            header->resizeSection(column,
                                  settings.ReadInteger(section, MainKey("wm", column), header->sectionSize(column)));
        positions.emplace_back(settings.ReadInteger(section, MainKey("pm", column), header->visualIndex(column)),
                               column);
        m_lists->EntriesList()->setColumnHidden(
            column, !settings.ReadBool(section, MainKey("vm", column), !header->isSectionHidden(column)));
    }
    // Pairs sort by saved place and then by column, so two columns saved at the same place still
    // get a fixed order.
    std::stable_sort(positions.begin(), positions.end());
    // Places are filled from the left, and each move takes a column from further right, so places
    // already settled do not shift again.
    for (int visual = 0; visual < static_cast<int>(positions.size()); ++visual)
        header->moveSection(header->visualIndex(positions[static_cast<std::size_t>(visual)].second), visual);
    const int direction =
        settings.ReadInteger(section, QStringLiteral("sdm"), header->sortIndicatorOrder() == Qt::DescendingOrder);
    header->setSortIndicator(header->sortIndicatorSection(), direction == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    for (std::size_t mode = 0; mode < m_lists->SortColumns().size(); ++mode)
        m_lists->SortColumns()[mode] = settings.ReadInteger(section, MainKey("sc", static_cast<int>(mode)),
                                                            SortColumnDefault(static_cast<int>(mode)));
    // A stored width of 0 or less is raised to 1.
    m_detailsWidth = std::max(1, settings.ReadInteger(section, QStringLiteral("Details"), kDesignDetailsWidth));
    m_navigationWidth =
        std::max(1, settings.ReadInteger(section, QStringLiteral("Navigation"), kDesignNavigationWidth));
    ApplyPaneWidths();
}

void TMainView::SaveLayout(TSVIniFile& settings) const
{
    const QString section = QStringLiteral("Main");
    const QHeaderView* header = m_lists->EntriesList()->header();
    for (int column = 0; column < kEntryListColumns; ++column) {
        if (kColumnDesign[static_cast<std::size_t>(column)].Resizable)
            settings.WriteInteger(section, MainKey("wm", column), header->sectionSize(column));
        settings.WriteInteger(section, MainKey("pm", column), header->visualIndex(column));
        settings.WriteBool(section, MainKey("vm", column), !header->isSectionHidden(column));
    }
    settings.WriteInteger(section, QStringLiteral("sdm"), header->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
    for (std::size_t mode = 0; mode < m_lists->SortColumns().size(); ++mode)
        settings.WriteInteger(section, MainKey("sc", static_cast<int>(mode)), m_lists->SortColumns()[mode]);
    const QList<int> sizes = m_splitter->sizes();
    // The sizes of a splitter that is not visible do not show what the user chose, so the
    // remembered widths are written instead.
    const bool laidOut = m_splitter->isVisible();
    settings.WriteInteger(section, QStringLiteral("Details"),
                          laidOut ? sizes.value(2, m_detailsWidth) : m_detailsWidth);
    settings.WriteInteger(section, QStringLiteral("Navigation"),
                          laidOut ? sizes.value(0, m_navigationWidth) : m_navigationWidth);
}

} // namespace sv
