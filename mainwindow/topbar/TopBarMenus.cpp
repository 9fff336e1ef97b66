/*
 * Fills the drop-down menus of the top bar's buttons and saves the sizes of its pop-ups. The
 * constructor ties each fill method to its menu's aboutToShow, so a menu is built anew from the
 * working file and the selected entry whenever it opens. The actions keep a fingerprint or an
 * index instead of a pointer and look the object up again when chosen, because the entry or the
 * database may have changed by then. Field lines, whether copied or dropped, go through
 * FieldItemClick. The TAN menu also rebuilds itself after commands that can change the active TAN.
 */
#include "mainwindow/topbar/TopBarNavigation.h"

#include "core/common/WipingString.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "core/model/TANItems.h"
#include "databases/items/ItemOperations.h"
#include "mainwindow/topbar/TopBar.h"
#include "mainwindow/topbar/TopBarPopups.h"
#include "services/images/EntryImages.h"
#include "services/options/ProgramOptions.h"
#include "services/texts/FormatText.h"
#include "ui/widgets/MenuItems.h"
#include "ui_TopBar.h"
#include "view/MainView.h"
#include "view/commands/TanCommands.h"
#include "view/commands/ViewCommands.h"
#include "view/menus/ViewMenus.h"
#include "view/search/SearchWalk.h"

#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>

