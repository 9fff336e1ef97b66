#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sv {

// Set by the command line of the first start and by each hand-over; read when the main window opens
// the start file. A new database view takes StartEntryId and StartInnerPath over and clears them.
extern QString StartFileName;    // the database path or address
extern QString StartInnerPath;   // an attached document inside the container StartFileName
extern QString StartEntryId;     // "-entry:": the entry to show once the database is open
extern QString StartStorageUuid; // "-fsuuid:": the storage location that holds the database

struct TContainerPath
{
    QString ContainerFile;
    QString InnerPath;
};

// A container file followed by "/" and the path of a document inside it. A local name is split only at a
// ".vlte/" whose text before the "/" names an existing file, so a folder such as "x.vlte.d/" stays whole;
// an address ("://"), which cannot be tested, is split at its first ".vlte/". Letters compare ignoring case.
std::optional<TContainerPath> SplitContainerPath(const QString& fileName);

// Fills the four start-up globals from the arguments (the program's own arguments 1 to n): the first
// is the file, split as SplitContainerPath says (StartInnerPath is left alone without a split); among the
// rest, trimmed, the last "-entry:" and "-fsuuid:" win (case-sensitive prefixes).
void ParseCommandLine(const QStringList& arguments);
// The same from this process's own arguments.
void ParseCommandLine();

// The running instance's reading of a handed-over text (the second start's arguments, each followed by
// CR LF): the whole text trimmed, then its lines as the arguments above.
void ReadHandOverText(const QString& text);

// What a second start does with its arguments: hand them over when the first names an existing file
// (links followed; also a container with a document path) or contains "://".
bool ShouldHandOverCommandLine(const QStringList& arguments);
// Otherwise the instance command: 1 for "-lock", 2 for "-unlock", else 0 (also without arguments).
int InstanceCommandOf(const QStringList& arguments);
// The text handed over: local files as absolute paths, since the running instance has a folder of its own.
QString HandOverText(const QStringList& arguments);

} // namespace sv
