#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace sv {

// What a start or a second instance asks the main window to open.
struct TStartRequest
{
    QString StartFile;
    QString StartEntry;
    QString StartStorageUuid;
};

// The hand-over text of a second instance: line 1 is the database; "-entry:" and "-fsuuid:" count
// only on later lines, after trimming, case-sensitively, the last one winning. None for no line.
std::optional<TStartRequest> ParseHandOverText(const QString& text);

// The program's arguments (without its name): the first is the database; "-entry:" and "-fsuuid:"
// anywhere after it, trimmed, case-sensitively, the last one winning.
TStartRequest ParseCommandLineArguments(const QStringList& arguments);

// Splits a container path at ".vlte/" into the container and the path inside it. A local path is
// split only when the text before the "/" names an existing file, so a folder named "x.vlte.d" stays
// whole; an address (with "://") is split at its first ".vlte/". False when nothing is split.
bool SplitContainerPath(const QString& path, QString& container, QString& innerPath);

} // namespace sv
