#pragma once

#include <QString>

namespace sv {

// The folder of the running program file, with a trailing '/'.
QString ProgramFolder();
// The program file's own name, without folder.
QString ProgramFileName();
// The running program file's absolute path, as the desktop starts it again (autostart).
QString ProgramFilePath();
// The update manager beside the program; the update options and commands need it there.
QString UpdaterFile();
bool UpdaterInstalled();
// Lets tests stand a program folder of their own in; an empty text returns to the real one.
void OverrideProgramFolder(const QString& folder);

// "%d.%d.%d": major, minor and release number of the program.
QString GetProgramVersion();

// The volume serial of the program's volume as 8 upper-case hexadecimal digits; empty when unknown.
QString GetProgramDriveSerial();

} // namespace sv
