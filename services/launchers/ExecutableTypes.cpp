/*
 * Decides whether a file may go to the desktop's handler, and asks the user when its type can run
 * code. ExecutableTypeName detects the MIME type and looks it up in a list; the name it returns
 * serves both as the verdict and as text for the question. An empty name means that no listed type
 * matched, and then nothing is asked.
 */
#include "services/launchers/ExecutableTypes.h"

#include "services/globals/MessageBoxes.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace sv {
namespace {

const char* const kRunnable[] = {
    "application/x-executable",
    "application/x-sharedlib",
    "application/x-desktop",
    "application/x-shellscript",
    "application/x-ms-dos-executable",
    "text/x-script",
    "application/x-msdownload",
    "application/javascript",
    "application/x-perl",
    "application/x-ruby",
    "text/x-python",
    "text/x-python3",
    "application/x-java-archive",
    // Script languages that do not derive from text/x-script.
    "application/ecmascript",
    "application/x-javascript",
    "text/ecmascript",
    "text/javascript",
    "text/vbscript",
    "text/vnd.wap.wmlscript",
    "text/vnd.senx.warpscript",
    "application/vnd.coffeescript",
    "application/x-gdscript",
    // A page description is a program of its printer's language too.
    "application/postscript",
    "application/x-bzpostscript",
    "application/x-gzpostscript",
};

// True for a listed type and for types derived from one, so a subtype needs an entry only when its
// parents are not listed.
bool IsRunnable(const QMimeType& type)
{
    for (const char* name : kRunnable)
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    return false;
}

} // namespace

QString ExecutableTypeName(const QString& fileName)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchDefault);
    if (!type.isValid() || !IsRunnable(type))
        return {};
    // Not empty for a valid type, which matters because empty means "not runnable"; a typical
    // result is "shell script (application/x-shellscript)".
    return type.comment().isEmpty() ? type.name() : QStringLiteral("%1 (%2)").arg(type.comment(), type.name());
}

bool MayOpenWithHandler(const QString& fileName)
{
    const QString runnable = ExecutableTypeName(fileName);
    return runnable.isEmpty() ||
           MessageBoxes().AskWarningQuestion(
               QString(), QStringLiteral("\"%1\" is of the type %2, which can run programs. Open it anyway?")
                              .arg(QFileInfo(fileName).fileName(), runnable));
}

} // namespace sv
