#include "HitList/Shared/SortKeys.h"

#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "platform/com/Com.h"
#include "uikit/Strings.h"


#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

QString Qt16(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

template <class Getter>
QString TextOf(IZavTreffer* hit, Getter getter) {
  CComBSTR value;
  return SUCCEEDED((hit->*getter)(&value.m_str)) ? Qt16(value) : QString();
}

template <class T, class Getter>
std::int64_t NumberOf(IZavTreffer* hit, Getter getter) {
  T value{};
  return SUCCEEDED((hit->*getter)(&value)) ? static_cast<std::int64_t>(value) : 0;
}

std::optional<std::int64_t> TimeOf(IZavSuchzeit* time) {
  if (!time) return std::nullopt;
  LONG y = 0, m = 0, d = 0, h = 0, mi = 0;
  if (FAILED(time->get_m_Jahr(&y)) || FAILED(time->get_m_Monat(&m)) || FAILED(time->get_m_Tag(&d))) return std::nullopt;
  time->get_m_Stunde(&h);
  time->get_m_Minute(&mi);
  return PackTime(y, m, d, h, mi);
}

template <class Getter>
std::optional<std::int64_t> TimeOf(IZavTreffer* hit, Getter getter) {
  CComPtr<IZavSuchzeit> time;
  if (FAILED((hit->*getter)(&time))) return std::nullopt;
  return TimeOf(time);
}

// Both valid: by time; otherwise an invalid time first ascending, last descending.
int CompareTimes(const std::optional<std::int64_t>& a, const std::optional<std::int64_t>& b) {
  if (a && b) return *a < *b ? -1 : *a > *b ? 1 : 0;
  if (a.has_value() == b.has_value()) return 0;
  return a ? 1 : -1;
}

bool Ordered(int comparison, int direction) { return direction == 1 ? comparison < 0 : comparison > 0; }

} // namespace

int GetSortCriterion(const QString& key) {
  static constexpr struct {
    const char16_t* key;
    int criterion;
  } kFixed[] = {{u"Quelle", kSortSource},     {u"Datum", kSortDate},        {u"Zeit", kSortDate},
                {u"Meldung", kSortNumber},    {u"Ressort", kSortDepartment}, {u"Titel", kSortTitle},
                {u"Priorität", kSortPriority}, {u"Relevanz", kSortRelevance}, {u"Typ", kSortType},
                {u"Autor", kSortAuthor},      {u"TopChannel", kSortTopChannel}, {u"Service", kSortService},
                {u"Catchword", kSortCatchword}, {u"Embargo", kSortEmbargo},  {u"Storytype", kSortStorytype}};
  for (const auto& entry : kFixed)
    if (key == QStringView(entry.key)) return entry.criterion;
  // Captions in the current language.
  static constexpr struct {
    UINT id;
    int criterion;
  } kCaptions[] = {{29, kSortSecondDepartment}, {32, kSortNote},     {55, kSortNote},
                   {33, kSortCategory},         {30, kSortWordCount}, {31, kSortLastChange}};
  for (const auto& entry : kCaptions)
    if (key == zui::loadString(entry.id)) return entry.criterion;
  return kSortSearchOrder;
}

int GetDefaultSortDirection(const QString& key) { return GetSortCriterion(key) == kSortNote ? 2 : 1; }

bool IsTextCriterion(int c) {
  switch (c) {
    case kSortSource:
    case kSortNumber:
    case kSortDepartment:
    case kSortSecondDepartment:
    case kSortTitle:
    case kSortAuthor:
    case kSortTopChannel:
    case kSortService:
    case kSortCatchword:
    case kSortEmbargo:
    case kSortStorytype: return true;
    default: return false;
  }
}

std::optional<std::int64_t> PackTime(int year, int month, int day, int hour, int minute) {
  if (year == 0 || month == 0 || day == 0) return std::nullopt;
  return ((((static_cast<std::int64_t>(year) * 13 + month) * 32 + day) * 25 + hour) * 61) + minute;
}

