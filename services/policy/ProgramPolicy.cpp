#include "policy/ProgramPolicy.h"

#include "policy/PolicyContainer.h"

namespace sv {

TPolicyContainer& ProgramPolicy()
{
    static TPolicyContainer policy;
    return policy;
}

} // namespace sv
