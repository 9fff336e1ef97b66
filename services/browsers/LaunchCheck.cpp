/*
 * Decides whether a launch target may start: it compares the target with the trusted locations and
 * asks the user when none matches. A refusal ends the caller's operation with EAbort. A location
 * the user chooses to trust goes into the application settings' own list, so later launches from
 * it pass without a question.
 */
#include "services/browsers/LaunchCheck.h"

#include "core/common/Exceptions.h"
#include "services/datamodule/DmStorage.h"
#include "services/datamodule/PolicyDialogs.h"
#include "services/settings/SettingsContainer.h"
#include "services/texts/Translations.h"

namespace sv {

QString LaunchLocation(const QString& target)
{
    // The later separator wins: "/opt/tools/run.sh" gives "/opt/tools/" and "mailto:name" gives
    // "mailto:".
    const qsizetype last = std::max(target.lastIndexOf(u'/'), target.lastIndexOf(u':'));
    return last >= 0 ? target.left(last + 1) : QString();
}

bool IsTrustedLaunchTarget(const QString& target, const QStringList& trustedLocations)
{
    // Exact text: file names on this system tell letter case apart, so "/opt/Tools/" trusts nothing in
    // "/opt/tools/".
    const QString location = LaunchLocation(target);
    for (const QString& trusted : trustedLocations)
        if ((!location.isEmpty() && trusted == location) || trusted == target)
            return true;
    return false;
}

void TdmStorage::CheckURLonLaunch(const QString& target)
{
    if (target.isEmpty())
        return;
    QStringList noTrustedLocations;
    // Without settings an empty local list stands in, so the question comes each time and a
    // location accepted here is forgotten on return.
    QStringList& trusted = m_appSettings ? m_appSettings->TrustedURIs : noTrustedLocations;
    if (IsTrustedLaunchTarget(target, trusted))
        return;
    const TTranslations& texts = Translations();
    IPolicyDialogs* dialogs = PolicyDialogs();
    // Without dialogs the default answer has Allow false, which counts as a refusal.
    const TLaunchAnswer answer =
        dialogs ? dialogs->ConfirmLaunch(texts.Text(u"IDS_90"), QStringLiteral("\n") + target + QStringLiteral("\n"),
                                         texts.Text(u"IDS_92"))
                : TLaunchAnswer{};
    if (!answer.Allow)
        throw EAbort();
    const QString location = LaunchLocation(target);
    if (answer.TrustLocation && !location.isEmpty() && !trusted.contains(location))
        trusted.append(location);
}

} // namespace sv
