/*
 * Finds the installed web browsers through their desktop files and opens the address or other
 * target of an entry. The browser list and the icon lookup share ForEachDesktopBrowser, which
 * reads the folders anew on each call. OpenURLInBrowser expands the placeholders, then sends a web
 * address to the built-in browser, the desktop's handler or a browser process, and starts other
 * targets after a confirmation. A password placeholder is let through only on the way to the
 * built-in browser. The last functions match an address against the sites to ignore.
 */
#include "services/browsers/Browsers.h"

#include "core/common/Exceptions.h"
#include "core/common/Masks.h"
#include "core/common/Urls.h"
#include "core/entrytexts/Placeholders.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/Paths.h"
#include "services/folders/ProgramFolder.h"
#include "services/globals/MessageBoxes.h"
#include "services/launchers/ProcessStarter.h"
#include "services/neighbours/BrowserIntegration.h"
#include "services/settings/SettingsContainer.h"
#include "services/texts/FormatText.h"
#include "services/texts/Translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

#include <array>
#include <functional>

namespace sv {
namespace {

// The name ends at the first equals sign, so a value may contain more of them: "A=/b=c" is named
// "A". A row without one is all name.
QString RowName(const QString& row)
{
    const qsizetype equals = row.indexOf(u'=');
    return equals < 0 ? row : row.left(equals);
}

bool HasRowNamed(const QStringList& list, const QString& name)
{
    for (const QString& row : list)
        if (RowName(row).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The earlier source wins: with "Firefox=/usr/bin/firefox" in the list, a later "firefox=/opt/ff"
// is dropped.
void AddRow(QStringList& list, const QString& name, const QString& value)
{
    if (!name.isEmpty() && !value.isEmpty() && !HasRowNamed(list, name))
        list.append(name + u'=' + value);
}

// Program is the first word of the Exec line as written there, a bare name or a path; Icon may be
// empty.
struct TDesktopBrowser
{
    QString Name;
    QString Program;
    QString Icon;
};

// The browser a desktop file names; none for other applications and for hidden or broken files.
std::optional<TDesktopBrowser> ReadDesktopBrowser(const QString& fileName)
{
    QFile file(fileName);
    // The limit of 1 MiB bounds the work spent on a file that is hardly a desktop file; exactly
    // 1048576 bytes still pass.
    if (file.size() > 1024 * 1024 || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream stream(&file);
    bool inEntry = false;
    QString name, exec, type, categories, mimeTypes, icon;
    bool hidden = false;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.startsWith(u'[')) {
            // Other groups, such as the actions of a browser, have a Name and Exec of their own
            // that would overwrite those of the main entry.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inEntry || equals <= 0 || line.startsWith(u'#'))
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Keys are compared whole, so a translated "Name[de]" is passed over and the untranslated
        // name stays.
        if (key == QLatin1String("Name"))
            name = value;
        else if (key == QLatin1String("Exec"))
            exec = value;
        else if (key == QLatin1String("Type"))
            type = value;
        else if (key == QLatin1String("Categories"))
            categories = value;
        else if (key == QLatin1String("MimeType"))
            mimeTypes = value;
        else if (key == QLatin1String("Icon"))
            icon = value;
        else if (key == QLatin1String("Hidden") || key == QLatin1String("NoDisplay"))
            hidden = hidden || value == QLatin1String("true");
    }
    // Splitting at the semicolons compares whole items, where a plain text search would also
    // accept a longer word. Either the category or the handling of https is enough.
    const bool browser = categories.split(u';').contains(QLatin1String("WebBrowser")) ||
                         mimeTypes.split(u';').contains(QLatin1String("x-scheme-handler/https"));
    if (hidden || type != QLatin1String("Application") || !browser)
        return std::nullopt;
    const QStringList command = QProcess::splitCommand(exec);
    // The first word alone is kept: "firefox %u" gives "firefox". splitCommand respects quotes, so
    // a quoted path with blanks stays whole.
    if (name.isEmpty() || command.isEmpty() || command.front().startsWith(u'-'))
        return std::nullopt;
    return TDesktopBrowser{name, command.front(), icon};
}

// NamePart may stand anywhere in the file name, letter case ignored. Behind puts the switch after
// the address and parameters instead of in front.
struct TPrivateSwitch
{
    const char* NamePart;
    const char* Switch;
    bool Behind;
};

// Tested in this order against the browser's file name.
constexpr std::array<TPrivateSwitch, 6> kPrivateSwitches{{
    {"firefox", "-private-window", false},
    {"chrome", "-incognito", false},
    {"chromium", "-incognito", false},
    {"opera", "--private", false},
    {"msedge", "-inprivate", true},
    {"microsoft-edge", "-inprivate", true},
}};

// Keeps a value that is put into an address from being read as part of its structure: "a&b"
// becomes "a%26b".
QString PercentEncoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The command line of another program can be read by every local user; a password never goes there.
[[noreturn]] void RefusePasswordOnCommandLine()
{
    // Leaves by exception, so OpenURLInBrowser neither returns nor fills errorText; its callers
    // must expect EAbort after this message.
    MessageBoxes().ShowMessage(mtWarning, QString(), Translations().Text(u"txtPasswordNotInAddress"));
    throw EAbort();
}

// An empty first path matches nothing, because in a browser value it stands for the system
// default. Symbolic links are not resolved.
bool SamePath(const QString& a, const QString& b)
{
    return !a.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// The parameters reach only an executable file that is started directly; a document, folder or
// other address goes to the desktop's handler without them.
bool StartTarget(const QString& target, const QString& parameters)
{
    const QFileInfo info(target);
    if (info.isFile() && info.isExecutable())
        return ProcessStarter().StartDetached(target, QProcess::splitCommand(parameters));
    return OpenWithDesktopHandler(target);
}

} // namespace

// An unset or empty variable takes the default of the XDG base directory specification. Empty
// parts, as in "/a::/b", are skipped; they would otherwise name "/applications".
QStringList DesktopFileFolders()
{
    QStringList folders;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    folders.append(home + QStringLiteral("/applications"));
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts))
        folders.append(dir + QStringLiteral("/applications"));
    return folders;
}

namespace {

// Visits the browsers of the desktop files in the order of their folders, until the visit answers true. A
// desktop file in a more important folder hides the one of the same name further down.
void ForEachDesktopBrowser(const std::function<bool(const TDesktopBrowser&)>& visit)
{
    QStringList seenFiles;
    for (const QString& folder : DesktopFileFolders()) {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            if (seenFiles.contains(file))
                continue;
            // Noted before the file is read, so a user's copy marked Hidden also keeps the
            // system's file of that name out of the list.
            seenFiles.append(file);
            if (const std::optional<TDesktopBrowser> browser = ReadDesktopBrowser(folder + u'/' + file);
                browser && visit(*browser))
                return;
        }
    }
}

} // namespace

bool GetInstalledBrowsers(QStringList& list, const QStringList& customBrowsers)
{
    list.clear();
    // Appended directly, because AddRow would drop the system default for its empty value.
    // OpenURLInBrowser relies on both values: the program's own path means the built-in browser,
    // an empty one the desktop's handler.
    list.append(kInternalBrowserName + u'=' + ProgramFileName());
    list.append(kSystemDefaultName + u'=');
    ForEachDesktopBrowser([&list](const TDesktopBrowser& browser) {
        AddRow(list, browser.Name, browser.Program);
        // Answering false keeps the visit going through all desktop files.
        return false;
    });
    for (const QString& row : customBrowsers) {
        const qsizetype equals = row.indexOf(u'=');
        // Skips a row without a name or without an equals sign. Splitting at the first one leaves
        // parameters such as "--profile=x" whole in the value.
        if (equals > 0)
            AddRow(list, row.left(equals), row.mid(equals + 1));
    }
    return true;
}

QString BrowserIconName(const QString& program)
{
    if (program.isEmpty())
        return {};
    QString icon;
    ForEachDesktopBrowser([&](const TDesktopBrowser& browser) {
        // Compared as the desktop file writes it, so "/usr/bin/firefox" does not find a file whose
        // Exec says "firefox". The first match ends the visit, even with an empty icon.
        if (browser.Program != program)
            return false;
        icon = browser.Icon;
        return true;
    });
    return icon;
}

QIcon BrowserIcon(const QString& program)
{
    const QString name = BrowserIconName(program);
    if (name.isEmpty())
        return {};
    return QFileInfo(name).isAbsolute() ? QIcon(name) : QIcon::fromTheme(name);
}

bool GetInstalledBrowsers(QStringList& list)
{
    const TSettingsContainer* settings = dmStorage().AppSettings();
    // Without settings the list still has its fixed rows and those of the desktop files.
    return GetInstalledBrowsers(list, settings ? settings->CustomBrowsers : QStringList());
}

bool IsWebAddress(const QString& address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("www."));
}

