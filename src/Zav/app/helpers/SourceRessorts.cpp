#include "app/helpers/SourceRessorts.h"

#include "platform/com/ComError.h"

#include <algorithm>

namespace {

using RessortCount = HRESULT (IZavQuelle::*)(LONG*);
using RessortAt = HRESULT (IZavQuelle::*)(LONG, IZavDBEntry**);

CString RessortKuerzel(IZavDBEntry* entry) {
  CComBSTR kuerzel;
  zav::com::Check(entry->get_m_Kuerzel(&kuerzel));
  return kuerzel.ToString();
}

DBEntryList OfferedRessorts(IZavQuelle* source, RessortCount count, RessortAt entryAt) {
  if (!source) _com_issue_error(E_POINTER);
  LONG n = 0;
  zav::com::Check((source->*count)(&n));
  DBEntryList entries;
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IZavDBEntry> entry;
    zav::com::Check((source->*entryAt)(i, &entry));
    if (entry) entries.push_back(entry);
  }
  return entries;
}

bool HoldsRessort(const DBEntryList& list, const CString& kuerzel) {
  return std::any_of(list.begin(), list.end(), [&](const CComPtr<IZavDBEntry>& e) { return RessortKuerzel(e) == kuerzel; });
}

void GatherRessorts(IZavQuelle* source, DBEntryList& list, WORD flags, RessortCount count, RessortAt entryAt) {
  const bool add = (flags & kRessortsAdd) != 0;
  if (!add && !(flags & kRessortsRemove)) return;
  const DBEntryList offered = OfferedRessorts(source, count, entryAt);
  if (add) {
    const bool duplicates = (flags & kRessortsDuplicates) != 0;
    for (const CComPtr<IZavDBEntry>& entry : offered) {
      char permitted = 0;
      zav::com::Check(entry->get_m_Berechtigt(&permitted));
      if (!permitted || (!duplicates && HoldsRessort(list, RessortKuerzel(entry)))) continue;
      list.push_back(entry);
    }
    return;
  }
  // Narrowing looks at the keys only, not at the user's permission.
  std::erase_if(list, [&](const CComPtr<IZavDBEntry>& element) { return !HoldsRessort(offered, RessortKuerzel(element)); });
}

} // namespace

void GetQuelleRessorts(IZavQuelle* source, DBEntryList& list, bool mutations, WORD flags) {
  if (mutations) GatherRessorts(source, list, flags, &IZavQuelle::get_m_NrOfMutationen, &IZavQuelle::get_m_Mutation);
  else GatherRessorts(source, list, flags, &IZavQuelle::get_m_NrOfRessorts, &IZavQuelle::get_m_Ressort);
}

void GetQuelleServiceRessorts(IZavQuelle* source, DBEntryList& list, WORD flags) {
  GatherRessorts(source, list, flags, &IZavQuelle::get_m_NrOfServiceMeldungRessorts, &IZavQuelle::get_m_ServiceMeldungRessort);
}

void GetQuelleMetaRessorts(IZavQuelle* source, DBEntryList& list, WORD flags) {
  GatherRessorts(source, list, flags, &IZavQuelle::get_m_NrOfMetaRessorts, &IZavQuelle::get_m_MetaRessort);
}
