// The text properties of a hit: one field of its map or one text member,
// loading the hit first or answering from what it holds, as each is marked;
// the author by the edition, the affinity by the kind of list.
#include "middleware/hits/TrefferGetters.h"

#include "middleware/resources/StringTable.h"

// Common path of the properties that are one field of the map; load says whether the hit is loaded
// before the field is read. The lambda yields a view into the map's block, good only until the map
// changes, and an empty one for a field that is not there.
HRESULT CTreffer::FieldGetter(BSTR* val, std::u16string_view name, bool load) {
  return TextGetter(val, load, [&] { return m_FieldMap.Lookup(name); });
}

// Passes false and so answers from the fields already held, while the properties after it that
// pass true load the hit first.
HRESULT CTreffer::get_m_Header(BSTR* val) { return FieldGetter(val, u"HEADERCLASSIC", false); }
HRESULT CTreffer::get_m_Kette(BSTR* val) { return FieldGetter(val, u"KETTE", true); }
HRESULT CTreffer::get_m_QuellenKuerzel(BSTR* val) { return FieldGetter(val, u"QUELLE", true); }
HRESULT CTreffer::get_m_StammQuellenKuerzel(BSTR* val) { return FieldGetter(val, u"STAMMQUELLE", true); }
HRESULT CTreffer::get_m_MeldungsKey(BSTR* val) {
  return TextGetter(val, true, [&] { return MeldungsKey(); });
}
HRESULT CTreffer::get_m_Meldungsnummer(BSTR* val) { return FieldGetter(val, u"MELDUNGSNR", true); }
HRESULT CTreffer::get_m_Ressort(BSTR* val) { return FieldGetter(val, u"RESSORT", true); }
HRESULT CTreffer::get_m_ZweitRessort(BSTR* val) {
  // The stated return type makes the lambda hand out a reference; without it the member would be
  // copied at each call.
  return TextGetter(val, true, [&]() -> const CString& { return m_ZweitRessort; });
}
HRESULT CTreffer::get_m_Mutation(BSTR* val) {
  return TextGetter(val, true, [&] { return Mutation(); });
}
HRESULT CTreffer::get_m_Seite(BSTR* val) {
  return TextGetter(val, true, [&] { return Seite(); });
}
HRESULT CTreffer::get_m_Publikation(BSTR* val) { return FieldGetter(val, u"PUBLIKATION", true); }
HRESULT CTreffer::get_m_Uhrzeit(BSTR* val) { return FieldGetter(val, u"UHRZEIT", true); }
HRESULT CTreffer::get_m_Ort(BSTR* val) { return FieldGetter(val, u"ORT", true); }
HRESULT CTreffer::get_m_Stichwort(BSTR* val) { return FieldGetter(val, u"STICHWORT", true); }
HRESULT CTreffer::get_m_Wochentag(BSTR* val) { return FieldGetter(val, u"WOCHENTAG", true); }
HRESULT CTreffer::get_m_Veranstaltungsart(BSTR* val) { return FieldGetter(val, u"VERANSTALTUNGSART", true); }
HRESULT CTreffer::get_m_BildBericht(BSTR* val) { return FieldGetter(val, u"BILDBERICHT", true); }
HRESULT CTreffer::get_m_GrafikBericht(BSTR* val) { return FieldGetter(val, u"GRAFIKBERICHT", true); }
HRESULT CTreffer::get_m_VideoBericht(BSTR* val) { return FieldGetter(val, u"VIDEOBERICHT", true); }
// This key and the two after it are the short names used in the record. Lookup compares names
// exactly, so neither case nor length may differ.
HRESULT CTreffer::get_m_TopChannel(BSTR* val) { return FieldGetter(val, u"CH", true); }
HRESULT CTreffer::get_m_Service(BSTR* val) { return FieldGetter(val, u"SC", true); }
HRESULT CTreffer::get_m_CatchWord(BSTR* val) { return FieldGetter(val, u"CW", true); }
HRESULT CTreffer::get_m_Embargo(BSTR* val) { return FieldGetter(val, u"SPERRFRIST", true); }
HRESULT CTreffer::get_m_Storytype(BSTR* val) { return FieldGetter(val, u"STORYTYPE", true); }
HRESULT CTreffer::get_m_MailSubject(BSTR* val) { return FieldGetter(val, u"MAILSUBJECT", true); }
HRESULT CTreffer::get_m_Filtername(BSTR* val) {
  return TextGetter(val, false, [&]() -> const CString& { return m_Filtername; });
}
// No load from here to get_m_Preis: a field that has not arrived yet comes back empty, and the
// same call may give a text after another property has loaded the hit.
HRESULT CTreffer::get_m_UniKey(BSTR* val) { return FieldGetter(val, u"UNIKEY", false); }
HRESULT CTreffer::get_m_EMailMessageId(BSTR* val) { return FieldGetter(val, u"EMAILID", false); }
HRESULT CTreffer::get_m_EMailMailBox(BSTR* val) { return FieldGetter(val, u"MAILBOXNAME", false); }
HRESULT CTreffer::get_m_EMailLotusNotesUrl(BSTR* val) { return FieldGetter(val, u"LOTUSNOTESURL", false); }
HRESULT CTreffer::get_m_GeoUrl(BSTR* val) { return FieldGetter(val, u"GOOGLEMAPSURL", false); }
HRESULT CTreffer::get_m_URL(BSTR* val) { return FieldGetter(val, u"VT_URL", false); }
HRESULT CTreffer::get_m_Suchphrase(BSTR* val) { return FieldGetter(val, u"SUCHPHRASE", false); }
HRESULT CTreffer::get_m_Preis(BSTR* val) { return FieldGetter(val, u"PREIS", false); }
// Takes one part of the field ORIGINALBILDID; get_m_UpdateId takes the other part of the same
// field by passing true.
HRESULT CTreffer::get_m_MessageId(BSTR* val) {
  return TextGetter(val, true, [&] { return MessageIdPart(m_FieldMap.Lookup(u"ORIGINALBILDID"), false); });
}
HRESULT CTreffer::get_m_UpdateId(BSTR* val) {
  return TextGetter(val, true, [&] { return MessageIdPart(m_FieldMap.Lookup(u"ORIGINALBILDID"), true); });
}
// The raw status text; get_m_KnownByUser compares the same field with two fixed values.
HRESULT CTreffer::get_m_NevoCurrStat(BSTR* val) { return FieldGetter(val, u"NEVO_CURR_STAT", false); }

