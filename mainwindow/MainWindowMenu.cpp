/*
 * Builds the main window's menu bar from two tables: the window's own commands in kCommandRows and
 * the bound items that MainMenuLayout lists. BuildMenus creates the table's actions first, then
 * the menus with their bound items, and then puts the commands among those items by name. Three
 * maps keyed by object name (commands, bound items, menus) carry the results from one step to the
 * next and answer the later lookups. The order therefore matters: a name must be registered before
 * a step asks for it.
 */
#include "mainwindow/MainWindowMenu.h"

#include "mainwindow/MainWindowShared.h"
#include "mainwindow/MenuBindings.h"
#include "mainwindow/commands/CommandGroups.h"
#include "mainwindow/commands/DeploymentAddresses.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <map>

namespace sv {
namespace {

// Commands hidden in beginner mode.
constexpr int kBeginnerHidden = 110;

// One command of the window. Name becomes both the action's object name and its key in the command
// map, so renaming a row means renaming its lookups too.
struct TCommandRow
{
    const char* Name;
    const char* Caption;
    // An empty {} leaves the default combination, which BuildMenus takes as "no shortcut".
    QKeyCombination Key;
    int Tag;
};

// A row only creates and registers a command; its place in a menu is given by name in BuildMenus.
// Captions may repeat ("Small icons" stands twice), names may not, since a second row of the same
// name would replace the first in the map. BuildMenus uses several of these names without a null
// check, so a row must not go while a list there still names it.
const TCommandRow kCommandRows[] = {
    {"acNewList", "New database", Qt::CTRL | Qt::ALT | Qt::Key_N, 0},
    {"acOpenDatabase", "Open database...", Qt::CTRL | Qt::ALT | Qt::Key_O, 0},
    {"acLockAll", "Lock all", Qt::CTRL | Qt::Key_L, 0},
    {"acConnectToServer", "Connect to Enterprise Server", {}, 0},
    {"acRestore", "Open", {}, 0},
    {"acMinimize", "Minimize", {}, 0},
    {"acExit", "Exit", Qt::ALT | Qt::Key_F4, 0},
    {"acOptions", "Options", QKeyCombination(Qt::Key_F10), 0},
    {"acGeneratePassword", "Generate password", {}, kBeginnerHidden},
    {"acEncryptExternal", "Encrypt external files", {}, kBeginnerHidden},
    {"acDecryptExternal", "Decrypt external files", {}, kBeginnerHidden},
    {"acEraseExternal", "Erase external files", {}, kBeginnerHidden},
    {"acInstallUSB", "USB Installation", {}, kBeginnerHidden},
    {"acBrowser", "Internal Browser", Qt::CTRL | Qt::Key_E, 0},
    {"acGlobalSearch", "Global Search", Qt::SHIFT | Qt::CTRL | Qt::Key_F, 0},
    {"acShowMainToolbar", "Main toolbar", {}, 0},
    {"acShowStatusbar", "Status bar", {}, 0},
    {"acShowGroups", "Navigation Area", {}, kCustomUntouched},
    {"acShowDetails", "Details", {}, 0},
    {"acShowToolbar", "Toolbar", {}, 0},
    {"acShowCaptions", "Show captions", {}, 0},
    {"acSmallIcons", "Small icons", {}, 0},
    {"acMediumIcons", "Medium icons", {}, 0},
    {"acLargeIcons", "Large icons", {}, 0},
    {"acSmallMinibarIcons", "Small icons", {}, 0},
    {"acMediumMinibarIcons", "Medium icons", {}, 0},
    {"acLargeMinibarIcons", "Large icons", {}, 0},
    {"acAbout", "About Sentrova Vault", {}, 0},
    {"acFeedback", "Feedback", {}, 0},
    {"acPDOnline", "Home page", {}, 0},
    {"acSupport", "Online support", {}, 0},
    {"acConfigDirectory", "Settings directory", {}, kCustomUntouched},
    {"acUpdateManager", "Search for update", {}, 0},
    {"acAddCustom", "Custom", {}, 0},
    {"acExpertMode", "Expert mode", {}, kCustomUntouched},
    {"acBeginnerMode", "Beginner mode", {}, kCustomUntouched},
    {"acCustomMode", "Custom mode", {}, kCustomUntouched},
    // In no menu and without a handler.
    {"acEditCustomMode", "Edit custom mode", {}, 0},
    {"acGroupSubfolders", "Group subfolders", {}, 0},
    {"acOpenServerFile", "Open server file", {}, 0},
    {"acRemoteBackup", "Remote backup", {}, 0},
    {"acServerRefresh", "Refresh", {}, 0},
    {"acTutorial", "Tutorial", {}, 0},
    {"acViewThumbnails", "Thumbnails", {}, 0},
};

// Goes by the prefix alone, case included: a binding whose name starts with "miGroup" lands under
// "Group by".
bool IsGroupItem(const QString& name)
{
    return name.startsWith(QLatin1String("miGroup"));
}

// Two prefixes lead to "Sort by"; neither overlaps "miGroup", so the order of the two tests does
// not matter.
bool IsSortItem(const QString& name)
{
    return name.startsWith(QLatin1String("miBy")) || name.startsWith(QLatin1String("miSort"));
}

// The Entry menu's sub-menus that the current view fills for its selection: the custom fields to copy
// after the copy commands, and "TAN" with the TAN commands and the entry's unused TANs. Disabled until a
// view fills them.
void AddSelectionMenus(QMenu& entry, const std::function<QAction*(const char*)>& item, std::map<QString, QMenu*>& menus)
{
    // The name goes on the menu and on its action, so either can be recognised by it, and the menu
    // joins the map that MainMenu searches.
    const auto named = [&menus](QMenu* menu, const char* name) {
        menu->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        menus[menu->objectName()] = menu;
        return menu;
    };
    QMenu* fields = named(new QMenu(QStringLiteral("Custom fields"), &entry), "miCustomFields");
    fields->menuAction()->setEnabled(false);
    entry.insertMenu(item("miChangeType"), fields);
    QMenu* tans = named(new QMenu(QStringLiteral("TAN"), &entry), "miTANs");
    tans->menuAction()->setEnabled(false);
    // Inserted while miCopyTANtoClipboard still stands in the Entry menu as the anchor. Once the
    // loop below has moved that item out, the sub-menu would land at the end instead.
    entry.insertMenu(item("miCopyTANtoClipboard"), tans);
    // The items are moved, not copied: they stay the same actions, so MenuItem still finds them
    // under their names.
    for (const char* name : {"miCopyTANtoClipboard", "miEditActiveTAN", "miMarkactiveTANasUsed"}) {
        entry.removeAction(item(name));
        tans->addAction(item(name));
    }
    // Not disabled itself: it is reached through "TAN", which starts disabled.
    QMenu* active = named(new QMenu(QStringLiteral("Active TAN"), tans), "miActiveTAN");
    tans->addMenu(active);
}

} // namespace

TMainWindowMenu::TMainWindowMenu(TMenuWindow window) : m_window(std::move(window)) {}

// Meant to run once: a second run would add every command to the window again with the same
// shortcuts, while the maps would know only the newer actions.
void TMainWindowMenu::BuildMenus(QMenuBar& bar)
{
    m_menuBar = &bar;
    for (const TCommandRow& row : kCommandRows) {
        auto* command = new QAction(QString::fromLatin1(row.Caption), &m_window.Owner);
        command->setObjectName(QString::fromLatin1(row.Name));
        command->setProperty("Tag", row.Tag);
        if (row.Key != QKeyCombination())
            command->setShortcut(QKeySequence(row.Key));
        m_commands[command->objectName()] = command;
        // Their keys work wherever the focus is in the window, also for those in no menu.
        m_window.Owner.addAction(command);
    }
    for (const char* name :
         {"acShowMainToolbar", "acShowStatusbar", "acShowGroups", "acShowDetails", "acShowToolbar", "acShowCaptions",
          "acSmallIcons", "acMediumIcons", "acLargeIcons", "acSmallMinibarIcons", "acMediumMinibarIcons",
          "acLargeMinibarIcons", "acExpertMode", "acBeginnerMode", "acCustomMode"})
        Command(QString::fromLatin1(name))->setCheckable(true);
    // These stay registered, so a lookup by name still finds them, but no menu below takes them
    // in.
    for (const char* name : {"acEditCustomMode", "acGroupSubfolders", "acOpenServerFile", "acRemoteBackup",
                             "acServerRefresh", "acTutorial", "acViewThumbnails"})
        SetUnavailable(Command(QString::fromLatin1(name)));
    // Before the Help menu is filled, which looks up acHelpContents like the other commands.
    CreateHelpCommand();

    // Registers the sub-menu's action, not the menu, among the commands: Command("acSortBy") gives
    // the entry that opens "Sort by". A name used twice keeps only the later action in the map.
    const auto sub = [this](QMenu* parent, const char* name, const QString& caption) {
        QMenu* menu = parent->addMenu(caption);
        menu->menuAction()->setObjectName(QString::fromLatin1(name));
        menu->menuAction()->setProperty("Tag", 0);
        m_commands[menu->menuAction()->objectName()] = menu->menuAction();
        return menu;
    };
    for (const TMenuGroup& group : MainMenuLayout()) {
        QMenu* menu = m_menuBar->addMenu(group.Caption);
        // The name comes from the caption without its mnemonic mark: "&Entry" gives "mmEntry". The
        // lookups further down rely on these names, so changing a caption changes the key.
        menu->setObjectName(QStringLiteral("mm") + QString(group.Caption).remove(QLatin1Char('&')));
        QMenu* target = menu;
        QMenu* groupBy = nullptr;
        QMenu* sortBy = nullptr;
        // target is the menu the next item goes to, and it carries over between items. The first
        // SubMenu item opens "New" and those directly after it join it; an ordinary item leads
        // back to the menu. SubMenu items should form one run: after a gap a second "New" would
        // open, and directly after a group or sort item they would join that item's sub-menu.
        for (const TMenuBinding& binding : group.Items) {
            if (binding.SubMenu && target == menu)
                target = sub(menu, "acAddEntry", QStringLiteral("New"));
            else if (!binding.SubMenu)
                target = menu;
            if (IsGroupItem(binding.MenuItem)) {
                // Created at the first match, which fixes its position in the menu; later matches
                // join it even when other items stand between. Each main menu has its own.
                if (!groupBy)
                    groupBy = sub(menu, "acGroupBy", QStringLiteral("Group by"));
                target = groupBy;
            } else if (IsSortItem(binding.MenuItem)) {
                if (!sortBy)
                    sortBy = sub(menu, "acSortBy", QStringLiteral("Sort by"));
                target = sortBy;
            }
            QAction* item = target->addAction(binding.Caption);
            item->setObjectName(binding.MenuItem);
            // Bound items start disabled, unlike the window's commands.
            item->setEnabled(false);
            m_menuItems[binding.MenuItem] = item;
            // Added to the main menu right behind miOpenURL, and kept in a member so that it can
            // be reached later without a lookup.
            if (binding.MenuItem == QLatin1String("miOpenURL"))
                m_openURLwith = sub(menu, "acOpenURLwith", QStringLiteral("Open URL with"));
        }
        m_menus[menu->objectName()] = menu;
    }
    // Help is not taken from the layout, as it holds commands only. Added after the loop, it comes
    // last on the bar.
    QMenu* help = m_menuBar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mmHelp"));
    m_menus[help->objectName()] = help;

    // at() throws when the layout has no menu of that name, so Database, Search, Entry, View and
    // Tools must all be in it.
    const auto first = [this](const char* menu) { return m_menus.at(QString::fromLatin1(menu)); };
    QMenu* database = first("mmDatabase");
    // Each insertion lands directly before miSave, so the code's order is the menu's: New
    // database, Open database, separator, Save.
    database->insertAction(MenuItem(QStringLiteral("miSave")), Command(QStringLiteral("acNewList")));
    database->insertAction(MenuItem(QStringLiteral("miSave")), Command(QStringLiteral("acOpenDatabase")));
    database->insertSeparator(MenuItem(QStringLiteral("miSave")));
    database->addSeparator();
    database->addAction(Command(QStringLiteral("acLockAll")));
    database->addAction(Command(QStringLiteral("acConnectToServer")));
    database->addSeparator();
    database->addAction(Command(QStringLiteral("acExit")));

    first("mmSearch")->addAction(Command(QStringLiteral("acGlobalSearch")));
    // Needs the loop above to be done, because the bound Entry items serve as its anchors.
    AddSelectionMenus(
        *first("mmEntry"), [this](const char* name) { return MenuItem(QString::fromLatin1(name)); }, m_menus);

    QMenu* view = first("mmView");
    view->addSeparator();
    for (const char* name :
         {"acShowMainToolbar", "acShowStatusbar", "acShowGroups", "acShowDetails", "acShowToolbar", "acShowCaptions"})
        view->addAction(Command(QString::fromLatin1(name)));
    // The two icon sub-menus are made without the helper: they get no object name and stand in no
    // map, only their commands do.
    QMenu* icons = view->addMenu(QStringLiteral("Toolbar icons"));
    for (const char* name : {"acSmallIcons", "acMediumIcons", "acLargeIcons"})
        icons->addAction(Command(QString::fromLatin1(name)));
    QMenu* minibar = view->addMenu(QStringLiteral("Details toolbar icons"));
    for (const char* name : {"acSmallMinibarIcons", "acMediumMinibarIcons", "acLargeMinibarIcons"})
        minibar->addAction(Command(QString::fromLatin1(name)));
    view->addSeparator();
    for (const char* name : {"acExpertMode", "acBeginnerMode", "acCustomMode"})
        view->addAction(Command(QString::fromLatin1(name)));

    QMenu* tools = first("mmTools");
    // Read once, before anything is inserted, so the six commands keep their listed order ahead of
    // the bound items. Read anew each time, it would reverse them. In an empty menu it is null,
    // and inserting before null appends.
    QAction* firstTool = tools->actions().value(0);
    for (const char* name : {"acGeneratePassword", "acEncryptExternal", "acDecryptExternal", "acEraseExternal",
                             "acInstallUSB", "acBrowser"})
        tools->insertAction(firstTool, Command(QString::fromLatin1(name)));
    tools->insertSeparator(firstTool);
    tools->addSeparator();
    tools->addAction(Command(QStringLiteral("acOptions")));

    for (const char* name :
         {"acHelpContents", "acUpdateManager", "acConfigDirectory", "acPDOnline", "acSupport", "acFeedback"})
        help->addAction(Command(QString::fromLatin1(name)));
    QMenu* addons = sub(help, "acAddons", QStringLiteral("Add-ons"));
    // The add-on items are registered as commands although their names start with "mi": Command
    // finds them, MenuItem does not.
    for (const auto& [name, caption] :
         {std::pair{"miFirefox", "Mozilla Firefox"}, std::pair{"miChrome", "Google Chrome"},
          std::pair{"miEdge", "Microsoft Edge"}}) {
        QAction* item = addons->addAction(QString::fromLatin1(caption));
        item->setObjectName(QString::fromLatin1(name));
        m_commands[item->objectName()] = item;
    }
    help->addSeparator();
    help->addAction(Command(QStringLiteral("acAbout")));

    // Last, when the toggle commands exist, are checkable and stand in their menus.
    BindViewToggles();
}

// Made apart from the table because its availability depends on a configured address. It is
// registered like a table row, but carries no "Tag" property.
void TMainWindowMenu::CreateHelpCommand()
{
    auto* contents = new QAction(QStringLiteral("Contents"), &m_window.Owner);
    contents->setObjectName(QStringLiteral("acHelpContents"));
    contents->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    m_commands[contents->objectName()] = contents;
    m_window.Owner.addAction(contents);
    // Without the pages' address there is no help to open.
    if (DeploymentAddress(QStringLiteral("HelpPages")).isEmpty())
        SetUnavailable(contents);
}

// Finds bound items only, and gives null for an unknown name. As an anchor for an insertion, null
// means the end of the menu.
QAction* TMainWindowMenu::MenuItem(const QString& name) const
{
    const auto it = m_menuItems.find(name);
    return it == m_menuItems.end() ? nullptr : it->second;
}

// Besides the table's commands this finds Contents, the add-on items and the actions of the
// sub-menus made in BuildMenus. Null for an unknown name.
QAction* TMainWindowMenu::Command(const QString& name) const
{
    const auto it = m_commands.find(name);
    return it == m_commands.end() ? nullptr : it->second;
}

// Covers the menus on the bar and also the Entry sub-menus "miCustomFields", "miTANs" and
// "miActiveTAN"; null for others.
QMenu* TMainWindowMenu::MainMenu(const QString& name) const
{
    const auto it = m_menus.find(name);
    return it == m_menus.end() ? nullptr : it->second;
}

} // namespace sv
