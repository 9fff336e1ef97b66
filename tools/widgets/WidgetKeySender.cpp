#include "tools/widgets/WidgetKeySender.h"

#include "tools/widgets/KeyboardMaps.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace sv {
namespace {

struct TQtKey
{
    int Key;
    QString Text;
};

TQtKey QtKeyOf(std::uint16_t virtualKey)
{
    switch (virtualKey) {
    case kVkBackspace:
        return {Qt::Key_Backspace, QStringLiteral("\b")};
    case kVkTab:
        return {Qt::Key_Tab, QStringLiteral("\t")};
    case kVkEnter:
        return {Qt::Key_Return, QStringLiteral("\r")};
    case kVkPageUp:
        return {Qt::Key_PageUp, {}};
    case kVkPageDown:
        return {Qt::Key_PageDown, {}};
    case kVkEnd:
        return {Qt::Key_End, {}};
    case kVkHome:
        return {Qt::Key_Home, {}};
    case kVkLeft:
        return {Qt::Key_Left, {}};
    case kVkUp:
        return {Qt::Key_Up, {}};
    case kVkRight:
        return {Qt::Key_Right, {}};
    case kVkDown:
        return {Qt::Key_Down, {}};
    case kVkDelete:
        return {Qt::Key_Delete, QStringLiteral("\x7f")};
    default:
        return {0, {}};
    }
}

void SendPressAndRelease(QWidget* receiver, int key, const QString& text)
{
    QPointer<QWidget> target(receiver);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
    // Enter may close the dialog, and with it the receiver.
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &release);
}

} // namespace

void TWidgetKeySender::SendText(QWidget* edit, const QString& text)
{
    if (edit && !text.isEmpty())
        SendPressAndRelease(edit, 0, text);
}

void TWidgetKeySender::SendKey(QWidget* form, std::uint16_t virtualKey)
{
    if (!form)
        return;
    const TQtKey key = QtKeyOf(virtualKey);
    if (key.Key == 0)
        return;
    QWidget* focused = form->focusWidget();
    SendPressAndRelease(focused ? focused : form, key.Key, key.Text);
}

} // namespace sv
