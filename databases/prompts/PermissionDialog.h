#pragma once

namespace sv {

// Asks whether the program may go on after many entries were used within a very short time: true only when
// the user chose "Allow".
bool AskAccessPermission();

} // namespace sv
