#pragma once
// Work on the thread table that may wait on a server for minutes (an FTP
// upload to a server that does not answer) is known by its stop flag:
// logout and the program's end set every such flag before they wait for the
// table, so the wait ends soon after instead of at the work's time-out.
#include <atomic>
#include <memory>

// Keeps the flag of work under way (weakly: work that ended lets go of it).
void RegisterStopAtLogout(const std::shared_ptr<std::atomic_bool>& stop);
// Sets the flag of every such work still under way.
void StopWorkAtLogout();
