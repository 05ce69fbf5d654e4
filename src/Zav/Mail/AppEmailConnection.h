#pragma once
// The program's one e-mail connection of the monitoring station, shared by
// the message display, the e-mail viewer and the hit lists' mail sends. It
// is set up on first use; one that cannot be used is not kept, so a later
// try starts afresh (after the user completed the settings, say).
#include "Mail/ZavEmailConnection.h"

// The connection, set up first when create is set; null without a usable one.
CZavEmailConnection* AppEmailConnection(bool create);
// Tests put their own (not owned); null returns to the program's.
void SetAppEmailConnection(CZavEmailConnection* connection);
