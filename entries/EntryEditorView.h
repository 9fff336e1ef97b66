#pragma once

#include <QIcon>

#include <vector>

namespace sv {

class TInfo2Item;
class TPassFile;
struct TCurFile;

// One of the view's entry-icon lists: pictures of one size by image index.
class IEntryIconList
{
public:
    virtual ~IEntryIconList() = default;
    virtual int Size() const noexcept = 0;
    virtual int Count() const noexcept = 0;
    // A null icon for an index without a picture.
    virtual QIcon Icon(int index) const = 0;
};

// What the entry dialogs may use of the database view that opens them, as ILoginFrameOwner is for the
// sign-in frame. The view implements it; the dialogs that live below the view take this interface,
// extended by what they use, and never the view itself.
class IEntryEditorView
{
public:
    virtual ~IEntryEditorView() = default;
    // The open database; none while it is locked or closed.
    virtual TPassFile* WorkingFile() const = 0;
    // Its record: where it lies (Location) and whether a server database is open offline.
    virtual const TCurFile& CurFile() const = 0;
    // The standard icons 0 to 134, the database's custom icons from 135. Small image 0 is the drag image
    // of the partial password builder, small image 108 the picture of the select-entry button.
    virtual const IEntryIconList& imlMainLarge() const = 0;
    virtual const IEntryIconList& imlMainSmall() const = 0;
    virtual bool Modified() const = 0;
    // True marks the database modified, with its time stamp and the automatic saving.
    virtual void MarkModified(bool modified) = 0;
    // Rebuilds both icon lists, after the dialog changed the database's custom icons.
    virtual void LoadImageLists(bool AComplete) = 0;
    // Stamps the entry as used now.
    virtual void UseItem(TInfo2Item* item) = 0;
    // Edits the entry's active TAN; used presets its use date to now.
    virtual void EditActiveTAN(TInfo2Item* item, bool used) = 0;
    // The entries of the view's entry list, in list order (the grouping rows left out).
    virtual std::vector<TInfo2Item*> ListedEntries() const = 0;
};

} // namespace sv
