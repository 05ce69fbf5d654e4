// New hits of a monitoring folder: repeats of what arrived within the
// station's window go on into the completed folder before the arrival is
// announced, so the station sees each message once.
#include "middleware/results/SucheKinds.h"

#include "middleware/search/SearchSessionHost.h"

#include <algorithm>

namespace {

constexpr LONG kCompleteFolder = 2; // the station's fixed place of the completed folder

} // namespace

void CSucheNevo::NotifyNewTreffer(ULONG first, ULONG last, const CString& filterName, NewTrefferTyp kind) {
  const ULONG before = TrefferCount();
  ULONG count = AddNewTreffer(first, last);
  if (count > 0) count -= std::min(count, MoveDuplicatesToComplete(before, before + count - 1));
  // Announced also when nothing was taken; sinks run with no lock held.
  RaiseNewTreffer(kind, GetRechercheId(), count, filterName, NextEventId());
}

ULONG CSucheNevo::MoveDuplicatesToComplete(ULONG first, ULONG last) {
  const Binding binding = CurrentBinding();
  if (!binding.host || !binding.session || !binding.host->DuplicatesMove2Complete() ||
      !binding.session->NevoChecksDuplicates())
    return 0;
  CDuplicatesQueue* queue = nullptr;
  std::vector<LONG> saved;
  {
    std::lock_guard lock(m_Mutex);
    if (!m_DuplicatesQueue) {
      m_DuplicatesQueue = std::make_unique<CDuplicatesQueue>(CDuplicatesQueue::MaxAgeMinutesSetting());
      m_DuplicatesQueue->SetKivMode(binding.host->KivSession());
    }
    queue = m_DuplicatesQueue.get();
    // The user's selection stands aside while the repeats are selected.
    saved.swap(m_SelectedTL);
    m_NotesLoaded = false;
  }
  ULONG repeats = 0;
  for (ULONG i = first; i <= last && static_cast<LONG>(i) < HitCount(); ++i) {
    CComPtr<IZavTreffer> hit;
    if (SUCCEEDED(get_m_Treffer(static_cast<LONG>(i), 0, &hit)) && hit && queue->CheckTreffer(hit)) {
      AddSelectedTL(static_cast<LONG>(i), static_cast<LONG>(i));
      ++repeats;
    }
  }
  ULONG moved = 0;
  if (repeats > 0) {
    const ULONG held = TrefferCount();
    MoveSelection(binding.session->NevoFolderRechId(kCompleteFolder), false);
    // A refused move leaves them here: they are announced with the rest.
    moved = held - std::min(held, TrefferCount());
  }
  // The repeats were new hits after every saved index: those still name the same hits.
  std::lock_guard lock(m_Mutex);
  m_SelectedTL = std::move(saved);
  m_NotesLoaded = false;
  return moved;
}
