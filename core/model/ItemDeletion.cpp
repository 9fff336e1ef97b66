/*
 * Frees an item only after a recursive walk has offered its document entries to the callback,
 * carrying the first exception past the deletion so that the caller still learns of it.
 */
#include "core/model/ItemDeletion.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"

#include <exception>

namespace sv {
namespace {

void RemoveDocuments(TInfo2Item& item, const TDocumentRemover& removeDocument, std::exception_ptr& failure)
{
    // Each level catches for itself, so a throw for one document leaves its siblings still to be
    // visited.
    try {
        if (item.IsGroup) {
            TInfo2Items& items = item.SubItems();
            for (qsizetype i = items.Count() - 1; i >= 0; --i)
                RemoveDocuments(*items[i], removeDocument, failure);
        } else if (item.InfoClass() == icDocument && removeDocument) {
            removeDocument(item);
        }
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
}

} // namespace

void DeleteItemWithDocuments(TInfo2Item* item, const TDocumentRemover& removeDocument)
{
    if (item == nullptr)
        return;
    std::exception_ptr failure;
    RemoveDocuments(*item, removeDocument, failure);
    // An item in no collection has no list to free it.
    if (TInfo2Items* collection = item->Collection())
        collection->Delete(collection->IndexOf(item));
    else
        delete item;
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace sv
