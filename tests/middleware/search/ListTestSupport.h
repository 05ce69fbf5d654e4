#pragma once
// What the session tests read of a result list: the fields of a hit and
// whether the list holds the period of its hits.
#include "middleware/hits/Treffer.h"
#include "middleware/results/Suche.h"

#include <vector>

// The fields a test reads of the hit at index ("NAME=value", the title
// first), loaded with its block; empty when there is no hit.
inline std::vector<CString> HitFields(IZavSuche* suche, LONG index) {
  CComPtr<IZavTreffer> hit;
  if (!suche || FAILED(suche->get_m_Treffer(index, 0, &hit)) || !hit) return {};
  auto* treffer = dynamic_cast<CTreffer*>(hit.get());
  CComBSTR titel;
  hit->get_m_Titel(&titel);
  std::vector<CString> fields{CString(u"TITEL=") + CString(zav::com::BstrView(titel))};
  for (const char16_t* name : {u"QUELLE", u"RESSORT", u"MELDUNGSKEY", u"UNIKEY", u"DATUM"})
    if (const CString value = treffer->Field(name); !value.IsEmpty()) fields.push_back(CString(name) + u"=" + value);
  return fields;
}

// The list holds the period of its hits as the server reported it.
inline bool HasPeriod(IZavSuche* suche) {
  LONG valid = 0;
  CComPtr<IZavSuchzeit> von;
  return suche && SUCCEEDED(suche->get_m_TrefferPeriodeValid(&valid)) && valid &&
         SUCCEEDED(suche->get_m_TrefferPeriodeVon(&von)) && von;
}

