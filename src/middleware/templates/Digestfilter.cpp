/*
 * Carries a search template's digest settings between COM callers and the flat record the server
 * exchanges. Make creates a filter with its three times in place; the property methods then change
 * it, or InitFromWire replaces every setting from a record. ToWire goes the other way but also
 * rewrites the interval start, so a save changes the filter itself. Both directions rely on the
 * order of the times of day: loading sorts a daily list, and saving takes the first and last
 * entries by position.
 */
#include "middleware/templates/Digestfilter.h"

#include "middleware/common/ModuleUtilities.h"
#include "middleware/connection/ComValues.h"
#include "middleware/templates/Alarmfilter.h"
#include "platform/CivilDate.h"

#include <algorithm>

using zavnet::Out;
using zavnet::View;

namespace {

// The hour or minute of a time of day "hhmm": two characters read as a number.
LONG TwoDigits(const CString& text, int first) {
  // The minute is asked for at length minus 2, so an empty text arrives here with -2 and yields 0.
  if (first < 0 || first >= text.GetLength()) return 0;
  LONG value = 0;
  for (int i = first; i < first + 2 && i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    // A non-digit ends the number and keeps what was read: "8:30" gives 8 at position 0 and 30 at
    // position 2, the same as "0830" gives.
    if (c < u'0' || c > u'9') break;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// Wider than IsWhite: these characters end an entry, while only white space is skipped ahead of
// one. A colon is not among them, so "08:30" stays one entry.
bool IsTimeSeparator(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'_' || c == u';' || c == u',';
}
bool IsWhite(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The times of day of a daily digest as the server lists them.
void SplitTimes(const CString& text, CSortStringArray& times) {
  const std::u16string& s = text.str();
  std::size_t i = 0;
  while (i < s.size() && IsWhite(s[i])) ++i;
  while (i < s.size()) {
    std::size_t end = i;
    while (end < s.size() && !IsTimeSeparator(s[end])) ++end;
    // Two separators in a row leave an empty piece, which is dropped: "0800,,1700" gives two
    // entries.
    if (end > i) times.push_back(CString(std::u16string_view(s).substr(i, end - i)));
    if (end == s.size()) break;
    // Stepping past the separator moves the scan on even when the piece was empty, so the loop
    // ends.
    i = end + 1;
    while (i < s.size() && IsWhite(s[i])) ++i;
  }
}

} // namespace

HRESULT CDigestfilter::FinalConstruct() {
  // m_Clock is still empty during construction, so these times start without one; Make hands the
  // clock to them afterwards.
  m_SuchintervallVon = NewTime(u"HEUTE");
  m_LieferpauseVon = NewTime(u"GESTV");
  m_LieferpauseBis = NewTime(u"GESTB");
  return m_SuchintervallVon && m_LieferpauseVon && m_LieferpauseBis ? S_OK : E_OUTOFMEMORY;
}

CComPtr<CComObject<CDigestfilter>> CDigestfilter::Make(SuchvorlageLink suchvorlage, ITemplateHost* host,
                                                       SuchzeitClock clock) {
  CComPtr<CComObject<CDigestfilter>> filter;
  if (FAILED(zav::com::MakeObject(filter))) return nullptr;
  filter->m_Suchvorlage = std::move(suchvorlage);
  filter->m_Host = host;
  if (clock) {
    filter->m_Clock = clock;
    // The filter's own times were made before it had a clock. Without this they would not follow
    // the given clock, while times made later by NewTime would.
    for (IZavSuchzeit* time : {filter->m_SuchintervallVon.get(), filter->m_LieferpauseVon.get(),
                               filter->m_LieferpauseBis.get()})
      if (CSuchzeit* held = AsSuchzeit(time)) held->SetClock(clock);
  }
  return filter;
}

CComPtr<IZavSuchzeit> CDigestfilter::NewTime(const CString& keyword) const {
  CComPtr<CComObject<CSuchzeit>> time;
  if (FAILED(zav::com::MakeObject(time))) return nullptr;
  if (m_Clock) time->SetClock(m_Clock);
  time->SetKuerzel(keyword);
  return CComPtr<IZavSuchzeit>(time.get());
}

// --- IZavDigestfilter -----------------------------------------------------------------

HRESULT CDigestfilter::get_m_Email(BSTR* val) { return Out(val, m_Email); }
HRESULT CDigestfilter::put_m_Email(BSTR val) {
  m_Email = View(val);
  return S_OK;
}
HRESULT CDigestfilter::get_m_EmailFormat(BSTR* val) { return Out(val, m_EmailFormat); }
HRESULT CDigestfilter::put_m_EmailFormat(BSTR val) {
  m_EmailFormat = View(val);
  return S_OK;
}
HRESULT CDigestfilter::get_m_EmailNoTreffer(LONG* val) { return Out(val, m_EmailNoTreffer ? 1 : 0); }
HRESULT CDigestfilter::put_m_EmailNoTreffer(LONG val) {
  // Any nonzero value counts as true and reads back as 1, so a caller that puts -1 gets 1.
  m_EmailNoTreffer = val != 0;
  return S_OK;
}
HRESULT CDigestfilter::get_m_MaxTreffer(LONG* val) { return Out(val, m_MaxTreffer); }
HRESULT CDigestfilter::put_m_MaxTreffer(LONG val) {
  m_MaxTreffer = val;
  return S_OK;
}
HRESULT CDigestfilter::get_m_Suchintervall(DigestSuchintervall* val) { return Out(val, m_Suchintervall); }
HRESULT CDigestfilter::put_m_Suchintervall(DigestSuchintervall val) {
  m_Suchintervall = val;
  return S_OK;
}
HRESULT CDigestfilter::get_m_SuchintervallVon(IZavSuchzeit** val) { return GetTime(m_SuchintervallVon, val); }
HRESULT CDigestfilter::putref_m_SuchintervallVon(IZavSuchzeit* val) { return PutTime(m_SuchintervallVon, val); }
HRESULT CDigestfilter::get_m_LieferpauseVon(IZavSuchzeit** val) { return GetTime(m_LieferpauseVon, val); }
HRESULT CDigestfilter::putref_m_LieferpauseVon(IZavSuchzeit* val) { return PutTime(m_LieferpauseVon, val); }
HRESULT CDigestfilter::get_m_LieferpauseBis(IZavSuchzeit** val) { return GetTime(m_LieferpauseBis, val); }
HRESULT CDigestfilter::putref_m_LieferpauseBis(IZavSuchzeit* val) { return PutTime(m_LieferpauseBis, val); }
HRESULT CDigestfilter::get_m_NrOfZeiten(LONG* val) { return Out(val, m_Zeiten.size()); }

// A negative count removes every entry.
HRESULT CDigestfilter::put_m_NrOfZeiten(LONG val) {
  // The clamp comes before the cast, since a negative count would turn into a huge size. Growing
  // adds empty texts, which ToWire leaves out of a daily list.
  m_Zeiten.resize(static_cast<std::size_t>(std::max<LONG>(val, 0)));
  return S_OK;
}

HRESULT CDigestfilter::get_m_Zeit(LONG index, BSTR* val) {
  if (!val) return E_POINTER;
  if (index < 0 || static_cast<std::size_t>(index) >= m_Zeiten.size()) return E_INVALIDARG;
  return Out(val, m_Zeiten[static_cast<std::size_t>(index)]);
}

HRESULT CDigestfilter::put_m_Zeit(LONG index, BSTR val) {
  if (index < 0) return E_INVALIDARG;
  // An index past the end appends one entry instead of filling the gap: index 5 on a list of one
  // stores at index 1.
  if (static_cast<std::size_t>(index) >= m_Zeiten.size()) m_Zeiten.push_back(View(val));
  else m_Zeiten[static_cast<std::size_t>(index)] = View(val);
  return S_OK;
}

// A filter without a template answers null with S_OK. Otherwise Detach passes the reference on,
// and the caller must release it.
HRESULT CDigestfilter::get_m_Suchvorlage(IZavSuchvorlage** val) {
  if (!val) return E_POINTER;
  *val = m_Suchvorlage ? m_Suchvorlage->Get().Detach() : nullptr;
  return S_OK;
}

// --- operations of the templates ------------------------------------------------------------

HRESULT CDigestfilter::Clone(IZavDigestfilter** out) const {
  if (!out) return E_POINTER;
  // The clone shares the template link, connection and clock. Make also gives it default times and
  // the list starts with "0800"; the assignments below replace all of these.
  auto clone = Make(m_Suchvorlage, m_Host, m_Clock);
  if (!clone) return E_FAIL;
  clone->m_Email = m_Email;
  clone->m_EmailFormat = m_EmailFormat;
  clone->m_EmailNoTreffer = m_EmailNoTreffer;
  clone->m_MaxTreffer = m_MaxTreffer;
  clone->m_Suchintervall = m_Suchintervall;
  clone->m_SuchintervallVon = CopyTime(m_SuchintervallVon);
  clone->m_LieferpauseVon = CopyTime(m_LieferpauseVon);
  clone->m_LieferpauseBis = CopyTime(m_LieferpauseBis);
  clone->m_Zeiten = m_Zeiten;
  *out = clone.Detach();
  return S_OK;
}

LONG CDigestfilter::IsEqual(const CDigestfilter* other) const {
  if (!other) return -1;
  // The connection and the clock take no part, and neither does the order of the times of day. The
  // result is 0 for equal, so it must not be tested as a bool.
  const bool equal = LinkIdentity(m_Suchvorlage) == LinkIdentity(other->m_Suchvorlage) &&
                     m_Email == other->m_Email && m_EmailFormat == other->m_EmailFormat &&
                     m_EmailNoTreffer == other->m_EmailNoTreffer && m_MaxTreffer == other->m_MaxTreffer &&
                     m_Suchintervall == other->m_Suchintervall &&
                     CompareOptionalTimes(m_SuchintervallVon, other->m_SuchintervallVon) == 0 &&
                     CompareOptionalTimes(m_LieferpauseVon, other->m_LieferpauseVon) == 0 &&
                     CompareOptionalTimes(m_LieferpauseBis, other->m_LieferpauseBis) == 0 &&
                     m_Zeiten.IsEqual(other->m_Zeiten);
  return equal ? 0 : -1;
}

CString CDigestfilter::ToWire(zav::wire::_CDigestfilter& record, CMemPool& arena) {
  using zav::civil::DaysFromCivil;
  // Clears what an earlier use left, because some texts below are written only under a condition.
  record = {};
  const zav::rpc::ClockReading now = m_Clock ? m_Clock() : LocalClockReading();
  std::int64_t day = DaysFromCivil(now.year, now.month, now.day);
  switch (m_Suchintervall) {
    case DigestDaily:
      // Puts a new object in place instead of changing the held one, so another holder of the old
      // time sees no change.
      m_SuchintervallVon = NewTime(u"JETZT");
      // Counting in day numbers crosses month ends without special cases: 1 March 2024 becomes 29
      // February 2024.
      day -= 1;
      break;
    case DigestWeekly:
    case DigestMonthly: {
      if (!m_SuchintervallVon) m_SuchintervallVon = NewTime(u"JETZT");
      CSuchzeit* von = AsSuchzeit(m_SuchintervallVon);
      // Without a time of the middleware's own class there are no fields to read, and the window
      // start stays at today.
      if (!von) break;
      // A relative start counts from the day it names now, not from the
      // day it last happened to be read (1902 for one never read).
      von->ResolveRelativ();
      const auto f = von->Fields();
      if (m_Suchintervall == DigestWeekly) {
        // One week before the start date: 5 March 2024 gives 27 February 2024.
        day = DaysFromCivil(f.year, static_cast<int>(f.month), static_cast<int>(f.day)) - 7;
      } else {
        // One month before the start date. January goes back to December of the previous year, and
        // the day is cut to the length of the target month: 31 March 2024 gives 29 February 2024.
        const std::int64_t year = f.month == 1 ? f.year - 1 : f.year;
        const int month = f.month == 1 ? 12 : static_cast<int>(f.month) - 1;
        day = DaysFromCivil(year, month, std::min(static_cast<int>(f.day), zav::civil::DaysInMonth(year, month)));
      }
      break;
    }
  }
  // The window opens at the last listed time of day, or at midnight when there is none. On 1 March
  // 2024 a daily digest with "0800" and "1700" returns "20240229170000".
  const CString last = m_Zeiten.empty() ? CString() : m_Zeiten.back();
  const LONG hour = TwoDigits(last, 0), minute = TwoDigits(last, last.GetLength() - 2);
  const auto date = zav::civil::CivilFromDays(day);
  const CString start = CString::Formatted(u"%04ld%02ld%02ld%02ld%02ld00", static_cast<long>(date.year),
                                           static_cast<long>(date.month), static_cast<long>(date.day),
                                           static_cast<long>(hour), static_cast<long>(minute));
  if (m_Suchintervall != DigestDaily && !m_Zeiten.empty()) {
    // A weekly or monthly digest runs at its first time of day from the
    // start date on; a relative start is fixed to the day it names now.
    if (CSuchzeit* von = AsSuchzeit(m_SuchintervallVon)) {
      von->ResolveRelativ();
      const auto f = von->Fields();
      // Changes the held time in place, and must come before Text8 is written: on a load, a weekly
      // or monthly digest gets its only time of day from that text.
      von->SetAbsolut(static_cast<LONG>(f.year), static_cast<LONG>(f.month), static_cast<LONG>(f.day),
                      TwoDigits(m_Zeiten.front(), 0), TwoDigits(m_Zeiten.front(), m_Zeiten.front().GetLength() - 2), 0);
    }
  }
  // The record's texts are placed in the arena, so the arena must outlive the use of the record.
  zavnet::CStringToWireText(&record.Text1, m_Email, &arena);
  zavnet::CStringToWireText(&record.Text2, m_EmailFormat, &arena);
  record.Flag1 = m_EmailNoTreffer ? 1 : 0;
  record.Number2 = static_cast<DWORD>(m_MaxTreffer);
  record.Char1 = static_cast<signed char>(m_Suchintervall & 0xFF);
  if (CSuchzeit* von = AsSuchzeit(m_SuchintervallVon)) zavnet::CStringToWireText(&record.Text8, von->GetZeitText(), &arena);
  zavnet::CStringToWireText(&record.Text9, start, &arena);
  // The delivery pause goes with the save, so that a load gives it back.
  if (CSuchzeit* pause = AsSuchzeit(m_LieferpauseVon)) zavnet::CStringToWireText(&record.Text10, pause->GetZeitText(), &arena);
  if (CSuchzeit* pause = AsSuchzeit(m_LieferpauseBis)) zavnet::CStringToWireText(&record.Text11, pause->GetZeitText(), &arena);
  if (m_Suchintervall == DigestDaily) {
    CString times;
    for (const CString& time : m_Zeiten) {
      // Empty entries come from raising the count in put_m_NrOfZeiten; sent along, they would only
      // add blanks.
      if (time.IsEmpty()) continue;
      if (!times.IsEmpty()) times += u' ';
      times += time;
    }
    zavnet::CStringToWireText(&record.Text12, times, &arena);
  }
  record.Char2 = 0x43;
  return start;
}

CComPtr<IZavSuchzeit> CDigestfilter::TimeFromText(const char16_t* text, const char16_t* missing) const {
  CComPtr<CComObject<CSuchzeit>> time;
  if (FAILED(zav::com::MakeObject(time))) return nullptr;
  if (m_Clock) time->SetClock(m_Clock);
  const CString value(text);
  // Only an empty text with a fallback takes the keyword. The interval start passes none, so its
  // empty text goes to InitFromText like any other.
  if (value.IsEmpty() && missing) time->SetKuerzel(missing);
  else time->InitFromText(value, 0);
  return CComPtr<IZavSuchzeit>(time.get());
}

void CDigestfilter::Reset() {
  m_SuchintervallVon.Release();
  m_LieferpauseVon.Release();
  m_LieferpauseBis.Release();
  // Removes even the "0800" a new filter starts with. InitFromWire appends to this list, so
  // anything left would mix with the loaded times.
  m_Zeiten.clear();
  m_Email.Empty();
  m_EmailFormat.Empty();
  m_EmailNoTreffer = true;
  m_MaxTreffer = 0;
  m_Suchintervall = DigestDaily;
}

void CDigestfilter::InitFromWire(const zav::wire::_CDigestfilter* record, ITemplateHost* host) {
  // Set before the null check, so a call without a record still binds the connection and keeps the
  // settings.
  m_Host = host;
  if (!record) return;
  Reset();
  m_Email = CString(record->Text1);
  m_EmailFormat = CString(record->Text2);
  m_EmailNoTreffer = record->Flag1 != 0;
  m_MaxTreffer = static_cast<LONG>(record->Number2);
  // Going through unsigned char keeps a value above 127 from being sign-extended into a different
  // character.
  m_Suchintervall = zavnet::DigestIntervalFromLetter(static_cast<char16_t>(static_cast<unsigned char>(record->Char1)));
  m_SuchintervallVon = TimeFromText(record->Text8, nullptr);
  m_LieferpauseVon = TimeFromText(record->Text10, u"BEGIN");
  m_LieferpauseBis = TimeFromText(record->Text11, u"BEGIN");
  if (m_Suchintervall == DigestDaily) {
    SplitTimes(CString(record->Text12), m_Zeiten);
    // Puts the latest time last, where ToWire looks for it; for four-digit texts the text order is
    // the time order.
    m_Zeiten.Sort();
  } else if (CSuchzeit* von = AsSuchzeit(m_SuchintervallVon)) {
    von->ResolveRelativ();
    const auto f = von->Fields();
    // Counterpart of the SetAbsolut step in ToWire: a start at 8:00 gives back the entry "0800".
    // Further times of a weekly or monthly digest do not survive a save and load.
    m_Zeiten.push_back(CString::Formatted(u"%02ld%02ld", static_cast<long>(f.hour), static_cast<long>(f.minute)));
  }
}
