#pragma once
// Time slices from the records a list copied out of a reply: the records
// handed to the builder as the wire list it reads.
#include "middleware/query/TimeSlice.h"
#include "middleware/results/Suche.h"
#include "middleware/results/WireLists.h"
#include "middleware/templates/CallArena.h"

namespace zavnet {

// False when the reply had no list (an empty list gives no slices and true).
inline bool SlicesOf(const TimeSliceRecords& records, TimeInterval interval, CSuchzeit* end, TimeSliceVector& slices) {
  if (!records) return false;
  slices.clear();
  if (records->empty()) return true;
  CCallArena arena;
  zav::wire::_CTrefferTimeSlices* head = nullptr;
  zav::wire::_CTrefferTimeSlices** next = &head;
  for (const TimeSliceRecord& record : *records) {
    auto* node = ArenaNode<zav::wire::_CTrefferTimeSlices>(arena);
    node->Text = ArenaText(record.begin, arena);
    node->Number = record.count;
    *next = node;
    next = &node->pNext;
  }
  return BuildTimeSlices(head, interval, end, slices);
}

// The records of a reply's list; none for a reply without one.
inline TimeSliceRecords CopySlices(const zav::wire::_CTrefferTimeSlices* node) {
  if (!node) return std::nullopt;
  std::vector<TimeSliceRecord> slices;
  for (; node; node = node->pNext) slices.push_back({CString(node->Text ? node->Text.Get() : u""), node->Number});
  return slices;
}

} // namespace zavnet
