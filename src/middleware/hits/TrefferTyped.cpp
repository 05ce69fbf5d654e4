// The typed properties and flags of a hit: the values its fill derived, four
// fields read as numbers or flags at every call, the read mark (shared with
// every hit of the same message through the sign-in's memory cache), and the
// monitoring station's category and status fields.
#include "middleware/hits/TrefferGetters.h"
#include "middleware/hits/TypedValues.h"

namespace {

bool Positive(std::u16string_view text) { return DecimalNumber(text) > 0; }

} // namespace

HRESULT CTreffer::get_m_Typ(trefferTyp* val) {
  return ValueGetter(val, true, [&] { return m_Typ; });
}

HRESULT CTreffer::get_m_Kettenart(char* val) {
  return ValueGetter(val, true, [&] { return m_Kettenart; });
}

HRESULT CTreffer::get_m_Prio(PrioLevel* val) {
  return ValueGetter(val, true, [&] { return m_Prio; });
}

// The field is read anew at each call; a number other than 1 or 2 gives KTEmpty.
HRESULT CTreffer::get_m_Kostenpflichtig(KostenpflichtigTyp* val) {
  return ValueGetter(val, true, [&] {
    switch (DecimalNumber(m_FieldMap.Lookup(u"KOSTENPFLICHTIG"))) {
    case 1: return KTEuro;
    case 2: return KTFree;
    default: return KTEmpty;
    }
  });
}

HRESULT CTreffer::get_m_Laenge(LONG* val) {
  return ValueGetter(val, true, [&] { return m_Laenge; });
}

// Compares the text itself, so only exactly "1" counts; "01" gives 0. The flags that go through
// Positive accept any number above zero.
HRESULT CTreffer::get_m_UvoBericht(LONG* val) {
  return ValueGetter(val, true, [&]() -> LONG { return m_FieldMap.Lookup(u"UVOBERICHT") == u"1" ? 1 : 0; });
}

HRESULT CTreffer::get_m_FilterTyp(AlarmFilterTyp* val) {
  return ValueGetter(val, false, [&] { return m_FilterTyp; });
}

HRESULT CTreffer::get_m_Zusatztext(LONG* val) {
  return ValueGetter(val, true, [&]() -> LONG { return m_Zusatztext; });
}

HRESULT CTreffer::get_m_WordCount(LONG* val) {
  return ValueGetter(val, true, [&] { return m_WordCount; });
}

HRESULT CTreffer::get_m_IndexSuche(LONG* val) {
  return ValueGetter(val, true, [&] { return m_IndexSuche; });
}

HRESULT CTreffer::get_m_TripHighlighting(LONG* val) {
  return ValueGetter(val, false, [&]() -> LONG { return m_TripHighlighting; });
}

// Reads the field that also makes get_m_NrOfAttachments ask the server. It tells what the record
// announced and does not change once the attachments have been fetched.
HRESULT CTreffer::get_m_ExtAttachments(LONG* val) {
  return ValueGetter(val, false, [&]() -> LONG { return Positive(m_FieldMap.Lookup(u"GETEXTATTACHMENTINFO")); });
}

HRESULT CTreffer::get_m_AttachmentsPricedSeperatly(LONG* val) {
  // The spelling of the key is part of the lookup and has to stay as it stands.
  return ValueGetter(val, false,
                     [&]() -> LONG { return Positive(m_FieldMap.Lookup(u"ATTACHMENT_PRICED_SEPERATLY")); });
}

// Looks at the hit's own mark first and asks the host's memory only if that is not set. A mark
// found there is kept in m_Gelesen, so later calls answer without the host.
HRESULT CTreffer::get_m_Gelesen(LONG* val) {
  if (!val) return E_POINTER;
  *val = 0;
  return zav::com::Guard([&] {
    CString key;
    {
      std::lock_guard lock(m_Lock);
      if (m_Gelesen) {
        *val = 1;
        return S_OK;
      }
      // Copied while the lock is held, because the host is asked after its release.
      key = CString(MeldungsKey());
    }
    // Without a key there is nothing to search for, and the 0 set at the start stands.
    if (key.IsEmpty()) return S_OK;
    // Any entry of the message (texts are kept under -1) is a read mark.
    bool found = false;
    WithHost([&](ITrefferHost& host) { found = host.FindReadMark(CMemoryKey(key, u"*", u"*", -1, u"*")); });
    std::lock_guard lock(m_Lock);
    // Only ever sets the mark: finding nothing must not clear one that was set while the lock was
    // free. The result is then read from the member for the same reason.
    if (found) m_Gelesen = true;
    *val = m_Gelesen ? 1 : 0;
    return S_OK;
  });
}

// Either sign is enough: the flag field holding exactly "1", or a note text that is not empty.
HRESULT CTreffer::get_m_NevoNoteExist(LONG* val) {
  return ValueGetter(val, true, [&]() -> LONG {
    return m_FieldMap.Lookup(u"NEVO_HAS_NOTIZ") == u"1" || !m_FieldMap.Lookup(u"NOTIZ").empty() ? 1 : 0;
  });
}

HRESULT CTreffer::get_m_NevoCategory(USHORT* val) {
  return ValueGetter(val, true, [&] { return static_cast<USHORT>(DecimalNumber(m_FieldMap.Lookup(u"NEVO_KATEGORIE"))); });
}

// Only the two listed states, compared exactly, give 1; a missing status gives 0.
HRESULT CTreffer::get_m_KnownByUser(LONG* val) {
  return ValueGetter(val, false, [&]() -> LONG {
    const std::u16string_view status = m_FieldMap.Lookup(u"NEVO_CURR_STAT");
    return status == u"VERSCHOBEN" || status == u"KOPIE" ? 1 : 0;
  });
}
