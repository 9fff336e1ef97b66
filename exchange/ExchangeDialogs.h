#pragma once

namespace sv {

// Installs the import wizard behind the view's Import command in place of its stand-in.
void InstallExchangeDialogs();

} // namespace sv
