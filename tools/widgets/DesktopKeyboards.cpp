/*
 * Chooses where the on-screen keyboard gets its layouts, its current layout and its Caps Lock
 * state, and implements both sources. CreateDesktopKeyboard tries the X server first and falls
 * back to an object whose layout is settled from the environment at construction and whose Caps
 * Lock is a plain flag. The X11 source keeps no copy of the state: each question reads the server
 * again through its one display object, so the answers follow the desktop.
 */
#include "tools/widgets/DesktopKeyboards.h"

#include "platform/x11/X11Keyboard.h"
#include "tools/widgets/KeyboardMaps.h"

#include <QGuiApplication>

namespace sv {

TOwnDesktopKeyboard::TOwnDesktopKeyboard()
{
    // Only the first of a list such as "us,de" is the layout xkbcommon would start with.
    m_layout = QString::fromLocal8Bit(qgetenv("XKB_DEFAULT_LAYOUT")).section(QLatin1Char(','), 0, 0).trimmed();
    const QString variant =
        QString::fromLocal8Bit(qgetenv("XKB_DEFAULT_VARIANT")).section(QLatin1Char(','), 0, 0).trimmed();
    // A variant without a layout is dropped. "de,us" with the variant "nodeadkeys" becomes
    // "de(nodeadkeys)".
    if (m_layout.isEmpty())
        m_layout = QStringLiteral("us");
    else if (!variant.isEmpty())
        m_layout += QLatin1Char('(') + variant + QLatin1Char(')');
}

QStringList TOwnDesktopKeyboard::InstalledLayouts()
{
    QStringList layouts;
    for (const char* layout : MappedLayouts())
        layouts << QLatin1String(layout);
    // A layout with a variant never equals a bare mapped name, so it goes in front, where the cut
    // below cannot drop it.
    if (!layouts.contains(m_layout))
        layouts.prepend(m_layout);
    return layouts.mid(0, kMaxInstalledLayouts);
}

namespace {

// The X server's keyboard: its layouts, its group and its Caps Lock. The desktop's layout is only read.
class TX11DesktopKeyboard : public IDesktopKeyboard
{
public:
    bool IsUsable() { return x11::ReadXkbState(m_display).has_value() && !x11::ReadXkbLayouts(m_display).empty(); }

    QStringList InstalledLayouts() override { return x11::ReadXkbLayouts(m_display).mid(0, kMaxInstalledLayouts); }

    QString CurrentLayout() override
    {
        const std::optional<x11::TXkbState> state = x11::ReadXkbState(m_display);
        const QStringList layouts = x11::ReadXkbLayouts(m_display);
        if (!state || layouts.isEmpty())
            return QString();
        // The group is an index into the layout list; one beyond its end falls back to the first
        // layout.
        return layouts.value(state->Group, layouts.constFirst());
    }

    bool CapsLock() override
    {
        const std::optional<x11::TXkbState> state = x11::ReadXkbState(m_display);
        return state && state->CapsLock;
    }

    void ToggleCapsLock() override { x11::SetXkbCapsLock(m_display, !CapsLock()); }

    bool CanPlaceWindows() const override { return true; }

private:
    x11::TX11Display m_display;
};

} // namespace

std::unique_ptr<IDesktopKeyboard> CreateDesktopKeyboard()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto desktop = std::make_unique<TX11DesktopKeyboard>();
        if (desktop->IsUsable())
            return desktop;
    }
    return std::make_unique<TOwnDesktopKeyboard>();
}

} // namespace sv
