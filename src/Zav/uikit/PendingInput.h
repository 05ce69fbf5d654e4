#pragma once
// Keyboard and mouse input that waits for the program while it is busy
// (typed ahead during a sign-in, say) can be dropped before it reaches a
// window it was not meant for.
namespace zui {

// Delivers what waits for the program, except keyboard and mouse input,
// which is dropped.
void DiscardPendingInput();

} // namespace zui