TrefferSortKey CSortKeyReader::Read(IZavTreffer* hit) const {
  TrefferSortKey key;
  if (!hit) return key;
  auto text = [&](auto getter) {
    CComBSTR value;
    if (SUCCEEDED((hit->*getter)(&value.m_str))) key.text = TextKey(std::u16string_view(value.view()));
    else key.text = TextKey(std::u16string_view());
  };
  switch (m_criterion) {
    case kSortSource: {
      CComPtr<IZavQuelle> source;
      CComBSTR shortName;
      key.hasSource = SUCCEEDED(hit->get_m_Quelle(&source)) && source;
      key.text = TextKey(key.hasSource && SUCCEEDED(source->get_m_Kuerzel(&shortName.m_str)) ? Qt16(shortName) : QString());
      break;
    }
    case kSortNumber: text(&IZavTreffer::get_m_Meldungsnummer); break;
    case kSortDepartment: text(&IZavTreffer::get_m_Ressort); break;
    case kSortSecondDepartment: text(&IZavTreffer::get_m_ZweitRessort); break;
    case kSortTitle: text(&IZavTreffer::get_m_Titel); break;
    case kSortAuthor: text(&IZavTreffer::get_m_Author); break;
    case kSortTopChannel: text(&IZavTreffer::get_m_TopChannel); break;
    case kSortService: text(&IZavTreffer::get_m_Service); break;
    case kSortCatchword: text(&IZavTreffer::get_m_CatchWord); break;
    case kSortEmbargo: text(&IZavTreffer::get_m_Embargo); break;
    case kSortStorytype: text(&IZavTreffer::get_m_Storytype); break;
    case kSortRelevance: key.ordinal = TextOf(hit, &IZavTreffer::get_m_Affinity); break;
    case kSortNote: key.number = NumberOf<LONG>(hit, &IZavTreffer::get_m_NevoNoteExist); break;
    case kSortPriority: key.number = NumberOf<PrioLevel>(hit, &IZavTreffer::get_m_Prio); break;
    case kSortCategory: {
      const std::int64_t category = NumberOf<USHORT>(hit, &IZavTreffer::get_m_NevoCategory);
      key.number = category == 0 ? 65535 : category; // no category sorts after every category
      break;
    }
    case kSortType: key.number = NumberOf<trefferTyp>(hit, &IZavTreffer::get_m_Typ); break;
    case kSortWordCount: key.number = NumberOf<LONG>(hit, &IZavTreffer::get_m_WordCount); break;
    case kSortLastChange: key.changed = TimeOf(hit, &IZavTreffer::get_m_LastModifiedTime); return key;
    default: break;
  }
  key.time = TimeOf(hit, &IZavTreffer::get_m_Time);
  return key;
}

bool TrefferComesBefore(const TrefferSortKey& a, const TrefferSortKey& b, int criterion, int direction) {
  if (criterion == kSortLastChange) return Ordered(CompareTimes(a.changed, b.changed), direction);
  if (criterion == kSortSource && a.hasSource != b.hasSource)
    return direction == 1 ? !a.hasSource : a.hasSource; // without source: first ascending, last descending
  int c = 0;
  if (IsTextCriterion(criterion)) {
    c = a.text.compare(b.text);
  } else if (criterion == kSortRelevance) {
    c = QString::compare(a.ordinal, b.ordinal, Qt::CaseSensitive);
  } else if (criterion != kSortDate) {
    c = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
  }
  if (c != 0) return Ordered(c, direction);
  return Ordered(CompareTimes(a.time, b.time), direction);
}

std::vector<int> SortedOrder(const std::vector<TrefferSortKey>& keys, int criterion, int direction) {
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  if (criterion == kSortSearchOrder) return order;
  if (criterion == kSortReverseOrder) {
    std::reverse(order.begin(), order.end());
    return order;
  }
  if (!IsTextCriterion(criterion) || criterion == kSortSource) {
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      return TrefferComesBefore(keys[static_cast<std::size_t>(a)], keys[static_cast<std::size_t>(b)], criterion, direction);
    });
    return order;
  }
  // Texts: the first 32 bytes of each key sit beside its index, so that most
  // comparisons touch no key at all; only equal beginnings read on.
  constexpr int kWords = 4;
  struct Entry {
    std::uint64_t head[kWords];
    int index;
  };
  std::vector<Entry> entries(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string& text = keys[i].text;
    unsigned char bytes[8 * kWords] = {};
    std::memcpy(bytes, text.data(), std::min<std::size_t>(text.size(), sizeof bytes));
    Entry& e = entries[i];
    for (auto& word : e.head) word = 0;
    for (std::size_t k = 0; k < sizeof bytes; ++k) e.head[k / 8] = (e.head[k / 8] << 8) | bytes[k];
    e.index = static_cast<int>(i);
  }
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    for (int w = 0; w < kWords; ++w)
      if (a.head[w] != b.head[w]) return direction == 1 ? a.head[w] < b.head[w] : a.head[w] > b.head[w];
    return TrefferComesBefore(keys[static_cast<std::size_t>(a.index)], keys[static_cast<std::size_t>(b.index)], criterion,
                              direction);
  });
  for (std::size_t i = 0; i < entries.size(); ++i) order[i] = entries[i].index;
  return order;
}