// Written out instead of going through FieldGetter because the field name depends on m_Edition,
// which is read under the same lock as the map. The BSTR is made while the lock is held, since the
// looked-up view points into the map.
HRESULT CTreffer::get_m_Author(BSTR* val) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    if (FAILED(EnsureLoaded(true))) return S_OK;
    // Every edition with a prefix (and the Kiv edition) names its author "AU".
    std::lock_guard lock(m_Lock);
    // Either bit alone is enough to choose "AU"; "AUTOR" is read only when both are clear.
    const bool plain = !(m_Edition & (kEditionKiv | kEditionPrefixed));
    *val = zav::com::AllocBstr(m_FieldMap.Lookup(plain ? u"AUTOR" : u"AU"));
    return *val ? S_OK : E_OUTOFMEMORY;
  });
}

// Puts together two values from different places: the kind of list from the owner and the number
// from the hit. The owner is asked before m_Lock is taken, so the lock is not held during that
// call. Nothing is loaded here.
HRESULT CTreffer::get_m_Affinity(BSTR* val) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    LONG suchtyp = 0;
    const bool listed = WithList([&](ITrefferOwner& owner) { suchtyp = owner.GetSuchtyp(); });
    USHORT affinity = 0;
    {
      std::lock_guard lock(m_Lock);
      affinity = m_Affinity;
    }
    CString text;
    // Without a list the kind is unknown and the number could be a count or a percentage, so the
    // text stays empty and the call still succeeds.
    if (listed) {
      const bool percent = suchtyp == 3 || suchtyp == 4 || suchtyp == 8; // Similar, Alarms, SimilarImage
      // The percent test comes first, so an affinity of 1 in a list of type 3 uses 278. In a list
      // of another type 1 uses 280, while 0 and 5 use 279.
      const UINT id = percent ? 278 : affinity == 1 ? 280 : 279;
      text = CString::Formatted(zavnet::LoadResString(id).str(), static_cast<int>(affinity));
    }
    *val = zav::com::AllocBstr(text.str());
    return *val ? S_OK : E_OUTOFMEMORY;
  });
}
