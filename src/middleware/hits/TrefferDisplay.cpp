// The display texts of a hit for the hit list and the message display: the
// preview, the column header (annotated once under relevance order), the
// chain and priority marks, the title line, the chain kind proposed for a
// chain search and the map link.
#include "middleware/hits/TrefferGetters.h"
#include "middleware/hits/TypedValues.h"

#include "middleware/resources/StringTable.h"
#include "utility/Registry.h"

// Loads the hit first. A failed load, or a preview kind other than the two tested, still hands out
// an empty string with S_OK, so the caller cannot tell these from a hit without a preview.
HRESULT CTreffer::get_m_Vorschau(BSTR* val) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    CString text;
    if (SUCCEEDED(EnsureLoaded(true))) {
      std::lock_guard lock(m_Lock);
      if (m_VorschauTyp == Vorschau) text = CString(m_FieldMap.Text(CTrefferFields::kPreview));
      else if (m_VorschauTyp == TrefferUmgebung) text = CString(m_FieldMap.Text(CTrefferFields::kContext));
    }
    *val = zav::com::AllocBstr(text.str());
    return *val ? S_OK : E_OUTOFMEMORY;
  });
}

// Works on the fields the hit already holds and triggers no load. A hit without a header text
// gives an empty string in every sort order.
HRESULT CTreffer::get_m_Spaltenheader(BSTR* val) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    // These values stand when the hit has no list any more: sorted by time, the header goes out
    // without the annotation.
    SortCriteria sort = ::Time;
    LONG suchtyp = 0;
    // The list is asked before the hit's lock is taken, because calls into the list must come from
    // a thread that holds no lock of the hit.
    WithList([&](ITrefferOwner& owner) {
      sort = owner.GetSortCriteria();
      suchtyp = owner.GetSuchtyp();
    });
    CString header;
    {
      std::lock_guard lock(m_Lock);
      header = m_FieldMap.Get(u"HEADER");
      // In other sort orders the plain header goes out and an annotated one already built stays
      // stored for the next relevance order.
      if (sort == Relevance && !header.IsEmpty()) {
        // Built once, then kept whatever changes afterwards.
        if (m_Spaltenheader.IsEmpty()) {
          const bool percent = suchtyp == 3 || suchtyp == 8; // Similar, SimilarImage
          const int affinity = m_Affinity;
          CString built;
          CString rest = header;
          bool first = true;
          // Only the first tab-separated column gets the affinity: with 87 in a similarity search,
          // "Datum", "Titel" becomes "Datum, 87%", "Titel". Empty columns in the middle keep their
          // tab, while a tab at the very end is dropped.
          while (!rest.IsEmpty()) {
            const int tab = rest.Find(u'\t');
            const CString column = tab < 0 ? rest : rest.Left(tab);
            rest = tab < 0 ? CString() : rest.Mid(tab + 1);
            if (first) {
              built += percent ? CString::Formatted(u"%s, %d%%", column.str(), affinity)
                               : CString::Formatted(u"%s, %d Fundstellen", column.str(), affinity);
              first = false;
            } else {
              built += column;
            }
            if (!rest.IsEmpty()) built += u'\t';
          }
          m_Spaltenheader = built;
        }
        header = m_Spaltenheader;
      }
    }
    *val = zav::com::AllocBstr(header.str());
    return *val ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT CTreffer::get_m_KettenartChar(char* val) {
  return ValueGetter(val, true, [&] {
    const char c = m_Kettenart;
    if (c == 'F' || c == 'S' || c == 'X') return '+';
    // Plain char may be signed, so the value is compared as unsigned; otherwise a code above 127
    // would never match.
    if (static_cast<unsigned char>(c) == kEventReference) return ' ';
    return c;
  });
}

