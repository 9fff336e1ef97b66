#pragma once

#include <QString>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace sv {

class IDatabaseView;

// What the tray uses of the main window.
struct TTrayWindow
{
    // The window's command of that name; none when it has none.
    std::function<QAction*(const char* name)> FindCommand;
    std::function<void()> Restore;
    std::function<void()> Activate;
    // Shown, and not minimised.
    std::function<bool()> ShownNormally;
    // The current view; none without one.
    std::function<IDatabaseView*()> CurrentView;
    // Whether the desktop has a tray to hide in; none: the tray icon's own answer.
    std::function<bool()> TrayAvailable;
};

// The main window's tray icon and its menu: its picture and hint follow the open databases.
class TMainWindowTray
{
public:
    explicit TMainWindowTray(TTrayWindow window);

    // The icon and its menu, children of the owner.
    void CreateTrayIcon(QWidget& owner);
    void UpdateTrayIcon();
    void TrayIconMouseUp();
    // A click on a notification shown with a tag: -4 the current view's clean-up, 3 Restore.
    void TrayIconBalloonClick(int tag);
    bool TrayAvailable() const;
    QSystemTrayIcon* TrayIconOf() const { return TrayIcon; }
    QMenu* TrayMenu() const { return pmTrayIcon; }

private:
    TTrayWindow m_window;
    QSystemTrayIcon* TrayIcon = nullptr;
    QMenu* pmTrayIcon = nullptr;
};

} // namespace sv
