#pragma once

namespace sv {

class TPolicyContainer;

// The program-wide local policy: made on first use, kept until the program ends. The main window
// loads it at start-up; the dialogs below the main window check against it.
TPolicyContainer& ProgramPolicy();

} // namespace sv
