#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace sv {

class TInfo2Item;
class TPassFile;

// A browser value: the executable, optionally followed by this character and extra parameters.
inline constexpr QChar kBrowserParameterSeparator = QChar(0x0001);
inline constexpr QLatin1StringView kInternalBrowserName("<Internal Browser>");
inline constexpr QLatin1StringView kSystemDefaultName("<System Default>");

// The browser list: rows "name=value", the first row of a name (letter case ignored) winning. In order:
// the built-in browser, the system default (the desktop's handler), every web browser the desktop files
// of the data folders name ($XDG_DATA_HOME, then $XDG_DATA_DIRS, each "applications" folder in file-name
// order), then the custom browsers. Always true.
bool GetInstalledBrowsers(QStringList& list, const QStringList& customBrowsers);
// The same with the custom browsers of the application settings.
bool GetInstalledBrowsers(QStringList& list);

// The icon (a theme name or a file) of the desktop file that names the browser program; empty when none does.
QString BrowserIconName(const QString& program);
// That icon: a file, or a name of the icon theme; a null icon when no desktop file names the program.
QIcon BrowserIcon(const QString& program);

// The "applications" folders of the desktop files, most important first.
QStringList DesktopFileFolders();

// An address starting with "http://" or "https://", or with "www." (which is opened as https).
bool IsWebAddress(const QString& address);

// Opens the address (the entry's own when address is empty) with the browser value: the desktop's handler
// for an empty path, the built-in browser for the program's own path, else the browser itself, in a private
// window when the entry asks for one. Any other target is confirmed by CheckURLonLaunch and started or
// handed to the desktop. False, with the reason in errorText, when the target could not be started.
bool OpenURLInBrowser(TInfo2Item* entry, const QString& browser, QString& errorText,
                      const QString& address = QString());

// The argument vector for a browser: the address, the parameters, and the private-window switch where
// the browser's name asks for it in front of them or behind.
QStringList BrowserArguments(const QString& browserPath, const QString& address, const QString& parameters,
                             bool privateWindow);

// Whether the address is on the list of sites to ignore of the active database (the application's list for
// a database of the enterprise server). False without a database.
bool IsSiteIgnored(const QString& address, const TPassFile* activeDatabase);
bool IsSiteIgnored(const QString& address, const QStringList& sitesToIgnore);

} // namespace sv
