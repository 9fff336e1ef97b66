#pragma once

#include <QString>

namespace sv {

// The user's identifier in the instance name: the uid in decimal, read once and kept.
QString GetProcessUserSid();

// The X display in the form that names one graphical session: the screen number and a local host name
// ("localhost", "unix") are dropped, so ":0", ":0.0" and "localhost:0" give ":0". Characters that cannot
// stand in a file name become '_'. Empty stays empty.
QString NormalizeDisplayName(const QString& display);

// base + "-" + the uid, and "-" + the normalised display when $DISPLAY is set: one instance per user and
// graphical session.
QString MakeUserMutexName(const QString& base);

// MakeUserMutexName("SentrovaVault19"), made on first use and kept for the whole run.
QString GetInstanceMutexName();

// The private 0700 folder that holds the lock file and the hand-over socket: under $XDG_RUNTIME_DIR, or
// in the program's configuration folder when that is not set. Empty when it cannot be made private.
QString InstanceFolder();

// Where the lock file and the hand-over socket of this user and session lie (inside InstanceFolder).
QString InstanceLockFileName();
QString InstanceServerName();

} // namespace sv
