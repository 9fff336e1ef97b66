#pragma once

#include <memory>
#include <vector>

namespace sv {

class IEntryEditorView;
class TInfo2Item;
class TInfo2Items;

// The import, export and printing subsystem, which registers its wizards and print dialog from above the
// view. Until it does, each stand-in tells the user that the feature is not available yet.
class IExchangeDialogs
{
public:
    virtual ~IExchangeDialogs() = default;
    // True when entries were imported; the wizard may change the target folder.
    virtual bool RunImportWizard(IEntryEditorView& view, TInfo2Items*& target);
    // A folder, or the whole database when folder is the database's top level.
    virtual void RunExportWizard(IEntryEditorView& view, TInfo2Items* folder);
    virtual void PrintFolderEntries(IEntryEditorView& view, TInfo2Items& collection);
    virtual void PrintSelectedEntries(IEntryEditorView& view, const std::vector<TInfo2Item*>& items);
    // The readable favourite entries of the view's database.
    virtual void PrintFavoriteEntries(IEntryEditorView& view);
};

IExchangeDialogs& ExchangeDialogs();
// Installs a replacement (nullptr: the stand-ins) and returns the one it replaces.
std::unique_ptr<IExchangeDialogs> SetExchangeDialogs(std::unique_ptr<IExchangeDialogs> dialogs);

} // namespace sv
