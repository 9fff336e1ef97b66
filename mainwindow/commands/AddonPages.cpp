/*
 * Finds an installed browser in the user's browser list and opens an extension's store page in it.
 * FindRow picks the row by executable name; the two lookup functions then take the program or the
 * display name from that row. OpenAddonPage starts the program found and turns to the desktop
 * handler when that fails. TRatingLinks collects the related addresses from the deployment file.
 */
#include "mainwindow/commands/AddonPages.h"

#include "mainwindow/commands/DeploymentAddresses.h"
#include "services/browsers/Browsers.h"
#include "services/folders/Paths.h"
#include "services/launchers/ProcessStarter.h"

#include <QFileInfo>

#include <array>

namespace sv {
namespace {

bool IsBrowser(const QString& program, TAddonBrowser which)
{
    // Only the file name without its last suffix counts, in lower case: "/opt/Chrome.exe" gives
    // "chrome".
    const QString name = QFileInfo(program).completeBaseName().toLower();
    switch (which) {
    case TAddonBrowser::Firefox:
        return name == QLatin1String("firefox") || name == QLatin1String("firefox-esr");
    case TAddonBrowser::Chrome:
        return name == QLatin1String("chrome") || name == QLatin1String("google-chrome") ||
               name == QLatin1String("google-chrome-stable") || name == QLatin1String("chromium");
    case TAddonBrowser::Edge:
        return name == QLatin1String("msedge") || name == QLatin1String("microsoft-edge") ||
               name == QLatin1String("microsoft-edge-stable");
    }
    return false;
}

// The row of the list for that browser: its index, or -1.
qsizetype FindRow(const QStringList& browsers, TAddonBrowser which)
{
    // The first matching row wins when several start the same browser.
    for (qsizetype i = 0; i < browsers.size(); ++i) {
        const QString& row = browsers[i];
        // The first equals sign ends the name; later ones belong to the program's value. Rows
        // without one are skipped, so callers can split the row returned without testing again.
        const qsizetype equals = row.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        QString program = row.mid(equals + 1);
        if (const qsizetype separator = program.indexOf(kBrowserParameterSeparator); separator >= 0)
            program.truncate(separator);
        // Variables are expanded before the comparison, since the executable's name may itself
        // come from one.
        if (IsBrowser(ExpandEnvironmentPath(program).trimmed(), which))
            return i;
    }
    return -1;
}

} // namespace

QString FindAddonBrowser(const QStringList& browsers, TAddonBrowser which)
{
    const qsizetype row = FindRow(browsers, which);
    if (row < 0)
        return {};
    // The same cut as in FindRow: "Work=/usr/bin/chromium" gives "/usr/bin/chromium", and anything
    // from the parameter separator on is dropped.
    QString program = browsers[row].mid(browsers[row].indexOf(QLatin1Char('=')) + 1);
    if (const qsizetype separator = program.indexOf(kBrowserParameterSeparator); separator >= 0)
        program.truncate(separator);
    return ExpandEnvironmentPath(program).trimmed();
}

QString FindAddonBrowserName(const QStringList& browsers, TAddonBrowser which)
{
    const qsizetype row = FindRow(browsers, which);
    return row < 0 ? QString() : browsers[row].left(browsers[row].indexOf(QLatin1Char('=')));
}

bool OpenAddonPage(const QStringList& browsers, TAddonBrowser which, const QString& address, QString& errorText)
{
    const QString program = FindAddonBrowser(browsers, which);
    // The address is one argument of its own: no text of it reaches a shell.
    if (!program.isEmpty() && QFileInfo::exists(program) && ProcessStarter().StartDetached(program, {address}))
        return true;
    // Reached when the list lacks the browser, its file does not exist or the start failed.
    if (OpenWithDesktopHandler(address))
        return true;
    errorText = QStringLiteral("The web page %1 could not be opened.").arg(address);
    return false;
}

TRatingLinks TRatingLinks::FromDeployment()
{
    TRatingLinks links;
    links.Capterra = DeploymentAddress(QStringLiteral("ReviewCapterra"));
    links.Trustpilot = DeploymentAddress(QStringLiteral("ReviewTrustpilot"));
    links.Support = DeploymentAddress(QStringLiteral("SupportCenter"));
    links.Firefox = DeploymentAddress(QStringLiteral("AddonFirefox"));
    links.Chrome = DeploymentAddress(QStringLiteral("AddonChrome"));
    links.Edge = DeploymentAddress(QStringLiteral("AddonEdge"));
    return links;
}

bool TRatingLinks::Any() const
{
    // One address is enough, the support address included.
    return !(Capterra.isEmpty() && Trustpilot.isEmpty() && Support.isEmpty() && Firefox.isEmpty() && Chrome.isEmpty() &&
             Edge.isEmpty());
}

} // namespace sv
