#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace sv {

class IDatabaseView;
class ITopBar;
class TPassFile;

// What the main window asks of the top bar it gives way to.
class ITopBarWindow
{
public:
    virtual ~ITopBarWindow() = default;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Moves to the monitor the options name now.
    virtual void ApplyMonitor() {}
    // Opens the layout dialog on the bar and stores the layout after Save; false when not saved.
    virtual bool CustomizeLayout() { return false; }
    // What the database views ask of the bar's choice; none for a bar without navigation.
    virtual ITopBar* ViewSide() { return nullptr; }
    // The view's tab came to the front from elsewhere: the bar shows its database, as its own database
    // box's choice does.
    virtual void TakeDatabase(IDatabaseView& view) { (void)view; }
    // Draws its pictures again from the shared lists and the views' lists, which a change of theme made anew.
    virtual void ReloadImages() {}
};

// Makes a hidden bar that exists only to be customised.
using TCustomizingTopBarFactory = std::function<std::unique_ptr<ITopBarWindow>()>;

// Makes the bar on the monitor of that device name (empty: the primary one) for the database (or none);
// as an application desktop toolbar when asDesktopToolbar.
using TTopBarFactory = std::function<std::unique_ptr<ITopBarWindow>(const QString& monitorDevice, TPassFile* database,
                                                                    bool asDesktopToolbar)>;

} // namespace sv
