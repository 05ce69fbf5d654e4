#pragma once
// How a changed template reaches the server without ever losing the stored
// one: the new form is saved first (once more when the first save fails);
// the stored template is deleted only after a save under another name or
// owner succeeded. A save under the same name and owner replaces the stored
// template on the server itself, so nothing is deleted then.
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavSuchvorlage.h"

#include <QString>

// Save with def; a result of StopOp or worse is tried once more. True when saved.
bool SaveWithRetry(IZavSuchvorlage* suchvorlage, LONG def);

// Deletes the stored template from the server by its place in the recherche;
// false when the recherche no longer lists it (nothing to delete) or the
// deletion failed.
bool DeleteListedSuchvorlage(IZavRecherche* recherche, IZavSuchvorlage* stored);

enum class TemplateReplace {
  Saved,         // the working copy is on the server; a stored template under its old name is gone
  SavedKeptOld,  // saved under the new name, but the old one could not be deleted: both are there
  Failed,        // nothing changed on the server: the stored template is as it was
};

// Writes the working copy in place of the stored template of the recherche.
// keptOldWhy, when given, gets the server's word on a deletion it refused
// (SavedKeptOld): the deletion's own, never one the save left behind.
TemplateReplace ReplaceStoredTemplate(IZavRecherche* recherche, IZavSuchvorlage* stored, IZavSuchvorlage* working,
                                      LONG def, QString* keptOldWhy = nullptr);
