#pragma once
// A short wait for a connection that is still busy with a call, for the
// commands that must not start another one meanwhile.
#include "app/helpers/MiddlewareInterfaces.h"

// Returns once the connection is no longer working, or after 100 pauses of
// 10 ms whatever its state; at once without a connection. Blocks the calling
// thread and handles no events. A failed state read raises _com_error.
void WaitWhileConnectionWorking(IZavConnection* connection);
// The same for the application's connection.
void WaitWhileConnectionWorking();
