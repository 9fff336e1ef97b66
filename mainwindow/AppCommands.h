#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace sv {

class IDatabaseView;

// The application commands of keyboards and mice that the main window takes up for the current view.
inline constexpr int APPCOMMAND_BROWSER_BACKWARD = 1;
inline constexpr int APPCOMMAND_BROWSER_FORWARD = 2;
inline constexpr int APPCOMMAND_BROWSER_FAVORITES = 6;
inline constexpr int APPCOMMAND_FIND = 28;

// The command a key press (back, forward, favourites, search keys) or mouse press (back and forward
// buttons) gives; 0 for every other event.
int AppCommandOf(const QEvent* event);
// The name of the view's action that runs the command; empty for a command the window ignores.
QString AppCommandActionName(int command);
// Runs the view's action for the command when the view has it enabled; nothing without a view.
void RunAppCommand(IDatabaseView* view, int command);

// Sees the key and mouse presses that reach the window, wherever the focus is inside it, and hands their
// command to onCommand. It handles nothing: each event goes on to its widget.
class TAppCommandFilter : public QObject
{
public:
    TAppCommandFilter(QWidget* window, std::function<void(int command)> onCommand);
    ~TAppCommandFilter() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::function<void(int command)> m_onCommand;
};

} // namespace sv
