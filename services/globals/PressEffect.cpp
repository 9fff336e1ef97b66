/*
 * Stores one program-wide flag, off at start; setting it does not itself redraw anything.
 */
#include "services/globals/PressEffect.h"

namespace sv {
namespace {

bool disablePressEffect = false;

} // namespace

bool DisablePressEffect()
{
    return disablePressEffect;
}

void SetDisablePressEffect(bool disable)
{
    disablePressEffect = disable;
}

} // namespace sv
