#pragma once

namespace sv {

class TMainView;

// New custom entry type: a password entry made a template in the database's entry templates, through the
// entry dialog; cancelled or failed, nothing is left behind.
void AddEntryTemplate(TMainView& view);

} // namespace sv
