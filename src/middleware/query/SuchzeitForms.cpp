// The text, wire and stream forms of a search time.
#include "middleware/query/Suchzeit.h"

#include "platform/CrtTime.h"

using namespace zavnet::persist;

namespace {

// A fixed-width part of a text read as wcstol reads it: leading blanks and a
// sign allowed, reading stops at the first non-digit, no digits give 0.
LONG Part(std::u16string_view text, std::size_t first, std::size_t count) {
  if (first >= text.size()) return 0;
  const std::u16string_view part = text.substr(first, count);
  std::size_t i = 0;
  while (i < part.size() && (part[i] == u' ' || (part[i] >= u'\t' && part[i] <= u'\r'))) ++i;
  bool negative = false;
  if (i < part.size() && (part[i] == u'+' || part[i] == u'-')) negative = part[i++] == u'-';
  LONG value = 0;
  for (; i < part.size() && part[i] >= u'0' && part[i] <= u'9'; ++i) value = value * 10 + (part[i] - u'0');
  return negative ? -value : value;
}

} // namespace

HRESULT CSuchzeit::InitFromText(const CString& text, LONG minuteOffset) {
  const std::u16string_view t = text.str();
  if (t.size() < 8) {
    m_Kuerzel = u"JETZT";
    m_Absolut = false;
    return S_OK;
  }
  const LONG year = Part(t, 0, 4), month = Part(t, 4, 2), day = Part(t, 6, 2);
  const LONG hour = t.size() >= 10 ? Part(t, 8, 2) : 0;
  const LONG minute = t.size() >= 12 ? Part(t, 10, 2) : 0;
  const LONG second = t.size() >= 14 ? Part(t, 12, 2) : 0;
  m_HasTime = t.size() >= 10;
  return SetAbsolut(year, month, day, hour, minute + minuteOffset, second);
}

HRESULT CSuchzeit::InitFromTextOrKuerzel(const CString& text, LONG minuteOffset) {
  if (text.GetLength() >= 8) return InitFromText(text, minuteOffset);
  m_Kuerzel = text;
  m_Absolut = false;
  return S_OK;
}

void CSuchzeit::InitFromWireObject(const CString& date, const CString& time, char kind) {
  if (kind == 'A') {
    const std::u16string_view d = date.str(), t = time.str();
    Init(Part(d, 0, 4), Part(d, 4, 2), Part(d, 6, 2), Part(t, 0, 2), Part(t, 2, 2));
  } else {
    SetKuerzel(date);
  }
}

void CSuchzeit::InitFromWire(const zav::wire::_CDateTime& dateTime) {
  InitFromWireObject(CString(dateTime.Date), CString(dateTime.Time), static_cast<char>(dateTime.Kind));
}

bool CSuchzeit::InitFromWireKuerzel(const zav::wire::_CRelZeitLOV& record) {
  const CString kuerzel(record.Text1);
  if (zav::rpc::SearchTimeKeywordIndex(std::u16string_view(kuerzel)) < 0) return false;
  SetKuerzel(kuerzel);
  return true;
}

HRESULT CSuchzeit::InitFromTime(ULONG seconds) {
  std::tm local{};
  if (!zav::LocalTime64(static_cast<std::int64_t>(seconds), local)) return E_INVALIDARG;
  return SetAbsolut(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
}

CString CSuchzeit::GetDatumText() const {
  return CString::Formatted(u"%04ld%02ld%02ld", static_cast<long>(m_Year), static_cast<long>(m_Month),
                            static_cast<long>(m_Day));
}

CString CSuchzeit::GetResolvedDatumText() {
  ResolveRelativ();
  return GetDatumText();
}

CString CSuchzeit::GetZeitText() {
  ResolveRelativ();
  return CString::Formatted(u"%04ld%02ld%02ld%02ld%02ld%02ld", static_cast<long>(m_Year), static_cast<long>(m_Month),
                            static_cast<long>(m_Day), static_cast<long>(m_Hour), static_cast<long>(m_Minute),
                            static_cast<long>(m_Second));
}

CString CSuchzeit::GetKeyText() {
  ResolveRelativ();
  return m_Absolut ? GetDatumText() : m_Kuerzel;
}

// The absolute flag; then minute, hour, day, month and year of an absolute
// time, or the name and the keyword of a relative one. A loaded relative time
// takes its name from the keyword in the reading program's language.
HRESULT CSuchzeit::PersistData(IStream* pstm, LONG save) {
  if (!pstm) return E_POINTER;
  if (save) {
    HRESULT hr = WriteU32(pstm, m_Absolut ? 1 : 0);
    if (FAILED(hr)) return hr;
    if (m_Absolut) {
      for (LONG value : {m_Minute, m_Hour, m_Day, m_Month, m_Year}) {
        hr = WriteI32(pstm, value);
        if (FAILED(hr)) return hr;
      }
      return hr;
    }
    hr = WriteText(pstm, m_Name);
    return FAILED(hr) ? hr : WriteText(pstm, m_Kuerzel);
  }
  std::uint32_t absolut = 0;
  HRESULT hr = ReadU32(pstm, absolut);
  if (FAILED(hr)) return hr;
  m_Absolut = absolut != 0;
  if (m_Absolut) {
    for (LONG* field : {&m_Minute, &m_Hour, &m_Day, &m_Month, &m_Year}) {
      std::int32_t value = 0;
      hr = ReadI32(pstm, value);
      if (FAILED(hr)) return hr;
      *field = value;
    }
    m_Name.Empty();
    m_Kuerzel.Empty();
    // A stored time outside the calendar is brought back into it.
    SetNormalized(m_Year, m_Month, m_Day, m_Hour, m_Minute, 0);
    return hr;
  }
  hr = ReadText(pstm, m_Name);
  if (FAILED(hr)) return hr;
  hr = ReadText(pstm, m_Kuerzel);
  if (FAILED(hr)) return hr;
  m_Name = GetKuerzelName(m_Kuerzel, m_Year);
  return hr;
}
