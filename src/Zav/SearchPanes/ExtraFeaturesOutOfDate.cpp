/*
 * Keeps one mark per search and view kind that tells whether the view is out of date and when it
 * was computed, and builds the hint text from such a time. Both ways of marking go through Get,
 * which makes a missing mark; the queries go through Find and never add one. Searches are compared
 * by their COM identity, not by the interface pointer passed in.
 */
#include "SearchPanes/ExtraFeaturesOutOfDate.h"

#include "SearchPanes/SucheRefs.h"
#include "uikit/Strings.h"

#include <algorithm>

namespace {
constexpr UINT kHintClusters = 460;
constexpr UINT kLinkRefreshClusters = 461;
constexpr UINT kLinkRemoveClusters = 462;
constexpr UINT kHintTime = 463;
constexpr UINT kLinkRefreshTime = 464;
constexpr UINT kLinkRemoveTime = 465;

// COM promises the same IUnknown pointer for every interface of one object, so this pointer can
// stand for the search. The counted reference keeps the object alive as long as its mark; a null
// search gives an empty one.
CComPtr<IUnknown> IdentityRef(IZavSuche* search) {
  CComPtr<IUnknown> identity;
  if (search) search->QueryInterface(iid_of<IUnknown>(), reinterpret_cast<void**>(&identity));
  return identity;
}
} // namespace

CEfOutOfDateMarks::Mark* CEfOutOfDateMarks::Find(IZavSuche* search, int kind) {
  // Casting const away is sound because this overload runs on a non-const object.
  return const_cast<Mark*>(std::as_const(*this).Find(search, kind));
}

const CEfOutOfDateMarks::Mark* CEfOutOfDateMarks::Find(IZavSuche* search, int kind) const {
  const void* identity = IdentityOf(search);
  if (!identity) return nullptr;
  for (const Mark& mark : m_marks)
    if (mark.kind == kind && mark.identity.get() == identity) return &mark;
  return nullptr;
}

// Looks before adding, so a search and kind never get two marks. The reference holds only until
// the vector next grows or shrinks.
CEfOutOfDateMarks::Mark& CEfOutOfDateMarks::Get(IZavSuche* search, int kind) {
  if (Mark* mark = Find(search, kind)) return *mark;
  m_marks.push_back({IdentityRef(search), kind, false, CHighTime()});
  return m_marks.back();
}

void CEfOutOfDateMarks::MarkCurrent(IZavSuche* search, int kind, const CHighTime& at) {
  if (!search) return;
  Mark& mark = Get(search, kind);
  mark.outOfDate = false;
  mark.computedAt = at;
}

void CEfOutOfDateMarks::MarkOutOfDate(IZavSuche* search, int kind) {
  // The computed-at time is left alone, as it tells how old the stale view is.
  if (search) Get(search, kind).outOfDate = true;
}

bool CEfOutOfDateMarks::IsOutOfDate(IZavSuche* search, int kind) const {
  const Mark* mark = Find(search, kind);
  return mark && mark->outOfDate;
}

std::optional<CHighTime> CEfOutOfDateMarks::ComputedAt(IZavSuche* search, int kind) const {
  const Mark* mark = Find(search, kind);
  if (!mark || mark->computedAt.GetStatus() != CHighTime::valid) return std::nullopt;
  return mark->computedAt;
}

void CEfOutOfDateMarks::KeepOnly(std::initializer_list<IZavSuche*> searches) {
  std::vector<const void*> kept;
  // Null searches add nothing to the kept ones, so a call with only nulls drops every mark.
  for (IZavSuche* search : searches)
    if (const void* identity = IdentityOf(search)) kept.push_back(identity);
  std::erase_if(m_marks, [&](const Mark& mark) {
    return std::find(kept.begin(), kept.end(), mark.identity.get()) == kept.end();
  });
}

namespace efhint {

bool IsSelectionKind(int searchKind) { return searchKind == 2 || searchKind == 3 || searchKind == 12; }

Hint HintFor(int viewKind, int searchKind, const CHighTime& computedAt) {
  // Pads to two digits: 9:05:07 fills the text as 09, 05 and 07.
  auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  const bool time = viewKind == 1;
  const bool selection = IsSelectionKind(searchKind);
  QString first = zui::loadString(time ? kHintTime : kHintClusters);
  first.replace(QStringLiteral("%H"), two(computedAt.GetHour()))
      .replace(QStringLiteral("%M"), two(computedAt.GetMinute()))
      .replace(QStringLiteral("%S"), two(computedAt.GetSecond()));
  // For example, view kind 1 with search kind 2 takes text 463 and link 465, the lighter look and
  // click command -1; with search kind 5 it takes link 464 and command 1.
  const UINT link = selection ? (time ? kLinkRemoveTime : kLinkRemoveClusters)
                              : (time ? kLinkRefreshTime : kLinkRefreshClusters);
  Hint hint;
  hint.html = first + zui::loadString(link);
  hint.lighter = selection;
  hint.clickCommand = selection ? -1 : 1;
  return hint;
}

} // namespace efhint
