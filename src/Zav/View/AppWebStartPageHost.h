#pragma once
// The application behind the web start page frames: the start page address
// of the connection, the sign-in with a token and the main frame's step
// after it.
#include "StartPage/WebStartPageHost.h"

// The one host of the program's frames.
IWebStartPageHost& AppWebStartPageHost();
