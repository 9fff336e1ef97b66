#pragma once

#include "entries/EntryEditorView.h"

#include <QStringList>

#include <memory>
#include <vector>

class QWidget;

namespace sv {

class TInfo2Item;
class TTANItem;
class TTANItems;

// The entry and folder dialogs that the views open, given what they may use of the view. The program
// installs them in program/main.cpp, beside the message boxes, in that one place; tests may install the
// stand-ins. Each returns true when the user confirmed with OK; a
// cancelled dialog leaves the item exactly as it was.
class IEntryDialogs
{
public:
    virtual ~IEntryDialogs() = default;
    virtual bool ShowNewEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item) = 0;
    virtual bool ShowModifyEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item, bool readOnly) = 0;
    virtual bool ShowGroupPropertiesDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& folder) = 0;
    virtual bool ShowDocumentEntryDialog(IEntryEditorView& view, TInfo2Item& item, bool readOnly) = 0;
    // Edits one TAN of list (the entry's TANs, checked for duplicates); used pre-sets its use date to now.
    virtual bool ShowTANEditor(TTANItem& tan, bool used, const TTANItems* list) = 0;

    // The dialogs of the rest of entry editing. Until they land each tells the user that the feature is
    // not available yet and reports no change.
    // Edits the given entries together.
    virtual bool ShowMultipleEntriesDialog(QWidget* owner, IEntryEditorView& view,
                                           const std::vector<TInfo2Item*>& items);
    // A new document entry whose fields name the chosen file; loads the file into it.
    virtual bool ShowNewDocumentEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item);
    // Gives the entries another type.
    virtual bool ShowChangeTypeDialog(QWidget* owner, IEntryEditorView& view, const std::vector<TInfo2Item*>& items);
    // The database's global custom fields.
    virtual bool ShowGlobalFieldsDialog(QWidget* owner, IEntryEditorView& view);
    // A list of lines, one per row (the categories, the ignored web sites). On OK lines holds the edited
    // list and selected the line selected then; without a selection selected keeps its value.
    virtual bool EditStringList(QWidget* owner, QStringList& lines, const QString& caption, const QString& label,
                                QString& selected, const QString& helpKeyword);
    // The database's auto-complete sequences.
    virtual bool EditAutoSequences(QWidget* owner, QStringList& sequences);
    // The auto-complete sequence editor on sequence, offering the custom fields named; true after OK.
    virtual bool ShowSequenceEditor(QWidget* owner, QString& sequence, const QStringList& customFields);
};

// The installed dialogs (the stand-ins until others are installed).
IEntryDialogs& EntryDialogs();
// Installs a replacement (nullptr: the stand-ins) and returns the one it replaces.
std::unique_ptr<IEntryDialogs> SetEntryDialogs(std::unique_ptr<IEntryDialogs> dialogs);

bool ShowNewEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item);
bool ShowModifyEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item, bool readOnly);
bool ShowGroupPropertiesDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& folder);
bool ShowDocumentEntryDialog(IEntryEditorView& view, TInfo2Item& item, bool readOnly);
bool ShowTANEditor(TTANItem& tan, bool used, const TTANItems* list);
bool ShowNewDocumentEntryDialog(QWidget* owner, IEntryEditorView& view, TInfo2Item& item);

} // namespace sv
