#pragma once
// A folder the user names for a hit ("Neue Ablage") is made on the server
// before anything is filed into it: the server files only into a folder it
// has, and the folder's tab may open later than the filing. Runs on the
// worker that files.
#include "middleware/interfaces/IZavConnection.h"

#include <QString>

// S_OK when the folder is there (made now or there already);
// kZavRefusedTold when the server refused and the connection has told the
// user why; another failure otherwise.
HRESULT MakeAblageIfNew(IZavConnection* connection, const QString& name, const QString& costCentre);
