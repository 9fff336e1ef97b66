#pragma once

#include "entries/EntryEditorView.h"

class QWidget;

namespace sv {

struct TCurFile;

// What the database properties use of the view that opens them, beyond what the entry dialogs use: the
// record that a change of protection re-keys, and the window they belong to.
class IFilePropsView : public IEntryEditorView
{
public:
    virtual TCurFile& EditableCurFile() = 0;
    virtual QWidget* PropsOwner() = 0;
};

} // namespace sv
