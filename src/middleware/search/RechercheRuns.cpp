// The shared parts of the search runs.
#include "middleware/search/RechercheRuns.h"

#include <new>

const zav::wire::_CSuchzeit* CopyReplyPeriod(const zav::wire::_CSuchzeit* period, CCallArena& arena,
                                             zav::wire::_CSuchzeit& copy) {
  if (!period) return nullptr;
  auto text = [&](const char16_t* from) -> char16_t* {
    if (!from) return nullptr;
    const std::u16string_view view(from);
    auto* out = static_cast<char16_t*>(arena.Alloc((view.size() + 1) * sizeof(char16_t), alignof(char16_t)));
    if (!out) throw std::bad_alloc();
    std::copy(view.begin(), view.end(), out);
    out[view.size()] = 0;
    return out;
  };
  copy.From.Kind = period->From.Kind;
  copy.From.Date = text(period->From.Date);
  copy.From.Time = text(period->From.Time);
  copy.To.Kind = period->To.Kind;
  copy.To.Date = text(period->To.Date);
  copy.To.Time = text(period->To.Time);
  return &copy;
}
