// The attachment's description: its record, type, description, formats with
// sizes, values and extensions, the preview flag, the user's permission and
// the download warning.
#include "middleware/attachments/Anhang.h"

#include <algorithm>

namespace {

// Keeps a missing wire string (nullopt) apart from an empty one, a difference that Text() below
// drops.
std::optional<CString> Present(const char16_t* text) {
  return text ? std::optional<CString>(CString(text)) : std::nullopt;
}
CString Text(const char16_t* text) { return text ? CString(text) : CString(); }

HRESULT OutText(BSTR* out, const CString& text) {
  *out = zav::com::AllocBstr(text.str());
  return *out ? S_OK : E_OUTOFMEMORY;
}

template <class Pairs>
auto FindWord(Pairs& pairs, const CString& word) {
  // Finds the first pair with the word, so with duplicates the earliest entry answers.
  return std::find_if(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.first == word; });
}

// "\n" becomes "\r\n", then every "\r\n" the markup's line break.
CString MarkupLines(CString text) {
  text.Replace(u"\n", u"\r\n");
  text.Replace(u"\r\n", u"\u00BFBR");
  return text;
}

} // namespace

// Copies every string out of the chain, so the records stay valid after the reply is freed.
std::vector<AnhangRecord> AnhangRecords(const zav::wire::_CAnhangInfo* first) {
  std::vector<AnhangRecord> records;
  for (const auto* record = first; record; record = record->pNext) {
    AnhangRecord r{Present(record->Text1), Present(record->Text3), record->Flag != 0, {}};
    // Text5 wins whenever it is present, even when empty; Text4 stands in only for a null Text5.
    for (const auto* f = record->Formats; f; f = f->pNext)
      r.formats.push_back({Text(f->Text1), Text(f->Text3), f->Text5 ? CString(f->Text5) : Text(f->Text4),
                           static_cast<LONG>(f->Size)});
    records.push_back(std::move(r));
  }
  return records;
}

// Fills the members without taking a lock, so it must finish before another thread can reach the
// attachment.
void CAnhang::Init(const AnhangRecord& record, USHORT index, IAnhangHost* host) {
  m_pHost = host;
  m_wIndex = index;
  if (record.typ) m_cstrTyp = *record.typ;
  m_cstrBeschreibung = record.beschreibung ? MarkupLines(*record.beschreibung) : CString();
  for (const AnhangFormat& format : record.formats) {
    // Sizes are added without a duplicate check: a word sent twice appears twice in GetFormats,
    // while get_m_Groesse reports the first size.
    m_mapGroesse.emplace_back(format.word, format.size);
    if (FindWord(m_mapWert, format.word) == m_mapWert.end()) m_mapWert.emplace_back(format.word, format.value);
    if (FindWord(m_mapFileExtension, format.word) == m_mapFileExtension.end())
      m_mapFileExtension.emplace_back(format.word, format.extension);
  }
  m_bPreview = record.preview;
}

void CAnhang::Orphan(IAnhangHost* host) {
  // Blocks while any HeldHost has the lock shared, so a thread must not come here from inside its
  // own call into the host.
  std::unique_lock hold(m_HostLock);
  if (m_pHost == host) m_pHost = nullptr;
}

std::optional<CString> CAnhang::WertOf(const CString& format) {
  // Returns a copy, so the caller can use the value after the lock is released.
  std::lock_guard lock(m_WertLock);
  const auto it = FindWord(m_mapWert, format);
  return it == m_mapWert.end() ? std::nullopt : std::optional<CString>(it->second);
}

HRESULT CAnhang::get_m_Typ(BSTR* typ) {
  if (!typ) return E_POINTER;
  return OutText(typ, m_cstrTyp);
}

HRESULT CAnhang::get_m_Beschreibung(BSTR* beschreibung) {
  if (!beschreibung) return E_POINTER;
  return OutText(beschreibung, m_cstrBeschreibung);
}

HRESULT CAnhang::get_m_Groesse(BSTR format, LONG* val) {
  if (!val) return E_POINTER;
  // An unknown format also succeeds with 0, so the caller can't tell it from a recorded size of 0.
  const auto it = FindWord(m_mapGroesse, FormatWordOf(format));
  *val = it == m_mapGroesse.end() ? 0 : it->second;
  return S_OK;
}

