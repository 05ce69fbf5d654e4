// Text forms of times and spans: the library's own codes for fractions of a
// second and whole days are substituted first, the rest goes to wcsftime.
#include "utility/HighTime.h"
#include "utility/HighTimeSpan.h"

#include "platform/StringResource.h"
#include "platform/Wcsftime.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr UINT kIdsInvalidDateTime = 61593;
constexpr UINT kIdsInvalidSpan = 61594;
constexpr std::u16string_view kInvalidDatetime = u"Invalid datetime";
constexpr int kTextFormResultSize = 128;

struct Substitution {
  const char16_t* code;
  int value;
  bool threeDigits;
};

std::u16string PrintNumber(const Substitution& s) {
  return s.threeDigits ? zav::Format(u"%03d", s.value) : zav::Format(u"%d", s.value);
}

size_t Length(LPCWSTR text) { return std::char_traits<char16_t>::length(text); }

// The time-zone name and offset as the C run-time library knows them.
zav::StrftimeZone SystemZone(std::u16string_view format) {
  zav::StrftimeZone zone;
  if (format.find(u'z') == std::u16string_view::npos && format.find(u'Z') == std::u16string_view::npos) return zone;
  TIME_ZONE_INFORMATION tzi{};
  GetTimeZoneInformation(&tzi);
  zone.name = tzi.StandardName;
  zone.utcOffsetMinutes = -(tzi.Bias + tzi.StandardBias);
  return zone;
}

std::tm TmFromFields(const CHighTime::_HighTimeFormat& f, int yearBase) {
  std::tm t{};
  t.tm_year = f.nYear - yearBase;
  t.tm_mon = f.nMonth - 1;
  t.tm_mday = f.nDay;
  t.tm_hour = f.nHour;
  t.tm_min = f.nMinute;
  t.tm_sec = f.nSecond;
  t.tm_wday = f.nDayOfWeek - 1;
  t.tm_yday = f.nDayOfYear - 1;
  t.tm_isdst = 0;
  return t;
}

// The span's fields are its tick count read as a time since 1601-01-01;
// %Y then counts whole years of the span from 1900.
std::tm TmFromSpan(LONGLONG ticks) {
  LARGE_INTEGER li;
  li.QuadPart = ticks;
  CHighTime::_HighTimeFormat f{};
  CHighTime::ConvertLongLongToTime(li, f);
  return TmFromFields(f, 1601);
}

std::vector<Substitution> TimeCodes(const CHighTime::_HighTimeFormat& f) {
  return {{u"%s", f.nMilli, true},  {u"%#s", f.nMilli, false}, {u"%u", f.nMicro, true},
          {u"%#u", f.nMicro, false}, {u"%n", f.nNano, true},   {u"%#n", f.nNano, false}};
}

