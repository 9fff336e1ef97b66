#pragma once

namespace sv {

// While on, every tool button of the program is drawn in its normal state: never hot, pressed or down.
// Set from the on-screen keyboard's settings; the options dialog switches it off while it lives.
bool DisablePressEffect();
void SetDisablePressEffect(bool disable);

} // namespace sv
