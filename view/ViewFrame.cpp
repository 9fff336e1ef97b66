/*
 * Builds the view's main panel, with a splitter for folder tree, entry list and details, and keeps
 * its layout in the settings. CreateLists() has to run first, because the other methods use the
 * list or the splitter made there. The widths of the two side panes are held in members, which a
 * splitter move or LoadLayout() updates and ApplyPaneWidths() turns into splitter sizes. Column
 * widths, places and visibility and the sort column of each list mode are stored in the section
 * "Main" under a short prefix and a number.
 */
#include "view/ViewFrame.h"

#include "view/MainView.h"
#include "view/ViewDragDrop.h"
#include "view/lists/ViewLists.h"
#include "view/lists/ViewQuickSearch.h"

#include "services/options/IniFile.h"
#include "view/MainViewShared.h"
#include "view/lists/EntryListDisplay.h"
#include "view/lists/EntryListHeader.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ListTexts.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <functional>

namespace sv {

using viewlists::kLocationColumn;
using viewlists::Latin;

namespace {

// The starting look of one list column. Resizable also decides whether its width is stored: a
// fixed column keeps the Width given here.
struct TColumnDesign
{
    int Width;
    bool Visible;
    bool Resizable;
};

// The position in this table is the column's logical index, which also numbers its settings keys.
// A row left out at the end would compile and give a fixed, hidden column of width 0.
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

QString MainKey(const char* prefix, int index)
{
    // For example "wm" and 4 give the key "wm4".
    return QString::fromLatin1(prefix) + QString::number(index);
}

int SortColumnDefault(int mode)
{
    // Used both for a new view and for a mode whose setting is missing.
    return mode == vmFavorites ? 12 : 1;
}

} // namespace

void TViewFrame::CreateLists(const std::function<void(QSplitter&)>& createDetails)
{
    TMainView& view = m_view;
    auto* layout = new QVBoxLayout(view.MainPanel());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    CreateHeader(*layout);
    CreateToolbars(*layout);
    // The search field is dereferenced here, so the header and toolbars have to be created before.
    view.QuickSearch().Install(*edtSearch);

    m_splitter = new QSplitter(Qt::Horizontal, view.MainPanel());
    m_splitter->setChildrenCollapsible(false);
    layout->addWidget(m_splitter, 1);

    // Panes take their splitter index from the order of creation: 0 navigation, 1 entries, 2
    // details. The stretch factors and saved sizes rely on that order.
    pnlNavigation = new QWidget(m_splitter);
    pnlNavigation->setObjectName(QStringLiteral("pnlNavigation"));
    auto* navigation = new QVBoxLayout(pnlNavigation);
    navigation->setContentsMargins(0, 0, 0, 0);
    navigation->addWidget(&view.Lists().CreateFolderTree(*pnlNavigation));

    QTreeView& vtEntries = view.Lists().CreateEntryList(*m_splitter);
    QHeaderView* header = vtEntries.header();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(2, Qt::AscendingOrder);
    // Otherwise the last visible column would take up the spare room, and its width would no
    // longer be the one set or restored.
    header->setStretchLastSection(false);
    for (int column = 0; column < kEntryListColumns; ++column) {
        const TColumnDesign& design = kColumnDesign[static_cast<std::size_t>(column)];
        header->resizeSection(column, design.Width);
        header->setSectionResizeMode(column, design.Resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
        vtEntries.setColumnHidden(column, !design.Visible);
    }
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(header, &QWidget::customContextMenuRequested, &view, [this, header](const QPoint& at) {
        QMenu menu;
        pmHeaderPopup(menu);
        menu.exec(header->mapToGlobal(at));
    });

    createDetails(*m_splitter);
    WatchDetailsWidth();

    // When the window grows, the entry list in the middle takes the extra width and the side panes
    // keep theirs.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 0);
    // The signal comes from dragging a handle, not from setSizes(), so widths applied by the
    // program do not overwrite the remembered ones. If a pane is missing, value() keeps the old
    // number.
    QObject::connect(m_splitter, &QSplitter::splitterMoved, &view, [this] {
        const QList<int> sizes = m_splitter->sizes();
        m_navigationWidth = sizes.value(0, m_navigationWidth);
        m_detailsWidth = sizes.value(2, m_detailsWidth);
    });
    for (std::size_t mode = 0; mode < view.ListContents().SortColumns().size(); ++mode)
        view.ListContents().SortColumns()[mode] = SortColumnDefault(static_cast<int>(mode));
    ApplyPaneWidths();
    view.Lists().InstallTreeKeys();
    view.DragDrop().Install(*view.Lists().FoldersTree(), vtEntries);
}

void TViewFrame::pmHeaderPopup(QMenu& menu)
{
    QTreeView* vtEntries = m_view.Lists().EntriesList();
    menu.clear();
    // Column 0 and the columns from kLocationColumn on are left out, so they cannot be switched
    // from this menu.
    for (int column = 1; column < kLocationColumn; ++column) {
        const QString caption = column == 1
                                    ? Latin(listtexts::kImportance)
                                    : m_view.Lists().EntryListModel().headerData(column, Qt::Horizontal).toString();
        QAction* action = menu.addAction(caption);
        action->setData(column);
        action->setCheckable(true);
        // Set before the signal is connected, so that filling the menu does not itself show or
        // hide a column.
        action->setChecked(!vtEntries->isColumnHidden(column));
        QObject::connect(action, &QAction::toggled, &m_view,
                         [vtEntries, column](bool visible) { vtEntries->setColumnHidden(column, !visible); });
    }
}

void TViewFrame::ApplyPaneWidths()
{
    // Before it is laid out the splitter may be narrower than its side panes; the middle still
    // gets at least 1. With side widths 265 and 346, a splitter of 100 gives 265, 1 and 346, which
    // Qt scales to fit, and one of 1000 gives 265, 389 and 346.
    const int total = std::max(m_splitter->width(), m_navigationWidth + m_detailsWidth + 1);
    m_splitter->setSizes({m_navigationWidth, total - m_navigationWidth - m_detailsWidth, m_detailsWidth});
}

void TViewFrame::LoadLayout(const TSVIniFile& settings)
{
    QTreeView* vtEntries = m_view.Lists().EntriesList();
    const QString section = QStringLiteral("Main");
    QHeaderView* header = vtEntries->header();
    std::vector<std::pair<int, int>> positions;
    for (int column = 0; column < kEntryListColumns; ++column) {
        if (kColumnDesign[static_cast<std::size_t>(column)].Resizable)
            header->resizeSection(column,
                                  settings.ReadInteger(section, MainKey("wm", column), header->sectionSize(column)));
        // Places are only collected here. Moving sections inside this loop would change the visual
        // index that later columns use as their fallback.
        positions.emplace_back(settings.ReadInteger(section, MainKey("pm", column), header->visualIndex(column)),
                               column);
        vtEntries->setColumnHidden(
            column, !settings.ReadBool(section, MainKey("vm", column), !header->isSectionHidden(column)));
    }
    // Sorted by stored place, then by column, so gaps and duplicates still give a full order:
    // columns 0, 1 and 2 stored at 5, 5 and 0 end up as 2, 0, 1.
    std::stable_sort(positions.begin(), positions.end());
    // Filled from left to right. Each move shifts other sections, so the present visual index is
    // asked anew, while those already placed on the left stay put.
    for (int visual = 0; visual < static_cast<int>(positions.size()); ++visual)
        header->moveSection(header->visualIndex(positions[static_cast<std::size_t>(visual)].second), visual);
    const int direction =
        settings.ReadInteger(section, QStringLiteral("sdm"), header->sortIndicatorOrder() == Qt::DescendingOrder);
    // Only the direction is restored here; the column under the indicator stays, and the sort
    // column of each mode is read below.
    header->setSortIndicator(header->sortIndicatorSection(), direction == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    for (std::size_t mode = 0; mode < m_view.ListContents().SortColumns().size(); ++mode)
        m_view.ListContents().SortColumns()[mode] = settings.ReadInteger(section, MainKey("sc", static_cast<int>(mode)),
                                                                         SortColumnDefault(static_cast<int>(mode)));
    // At least 1, so that a stored zero or negative width cannot upset the sum in
    // ApplyPaneWidths().
    m_detailsWidth = std::max(1, settings.ReadInteger(section, QStringLiteral("Details"), kDesignDetailsWidth));
    m_navigationWidth =
        std::max(1, settings.ReadInteger(section, QStringLiteral("Navigation"), kDesignNavigationWidth));
    ApplyPaneWidths();
}

void TViewFrame::SaveLayout(TSVIniFile& settings) const
{
    const QString section = QStringLiteral("Main");
    const QHeaderView* header = m_view.Lists().EntriesList()->header();
    for (int column = 0; column < kEntryListColumns; ++column) {
        // Fixed columns are left out here just as LoadLayout() skips them, so a change to their
        // design width takes effect despite old settings.
        if (kColumnDesign[static_cast<std::size_t>(column)].Resizable)
            settings.WriteInteger(section, MainKey("wm", column), header->sectionSize(column));
        settings.WriteInteger(section, MainKey("pm", column), header->visualIndex(column));
        settings.WriteBool(section, MainKey("vm", column), !header->isSectionHidden(column));
    }
    settings.WriteInteger(section, QStringLiteral("sdm"), header->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
    for (std::size_t mode = 0; mode < m_view.ListContents().SortColumns().size(); ++mode)
        settings.WriteInteger(section, MainKey("sc", static_cast<int>(mode)),
                              m_view.ListContents().SortColumns()[mode]);
    const QList<int> sizes = m_splitter->sizes();
    // A splitter that is not visible may not have its real sizes yet, so the remembered widths are
    // written instead.
    const bool laidOut = m_splitter->isVisible();
    settings.WriteInteger(section, QStringLiteral("Details"),
                          laidOut ? sizes.value(2, m_detailsWidth) : m_detailsWidth);
    settings.WriteInteger(section, QStringLiteral("Navigation"),
                          laidOut ? sizes.value(0, m_navigationWidth) : m_navigationWidth);
}

} // namespace sv
