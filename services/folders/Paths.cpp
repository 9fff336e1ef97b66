/*
 * Converts paths between the form that is stored, the form that is used and the form that is
 * shown. Relative paths are taken against the program folder, not the current one, so a stored
 * path means the same wherever the program is started. PortableMode selects the stored form in
 * StoredFilePath, so it must be set before that is called. URLs pass through the storing,
 * resolving and display functions unchanged.
 */
#include "services/folders/Paths.h"

#include "core/common/Text.h"
#include "platform/Volumes.h"
#include "services/folders/DataFolder.h"
#include "services/folders/ProgramFolder.h"
#include "services/texts/TextRoutines.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace sv {
namespace {

std::optional<QString> EnvironmentValue(const QProcessEnvironment& environment, const QString& name)
{
    // The exact spelling wins; only then is a name differing in case accepted.
    if (environment.contains(name))
        return environment.value(name);
    for (const QString& key : environment.keys()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return environment.value(key);
    }
    if (name.compare(QStringLiteral("UserProfile"), Qt::CaseInsensitive) == 0 &&
        environment.contains(QStringLiteral("HOME")))
        return environment.value(QStringLiteral("HOME"));
    return std::nullopt;
}

// "~" alone or in front of a '/' stands for the home folder, as in a shell.
QString ExpandHome(const QString& path)
{
    // A form such as "~name/x" is not expanded.
    if (path == QLatin1StringView("~") || path.startsWith(QLatin1StringView("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

} // namespace

bool IsURL(const QString& text)
{
    return text.contains(QStringLiteral("://"));
}

QString MakePortablePath(const QString& path)
{
    if (IsURL(path) || path.isEmpty())
        return path;
    const QString absolute = QDir::cleanPath(QDir(ProgramFolder()).absoluteFilePath(path));
    // A relative path cannot be relied on across volumes, since they may be mounted elsewhere next
    // time.
    if (Volumes().MountPointOf(ProgramFolder()) != Volumes().MountPointOf(absolute))
        return path;
    // With the program in /media/stick/app/, the file /media/stick/db/a becomes "../db/a".
    return QDir(ProgramFolder()).relativeFilePath(absolute);
}

QString StoredFilePath(const QString& path)
{
    if (PortableMode)
        return MakePortablePath(path);
    if (IsURL(path) || path.isEmpty())
        return path;
    const QString absolute = QDir::cleanPath(QDir(ProgramFolder()).absoluteFilePath(path));
    // canonicalFilePath is empty for a file that does not exist; the cleaned absolute path is kept
    // then.
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    return canonical.isEmpty() ? absolute : canonical;
}

QString ResolveProgramPath(const QString& stored)
{
    if (IsURL(stored) || stored.isEmpty())
        return stored;
    // Variables come first, so that a "~" or an absolute path coming out of one is recognised
    // afterwards.
    const QString expanded = ExpandHome(ExpandEnvironmentPath(stored));
    return QDir::cleanPath(QDir(ProgramFolder()).absoluteFilePath(expanded));
}

QString WithHomeAsTilde(const QString& path)
{
    const QString home = QDir::homePath();
    if (home.isEmpty() || home == QLatin1StringView("/"))
        return path;
    if (path == home)
        return QStringLiteral("~");
    // The '/' belongs to the comparison: with the home folder /home/ab, the path /home/abc/x must
    // stay as it is.
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

QString FolderForDisplay(const QString& stored)
{
    if (IsURL(stored) || !stored.contains(u'%'))
        return stored;
    return WithHomeAsTilde(QDir::cleanPath(ExpandEnvironmentPath(stored)));
}

QString FolderFromDisplay(const QString& shown, const QString& stored)
{
    // This keeps the %NAME% references in the stored text when a dialog is confirmed without a
    // change.
    return shown == FolderForDisplay(stored) ? stored : shown;
}

QString ExpandEnvironmentPath(const QString& text)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString result;
    qsizetype position = 0;
    // Each round handles one pair of '%'. In "50%%HOME%/x" the first pair is empty, so "50%" is
    // copied and the second '%' opens HOME. Inserted values are not searched for further
    // references.
    while (position < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('%'), position);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('%'), open + 1);
        if (close < 0) {
            result += text.mid(position);
            break;
        }
        result += text.mid(position, open - position);
        const QString name = text.mid(open + 1, close - open - 1);
        const auto value = name.isEmpty() ? std::nullopt : EnvironmentValue(environment, name);
        if (value) {
            result += *value;
            position = close + 1;
        } else {
            // The closing '%' may open the next reference.
            result += text.mid(open, close - open);
            position = close;
        }
    }
    return Trim(result);
}

} // namespace sv
