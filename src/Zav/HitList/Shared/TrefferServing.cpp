#include "HitList/Shared/TrefferServing.h"

#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Shared/SucheAccess.h"

CComPtr<IZavTreffer> LoadedTrefferOf(const CTrefferSource& source, int searchIndex) {
  CComPtr<IZavTreffer> held;
  if (sucheaccess::LoadedTreffer(source.Suche(), searchIndex, held) >= 0) return held;
  const int loaded = sucheaccess::IsTrefferLoaded(source.Suche(), searchIndex);
  if (loaded == 0) return nullptr;
  if (loaded == 1) {
    CComPtr<IZavTreffer> hit;
    return SUCCEEDED(source.Suche()->get_m_Treffer(searchIndex, 0, &hit)) ? hit : nullptr;
  }
  return source.LoadedHit(searchIndex);
}

bool ServeTreffer(CTrefferSource& source, CZavTrefferListeDlg& dialog, int searchIndex) {
  if (searchIndex < 0 || searchIndex >= source.Count()) return false;
  if (CComPtr<IZavTreffer> hit = LoadedTrefferOf(source, searchIndex)) {
    dialog.SetItem(searchIndex, hit);
    return true;
  }
  // Loaded once, let go by the search since (far from the rows asked for
  // lately): its block is asked for again.
  source.ForgetLoaded(searchIndex);
  if (source.IsDone(searchIndex)) dialog.SetItemMissing(searchIndex);
  else source.RequestBlock(searchIndex);
  return false;
}

void ServeBlock(CTrefferSource& source, CZavTrefferListeDlg& dialog, const TLBlockLoaded& block) {
  // Loaded before the rows moved: its indexes name other rows now. The rows
  // the move left unloaded were asked for again by the move, and the loaded
  // ones are served as they are drawn.
  if (block.layout != source.Layout()) return;
  CTLControl* list = dialog.ActiveList();
  if (list) list->LockRedraw();
  for (int index = block.first; index <= block.last; ++index) {
    if (CComPtr<IZavTreffer> hit = LoadedTrefferOf(source, index)) dialog.SetItem(index, hit);
    else if (source.ForgetLoaded(index)) continue; // let go since it came: the row asks again when drawn
    else if (source.IsDone(index)) dialog.SetItemMissing(index);
  }
  if (list) {
    list->SetRedrawPending();
    list->UnlockRedraw();
  }
}
