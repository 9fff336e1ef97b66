/*
 * Reads what should be opened, from a second instance's text or the program's own arguments, into
 * the same TStartRequest, and splits paths that lead into a container.
 */
#include "StartRequest.h"

#include "common/Text.h"

#include <QFileInfo>
#include <QStringList>

namespace sv {

std::optional<TStartRequest> ParseHandOverText(const QString& text)
{
    const QStringList lines = text.trimmed().split(QStringLiteral("\r\n"));
    if (lines.isEmpty() || lines.first().trimmed().isEmpty())
        return std::nullopt;
    TStartRequest request;
    request.StartFile = lines.first().trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // The numbers passed to mid() are the prefix lengths and must change with them. Other
        // lines are ignored.
        if (line.startsWith(QStringLiteral("-entry:")))
            request.StartEntry = line.mid(7);
        else if (line.startsWith(QStringLiteral("-fsuuid:")))
            request.StartStorageUuid = line.mid(8);
    }
    return request;
}

TStartRequest ParseCommandLineArguments(const QStringList& arguments)
{
    TStartRequest request;
    // Empty when there are no arguments; unlike the options, it is not trimmed.
    request.StartFile = arguments.value(0);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString argument = arguments[i].trimmed();
        if (argument.startsWith(QStringLiteral("-entry:")))
            request.StartEntry = argument.mid(7);
        else if (argument.startsWith(QStringLiteral("-fsuuid:")))
            request.StartStorageUuid = argument.mid(8);
    }
    return request;
}

bool SplitContainerPath(const QString& path, QString& container, QString& innerPath)
{
    static const QString marker = QStringLiteral(".vlte/");
    const bool address = path.contains(QStringLiteral("://"));
    qsizetype from = 0;
    while (true) {
        const qsizetype at = path.indexOf(marker, from, Qt::CaseInsensitive);
        if (at < 0)
            return false;
        // In "/d/a.vlte/b.txt" the marker is at 4 and the slash at 9, giving "/d/a.vlte" and
        // "b.txt".
        const qsizetype slash = at + marker.size() - 1;
        const QString before = path.left(slash);
        if (address || QFileInfo(before).isFile()) {
            container = before;
            innerPath = path.mid(slash + 1);
            return true;
        }
        // This was a folder, so the search goes on behind it. The outputs stay untouched until a
        // split succeeds.
        from = slash;
    }
}

} // namespace sv
