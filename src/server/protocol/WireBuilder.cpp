#include "server/protocol/WireBuilder.h"

#include "platform/Utf.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zav::server {

namespace {

// From a block that is not all ASCII on: ASCII sixteen bytes at a time, two-
// and three-byte sequences decoded in place (German texts' umlauts, dashes and
// quotes), the converter called only for anything else (four-byte sequences,
// faults) and from there to the end; the units written. `i`: the units and
// bytes done so far, which are the same number there.
std::size_t WidenRest(std::string_view utf8, std::size_t i, char16_t* out) {
  const std::size_t n = utf8.size();
  const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t o = i;
  while (i < n) {
#if defined(__SSE2__)
    if (i + 16 <= n) {
      // The whole block goes out; past its ASCII start it is written over.
      // It fits: `out` has room for n units and o <= i.
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      const __m128i zero = _mm_setzero_si128();
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm_unpacklo_epi8(bytes, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o + 8), _mm_unpackhi_epi8(bytes, zero));
      const int high = _mm_movemask_epi8(bytes);
      if (high == 0) {
        i += 16;
        o += 16;
        continue;
      }
      const auto ascii = static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(high)));
      i += ascii;
      o += ascii;
    }
#endif
    const unsigned c = in[i];
    if (c < 0x80) {
      out[o++] = static_cast<char16_t>(c);
      ++i;
      continue;
    }
    const unsigned b1 = i + 1 < n ? in[i + 1] : 0;
    if (c >= 0xC2 && c <= 0xDF && (b1 & 0xC0) == 0x80) {
      out[o++] = static_cast<char16_t>((c & 0x1F) << 6 | (b1 & 0x3F));
      i += 2;
      continue;
    }
    const unsigned b2 = i + 2 < n ? in[i + 2] : 0;
    // Three bytes, neither overlong (E0 below A0) nor a surrogate (ED from A0 on).
    if ((c & 0xF0) == 0xE0 && (b1 & 0xC0) == 0x80 && (b2 & 0xC0) == 0x80 && (c != 0xE0 || b1 >= 0xA0) &&
        (c != 0xED || b1 < 0xA0)) {
      out[o++] = static_cast<char16_t>((c & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
      i += 3;
      continue;
    }
    return o + Utf8ToUtf16(utf8.substr(i), out + o);
  }
  return o;
}

// UTF-16 of UTF-8 text: ASCII sixteen bytes at a time with an overlapping last
// block, eight at a time with an overlapping second one below sixteen (nearly
// all of a hit page's texts are short ASCII), the converter called only from
// the first byte that is not ASCII on; the units written.
std::size_t WidenUtf8(std::string_view utf8, char16_t* out) {
  const std::size_t n = utf8.size();
  const char* in = utf8.data();
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  if (n >= 16) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
      if (_mm_movemask_epi8(bytes)) return WidenRest(utf8, i, out);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
    if (i < n) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + n - 16));
      if (_mm_movemask_epi8(bytes)) return WidenRest(utf8, i, out);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 16), _mm_unpacklo_epi8(bytes, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 8), _mm_unpackhi_epi8(bytes, zero));
    }
    return n;
  }
  if (n >= 8) {
    const __m128i head = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + n - 8));
    if (_mm_movemask_epi8(_mm_or_si128(head, tail))) return WidenRest(utf8, 0, out);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(head, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + n - 8), _mm_unpacklo_epi8(tail, zero));
    return n;
  }
#endif
  return WidenRest(utf8, 0, out);
}

} // namespace

std::size_t CWireBuilder::Widen(std::string_view utf8, char16_t* out) { return WidenUtf8(utf8, out); }

wire::CWireText CWireBuilder::TextOrEmpty(std::string_view utf8) {
  // Decoded straight into the pool: a hit page converts thousands of texts.
  char16_t* text = m_pool.AllocWStr(utf8.size());
  if (!text) throw std::bad_alloc();
  const std::size_t units = WidenUtf8(utf8, text);
  text[units] = u'\0';
  return Counted(text, units, utf8);
}

wire::CWireText CWireBuilder::Text(std::string_view utf8) {
  return utf8.empty() ? wire::CWireText(nullptr) : TextOrEmpty(utf8);
}

wire::CWireText CWireBuilder::Joined(std::initializer_list<std::string_view> pieces) {
  std::size_t units = 0;
  for (const std::string_view piece : pieces) units += piece.size();
  if (units == 0) return nullptr;
  // UTF-16 never takes more units than UTF-8 takes bytes.
  char16_t* text = m_pool.AllocWStr(units);
  if (!text) throw std::bad_alloc();
  std::size_t written = 0;
  bool counted = true;
  for (const std::string_view piece : pieces) {
    written += WidenUtf8(piece, text + written);
    counted = counted && !HoldsZero(piece);
  }
  text[written] = u'\0';
  return counted ? wire::CWireText::Known(text, written) : wire::CWireText(text);
}