std::vector<Substitution> SpanCodes(LONGLONG t) {
  const int days = static_cast<int>(std::llabs(t / 864'000'000'000));
  const int milli = static_cast<int>(std::llabs((t % 10'000'000) / 10'000));
  const int micro = static_cast<int>(std::llabs((t % 10'000) / 10));
  const int nano = static_cast<int>(std::llabs(t % 10) * 100);
  return {{u"%D", days, false},  {u"%#D", days, false},  {u"%s", milli, true}, {u"%#s", milli, false},
          {u"%u", micro, true},  {u"%#u", micro, false}, {u"%n", nano, true},  {u"%#n", nano, false}};
}

// The text form: substitute with CString replacement, then at most 127
// characters of wcsftime output (a longer result gives empty text).
CString FormatText(const CString& format, const std::vector<Substitution>& codes, const std::tm& t) {
  CString text(format);
  for (const Substitution& s : codes) {
    if (text.Find(s.code) >= 0) text.Replace(s.code, PrintNumber(s));
  }
  char16_t result[kTextFormResultSize];
  zav::WindowsStrftime(result, kTextFormResultSize, text.str(), t, SystemZone(text.str()));
  return CString(result);
}

CString InvalidText(UINT id) {
  if (auto text = zav::LoadStringResource(id)) return *text;
  return CString(u"Invalid");
}

} // namespace

// ---- helpers of the buffer form ------------------------------------------------

namespace {

int FindInBuffer(LPCWSTR text, LPCWSTR pattern, int start) {
  if (!text || !pattern || start < 0) return -1;
  const std::u16string_view haystack(text);
  if (static_cast<size_t>(start) > haystack.size()) return -1;
  const size_t pos = haystack.find(pattern, static_cast<size_t>(start));
  return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}

int ReplaceInBuffer(LPWSTR text, int size, LPCWSTR pattern, LPCWSTR replacement) {
  if (!text || !pattern || !replacement || size <= 0) return 0;
  const size_t patternLength = Length(pattern);
  if (patternLength == 0) return 0;
  const size_t replacementLength = Length(replacement);
  const size_t textLength = Length(text);

  int count = 0;
  for (int pos = FindInBuffer(text, pattern, 0); pos >= 0; pos = FindInBuffer(text, pattern, pos + 1)) ++count;
  if (count == 0) return 0;
  const long long newLength = static_cast<long long>(textLength) +
                              static_cast<long long>(count) * (static_cast<long long>(replacementLength) -
                                                               static_cast<long long>(patternLength));
  if (newLength + 1 > size) return 0;

  std::u16string result;
  result.reserve(static_cast<size_t>(newLength));
  const std::u16string_view source(text, textLength);
  size_t from = 0;
  for (size_t hit = source.find(pattern); hit != std::u16string_view::npos; hit = source.find(pattern, from)) {
    result.append(source.substr(from, hit - from));
    result.append(replacement, replacementLength);
    from = hit + patternLength;
  }
  result.append(source.substr(from));
  std::char_traits<char16_t>::copy(text, result.c_str(), result.size() + 1);
  return count;
}

} // namespace

int CHighTime::FindStr(LPCWSTR text, LPCWSTR pattern, int start) { return FindInBuffer(text, pattern, start); }

int CHighTime::ReplaceStr(LPWSTR text, int size, LPCWSTR pattern, LPCWSTR replacement) {
  return ReplaceInBuffer(text, size, pattern, replacement);
}

void CHighTime::ConvertToStandardFormat(_HighTimeFormat& fields, std::tm& tmValue) {
  tmValue = TmFromFields(fields, 1900);
}

namespace {

// The buffer form shared by times and spans.
LPWSTR FormatIntoBuffer(LPWSTR buffer, int size, LPCWSTR format, const std::vector<Substitution>& codes,
                        const std::tm& t) {
  const size_t formatLength = Length(format);
  if (formatLength + 1 > static_cast<size_t>(size)) { // the format itself does not fit: empty text
    buffer[0] = u'\0';
    return buffer;
  }
  std::char_traits<char16_t>::copy(buffer, format, formatLength + 1);
  for (const Substitution& s : codes) {
    if (FindInBuffer(buffer, s.code, 0) >= 0) {
      ReplaceInBuffer(buffer, size, s.code, PrintNumber(s).c_str());
    }
  }
  const std::u16string work(buffer);
  zav::WindowsStrftime(buffer, static_cast<size_t>(size), work, t, SystemZone(work));
  return buffer;
}

LPWSTR CopyInvalid(LPWSTR buffer, int size) {
  const size_t n = std::min(kInvalidDatetime.size(), static_cast<size_t>(size) - 1);
  std::char_traits<char16_t>::copy(buffer, kInvalidDatetime.data(), n);
  buffer[n] = u'\0';
  return buffer;
}

} // namespace

// ---- CHighTime -------------------------------------------------------------------

LPCWSTR CHighTime::Format(LPWSTR buffer, int size, LPCWSTR format) const {
  if (!buffer || !format || size <= 0 || m_status == null) return nullptr;
  if (m_status == invalid) return CopyInvalid(buffer, size);
  _HighTimeFormat f = Split();
  std::tm t{};
  ConvertToStandardFormat(f, t);
  return FormatIntoBuffer(buffer, size, format, TimeCodes(f), t);
}

CString CHighTime::Format(LPCWSTR format) const {
  if (m_status == null || !format) return CString();
  if (m_status == invalid) return InvalidText(kIdsInvalidDateTime);
  _HighTimeFormat f = Split();
  std::tm t{};
  ConvertToStandardFormat(f, t);
  return FormatText(CString(format), TimeCodes(f), t);
}

CString CHighTime::Format(UINT formatId) const {
  const CString format = zav::LoadStringResource(formatId).value_or(CString());
  return Format(format.c_str());
}

// ---- CHighTimeSpan -------------------------------------------------------------------

LPWSTR CHighTimeSpan::Format(LPWSTR buffer, int size, LPCWSTR format) const {
  if (!buffer || !format || size <= 0 || m_status == null) return nullptr;
  if (m_status == invalid) return CopyInvalid(buffer, size);
  return FormatIntoBuffer(buffer, size, format, SpanCodes(m_liSpan.QuadPart), TmFromSpan(m_liSpan.QuadPart));
}

CString CHighTimeSpan::Format(LPCWSTR format) const {
  if (m_status == null || !format) return CString();
  if (m_status == invalid) return InvalidText(kIdsInvalidSpan);
  return FormatText(CString(format), SpanCodes(m_liSpan.QuadPart), TmFromSpan(m_liSpan.QuadPart));
}

CString CHighTimeSpan::Format(UINT formatId) const {
  const CString format = zav::LoadStringResource(formatId).value_or(CString());
  return Format(format.c_str());
}