HRESULT CTreffer::get_m_PrioChar(char* val) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    // A failed load leaves the caller's char unwritten although S_OK is returned.
    if (FAILED(EnsureLoaded(true))) return S_OK;
    PrioLevel prio = Normal;
    std::uint8_t edition = 0;
    {
      // Both values are copied under one lock, so the mark never mixes the priority of one fill
      // with the edition of another.
      std::lock_guard lock(m_Lock);
      prio = m_Prio;
      edition = m_Edition;
    }
    const bool kiv = edition & kEditionKiv, prefixed = edition & kEditionPrefixed;
    char mark = ' ';
    // Three outcomes: a letter for a hit with neither flag, the number for Kiv or a prefixed Oxa
    // hit, and a blank for other prefixed hits. Priorities without a letter stay blank too.
    if (!prefixed && !kiv) {
      switch (prio) {
      case Blitz: mark = 'B'; break;
      case Vorrang: mark = 'V'; break;
      case Eilt: mark = 'E'; break;
      case Alarm: mark = 'A'; break;
      default: break;
      }
    } else if (kiv || (edition & kEditionOxa)) {
      // Takes the first character of the decimal text, so a level of value 3 shows as '3'.
      mark = std::to_string(static_cast<int>(prio)).front();
    }
    *val = mark;
    return S_OK;
  });
}

HRESULT CTreffer::get_m_Titel(BSTR* val) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    if (FAILED(EnsureLoaded(true))) return S_OK;
    CString line;
    {
      std::lock_guard lock(m_Lock);
      if (!(m_Edition & kEditionKiv)) {
        // The title line is the record's title: straight into the caller's string.
        *val = zav::com::AllocBstr(Titel());
        return *val ? S_OK : E_OUTOFMEMORY;
      }
      // The Kiv edition: update method, catchword and classification before it.
      const std::u16string_view method = m_FieldMap.Lookup(u"UPDATEMETHOD"), cw = m_FieldMap.Lookup(u"CW"),
                                 cl = m_FieldMap.Lookup(u"CL");
      // The views do not own their text, so the line is put together while the lock is held.
      // "Neu", "Wahl", "pl" and the title "Ergebnis" give "Neu - Wahl: pl - Ergebnis"; a
      // classification without a catchword is left out.
      if (!method.empty()) line += CString(method) + u" - ";
      if (!cw.empty()) {
        line += cw;
        if (!cl.empty()) line += CString(u": ") + CString(cl);
        line += u" - ";
      }
      line += Titel();
    }
    *val = zav::com::AllocBstr(line.str());
    return *val ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT CTreffer::get_m_KettenTyp(KettenTyp* val) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    // The setting as it stands, without a range check.
    LONG typ = CRegistry::GetPrivateProfileLong(u"ZAV", u"CHAINSEARCHTYP", KTMeldungTermin);
    {
      // A link to a previous or next page overrides the setting. The fields are read as they
      // stand, without loading the hit.
      std::lock_guard lock(m_Lock);
      if (!m_FieldMap.Lookup(u"PREVPAGE").empty() || !m_FieldMap.Lookup(u"NEXTPAGE").empty()) typ = KTPDF;
    }
    *val = static_cast<KettenTyp>(typ);
    return S_OK;
  });
}

HRESULT CTreffer::get_m_GeoHtmlString(BSTR* val) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    CString url;
    {
      std::lock_guard lock(m_Lock);
      url = m_FieldMap.Get(u"GOOGLEMAPSURL");
    }
    // The resource text is the fallback for a hit that reaches no host; otherwise the host's
    // template replaces it.
    CString templ = zavnet::LoadResString(410);
    // Looked up by the source also for a hit without an address.
    const CString kuerzel = SourceKuerzel().value_or(CString());
    WithHost([&](ITrefferHost& host) { templ = host.GeoOutputText(kuerzel); });
    // Without an address the result is empty, not a template with a gap in it.
    const CString html = url.IsEmpty() ? CString() : FormatOneText(templ, url);
    *val = zav::com::AllocBstr(html.str());
    return *val ? S_OK : E_OUTOFMEMORY;
  });
}
