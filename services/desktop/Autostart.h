#pragma once

#include <QString>

namespace sv {

// The program's entry among the desktop's autostart programs.
struct TAutostartEntry
{
    bool Present = false;
    bool Delayed = false;
    int DelaySeconds = 0;
};

// $XDG_CONFIG_HOME/autostart/sentrova-vault.desktop (the configuration folder when the variable is unset).
QString AutostartFilePath();

// The entry as the file holds it; a missing or unreadable file is no entry.
TAutostartEntry ReadAutostartEntry();

// The delay of a start command: the text from seven characters after "-delay" up to the next blank,
// 30 when that is no number; nothing when the command has no "-delay".
bool ParseStartDelay(const QString& command, int& seconds);

// The command that the entry starts: the program quoted by the desktop-entry rules, with " -delay %d".
QString AutostartCommand(const QString& program, const TAutostartEntry& entry);

// Writes the entry for program when Present, else deletes the file. Raises EFCreateError when the file
// cannot be written and ESVException when it cannot be deleted.
void WriteAutostartEntry(const QString& program, const TAutostartEntry& entry);

} // namespace sv
