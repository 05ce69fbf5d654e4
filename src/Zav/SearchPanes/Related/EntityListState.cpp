/*
 * Turns the state of an entity list into a flat archive record and back, and compares two states.
 * Store and Load must handle the same fields in the same order, because the record carries no
 * field names or version. The search pointer is left out of the record, so loading leaves the one
 * the state already holds.
 */
#include "SearchPanes/Related/EntityListState.h"

#include <QByteArray>

#include <algorithm>

namespace {

// A count read from outside is bounded by the bytes it would need.
constexpr std::size_t kIndexBytes = sizeof(int32_t);

} // namespace

void CEntityListState::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    Store(ar);
  else
    Load(ar);
}

void CEntityListState::Store(CArchive& ar) const {
  ar << static_cast<int32_t>(viewRect.left) << static_cast<int32_t>(viewRect.top)
     << static_cast<int32_t>(viewRect.right) << static_cast<int32_t>(viewRect.bottom);
  ar << shown << firstVisible;
  ar << CString(type.toStdU16String());
  ar << static_cast<int32_t>(chosen.size());
  for (int32_t index : chosen) ar << index;
}

void CEntityListState::Load(CArchive& ar) {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  ar >> left >> top >> right >> bottom;
  int32_t loadedShown = -1, loadedFirst = 0, count = 0;
  ar >> loadedShown >> loadedFirst;
  CString loadedType;
  ar >> loadedType;
  ar >> count;
  // Checked before the vector is sized, so a damaged count cannot ask for a huge allocation; with
  // 12 bytes left a count of 3 passes and 4 throws.
  if (count < 0 || static_cast<std::size_t>(count) > (ar.buffer().size() - ar.position()) / kIndexBytes)
    throw CArchiveException(CArchiveException::endOfFile);
  std::vector<int32_t> loaded(static_cast<std::size_t>(count));
  for (int32_t& index : loaded) ar >> index;
  // Taken only when the whole record was read.
  viewRect = zui::Rect(left, top, right, bottom);
  shown = loadedShown;
  firstVisible = loadedFirst;
  type = QString::fromStdU16String(std::u16string(loadedType.str()));
  chosen = std::move(loaded);
}

bool CEntityListState::SameView(const CEntityListState& other) const {
  if (firstVisible != other.firstVisible || shown != other.shown || chosen.size() != other.chosen.size()) return false;
  // The sizes are equal by now, so one test for empty covers both vectors before front and back
  // are read. The choices 3, 5, 9 and 3, 7, 9 compare equal.
  return chosen.empty() || (chosen.front() == other.chosen.front() && chosen.back() == other.chosen.back());
}

bool CEntityListState::IsChosen(int32_t index) const {
  return std::find(chosen.begin(), chosen.end(), index) != chosen.end();
}

QVariant CEntityListState::ToVariant() const {
  CArchive ar;
  Store(ar);
  const std::vector<std::uint8_t>& bytes = ar.buffer();
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

bool CEntityListState::FromVariant(const QVariant& value, CEntityListState& state) {
  // A variant that cannot be converted gives an empty array, which then fails in Load like any
  // short record.
  const QByteArray bytes = value.toByteArray();
  CArchive ar(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  try {
    state.Load(ar);
    return true;
  } catch (const CArchiveException&) {
    // Load assigns its fields last, so the caller's state is unchanged here.
    return false;
  }
}
