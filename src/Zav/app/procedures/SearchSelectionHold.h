#pragma once
// A search has one bulk selection, and every window that works on the
// search shares it: the hit list's folder works and sends, the full-text
// pane's send, the marking after a mail. Each such server part puts its
// hits on the selection and then asks the server about "the selected", so
// two at once would send, file or mark each other's hits. They take the
// search's hold: one runs at a time, the others wait in the order they came
// and run, one after another, on the thread of the work before them.
//
// The hold knows the search by its address only and keeps no reference: a
// work holds its own search for as long as it waits or runs.
#include <functional>

struct IZavSuche;

namespace selectionhold {

// Starts a thread for its body; false when none could be had.
using Launch = std::function<bool(std::function<void()>)>;
// The work under the hold; run is false when it will not run after all
// (it waited and no thread could be had for it): it tells its own.
using Work = std::function<void(bool run)>;

// Runs work under the search's hold: at once through launch when nothing
// holds the search, else after the works before it. False, with work never
// called, when it was to start at once and launch could not.
bool Run(IZavSuche* suche, Launch launch, Work work);
// Runs work on the calling thread when nothing holds the search, else
// queues it after the works before it (a worker's part of a longer work).
void RunHere(IZavSuche* suche, Work work);
// Whether a work holds the search or waits for it.
bool Held(IZavSuche* suche);

// The same as Run for a work bound to launch's thread (a station's runner,
// where its poller lock can be had): when its turn comes after waiting it
// starts through launch too, not on the thread of the work before it.
bool RunOn(IZavSuche* suche, Launch launch, Work work);

enum class Tried { Started, Held, NoThread };
// Starts work through launch only when nothing holds the search, in one
// step: no other work can take the search between the look and the start.
// Held: nothing was queued and work was not called; NoThread: launch could
// not, work was not called either.
Tried TryRunOn(IZavSuche* suche, Launch launch, Work work);

} // namespace selectionhold
