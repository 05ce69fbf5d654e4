// What a hit hands out beside single values: its source and time objects,
// its attachments (fetched once from the server for a hit whose record did
// not carry them), its variant names and sibling variants, its list and the
// list's template.
#include "middleware/hits/TrefferGetters.h"
#include "middleware/hits/TypedValues.h"

// A failed load is reported as S_OK with a null pointer, so callers must test the pointer as well
// as the result. The lock is taken only once the load is over. An object handed out carries its
// own reference, which the caller releases.
HRESULT CTreffer::get_m_Quelle(IZavQuelle** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  return zav::com::Guard([&] {
    if (FAILED(EnsureLoaded(true))) return S_OK;
    std::lock_guard lock(m_Lock);
    return m_Quelle ? m_Quelle.CopyTo(val) : S_OK;
  });
}

// Shared body of the two time properties; the member pointer chooses which time is read. The local
// pointer holds the object until CopyTo has given the caller a reference.
HRESULT CTreffer::TimeGetter(IZavSuchzeit** val, TimeMember CTreffer::*member) {
  if (!val) return E_POINTER;
  *val = nullptr;
  return zav::com::Guard([&] {
    if (FAILED(EnsureLoaded(true))) return S_OK;
    std::lock_guard lock(m_Lock);
    const CComPtr<IZavSuchzeit> time = (this->*member).Object();
    return time ? time.CopyTo(val) : S_OK;
  });
}

HRESULT CTreffer::get_m_Time(IZavSuchzeit** val) { return TimeGetter(val, &CTreffer::m_Time); }

HRESULT CTreffer::get_m_LastModifiedTime(IZavSuchzeit** val) { return TimeGetter(val, &CTreffer::m_LastModifiedTime); }

CComPtr<IZavSuchzeit> CTreffer::Time() {
  std::lock_guard lock(m_Lock);
  return m_Time.Object();
}

// Answers from the fields held at the moment and starts no load, unlike get_m_Meldungsnummer.
CString CTreffer::Meldungsnummer() {
  std::lock_guard lock(m_Lock);
  return m_FieldMap.Get(u"MELDUNGSNR");
}

// Works in three steps: decide under the lock whether the server must be asked, ask through the
// list without the lock, then store and count under the lock again. The request is made only if
// the field GETEXTATTACHMENTINFO is above 0 and no answer has been stored yet.
HRESULT CTreffer::get_m_NrOfAttachments(LONG* val) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    if (FAILED(EnsureLoaded(true))) return S_OK;
    bool wanted = false;
    LONG index = 0;
    CString mutation;
    {
      std::lock_guard lock(m_Lock);
      wanted = DecimalNumber(m_FieldMap.Lookup(u"GETEXTATTACHMENTINFO")) > 0 && !m_AttachmentsLoaded;
      // Index and variant name are copied out here because the request below runs after this lock
      // is released.
      index = m_TrefferIndex;
      mutation = CString(Mutation());
    }
    if (wanted) {
      // One request of the list at a time: another hit's still waiting one is called off.
      WithList([](ITrefferOwner& owner) {
        if (owner.ExtAttachmentInfoRunning()) owner.CancelExtAttachmentInfo();
      });
      std::optional<std::vector<AnhangRecord>> records;
      const bool asked = WithList([&](ITrefferOwner& owner) { records = owner.ExtAttachmentInfo(index, mutation); });
      // With no list to ask, or no records handed back, the flag stays unset and the next call
      // asks again. An empty list of records does count as an answer.
      if (asked && records) {
        std::lock_guard lock(m_Lock);
        // Tested a second time because another call may have stored its answer while this one was
        // waiting without the lock.
        if (!m_AttachmentsLoaded) BuildAnhaenge(*records);
        m_AttachmentsLoaded = true; // asked once, whatever the answer
      }
    }
    std::lock_guard lock(m_Lock);
    *val = static_cast<LONG>(m_Attachments.size());
    return S_OK;
  });
}

HRESULT CTreffer::CancelExtAttachmentInfo() {
  return zav::com::Guard([&] {
    WithList([](ITrefferOwner& owner) { owner.CancelExtAttachmentInfo(); });
    return S_OK;
  });
}

// Sends no request of its own: attachments still to be fetched come in through
// get_m_NrOfAttachments, which has to be called first.
HRESULT CTreffer::get_m_Attachment(LONG index, IZavAnhang** val) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    if (FAILED(EnsureLoaded(true))) return S_OK;
    std::lock_guard lock(m_Lock);
    // The test for a negative index comes before the cast, which would turn -1 into a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= m_Attachments.size()) return E_FAIL;
    return m_Attachments[static_cast<std::size_t>(index)].CopyTo(val);
  });
}

