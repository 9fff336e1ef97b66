#pragma once

#include <QMetaObject>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace sv {

class IDatabaseView;

// What the main menu uses of the main window.
struct TMenuWindow
{
    // Owns the commands, whose keys work wherever the focus is in it; its status bar follows the options.
    QMainWindow& Owner;
    // The current view; none on the Home tab.
    std::function<IDatabaseView*()> CurrentView;
    // The views of the open tabs.
    std::function<std::vector<IDatabaseView*>()> OpenViews;
    // Runs the "Open URL with" command of the browser of that index.
    std::function<void(int index)> OpenURLWith;
    std::function<void()> LoadSharedTexts;
};

// The main window's commands of its table and its main menu: the modes that show and hide them, the view
// toggles, the "Open URL with" items of the browsers, and the items that run the current view's commands.
class TMainWindowMenu
{
public:
    explicit TMainWindowMenu(TMenuWindow window);

    // The commands of the table, then the menus on the bar; the command groups are bound after.
    void BuildMenus(QMenuBar& bar);

    QAction* MenuItem(const QString& name) const;
    QAction* Command(const QString& name) const;
    // A menu of the main menu by its name ("mmDatabase", …, "mmHelp"), or one of the Entry menu's sub-menus
    // that follow the view's selection ("miCustomFields", "miTANs", "miActiveTAN").
    QMenu* MainMenu(const QString& name) const;
    QMenuBar* MainMenuBar() const { return m_menuBar; }

    // Expert (0), beginner (1) or custom (2, "mode.cfg"): which commands and menus show.
    void ApplyMode();
    void AdjustMainMenu();
    void RefreshToolbars();
    // One "Open URL with" command per browser of the list.
    void UpdateBrowsers();
    const std::vector<QAction*>& BrowserActions() const { return m_browserActions; }
    void UpdateMenuItems();
    // The items run the view's commands and show their state, until UnbindMenus.
    void BindMenus(IDatabaseView* view);
    void UnbindMenus();
    void siLangChangeLanguage();

private:
    void CreateHelpCommand();
    void BindViewToggles();

    TMenuWindow m_window;
    QMenuBar* m_menuBar = nullptr;
    std::map<QString, QAction*> m_menuItems;
    std::map<QString, QAction*> m_commands;
    std::map<QString, QMenu*> m_menus;
    QMenu* m_openURLwith = nullptr;
    std::vector<QAction*> m_browserActions;
    std::vector<QMetaObject::Connection> m_menuBindings;
};

} // namespace sv
