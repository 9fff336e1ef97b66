/*
 * Builds the main menu and the window's command actions, and finds both again by name. BuildMenus
 * fills the two maps first and then looks the commands up in them to set texts, shortcuts and
 * handlers. It needs the menu bar to exist already.
 */
#include "mainwindow/MainWindow.h"

#include "mainwindow/MainViewTab.h"
#include "mainwindow/MainWindowShared.h"
#include "mainwindow/MenuBindings.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "view/searchdialogs/GlobalSearch.h"

#include <QMenuBar>

namespace sv {

void TfrmMain::BuildMenus()
{
    for (const TMenuGroup& group : MainMenuLayout()) {
        QMenu* menu = m_menuBar->addMenu(group.Caption);
        QMenu* target = menu;
        for (const TMenuBinding& binding : group.Items) {
            // Neighbouring submenu rows share one "New" menu, and the next plain row returns to
            // the main one. Rows flagged no, yes, yes, no give one entry, a submenu of two, then
            // another entry; a later flagged row would open a second submenu.
            if (binding.SubMenu && target == menu)
                target = menu->addMenu(QStringLiteral("New"));
            else if (!binding.SubMenu)
                target = menu;
            QAction* item = target->addAction(binding.Caption);
            item->setObjectName(binding.MenuItem);
            // Entries start disabled and must be enabled elsewhere before they can be used.
            item->setEnabled(false);
            m_menuItems[binding.MenuItem] = item;
        }
    }
    // Command is used below without a null test, so each name asked for there must be in this
    // list. The name also serves as the text until a proper one is set.
    for (const char* name : {"acSearchForUpdate", "acInstallUSB", "acEncryptFile", "acDecryptFile", "acEraseFile",
                             "acLockAll", "acGlobalSearch", "acOpenDatabase", "acNewList", "acExit"}) {
        auto* command = new QAction(QString::fromLatin1(name), this);
        command->setObjectName(QString::fromLatin1(name));
        m_commands[command->objectName()] = command;
        // Their keys work wherever the focus is in the window, also for those in no menu.
        addAction(command);
    }
    connect(Command(QStringLiteral("acLockAll")), &QAction::triggered, this, &TfrmMain::acLockAllExecute);
    Command(QStringLiteral("acLockAll"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    QAction* search = Command(QStringLiteral("acGlobalSearch"));
    search->setText(QStringLiteral("Global Search"));
    search->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F));
    connect(search, &QAction::triggered, this, &TfrmMain::acGlobalSearchExecute);
    connect(Command(QStringLiteral("acOpenDatabase")), &QAction::triggered, this, &TfrmMain::acOpenDatabaseExecute);
    QAction* open = Command(QStringLiteral("acOpenDatabase"));
    open->setText(QStringLiteral("Open database..."));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
    connect(Command(QStringLiteral("acNewList")), &QAction::triggered, this, &TfrmMain::acNewListExecute);
    QAction* create = Command(QStringLiteral("acNewList"));
    create->setText(QStringLiteral("New database"));
    create->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
    // This relies on the first menu group being the one that holds miSave. Both actions are
    // inserted before that entry, the later one directly above it, which gives New, Open, Save.
    // Were miSave not found, Qt would append them at the end.
    QMenu* databaseMenu = m_menuBar->actions().constFirst()->menu();
    databaseMenu->insertAction(MenuItem(QStringLiteral("miSave")), create);
    databaseMenu->insertAction(MenuItem(QStringLiteral("miSave")), open);
    Command(QStringLiteral("acExit"))->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(Command(QStringLiteral("acExit")), &QAction::triggered, this, [this] {
        // The tag is set before close() so that the close event already finds it.
        m_tag = kCloseByCommandTag;
        close();
    });
}

QAction* TfrmMain::MenuItem(const QString& name) const
{
    // An unknown name gives null and, unlike the map's operator[], adds no empty entry.
    const auto it = m_menuItems.find(name);
    return it == m_menuItems.end() ? nullptr : it->second;
}

QAction* TfrmMain::Command(const QString& name) const
{
    const auto it = m_commands.find(name);
    return it == m_commands.end() ? nullptr : it->second;
}

void TfrmMain::acGlobalSearchExecute()
{
    // The host is a local object and lives only until the call returns.
    TMainWindowViewHost host;
    ShowGlobalSearch(host, this);
}

} // namespace sv
