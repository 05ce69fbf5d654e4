#pragma once
// The text pane's filing of its hit into a storage folder, as its worker runs
// it, and what the pane is told of it.
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <QString>

struct FolderAdded {
  QString folder; // the folder whose tab may open; empty when nothing is to open
  bool added = false; // or removed; also true for a refusal the connection has told
  bool removal = false;
};

// On the worker. newFolderOn: the connection, for a name from "Neue Ablage",
// which is made on the server before the hit goes in; null for a folder the
// user chose from the known ones.
FolderAdded FileHitIntoAblage(IZavSuche* search, IZavTreffer* hit, const QString& folder, IZavConnection* newFolderOn,
                              const QString& costCentre);
