#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace sv {

class TInfo2Item;

class IEntryEditorView;

// The icon chosen in the entry-icon selector: a standard index, or a custom one with its name.
struct TEntryIconChoice
{
    int ImageIndex = -1;
    bool ImageCustom = false;
    QString ImageName;
};

// The entry-icon selector, which lives with the entry icons. Until it is installed the stand-in tells the
// user that the feature is not available yet and chooses nothing.
class IEntryIconSelector
{
public:
    virtual ~IEntryIconSelector() = default;
    // True when a choice was made (written into choice). listsChanged is set when the selector changed the
    // database's custom icons, whatever the answer. hideCustomTab offers the standard icons only;
    // entryAddress is the web address of the entry the icon is for (empty: none), whose site the
    // selector's download from an address proposes.
    virtual bool SelectEntryIcon(QWidget* owner, IEntryEditorView& view, TEntryIconChoice& choice, bool& listsChanged,
                                 bool hideCustomTab, const QString& entryAddress);
};

IEntryIconSelector& EntryIconSelector();
// Installs a replacement (nullptr: the stand-in) and returns the one it replaces.
std::unique_ptr<IEntryIconSelector> SetEntryIconSelector(std::unique_ptr<IEntryIconSelector> selector);

bool SelectEntryIcon(QWidget* owner, IEntryEditorView& view, TEntryIconChoice& choice, bool& listsChanged,
                     bool hideCustomTab, const QString& entryAddress);

// The selector on the item's icon (defaultIndex when it has none): a choice goes into the item, whose icon
// checksum then follows the database's icons; changed image lists are reloaded at once and the database
// marked modified, as a Cancel of the calling dialog does not take them back. True when a choice was made.
bool SelectItemIcon(QWidget* owner, IEntryEditorView& view, TInfo2Item& item, int defaultIndex,
                    const QString& entryAddress);

} // namespace sv
