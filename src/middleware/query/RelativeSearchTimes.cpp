/*
 * Walks the linked reply and turns flagged elements into keyword-based CSuchzeit objects,
 * appending them to the start list, the end list or both.
 */
#include "middleware/query/RelativeSearchTimes.h"

bool BuildRelativeSearchTimes(const zav::wire::_CRelZeitLOV* reply, SuchzeitRefs& von, SuchzeitRefs& bis) {
  for (const auto* element = reply; element; element = element->pNext) {
    for (auto [usable, target] : {std::pair{element->Flag1 != 0, &von}, std::pair{element->Flag2 != 0, &bis}}) {
      if (!usable) continue;
      CComPtr<CComObject<CSuchzeit>> time;
      if (FAILED(zav::com::MakeObject(time))) return false;
      if (time->InitFromWireKuerzel(*element)) target->push_back(std::move(time));
    }
  }
  return true;
}
