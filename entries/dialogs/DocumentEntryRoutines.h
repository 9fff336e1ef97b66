#pragma once

class QWidget;

namespace sv {

class IEntryEditorView;
class TInfo2Item;

// The routines of the document dialog, which the installed entry dialogs answer with.
namespace documentdialog {

// Edits an existing document entry; true when the user confirmed and the dialog was not read-only. A
// refused check or lock gives false.
bool ShowDocumentEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item, bool readOnly);
// Completes a new document entry whose folder and file fields name the chosen file; true on OK. A refused
// check or a file past the limit leaves through the silent abort.
bool ShowNewDocumentEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item);

} // namespace documentdialog

} // namespace sv
