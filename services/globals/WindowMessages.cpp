/*
 * Recognises the program's private message events and delivers them, either through the event
 * queue or directly.
 */
#include "services/globals/WindowMessages.h"

#include <QCoreApplication>

namespace sv {

int MessageOf(const QEvent* event)
{
    if (event == nullptr || event->type() < QEvent::User)
        return 0;
    // Other events may also use types from QEvent::User up, so the class decides and not the
    // number.
    if (const auto* message = dynamic_cast<const TMessageEvent*>(event))
        return message->Message();
    return 0;
}

void PostMessage(QObject* receiver, int message, std::uintptr_t wParam, std::uintptr_t lParam)
{
    // The event queue takes ownership and deletes the event, which therefore must come from the
    // heap.
    if (receiver != nullptr)
        QCoreApplication::postEvent(receiver, new TMessageEvent(message, wParam, lParam));
}

std::intptr_t SendMessage(QObject* receiver, int message, std::uintptr_t wParam, std::uintptr_t lParam)
{
    if (receiver == nullptr)
        return 0;
    // sendEvent does not take ownership, so the event can live on the stack and its Result be read
    // afterwards.
    TMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(receiver, &event);
    return event.Result;
}

} // namespace sv