namespace sv {

namespace {

QString Caption(const char* format, const QString& label)
{
    return FormatText(QString::fromLatin1(format), {label});
}

// Every item of the top level, entries and folders alike, by fingerprint.
QHash<QString, TInfo2Item*> ItemsByFingerprint(const TPassFile& database)
{
    QHash<QString, TInfo2Item*> items;
    const bool never = false;
    // insert replaces an earlier value, so of two items with the same fingerprint the one walked
    // last is kept.
    WalkSearchItems(database.Passwords(), never, [&](TInfo2Item& item) { items.insert(item.FingerPrint, &item); });
    return items;
}

} // namespace

void TTopBarNavigation::pmFavoritesPopup(QMenu& menu)
{
    ClearMenu(menu);
    TPassFile* database = m_bar.WorkingFile();
    const TMainView* view = ActiveMainView();
    if (database == nullptr)
        return;
    // One map serves all the favourites, so the database is walked once and not once per line.
    const QHash<QString, TInfo2Item*> items = ItemsByFingerprint(*database);
    for (const QString& finger : database->Favorites) {
        TInfo2Item* item = items.value(finger);
        // A favourite whose item is no longer in the database gets no line; its fingerprint stays
        // in the list.
        if (item == nullptr)
            continue;
        QAction* line =
            menu.addAction(view ? SmallImage(ItemImageIndex(view->CustomIcons(), *item)) : QIcon(), item->ID);
        // The action captures this copy and not the item pointer, which could dangle by the time
        // the line is chosen.
        const QString wanted = item->FingerPrint;
        connect(line, &QAction::triggered, this, [this, wanted] {
            // Found again by fingerprint: the item may have gone since the menu opened.
            if (TPassFile* shown = m_bar.WorkingFile())
                if (TInfo2Item* found = ItemsByFingerprint(*shown).value(wanted))
                    RunGuarded([&] { DoLocateInfoItem(*found); });
        });
    }
}

void TTopBarNavigation::pmCustomFieldsPopup(QMenu& menu)
{
    ClearMenu(menu);
    TInfo2Item* entry = m_bar.SelectedItem();
    if (m_bar.WorkingFile() == nullptr || entry == nullptr)
        return;
    const TInfoClass type = entry->InfoClass();
    // For these three kinds the menu stays empty.
    if (type == icInformation || type == icEncryptedFile || type == icPasskey)
        return;
    const QIcon image = m_ui.tbCustomFields->icon();
    const TPswFields& fields = entry->GetFields();
    // The index counts hidden fields too, so it still fits GetFields() when the line is chosen:
    // with field 1 of three hidden, the two lines carry 0 and 2.
    for (qsizetype index = 0; index < fields.Count(); ++index) {
        const TPswField& field = *fields[index];
        if (!field.Visible)
            continue;
        QAction* line = menu.addAction(image, FieldMenuCaption(entry, field));
        // An empty field keeps its line, greyed out, so the menu shows that the field exists.
        line->setEnabled(!field.Value.isEmpty());
        const QString finger = entry->FingerPrint;
        connect(line, &QAction::triggered, this, [this, finger, index] {
            TInfo2Item* chosen = m_bar.SelectedItem();
            // The menu was filled for one entry; chosen after the bar's choice moved, it copies nothing.
            if (chosen && chosen->FingerPrint == finger && index < chosen->GetFields().Count())
                FieldItemClick(chosen, *chosen->GetFields()[index],
                               QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
        });
    }
}

void TTopBarNavigation::pmGlobalFieldsPopup(QMenu& menu)
{
    ClearMenu(menu);
    const TPassFile* database = m_bar.WorkingFile();
    if (database == nullptr)
        return;
    const QIcon image = m_ui.tbGlobalFields->icon();
    const TPswFields& globals = database->GlobalFields();
    for (qsizetype index = 0; index < globals.Count(); ++index) {
        const TPswField& field = *globals[index];
        if (!field.Visible)
            continue;
        QAction* line = menu.addAction(image, field.Name);
        line->setEnabled(!field.Value.isEmpty());
        // Only the index is kept. The field is read from the file that is the working one at the
        // click, and an index past its end does nothing.
        connect(line, &QAction::triggered, this, [this, index] {
            const TPassFile* shown = m_bar.WorkingFile();
            if (shown && index < shown->GlobalFields().Count())
                FieldItemClick(nullptr, *shown->GlobalFields()[index],
                               QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
        });
    }
}

void TTopBarNavigation::FieldItemClick(TInfo2Item* entry, const TPswField& field, bool waitForDrop)
{
    // Without a drop handler, Shift makes no difference and the value is copied.
    if (waitForDrop && m_fieldDrop) {
        RunGuarded([&] {
            // The value is wiped as soon as the handler returns, so a handler that waits for the
            // drop has to keep its own copy.
            TWipingString value(field.GetValue());
            m_fieldDrop(value.Text());
            value.Wipe();
        });
        return;
    }
    RunGuarded([&] { CopyFieldValue(entry, field); });
}

void TTopBarNavigation::UpdateTANMenu(QMenu& menu)
{
    ClearMenu(menu);
    QAction* copy = menu.addAction(QStringLiteral("Copy TAN to Clipboard"));
    copy->setObjectName(QStringLiteral("acCopyTAN"));
    menu.addSeparator();
    QMenu* tans = menu.addMenu(QStringLiteral("Active TAN"));
    tans->setObjectName(QStringLiteral("miActiveTAN"));
    menu.addSeparator();
    QAction* edit = menu.addAction(QStringLiteral("Edit active TAN"));
    edit->setObjectName(QStringLiteral("acEditTAN"));
    QAction* used = menu.addAction(QStringLiteral("Mark active TAN as used:"));
    used->setObjectName(QStringLiteral("acMarkTANasUsed"));
    TInfo2Item* entry = m_bar.SelectedItem();
    if (m_bar.WorkingFile() == nullptr || entry == nullptr) {
        copy->setEnabled(false);
        return;
    }
    const TTANItem* active = entry->TANs().GetActiveTAN();
    // With an active TAN numbered 12 the label is "#12" and the copy line reads "Copy TAN #12 to
    // clipboard"; without one it reads "Copy TAN N/A to clipboard" and is disabled.
    const QString label = active ? u'#' + active->SNumber : QStringLiteral("N/A");
    copy->setEnabled(active != nullptr);
    edit->setEnabled(active != nullptr);
    used->setEnabled(active != nullptr);
    tans->menuAction()->setText(Caption("Active TAN (%s)", label));
    copy->setText(Caption("Copy TAN %s to clipboard", label));
    edit->setText(Caption("Edit TAN %s", label));
    used->setText(Caption("Mark TAN %s as used", label));
    const QString finger = entry->FingerPrint;
    // The chosen entry may change while the menu is open: each command acts only on the entry it was
    // built for.
    const auto chosen = [this, finger]() -> TInfo2Item* {
        TInfo2Item* now = m_bar.SelectedItem();
        return now && now->FingerPrint == finger ? now : nullptr;
    };
    // The inner handler outlives this call, so it carries the menu as a pointer of its own and not
    // through the reference parameter.
    FillTANColumns(*tans, *entry, [this, chosen, &menu](QAction& item, qsizetype index) {
        connect(&item, &QAction::triggered, this, [this, chosen, index, menu = &menu] {
            // The entry may have lost TANs since the menu was filled, hence the check of the index
            // before it is used.
            if (TInfo2Item* now = chosen(); now && index < now->TANs().Count())
                now->TANs().SetActiveTAN(now->TANs()[index]);
            // Runs even when the entry has changed, so the menu then shows the present entry's
            // TANs.
            UpdateTANMenu(*menu);
        });
    });
    connect(copy, &QAction::triggered, this, [this, chosen] {
        if (TInfo2Item* now = chosen())
            RunGuarded([&] { CopyItemToClipboard(now, kCopyTAN); });
    });
    connect(edit, &QAction::triggered, this, [this, chosen, menu = &menu] {
        // Editing is done by the view, so without a front view the command only refreshes the
        // menu.
        if (TInfo2Item* now = chosen(); now && ActiveMainView())
            RunGuarded([&] { ActiveMainView()->EditActiveTAN(now, false); });
        UpdateTANMenu(*menu);
    });
    connect(used, &QAction::triggered, this, [this, chosen, menu = &menu] {
        if (TInfo2Item* now = chosen(); now && ActiveMainView())
            RunGuarded([&] { ActiveMainView()->Commands().Tans().MarkActiveTANUsed(now); });
        UpdateTANMenu(*menu);
    });
}

void TTopBarNavigation::SavePopupSizes() const
{
    // Sizes and column widths are stored in 96-dpi units. The constructor reads the same options
    // back through ResizeFrom96Dpi and FromDpi96, so both sides have to keep that unit.
    const QSize folders = FFolderForm->SizeAt96Dpi();
    ProgramOptions.TopBarGroupsDropDownWidth = folders.width();
    ProgramOptions.TopBarGroupsDropDownHeight = folders.height();
    const QSize results = FSearchForm->SizeAt96Dpi();
    ProgramOptions.TopBarSearchDropDownWidth = results.width();
    ProgramOptions.TopBarSearchDropDownHeight = results.height();
    ProgramOptions.TopBarSearchCol0 = FSearchForm->ToDpi96(FSearchForm->vtSearch().columnWidth(0));
    ProgramOptions.TopBarSearchCol1 = FSearchForm->ToDpi96(FSearchForm->vtSearch().columnWidth(1));
}

} // namespace sv
