/*
 * Reads and sets the layout group and Caps Lock through XKB, and builds the list of layouts from a
 * property of the root window. The state functions check HasXkb first; ReadXkbLayouts needs only
 * an open display, since it parses the property through RulesNames. The setters return whether the
 * request was sent, not whether the state changed.
 */
#include "platform/x11/X11Keyboard.h"

#include "platform/x11/X11Properties.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>


namespace sv::x11 {
namespace {

bool HasXkb(const TX11Display& display)
{
    if (!display.IsOpen())
        return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    // Both go in as the version of the XKB headers and come back as the server's.
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    return XkbQueryExtension(display.Handle(), &opcode, &event, &error, &major, &minor) != 0;
}

// The rules names are five strings one after the other, each ended by a zero byte.
QStringList RulesNames(const TX11Display& display)
{
    // True looks up an existing atom only, so a server that does not know the name yields 0 and no
    // atom is created.
    const Atom property = XInternAtom(display.Handle(), "_XKB_RULES_NAMES", True);
    if (property == 0)
        return {};
    // 1,024 longs are far more than any rules names need; a longer value is cut, never read past.
    const std::vector<char> data = ReadByteProperty(display, display.Root(), property, XA_STRING, 1024);
    QStringList names;
    QByteArray current;
    for (const char byte : data) {
        if (byte == 0) {
            // Empty strings are kept, since ReadXkbLayouts picks the strings by position.
            names << QString::fromLatin1(current);
            current.clear();
        } else {
            current += byte;
        }
    }
    if (!current.isEmpty())
        names << QString::fromLatin1(current);
    return names;
}

} // namespace

std::optional<TXkbState> ReadXkbState(const TX11Display& display)
{
    if (!HasXkb(display))
        return std::nullopt;
    XkbStateRec state{};
    if (XkbGetState(display.Handle(), XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    return TXkbState{state.group, (state.locked_mods & LockMask) != 0};
}

QStringList ReadXkbLayouts(const TX11Display& display)
{
    if (!display.IsOpen())
        return {};
    const QStringList names = RulesNames(display);
    if (names.size() < 3)
        return {};
    const QStringList layouts = names.at(2).split(QLatin1Char(','));
    const QStringList variants = names.size() > 3 ? names.at(3).split(QLatin1Char(',')) : QStringList();
    QStringList result;
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        const QString layout = layouts.at(i).trimmed();
        if (layout.isEmpty())
            continue;
        // The lists pair by index: "us,de" with ",nodeadkeys" gives "us" and "de(nodeadkeys)". A
        // shorter variant list leaves the remaining layouts plain.
        const QString variant = i < variants.size() ? variants.at(i).trimmed() : QString();
        result << (variant.isEmpty() ? layout : layout + QLatin1Char('(') + variant + QLatin1Char(')'));
    }
    return result;
}

bool SetXkbCapsLock(const TX11Display& display, bool on)
{
    if (!HasXkb(display))
        return false;
    // The first LockMask names the bits to change, so other locked modifiers stay as they are.
    const bool sent = XkbLockModifiers(display.Handle(), XkbUseCoreKbd, LockMask, on ? LockMask : 0) != 0;
    display.Sync();
    return sent;
}

bool SetXkbGroup(const TX11Display& display, int group)
{
    // XKB has at most four groups, 0 to 3.
    if (!HasXkb(display) || group < 0 || group > 3)
        return false;
    const bool sent = XkbLockGroup(display.Handle(), XkbUseCoreKbd, static_cast<unsigned>(group)) != 0;
    display.Sync();
    return sent;
}

} // namespace sv::x11
