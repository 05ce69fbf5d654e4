#pragma once
// What an entity list shows and has chosen: the chosen entities (indices
// into the search's list of that type, in the order chosen), the entity the
// host shows the hits of, the first entity on the page, the type, the search
// and the view rectangle. It travels to the host with every change of the
// choice and is what the history keeps of it, in its archive form.
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/Archive.h"
#include "uikit/Geometry.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

struct CEntityListState {
  std::vector<int32_t> chosen;
  int32_t shown = -1; // kept and compared; the list never sets it
  int32_t firstVisible = 0;
  QString type;
  CComPtr<IZavSuche> search;
  zui::Rect viewRect;

  // View rectangle (16 bytes), shown, first visible, type, count and the
  // chosen indices, little-endian; a short read throws CArchiveException.
  void Serialize(CArchive& ar);
  void Store(CArchive& ar) const;
  // Takes nothing of a record that ends early.
  void Load(CArchive& ar);
  // Equal for a host that would show the same: first visible and shown
  // entity, the size of the choice and its first and last entry.
  bool SameView(const CEntityListState& other) const;
  bool IsChosen(int32_t index) const;

  // The archive form as the history keeps it, and back; a damaged record gives false.
  QVariant ToVariant() const;
  static bool FromVariant(const QVariant& value, CEntityListState& state);
};
