#pragma once
// A piece of work of a pane run on one of the application's search threads:
// the thread passes the start barrier first (with the trace lines of its
// name), then runs the work, which reports its result by a posted message.
#include <functional>

// False, and the work not run, without the application or a thread.
bool RunOnSearchThread(std::function<void()> work, const char16_t* traceName);
