#include "Message/HitFiling.h"

#include "app/procedures/NewFolder.h"

FolderAdded FileHitIntoAblage(IZavSuche* search, IZavTreffer* hit, const QString& folder, IZavConnection* newFolderOn,
                              const QString& costCentre) {
  if (!search || !hit) return FolderAdded{folder, false, false};
  const HRESULT made = newFolderOn ? MakeAblageIfNew(newFolderOn, folder, costCentre) : S_OK;
  const HRESULT filed =
      FAILED(made) ? made : search->AddTrefferToAblage(hit, CComBSTR(CString(folder.toStdU16String())));
  // Only a hit the server filed opens the folder's tab; a refusal the connection told gets no second box.
  const bool added = filed == S_OK || filed == kZavRefusedTold;
  return FolderAdded{filed == kZavRefusedTold ? QString() : folder, added, false};
}
