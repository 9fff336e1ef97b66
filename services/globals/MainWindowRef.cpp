/*
 * Keeps one weak pointer to the registered window, so a destroyed window reads back as null
 * without being unregistered.
 */
#include "services/globals/MainWindowRef.h"

#include <QObject>
#include <QPointer>

namespace sv {

namespace {
QPointer<QObject>& Registered()
{
    static QPointer<QObject> window;
    return window;
}
} // namespace

QObject* MainWindow()
{
    return Registered().data();
}

void SetMainWindow(QObject* window)
{
    Registered() = window;
}

} // namespace sv
