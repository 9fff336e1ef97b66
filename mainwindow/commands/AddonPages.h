#pragma once

#include <QString>
#include <QStringList>

namespace sv {

// The browsers whose extension stores the program links to.
enum class TAddonBrowser { Firefox, Chrome, Edge };

// The program of the browser list ("name=value" rows) that is this browser, known by its executable's
// name (firefox; chrome or chromium; msedge or microsoft-edge), with environment variables expanded;
// empty when the list has none.
QString FindAddonBrowser(const QStringList& browsers, TAddonBrowser which);
// The name of that row ("Mozilla Firefox", …), empty when none.
QString FindAddonBrowserName(const QStringList& browsers, TAddonBrowser which);

// Opens a store page in that browser of the list, so that the extension installs there, else with the
// desktop's handler; false, with the system's reason, when nothing could be started.
bool OpenAddonPage(const QStringList& browsers, TAddonBrowser which, const QString& address, QString& errorText);

// The addresses of the rating prompt, from the deployment file; an empty one hides its button.
struct TRatingLinks
{
    QString Capterra;
    QString Trustpilot;
    QString Support;
    QString Firefox;
    QString Chrome;
    QString Edge;

    static TRatingLinks FromDeployment();
    bool Any() const;
};

} // namespace sv