// With the parameter "-x" and a private window, firefox gets "-private-window", the address, "-x",
// while msedge gets the address, "-x", "-inprivate".
QStringList BrowserArguments(const QString& browserPath, const QString& address, const QString& parameters,
                             bool privateWindow)
{
    QStringList arguments{address};
    arguments += QProcess::splitCommand(parameters);
    if (!privateWindow)
        return arguments;
    const QString name = QFileInfo(browserPath).fileName();
    // The first matching row ends the search: "google-chrome-stable" is caught by "chrome".
    // "chromium" does not contain "chrome" and needs its own row. A name that matches no row gets
    // no switch.
    for (const TPrivateSwitch& candidate : kPrivateSwitches) {
        if (!name.contains(QLatin1String(candidate.NamePart), Qt::CaseInsensitive))
            continue;
        if (candidate.Behind)
            arguments.append(QLatin1String(candidate.Switch));
        else
            arguments.prepend(QLatin1String(candidate.Switch));
        break;
    }
    return arguments;
}

// A web address that is handed on gives true whatever becomes of it; errorText is filled for other
// targets only.
bool OpenURLInBrowser(TInfo2Item* entry, const QString& browser, QString& errorText, const QString& address)
{
    const QString rawAddress = !address.isEmpty() ? address : (entry ? entry->GetURL() : QString());
    const QString rawParameters = entry ? entry->ParamStr : QString();
    QString target = entry ? ExpandPlaceholders(rawAddress, *entry, PercentEncoded) : rawAddress;
    QString parameters = entry ? ExpandPlaceholders(rawParameters, *entry) : rawParameters;
    // Asked of the raw texts, since after expansion a password can no longer be told from the
    // rest.
    const bool passwordAsked = ContainsPasswordPlaceholder(rawAddress) || ContainsPasswordPlaceholder(rawParameters);

    if (IsWebAddress(target)) {
        if (target.startsWith(QLatin1String("www.")))
            target.prepend(QStringLiteral("https://"));
        QString path = browser;
        // Parameters of the browser value come before those of the entry: "-a" there and "-b" in
        // the entry give "-a -b".
        if (const qsizetype separator = browser.indexOf(kBrowserParameterSeparator); separator >= 0) {
            path = browser.left(separator);
            parameters = (browser.mid(separator + 1) + u' ' + parameters).trimmed();
        }
        path = ExpandEnvironmentPath(path).trimmed();
        // The built-in browser receives the entry itself and no command line, so this branch must
        // stay above the refusal of passwords.
        if (SamePath(path, ProgramFileName())) {
            if (entry)
                ShowInternalBrowser(*entry);
            return true;
        }
        if (passwordAsked)
            RefusePasswordOnCommandLine();
        // The handler gets the address alone; parameters and the private window do not apply here.
        if (path.isEmpty()) {
            OpenWithDesktopHandler(target);
            return true;
        }
        RememberLaunchedEntry(entry, target);
        const bool privateWindow = entry && entry->SafeMode;
        // When the browser cannot be started, for example because it was removed, the desktop's
        // handler takes the address.
        if (!ProcessStarter().StartDetached(path, BrowserArguments(path, target, parameters, privateWindow)))
            OpenWithDesktopHandler(target);
        return true;
    }

    target = ExpandEnvironmentPath(target);
    // A program given such a target could read it as an option.
    if (target.startsWith(u'-')) {
        errorText = FormatText(Translations().Text(u"txtTargetStartsWithHyphen"), {target});
        return false;
    }
    if (passwordAsked)
        RefusePasswordOnCommandLine();
    // Whatever it returns is not looked at, so only an exception from it keeps the target from
    // being started.
    dmStorage().CheckURLonLaunch(target);
    if (StartTarget(target, parameters))
        return true;
    errorText = FormatText(Translations().Text(u"txtCannotOpenTarget"), {target});
    return false;
}

// Each site is first compared as an address; one that contains a star is also tried as a mask.
bool IsSiteIgnored(const QString& address, const QStringList& sitesToIgnore)
{
    for (const QString& site : sitesToIgnore) {
        if (SameURL(address, site))
            return true;
        if (site.contains(u'*') && MatchesMask(address, site))
            return true;
    }
    return false;
}

bool IsSiteIgnored(const QString& address, const TPassFile* activeDatabase)
{
    if (!activeDatabase)
        return false;
    // For a server database the application's list alone counts and the database's own
    // SitesToIgnore is not consulted; without settings no site is ignored.
    if (!activeDatabase->SVServer.isEmpty()) {
        const TSettingsContainer* settings = dmStorage().AppSettings();
        return settings && IsSiteIgnored(address, settings->SitesToIgnoreStatic);
    }
    QStringList sites;
    for (const QString& site : activeDatabase->SitesToIgnore)
        sites.append(site);
    return IsSiteIgnored(address, sites);
}

} // namespace sv