HRESULT CAnhang::get_m_FileExtension(BSTR format, BSTR* val) {
  if (!val) return E_POINTER;
  const auto it = FindWord(m_mapFileExtension, FormatWordOf(format));
  // An unknown format is no error: it yields a null string and S_OK.
  if (it == m_mapFileExtension.end()) {
    *val = nullptr;
    return S_OK;
  }
  return OutText(val, it->second);
}

HRESULT CAnhang::get_m_Preview(LONG* val) {
  if (!val) return E_POINTER;
  *val = m_bPreview ? 1 : 0;
  return S_OK;
}

// An entry for the attachment's own kind decides at once; "*" and "X"
// entries give a default that a later matching entry replaces.
bool CAnhang::Vollberechtigung(const AnhangHit& hit) const {
  if (!hit.hasQuelle) return false;
  bool full = false;
  // These three types also match their one-letter codes, but ignore "X" entries.
  const bool shortKind = m_cstrTyp == u"BILD" || m_cstrTyp == u"GRAFIK" || m_cstrTyp == u"AUDIO";
  // Order matters only among the defaults. For type "BILD", "*" with V followed by "B" with
  // another letter gives false, as the "B" entry returns at once; for type "PDF", "*" with V and
  // then "X" with another letter also ends false.
  for (const AnhangRight& entry : hit.rights) {
    const bool granted = entry.right == u'V';
    if (entry.kind.str().starts_with(u'*')) {
      full = granted;
    } else if (entry.kind == m_cstrTyp || (m_cstrTyp == u"BILD" && entry.kind == u"B") ||
               (m_cstrTyp == u"GRAFIK" && entry.kind == u"G") || (m_cstrTyp == u"AUDIO" && entry.kind == u"A")) {
      return granted;
    } else if (entry.kind == u"X" && !shortKind) {
      full = granted;
    }
  }
  return full;
}

HRESULT CAnhang::get_m_Vollberechtigung(LONG* val) {
  if (!val) return E_POINTER;
  const HeldHost host = Host();
  *val = host && Vollberechtigung(host->HitData()) ? 1 : 0;
  return S_OK;
}

HRESULT CAnhang::get_m_Warnen(LONG* val) {
  if (!val) return E_POINTER;
  *val = 0;
  // With the warning switched off, the answer is 0 without asking the host; any nonzero value
  // counts as on.
  if (m_bWarnen.load() == 0) return S_OK;
  const HeldHost host = Host();
  if (!host) return S_OK;
  const AnhangHit hit = host->HitData();
  *val = hit.hasQuelle && hit.downloadWarnen ? 1 : 0;
  return S_OK;
}

HRESULT CAnhang::put_m_Warnen(LONG val) {
  m_bWarnen.store(val);
  return S_OK;
}

HRESULT CAnhang::get_m_WarnText(BSTR* val) {
  if (!val) return E_POINTER;
  const HeldHost host = Host();
  CString text;
  if (host) {
    const AnhangHit hit = host->HitData();
    if (hit.hasQuelle) text = hit.warnText;
  }
  return OutText(val, text);
}

HRESULT CAnhang::GetFormats(BSTR* formats) {
  if (!formats) return E_POINTER;
  LONG full = 0;
  // Takes the host lock itself, so this method must not already hold the host when calling it.
  if (FAILED(get_m_Vollberechtigung(&full))) full = 0;
  CString listed;
  for (const auto& [word, size] : m_mapGroesse) {
    // Without full permission only the mini picture and audio preview remain: "RMINP", "SNAPS",
    // "PDF" gives "RMINP", and with it "RMINP|SNAPS|PDF".
    if (word != kAnhangFormatRminp && word != kAnhangFormatAlow && !full) continue;
    // Tests the text built so far, not the position, so skipped formats leave no stray separator.
    if (!listed.IsEmpty()) listed += u"|";
    listed += word;
  }
  return OutText(formats, listed);
}

HRESULT CAnhang::IsFormatAvailable(BSTR format, LONG* val) {
  if (!val) return E_POINTER;
  // Looks at the value alone: a format with a size but an empty value is unavailable, and
  // permission plays no part, unlike in GetFormats.
  const std::optional<CString> wert = WertOf(FormatWordOf(format));
  *val = wert && !wert->IsEmpty() ? 1 : 0;
  return S_OK;
}
