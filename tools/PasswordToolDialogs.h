#pragma once

namespace sv {

// Puts the password generator, the key-file generator and the primary-password generator behind
// their seams, drawing from the secure random source, and the comparison report and the security check
// behind the password tools' seam.
void InstallPasswordToolDialogs();

} // namespace sv
