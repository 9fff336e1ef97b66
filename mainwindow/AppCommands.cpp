/*
 * Turns the extra navigation keys and mouse buttons pressed in a window into actions of a database
 * view. An application-wide event filter picks out the events delivered to the native window, maps
 * each press to a command number and hands that to a callback. A command number in turn maps to an
 * action name, which the view looks up and triggers. Zero and the empty name both mean that
 * nothing runs, so other presses and unknown commands pass without effect.
 */
#include "mainwindow/AppCommands.h"

#include "mainwindow/DatabaseView.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace sv {

int AppCommandOf(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        switch (static_cast<const QKeyEvent*>(event)->key()) {
        case Qt::Key_Back:
            return APPCOMMAND_BROWSER_BACKWARD;
        case Qt::Key_Forward:
            return APPCOMMAND_BROWSER_FORWARD;
        case Qt::Key_Favorites:
            return APPCOMMAND_BROWSER_FAVORITES;
        case Qt::Key_Search:
            return APPCOMMAND_FIND;
        default:
            return 0;
        }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        switch (static_cast<const QMouseEvent*>(event)->button()) {
        case Qt::BackButton:
            return APPCOMMAND_BROWSER_BACKWARD;
        case Qt::ForwardButton:
            return APPCOMMAND_BROWSER_FORWARD;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

QString AppCommandActionName(int command)
{
    switch (command) {
    case APPCOMMAND_BROWSER_BACKWARD:
        return QStringLiteral("acBackGroup");
    case APPCOMMAND_BROWSER_FORWARD:
        return QStringLiteral("acForwardGroup");
    case APPCOMMAND_BROWSER_FAVORITES:
        return QStringLiteral("acFavorites");
    case APPCOMMAND_FIND:
        return QStringLiteral("acSearch");
    default:
        return {};
    }
}

void RunAppCommand(IDatabaseView* view, int command)
{
    const QString name = AppCommandActionName(command);
    if (view == nullptr || name.isEmpty())
        return;
    // A disabled action does not run.
    if (QAction* action = view->Action(name))
        action->trigger();
}

TAppCommandFilter::TAppCommandFilter(QWidget* window, std::function<void(int command)> onCommand)
    : QObject(window), m_window(window), m_onCommand(std::move(onCommand))
{
    // The filter sits on the application because the widget's native window may not exist yet or
    // may be created anew later; eventFilter asks for the current handle at each event.
    QCoreApplication::instance()->installEventFilter(this);
}

TAppCommandFilter::~TAppCommandFilter()
{
    // The application object may already be gone when the window is destroyed at exit, and
    // instance() is null then.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool TAppCommandFilter::eventFilter(QObject* watched, QEvent* event)
{
    // The window system delivers each press once to the top-level window, which passes it to the widget
    // under the focus or the mouse; watching there sees it once whatever widget takes it.
    if (watched != nullptr && watched == m_window->windowHandle())
        if (const int command = AppCommandOf(event))
            m_onCommand(command);
    return false;
}

} // namespace sv
