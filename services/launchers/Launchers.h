#pragma once

#include <QString>

namespace sv {

class TInfo2Item;

// Program names, found through PATH.
inline constexpr char kRemoteDesktopProgram[] = "xfreerdp";
inline constexpr char kTerminalProgram[] = "putty";
inline constexpr char kRemoteSupportProgram[] = "teamviewer";

// How long the terminal client gets to show its window before a password is typed into it.
inline constexpr int kTypePasswordDelayMs = 1000;

// Start the client of a connection entry. No password ever goes on a command line, where every local
// user can read it: the remote-desktop client reads it from its standard input, the terminal client from
// a 0600 file in the private temporary folder that is deleted when the client ends (or typed into its
// window for protocols other than ssh), and the remote-support client gets none (the user is told).
// An address that starts with "-" is refused with a message: the client would take it for an option.
void LaunchRemoteDesktop(const TInfo2Item& entry);
void LaunchPuTTY(const TInfo2Item& entry);
void LaunchTeamViewer(const TInfo2Item& entry);

} // namespace sv
