#pragma once
// A new storage folder from the tab strip's menu: the name is asked here, the
// folder made on the server by a worker, and its tab opened once the worker's
// answer has come back to this thread.
#include "Folders/DlgAblageManager.h"

#include <QString>

#include <vector>

class CZavDoc;
class QWidget;
struct IZavConnection;

// Asks for the name and starts the worker; false when nothing was asked of
// the server (cancelled, declined replacement, no worker). `knownNames` are
// the folders the caller has read already on a worker: the dialog proposes a
// name none of them has, and a name among them is replaced only when the
// user says so. Without a worker given, the search threads.
bool StartNewAblage(CZavDoc& doc, QWidget* parent, const std::vector<QString>& knownNames, IZavConnection* connection,
                    AblageWorker run = {});
