// The message text of a hit: asked of its list in the chosen format, with
// or without the meta text, kept in the hit until the format or the meta
// mode changes; a fetched text marks the message read in the sign-in's
// memory cache, and an entry of the persistent cache kept for another
// version of the message is dropped.
#include "middleware/hits/TrefferGetters.h"

#include "middleware/services/MessageFormats.h"

HRESULT CTreffer::get_m_MeldungsFormat(MeldungsFormat* val) {
  return ValueGetter(val, false, [&] { return m_MeldungsFormat; });
}

HRESULT CTreffer::put_m_MeldungsFormat(MeldungsFormat val) {
  std::lock_guard lock(m_Lock);
  if (val != m_MeldungsFormat) m_Text.Empty();
  m_MeldungsFormat = val; // any value; those outside the enumeration are asked for as VollFormat
  return S_OK;
}

HRESULT CTreffer::get_m_MetaText(LONG* pVal) {
  return ValueGetter(pVal, false, [&]() -> LONG { return m_MetaText ? 1 : 0; });
}

HRESULT CTreffer::put_m_MetaText(LONG newVal) {
  std::lock_guard lock(m_Lock);
  m_MetaText = newVal != 0;
  return S_OK;
}

CString CTreffer::TextCacheContext() const {
  // The list's search term; a hit without a list or template is an alarm message.
  CComPtr<IZavSuchvorlage> vorlage;
  WithList([&](ITrefferOwner& owner) { vorlage = owner.SucheVorlage(); });
  if (vorlage) {
    CComBSTR term;
    if (SUCCEEDED(vorlage->get_m_Suchbegriff(&term))) return CString(zav::com::BstrView(term));
    return {};
  }
  return CString::Formatted(u"Alarmmessage%d", static_cast<int>(GetTrefferIndex()));
}

HRESULT CTreffer::get_m_Text(BSTR* val) {
  bool meta = true;
  {
    std::lock_guard lock(m_Lock);
    meta = m_MetaText;
  }
  return FetchText(meta, val);
}

HRESULT CTreffer::GetText(LONG bMetaText, BSTR* val) {
  // The hit's own meta mode is not touched, so other threads' reads keep theirs.
  return FetchText(bMetaText != 0, val);
}

HRESULT CTreffer::GetTextInFormat(MeldungsFormat format, LONG bMetaText, BSTR* val) {
  return FetchText(bMetaText != 0, val, format);
}

HRESULT CTreffer::FetchText(bool meta, BSTR* val, std::optional<MeldungsFormat> asked) {
  if (!val) return E_POINTER;
  return zav::com::Guard([&] {
    auto hand = [&](const CString& text) {
      *val = zav::com::AllocBstr(text.str());
      return *val ? S_OK : E_OUTOFMEMORY;
    };
    if (FAILED(EnsureLoaded(true))) return hand(CString());
    MeldungsFormat format = VollFormat;
    char16_t kind = u'T';
    CString key, stamp, mutation, uniKey;
    LONG index = 0;
    {
      std::lock_guard lock(m_Lock);
      format = asked.value_or(m_MeldungsFormat);
      kind = m_TrefferArt;
      key = CString(MeldungsKey());
      stamp = m_FieldMap.Get(u"TSTAMP");
      mutation = m_MutationNames.empty() ? CString() : m_MutationNames.front();
      uniKey = m_FieldMap.Get(u"UNIKEY");
      index = m_TrefferIndex;
    }
    const CString formatName = MeldungsFormatToText(format, kind == u'T', true);
    const CString context = TextCacheContext();
    WithHost([&](ITrefferHost& host) { host.RemoveStaleEntry(key, formatName, context, stamp); });
    {
      std::lock_guard lock(m_Lock);
      // An empty text is never served from the hit: the next read asks again.
      // The kept text is in the hit's own format; another one is asked for.
      if (!m_Text.IsEmpty() && m_TextMetaText == meta && m_MeldungsFormat == format) return hand(CString(m_Text));
    }
    CString fetched;
    HRESULT hr = E_FAIL;
    WithList([&](ITrefferOwner& owner) {
      hr = owner.GetMeldung(index, mutation, format, meta, kind, uniKey, fetched);
    });
    // A text that did not come marks nothing read, here nor in the sign-in's
    // memory; the kept text, and the mode it was fetched in, stay.
    if (hr != S_OK) return hand(CString());
    WithHost([&](ITrefferHost& host) { host.AddReadMark(CMemoryKey(key, context, formatName, -1, stamp)); });
    {
      std::lock_guard lock(m_Lock);
      m_Gelesen = true;
      if (m_MeldungsFormat == format) {
        m_Text = fetched;
        m_TextMetaText = meta;
        UpdateTripHighlighting();
      }
    }
    return hand(fetched);
  });
}

void CTreffer::UpdateTripHighlighting() {
  m_TripHighlighting = m_Text.str().find(u"\u00BFH1") != std::u16string::npos ? 1 : 0;
}

HRESULT CTreffer::GetAbstract(USHORT, BSTR* val) {
  if (!val) return E_POINTER;
  *val = nullptr; // the system defines no abstract
  return S_OK;
}
