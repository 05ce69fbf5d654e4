// A hit's monitoring note: its own from the fields, else the server's at
// every read (a colleague's note the fields do not hold); a store or
// deletion goes through the list to the server, after which the fields say
// so at once.
#include "middleware/hits/TrefferGetters.h"

#include "middleware/connection/ComValues.h"

HRESULT CTreffer::get_m_NevoNote(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  return zav::com::Guard([&] {
    CString note = Field(u"NOTIZ");
    if (note.IsEmpty()) {
      const LONG index = GetTrefferIndex();
      // Not kept: a note the server holds for the hit is asked again next time.
      WithList([&](ITrefferOwner& list) {
        CString fetched;
        if (list.FetchNevoNote(index, fetched) == S_OK) note = std::move(fetched);
      });
    }
    return zavnet::Out(pVal, note);
  });
}

HRESULT CTreffer::put_m_NevoNote(BSTR newVal) {
  return zav::com::Guard([&] {
    const CString note = zavnet::View(newVal);
    const LONG index = GetTrefferIndex();
    HRESULT stored = E_FAIL;
    WithList([&](ITrefferOwner& list) { stored = list.StoreNevoNote(index, note); });
    // Without a list or a session nothing was sent.
    if (stored == E_FAIL) return E_FAIL;
    // A refusal was reported through the connection: the hit keeps its note.
    if (stored == S_OK) {
      std::lock_guard lock(m_Lock);
      m_FieldMap.Set(u"NOTIZ", note.str());
      m_FieldMap.Set(u"NEVO_HAS_NOTIZ", note.IsEmpty() ? u"0" : u"1");
    }
    return S_OK;
  });
}
