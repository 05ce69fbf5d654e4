#pragma once
// The one thread on which the viewer's documents are read and drawn. Qt's
// PDF module holds one lock for all of its documents while it works and
// cannot stop a page it has begun to draw, so a page with a heavy drawing
// holds every call of the module for as long as it takes. The viewer's
// documents are therefore opened, drawn and closed here, never on the
// user-interface thread, which only posts jobs and takes their results as
// messages. Jobs run one after another in the order they were posted; the
// thread ends with the program, after the jobs it still holds.
#include <functional>

namespace pdfthread {

void Post(std::function<void()> job);
// True while a job runs or waits.
bool Busy();

} // namespace pdfthread
