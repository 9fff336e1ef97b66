#pragma once

#include "core/model/ModelTypes.h"
#include "core/model/PswFields.h"

namespace sv {

// Brings the field list to the fixed layout of the entry type: cut or filled to the type's count,
// the first fields renamed, types and hidden marks set where the layout gives them. Values are
// never touched; types without a layout leave the list exactly as it is.
void ApplyFieldLayout(TPswFields& fields, TInfoClass infoClass);

} // namespace sv
