/*
 * Holds one policy object and hands every caller the same reference.
 */
#include "services/policy/ProgramPolicy.h"

#include "services/policy/PolicyContainer.h"

namespace sv {

TPolicyContainer& ProgramPolicy()
{
    static TPolicyContainer policy;
    return policy;
}

} // namespace sv
