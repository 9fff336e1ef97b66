#pragma once

namespace sv {

// Puts the password generator, the key-file generator and the primary-password generator behind
// their seams, drawing from the secure random source.
void InstallPasswordToolDialogs();

} // namespace sv
