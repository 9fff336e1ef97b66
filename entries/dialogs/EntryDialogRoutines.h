#pragma once

#include "entries/EntryDialogs.h"

#include <functional>

class QWidget;

namespace sv {

class IEntryEditorView;
class TfrmNewModPasswd;
class TInfo2Item;

// The entry routines of TfrmNewModPasswd; beside the seam's functions of the same names, which reach the
// installed dialogs.
namespace entrydialog {

// Opens an existing entry on a working copy, behind the policy checks and, on a server database, the
// server's edit lock. True only when the dialog was editable and closed with OK; the entry then holds the
// copy's values.
bool ShowModifyEntryDialog(QWidget* parentWnd, IEntryEditorView& view, TInfo2Item& entry, bool readOnly);
// Opens the new entry that the caller made in its target collection; true on OK (the caller frees the
// entry on false).
bool ShowNewEntryDialog(QWidget* parentWnd, IEntryEditorView& view, TInfo2Item& entry);

} // namespace entrydialog

// Runs right after the form is loaded and before its modal run, for tests and the issues that add tabs.
std::function<void(TfrmNewModPasswd&)>& EntryDialogLoaded();

// The entry, folder, document and list dialogs of this library.
class TEntryDialogs : public IEntryDialogs
{
public:
    bool ShowNewEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item) override;
    bool ShowModifyEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item, bool readOnly) override;
    bool ShowGroupPropertiesDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& folder) override;
    bool ShowDocumentEntryDialog(IEntryEditorView& view, TInfo2Item& item, bool readOnly) override;
    bool ShowNewDocumentEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item) override;
    bool ShowTANEditor(TTANItem& tan, bool used, const TTANItems* list) override;
    bool EditStringList(QWidget* owner, QStringList& lines, const QString& caption, const QString& label,
                        QString& selected, const QString& helpKeyword) override;
    bool EditAutoSequences(QWidget* owner, QStringList& sequences) override;
    bool ShowSequenceEditor(QWidget* owner, QString& sequence, const QStringList& customFields) override;
    bool ShowMultipleEntriesDialog(QWidget* owner, IEntryEditorView& view,
                                   const std::vector<TInfo2Item*>& items) override;
    bool ShowChangeTypeDialog(QWidget* owner, IEntryEditorView& view, const std::vector<TInfo2Item*>& items) override;
    bool ShowGlobalFieldsDialog(QWidget* owner, IEntryEditorView& view) override;
};

// Installs these dialogs for the program (at start-up, beside the message boxes).
void InstallEntryDialogs();

} // namespace sv
