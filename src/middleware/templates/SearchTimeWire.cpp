/*
 * Converts search times to the server's date-time records and back. SuchzeitToWire writes one
 * time, SuchzeitRangeToWire uses it for both ends of a range, and TimeFromWire reads one back,
 * preferring a predefined time to a new object.
 */
#include "middleware/templates/SearchTimeWire.h"

#include "middleware/common/ModuleUtilities.h"

// Adds no reference: the result is valid only as long as the caller's pointer holds the object.
CSuchzeit* AsSuchzeit(IZavSuchzeit* time) { return dynamic_cast<CSuchzeit*>(time); }

bool SuchzeitToWire(CSuchzeit* time, zav::wire::_CDateTime* target, CSuchzeit* substitute, bool end,
                    CMemPool& arena) {
  if (!time || !target) return false;
  const auto f = time->Fields();
  if (time->IsAbsolut()) {
    target->Kind = 'A';
    zavnet::CStringToWireText(&target->Date, time->GetDatumText(), &arena);
    // An end covers its whole minute: 17:30 goes out as "173059", as a start it is "173000".
    zavnet::CStringToWireText(&target->Time,
                              CString::Formatted(end ? u"%02ld%02ld59" : u"%02ld%02ld00", static_cast<long>(f.hour),
                                                 static_cast<long>(f.minute)),
                              &arena);
    return true;
  }
  if (substitute && time->Kuerzel() == u"BEGIN") {
    // Resolves the substitute in place, so its other holders see the new date too.
    substitute->ResolveRelativ();
    const auto s = substitute->Fields();
    target->Kind = 'A';
    zavnet::CStringToWireText(&target->Date, substitute->GetDatumText(), &arena);
    zavnet::CStringToWireText(
        &target->Time, CString::Formatted(u"%02ld%02ld", static_cast<long>(s.hour), static_cast<long>(s.minute)),
        &arena);
    return true;
  }
  target->Kind = 'R';
  zavnet::CStringToWireText(&target->Date, time->Kuerzel(), &arena);
  target->Time = nullptr;
  return true;
}

bool SuchzeitRangeToWire(CSuchzeit* from, CSuchzeit* to, zav::wire::_CSuchzeit** out, CMemPool& arena) {
  if (!out) return false;
  *out = nullptr;
  if (!from || !to) return true;
  auto* range = static_cast<zav::wire::_CSuchzeit*>(arena.AllocZero(sizeof(zav::wire::_CSuchzeit),
                                                                    alignof(zav::wire::_CSuchzeit)));
  if (!range) return false;
  // *out is still null here and is set only after both ends are converted, so a failure never
  // hands out a half-filled range.
  if (!SuchzeitToWire(from, &range->From, nullptr, false, arena) || !SuchzeitToWire(to, &range->To, nullptr, true, arena))
    return false;
  *out = range;
  return true;
}

CComPtr<IZavSuchzeit> TimeFromWire(const zav::wire::_CDateTime& dateTime, const SuchzeitRefs* predefined,
                                   const SuchzeitClock& clock) {
  // A match returns the shared object itself, so changing the result would change the predefined
  // time for everyone.
  if (predefined)
    if (CSuchzeit* shared = FindSuchzeitByKuerzel(*predefined, CString(dateTime.Date)))
      return CComPtr<IZavSuchzeit>(shared);
  CComPtr<CComObject<CSuchzeit>> time;
  if (FAILED(zav::com::MakeObject(time))) return nullptr;
  if (clock) time->SetClock(clock);
  time->InitFromWire(dateTime);
  return CComPtr<IZavSuchzeit>(time.get());
}
