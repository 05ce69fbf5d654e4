#pragma once
// Where a web profile keeps its cookies and storage: under the user folder
// ([NETINI] USERDIR) + "/WebView2", the plan page's profile beside it with
// "LYRPLAN" appended.
#include "Web/WebPane.h"

#include <QString>

// The folder's path, without making it.
QString WebProfileFolderPath(WebProfile profile);
// The folder, made when missing and set to 0700; empty when it cannot be
// had as a directory of the user's own (a file or link of that name, no rights).
QString WebProfileFolder(WebProfile profile);
