#include "Templates/TemplateSaveOrder.h"

#include "Templates/TemplateAccess.h"
#include "Templates/TemplateServices.h"
#include "Templates/TemplateWork.h"

using zav::com::Check;

bool SaveWithRetry(IZavSuchvorlage* suchvorlage, LONG def) {
  if (!suchvorlage) return false;
  for (int attempt = 0; attempt < 2; ++attempt) {
    ErrorLevel level = StopOp;
    Check(suchvorlage->Save(def, &level));
    if (level < StopOp) return true;
  }
  return false;
}

bool DeleteListedSuchvorlage(IZavRecherche* recherche, IZavSuchvorlage* stored) {
  const LONG index = IndexOfSuchvorlage(recherche, stored);
  if (index < 0) return false;
  ErrorLevel level = StopOp;
  Check(recherche->DeleteSuchvorlage(index, &level));
  // Deleted exactly when the server let it go: the session's list then no longer holds it.
  return level == None;
}

TemplateReplace ReplaceStoredTemplate(IZavRecherche* recherche, IZavSuchvorlage* stored, IZavSuchvorlage* working,
                                      LONG def, QString* keptOldWhy) {
  const bool sameKey = NameOf(stored) == NameOf(working) && OwnerOf(stored) == OwnerOf(working);
  if (!SaveWithRetry(working, def)) return TemplateReplace::Failed;
  // Under the same name and owner the save replaced it on the server (and in
  // the recherche's list): deleting "the old one" would delete the new one.
  if (sameKey) return TemplateReplace::Saved;
  if (IndexOfSuchvorlage(recherche, stored) < 0) return TemplateReplace::Saved;
  // The connection keeps its last error: a save's warning (a flagged term)
  // would pass for the deletion's word when the deletion says none of its own.
  IZavConnection* connection = TemplateServices().Connection();
  const QString beforeDeletion = ConnectionErrorText(connection);
  if (DeleteListedSuchvorlage(recherche, stored)) return TemplateReplace::Saved;
  if (keptOldWhy) {
    const QString told = ConnectionErrorText(connection);
    *keptOldWhy = told == beforeDeletion ? QString() : told;
  }
  return TemplateReplace::SavedKeptOld;
}