HRESULT CTreffer::get_m_SelectedAttachmentIndex(LONG* val) {
  return ValueGetter(val, false, [&] { return m_SelectedAttachmentIndex; });
}

HRESULT CTreffer::put_m_SelectedAttachmentIndex(LONG val) {
  std::lock_guard lock(m_Lock);
  m_SelectedAttachmentIndex = val;
  return S_OK;
}

HRESULT CTreffer::get_m_NrOfMutationNames(LONG* val) {
  return ValueGetter(val, true, [&] { return static_cast<LONG>(m_MutationNames.size()); });
}

// The name is copied under the lock and the BSTR made after it. An index out of range gives
// E_INVALIDARG here, but E_FAIL in get_m_Attachment.
HRESULT CTreffer::get_m_MutationName(LONG index, BSTR* val) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    if (FAILED(EnsureLoaded(true))) return S_OK;
    CString name;
    {
      std::lock_guard lock(m_Lock);
      if (index < 0 || static_cast<std::size_t>(index) >= m_MutationNames.size()) return E_INVALIDARG;
      name = m_MutationNames[static_cast<std::size_t>(index)];
    }
    *val = zav::com::AllocBstr(name.str());
    return *val ? S_OK : E_OUTOFMEMORY;
  });
}

// The list knows the variants, so the hit passes on its own index and needs no load. E_FAIL means
// that no list could be asked.
HRESULT CTreffer::get_m_NrOfMutations(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  return zav::com::Guard([&] {
    const LONG index = GetTrefferIndex();
    LONG count = 0;
    bool given = false;
    if (!WithList([&](ITrefferOwner& owner) { given = owner.NrOfMutations(index, count); })) return E_FAIL;
    if (given) *anzahl = count; // a refused index leaves the value as it was
    return S_OK;
  });
}

// Two indexes are in play: at is this hit's place in the list, index the place among its variants.
// No variant there is still S_OK, with a null pointer.
HRESULT CTreffer::get_m_GetMutationAt(LONG index, IZavTreffer** mutationTreffer) {
  if (!mutationTreffer) return E_POINTER;
  *mutationTreffer = nullptr;
  return zav::com::Guard([&] {
    const LONG at = GetTrefferIndex();
    CComPtr<IZavTreffer> variant;
    if (!WithList([&](ITrefferOwner& owner) { variant = owner.MutationAt(at, index); })) return E_FAIL;
    // Detach passes the local pointer's reference on to the caller, so no further AddRef is
    // needed.
    if (variant) *mutationTreffer = variant.Detach();
    return S_OK;
  });
}

// The list finds the place by this object's identity. The caller sees -1 if the list cannot be
// asked.
HRESULT CTreffer::get_m_GetMutationIndex(LONG* index) {
  if (!index) return E_POINTER;
  *index = -1;
  return zav::com::Guard([&] {
    const LONG at = GetTrefferIndex();
    LONG place = -1;
    if (!WithList([&](ITrefferOwner& owner) { place = owner.GetMutationIndex(at, this); })) return E_FAIL;
    *index = place;
    return S_OK;
  });
}

HRESULT CTreffer::get_m_Suchvorlage(IZavSuchvorlage** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  return zav::com::Guard([&] {
    CComPtr<IZavSuchvorlage> vorlage;
    if (!WithList([&](ITrefferOwner& owner) { vorlage = owner.SucheVorlage(); })) return E_FAIL;
    if (vorlage) *val = vorlage.Detach();
    return S_OK;
  });
}

// Differs from get_m_Suchvorlage at the edges: a hit without a list gives S_OK and null, not
// E_FAIL, and a null val gives E_INVALIDARG.
HRESULT CTreffer::get_m_Suche(IZavSuche** val) {
  if (!val) return E_INVALIDARG;
  *val = nullptr;
  return zav::com::Guard([&] {
    WithList([&](ITrefferOwner& owner) {
      if (IZavSuche* suche = owner.ReportedSuche()) {
        // ReportedSuche returns a plain pointer, so the caller's reference is added here, still
        // inside the call on the list.
        suche->AddRef();
        *val = suche;
      }
    });
    return S_OK;
  });
}

// Only the step from no preview to some preview marks the hit as not loaded: 0 to 1 does, 1 to 2
// or back to 0 does not. The flag is cleared before the new type is stored, but both happen under
// the lock.
void CTreffer::SetWantVorschau(VorschauType vorschau) {
  std::lock_guard lock(m_Lock);
  if (m_VorschauTyp == 0 && vorschau != 0) m_Loaded.store(false, std::memory_order_release);
  m_VorschauTyp = vorschau;
}