wire::_CTextList* CWireBuilder::TextList(const std::vector<std::string>& items) {
  wire::_CTextList* head = nullptr;
  wire::_CTextList* tail = nullptr;
  for (const std::string& item : items) {
    auto* node = New<wire::_CTextList>();
    node->Text = Text(item);
    Append(head, tail, node);
  }
  return head;
}

wire::_CParamList* CWireBuilder::ParamList(const std::vector<std::pair<std::string, std::string>>& items) {
  wire::_CParamList* head = nullptr;
  wire::_CParamList* tail = nullptr;
  for (const auto& [name, value] : items) {
    auto* node = New<wire::_CParamList>();
    node->Name = Text(name);
    node->Value = Text(value);
    Append(head, tail, node);
  }
  return head;
}

std::string UtcText(std::int64_t seconds, const char* format) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm fields{};
  gmtime_r(&t, &fields);
  char text[64];
  const std::size_t n = std::strftime(text, sizeof text, format, &fields);
  return std::string(text, n);
}

wire::CWireText CWireBuilder::Field(std::u16string_view name, std::string_view value) {
  char16_t* text = m_pool.AllocWStr(name.size() + value.size());
  if (!text) throw std::bad_alloc();
  std::memcpy(text, name.data(), name.size() * sizeof(char16_t));
  const std::size_t units = name.size() + WidenUtf8(value, text + name.size());
  text[units] = u'\0';
  // The names are our own constants, without a zero.
  return Counted(text, units, value);
}

CUtcDigits::CUtcDigits(std::int64_t seconds) {
  // Days since 1970 to the civil date (proleptic Gregorian, as gmtime counts).
  constexpr std::int64_t kDay = 86400;
  std::int64_t days = seconds / kDay;
  std::int64_t second = seconds % kDay;
  if (second < 0) {
    second += kDay;
    --days;
  }
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t dayOfEra = z - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153; // months from March
  const std::int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  const std::int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  if (year < 1000 || year > 9999) {
    const std::string text = UtcText(seconds, "%Y%m%d%H%M%S");
    m_size = std::min(text.size(), sizeof m_text);
    std::memcpy(m_text, text.data(), m_size);
    return;
  }
  auto put = [this](std::int64_t value, int digits) {
    for (int k = digits - 1; k >= 0; --k) {
      m_text[m_size + static_cast<std::size_t>(k)] = static_cast<char>('0' + value % 10);
      value /= 10;
    }
    m_size += static_cast<std::size_t>(digits);
  };
  put(year, 4);
  put(month, 2);
  put(day, 2);
  put(second / 3600, 2);
  put(second / 60 % 60, 2);
  put(second % 60, 2);
}

std::string_view CUtcDayDigits::Of(std::int64_t seconds, char (&out)[32]) {
  constexpr std::int64_t kDay = 86400;
  std::int64_t day = seconds / kDay;
  std::int64_t second = seconds % kDay;
  if (second < 0) {
    second += kDay;
    --day;
  }
  Day& kept = m_days[static_cast<std::size_t>(day & 7)];
  if (kept.day != day) {
    const CUtcDigits full(seconds);
    const std::string_view digits = full.View();
    std::memcpy(out, digits.data(), digits.size());
    // Only a four-digit year's day is kept: the others are strftime's.
    if (digits.size() != 14 || digits[0] < '0' || digits[0] > '9') return {out, digits.size()};
    std::memcpy(kept.digits, digits.data(), sizeof kept.digits);
    kept.day = day;
    return {out, digits.size()};
  }
  std::memcpy(out, kept.digits, sizeof kept.digits);
  const std::int64_t parts[3] = {second / 3600, second / 60 % 60, second % 60};
  for (int k = 0; k < 3; ++k) {
    out[8 + 2 * k] = static_cast<char>('0' + parts[k] / 10);
    out[9 + 2 * k] = static_cast<char>('0' + parts[k] % 10);
  }
  return {out, 14};
}

CDecimal::CDecimal(std::int64_t value) {
  m_size = static_cast<std::size_t>(std::to_chars(m_text, m_text + sizeof m_text, value).ptr - m_text);
}

std::string Utf8(const char16_t* text) { return text ? Utf16ToUtf8(text) : std::string(); }

std::vector<std::string> TextListItems(const wire::_CTextList* list) {
  std::vector<std::string> items;
  for (; list; list = list->pNext) items.push_back(Utf8(list->Text));
  return items;
}

std::map<std::string, std::string> ParamMap(const wire::_CParamList* list) {
  std::map<std::string, std::string> map;
  for (; list; list = list->pNext) map.emplace(Utf8(list->Name), Utf8(list->Value));
  return map;
}

std::string MarkupEscaped(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

} // namespace zav::server
