#pragma once
// Work handed from a worker thread to the application's thread. A worker
// may still be running while the application object is being taken down at
// the program's end (threads that nobody joins, a test's last worker): a
// post then must neither reach into the dying object nor crash, so the
// application is marked gone, under one lock, before its destructor tears
// anything down, and a post after that is refused.
#include <functional>

namespace zui {

// Queues work on the application's thread; false (work destroyed on the
// calling thread, unrun) when there is no application or it is going.
bool postToAppThread(std::function<void()> work);

// True on the live application's own thread.
bool onAppThread();

} // namespace zui
