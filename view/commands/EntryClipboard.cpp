/*
 * Provides the one clipboard record, built on the first call.
 */
#include "view/commands/EntryClipboard.h"

namespace sv {

TEntryClipboard& EntryClipboard()
{
    static TEntryClipboard clipboard;
    return clipboard;
}

} // namespace sv
