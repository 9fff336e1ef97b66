#pragma once

#include "core/model/ModelTypes.h"

namespace sv {

class TInfo2Item;

// Takes the item out of its collection and frees it, after handing the document entry, or every
// document entry at every depth below a folder, to removeDocument. A removal that raises does not stop
// the others, and the item is freed whatever happened; the first failure is raised afterwards.
void DeleteItemWithDocuments(TInfo2Item* item, const TDocumentRemover& removeDocument);

} // namespace sv
