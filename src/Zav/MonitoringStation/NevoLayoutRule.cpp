#include "MonitoringStation/NevoLayoutRule.h"

#include "FrameLayouts/StartPageLayouts.h"

namespace {

constexpr int kRechercheSplitter = 772;

// The frame id a place shows: a pane's own, the lists' splitter, or the text inside the clip splitter.
int PlaceOf(const CFMFrameInfo* node, bool& clipped) {
  if (!node) return 0;
  if (node->GetFrameId() == NevoArrangement::kClipSplitter) {
    clipped = true;
    const auto* clip = static_cast<const CFMFrameInfoSplitter*>(node);
    return clip->GetSecond() ? clip->GetSecond()->GetFrameId() : 0;
  }
  return node->GetFrameId();
}

} // namespace

int NevoArrangement::HolderOf(int frameId) const {
  if (listFrames[0] == frameId || listFrames[1] == frameId) return kListsSplitter;
  if (rechercheFrames[0] == frameId || rechercheFrames[1] == frameId) return kRechercheSplitter;
  return 0;
}

std::optional<NevoArrangement> NevoArrangementOf(int mode, bool kiv) {
  // The tree is only read: no window is made, so no factory is asked.
  const std::unique_ptr<CFMFrameInfo> tree = BuildNevoLayout(mode, nullptr, kiv);
  if (!tree) return std::nullopt;
  const auto* recherche = dynamic_cast<CFMFrameInfoSplitter*>(tree->FindByFrameId(kRechercheSplitter));
  const auto* lists = dynamic_cast<CFMFrameInfoSplitter*>(tree->FindByFrameId(NevoArrangement::kListsSplitter));
  if (!recherche || !lists) return std::nullopt;
  NevoArrangement arrangement;
  // Orientation 1 places the first child above the second, 0 left of it.
  arrangement.recherche = recherche->GetOrientation() == 0 ? Qt::Horizontal : Qt::Vertical;
  bool clipped = false;
  arrangement.rechercheFrames = {PlaceOf(recherche->GetFirst(), clipped), PlaceOf(recherche->GetSecond(), clipped)};
  arrangement.listFrames = {PlaceOf(lists->GetFirst(), clipped), PlaceOf(lists->GetSecond(), clipped)};
  arrangement.textClipped = clipped;
  return arrangement;
}
