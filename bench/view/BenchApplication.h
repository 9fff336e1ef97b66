#pragma once

namespace sv::bench {

// The application and the program's data module, with settings in a folder of the bench's own; made once.
void EnsureBenchApplication();

} // namespace sv::bench
