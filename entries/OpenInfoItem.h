#pragma once

#include <QString>

namespace sv {

class IEntryEditorView;
class TInfo2Item;

// Opens an entry's target: the client of a connection entry, else the address (the entry's own when
// address is empty) in the entry's custom browser or the primary one. With a view the use right is
// checked and the entry stamped as used first. waitMs keeps the messages running that long after the
// browser started. True only when an address went to a browser; a failure other than the silent abort
// is shown in a warning box.
bool OpenInfoItem(TInfo2Item* item, IEntryEditorView* view, const QString& address = {}, int waitMs = 0);

} // namespace sv
