// The selection of a removal event. Its interface comes with the result
// lists' own header; until that is there, a selection is only passed on.
#include "app/events/SucheEventHandler.h"

#if __has_include("middleware/interfaces/IZavSucheSelection.h")
#include "middleware/interfaces/IZavSucheSelection.h"

std::vector<std::pair<LONG, LONG>> ReadSelectionRanges(IZavSucheSelection* selection) {
  std::vector<std::pair<LONG, LONG>> ranges;
  if (!selection) return ranges;
  LONG count = 0;
  // The count is read again before each step: the selection may change under us.
  for (LONG i = 0; SUCCEEDED(selection->get_m_NrOfSelectionRanges(&count)) && i < count; ++i) {
    LONG first = -1, last = -1;
    if (FAILED(selection->GetSelectionRange(i, &first, &last))) break;
    ranges.emplace_back(first, last);
  }
  return ranges;
}

void AddRefSelection(IZavSucheSelection* selection) {
  if (selection) selection->AddRef();
}

void ReleaseSelection(IZavSucheSelection* selection) {
  if (selection) selection->Release();
}

#else

// No result list raises removals before the selection's interface exists:
// there is nothing to read and the event's own reference suffices.
std::vector<std::pair<LONG, LONG>> ReadSelectionRanges(IZavSucheSelection*) { return {}; }
void AddRefSelection(IZavSucheSelection*) {}
void ReleaseSelection(IZavSucheSelection*) {}

#endif
