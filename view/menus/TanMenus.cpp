#include "view/MainView.h"
#include "view/ViewActionStates.h"
#include "view/ViewChanges.h"
#include "view/lists/ViewLists.h"

#include "core/model/Info2Item.h"
#include "core/model/TANItems.h"
#include "services/texts/FormatText.h"
#include "ui/widgets/MenuItems.h"
#include "view/ViewActions.h"
#include "view/ViewHost.h"
#include "view/menus/ViewMenus.h"

#include <QMenu>

#include <vector>

namespace sv {

namespace {

inline constexpr auto IDS_78 = "Active TAN (%s)";
inline constexpr auto IDS_79 = "Copy TAN %s to clipboard";
inline constexpr auto IDS_80 = "Edit TAN %s";
inline constexpr auto IDS_81 = "Mark TAN %s as used";
inline constexpr auto kNoTAN = "N/A";
// A menu column holds the TANs of twenty list positions, used ones counted.
inline constexpr qsizetype kTANsPerColumn = 20;

QString Caption(const char* format, const QString& label)
{
    return FormatText(QString::fromLatin1(format), {label});
}

void FillActiveTANMenu(TMainView& view, QMenu& menu, const TInfo2Item& entry)
{
    FillTANColumns(menu, entry, [v = &view, finger = entry.FingerPrint](QAction& item, qsizetype index) {
        item.setData(QVariantList{finger, qint64(index)});
        QObject::connect(&item, &QAction::triggered, v,
                         [v, item = &item] { RunViewCommand([v, item] { TANMenuItemClick(*v, item); }); });
    });
}

bool HasItems(const QMenu* menu)
{
    return menu && !menu->actions().isEmpty();
}

} // namespace

// Qt menus have no columns: each block of twenty list positions that holds unused TANs becomes a
// sub-menu captioned with its first and last TAN, once the TANs need more than one column.
void FillTANColumns(QMenu& menu, const TInfo2Item& entry,
                    const std::function<void(QAction& item, qsizetype index)>& bind)
{
    const TTANItems& tans = entry.TANs();
    const TTANItem* active = tans.GetActiveTAN();
    std::vector<std::vector<qsizetype>> columns;
    qsizetype lastColumn = -1;
    for (qsizetype index = 0; index < tans.Count(); ++index) {
        if (tans[index]->Used >= 1)
            continue;
        if (index / kTANsPerColumn != lastColumn) {
            lastColumn = index / kTANsPerColumn;
            columns.emplace_back();
        }
        columns.back().push_back(index);
    }
    for (const std::vector<qsizetype>& column : columns) {
        QMenu* into = &menu;
        if (columns.size() > 1) {
            into = menu.addMenu(
                QStringLiteral("TAN #%1 - #%2").arg(tans[column.front()]->SNumber, tans[column.back()]->SNumber));
            into->setObjectName(QStringLiteral("miTANColumn"));
        }
        for (const qsizetype index : column) {
            QAction* item = into->addAction(QStringLiteral("TAN #%1").arg(tans[index]->SNumber));
            item->setCheckable(true);
            item->setChecked(tans[index] == active);
            bind(*item, index);
        }
    }
}

void TViewMenus::UpdateMenuItems()
{
    // The menus hold items of the view's commands: they are built once the commands exist.
    if (!m_view.WorkingFile() || m_view.ActionStates().Actions().empty())
        return;
    const auto command = [this](const char* name) { return m_view.ViewAction(name); };
    // Through the states, so that a command without its handler or on a read-only database stays off.
    const auto setEnabled = [this](QAction* action, bool enabled) {
        m_view.ActionStates().SetEnabled(action, enabled);
    };

    if (QMenu* customTypes = m_view.Host().MainWindowMenu(QStringLiteral("miAddCustom")))
        FillInfoTemplates(m_view, *customTypes);
    if (QMenu* mainFields = m_view.Host().MainWindowMenu(QStringLiteral("miCustomFields")))
        FillCustomFields(m_view, *mainFields);
    FillCustomFields(m_view, CustomFieldsMenu());
    QMenu& activeTAN = ActiveTANMenu();
    QMenu* mainActiveTAN = m_view.Host().MainWindowMenu(QStringLiteral("miActiveTAN"));
    ClearMenu(activeTAN);
    if (mainActiveTAN)
        ClearMenu(*mainActiveTAN);

    // Counting the rows first spares listing a large selection.
    const TInfo2Item* entry =
        SelectedRowCount(*m_view.Lists().EntriesList()) == 1 && m_view.Lists().SelectedEntryCount() == 1
            ? m_view.Changes().ActiveInfoItem()
            : nullptr;
    const TTANItem* active = entry ? entry->TANs().GetActiveTAN() : nullptr;
    const QString label = active ? u'#' + active->SNumber : QString::fromLatin1(kNoTAN);
    // Sharing goes through the enterprise server, which this program cannot reach: nothing can be shared.
    setEnabled(command("acGrantAccess"), false);
    setEnabled(command("acCreateSharedLink"), false);
    // Edit and mark follow copy also without a single entry, so that none of them acts on nothing.
    for (const char* name : {"acCopyTAN", "acEditTAN", "acMarkTANasUsed"})
        setEnabled(command(name), active != nullptr);
    activeTAN.menuAction()->setText(Caption(IDS_78, label));
    if (mainActiveTAN)
        mainActiveTAN->menuAction()->setText(Caption(IDS_78, label));
    if (QAction* copy = command("acCopyTAN"))
        copy->setText(Caption(IDS_79, label));
    if (QAction* edit = command("acEditTAN"))
        edit->setText(Caption(IDS_80, label));
    if (QAction* mark = command("acMarkTANasUsed"))
        mark->setText(Caption(IDS_81, label));
    if (entry) {
        FillActiveTANMenu(m_view, activeTAN, *entry);
        if (mainActiveTAN)
            FillActiveTANMenu(m_view, *mainActiveTAN, *entry);
    }

    if (QMenu* mainTANs = m_view.Host().MainWindowMenu(QStringLiteral("miTANs")))
        mainTANs->menuAction()->setEnabled(HasItems(mainActiveTAN));
    if (QAction* tans = Item(QStringLiteral("miTANs2"))) {
        tans->setEnabled(HasItems(&activeTAN));
        tans->setVisible(HasItems(&activeTAN));
    }
}

} // namespace sv
