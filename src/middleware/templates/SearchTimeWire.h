#pragma once
// Search times in the wire's date-time form: kind 'A' with the date
// "YYYYMMDD" and the time "hhmmss" (seconds 00 for a start, 59 for an end),
// or kind 'R' with the keyword as date and no time. Texts go into the arena.
#include "middleware/query/RelativeSearchTimes.h"
#include "utility/MemPool.h"

// A search time of the middleware behind an interface, or null.
CSuchzeit* AsSuchzeit(IZavSuchzeit* time);

// "BEGIN" with a substitute goes out as the substitute's date and its hour
// and minute. False when the time or the target is missing.
bool SuchzeitToWire(CSuchzeit* time, zav::wire::_CDateTime* target, CSuchzeit* substitute, bool end,
                    CMemPool& arena);

// Sets *out to a new range in the arena, or to null (with success) when
// either time is missing. False for a null out or a failed conversion.
bool SuchzeitRangeToWire(CSuchzeit* from, CSuchzeit* to, zav::wire::_CSuchzeit** out, CMemPool& arena);

// A received date-time as a search time: the predefined time of its keyword
// itself when there is one (shared, a reference added), else a new one.
CComPtr<IZavSuchzeit> TimeFromWire(const zav::wire::_CDateTime& dateTime, const SuchzeitRefs* predefined,
                                   const SuchzeitClock& clock);
