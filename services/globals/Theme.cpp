/*
 * Chooses between light and dark colours and switches the style to match. ApplyColorTheme asks the
 * replaceable theme reader only when the mode leaves the choice to the desktop, sets the dark-mode
 * flag and then calls the installed switcher. The switcher has to be installed first: without one
 * only the flag changes and no style becomes active.
 */
#include "services/globals/Theme.h"

#include "core/common/Text.h"
#include "services/globals/Globals.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace sv {
namespace {

// The portal call blocks its caller, so this limits how long a portal that does not answer can
// hold it up.
constexpr int kPortalTimeoutMs = 500;

// The desktop portal's colour-scheme setting: 1 prefers dark, 2 light, 0 no preference.
std::optional<bool> ReadPortalColorScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    const QDBusMessage reply = bus.call(call, QDBus::Block, kPortalTimeoutMs);
    // An error reply, which is also what a timeout gives, counts as no answer.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().front();
    // The answer is a variant that may hold another variant.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    // Only 1 gives true; 0 and 2 both give false, so "no preference" ends up as light.
    return scheme == 1;
}

TSystemThemeReader& ThemeReader()
{
    static TSystemThemeReader reader = ReadPortalColorScheme;
    return reader;
}

TStyleSwitcher& StyleSwitcher()
{
    static TStyleSwitcher switcher;
    return switcher;
}

QString& ActiveStyle()
{
    static QString name;
    return name;
}

} // namespace

void SetSystemThemeReader(TSystemThemeReader reader)
{
    // An empty reader is replaced here because IsSystemDarkTheme calls the stored one without a
    // check; calling an empty std::function would throw.
    ThemeReader() = reader ? std::move(reader) : TSystemThemeReader(ReadPortalColorScheme);
}

void SetStyleSwitcher(TStyleSwitcher switcher)
{
    StyleSwitcher() = std::move(switcher);
}

bool IsSystemDarkTheme()
{
    return ThemeReader()().value_or(false);
}

void ApplyColorTheme(int mode)
{
    const bool dark = mode == 1 ? false : mode == 2 ? true : IsSystemDarkTheme();
    // Set before the early return and the switch, so the flag follows the mode even when the style
    // stays as it is.
    SetDarkMode(dark);
    const QString& styleName = dark ? kDarkStyleName : kLightStyleName;
    if (SameText(ActiveStyle(), styleName))
        return;
    const TStyleSwitcher& switcher = StyleSwitcher();
    // The name is recorded only after success, so a failed switch is tried again on the next call.
    if (switcher && switcher(styleName))
        ActiveStyle() = styleName;
}

QString ActiveStyleName()
{
    return ActiveStyle();
}

QString StyleResourceName(const QString& styleName)
{
    QString name = styleName;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    return name;
}

} // namespace sv
