/*
 * Makes, arranges and gives back the splitter windows of a folder's two layouts. LayoutWindow
 * builds the tree on first use and lets Build walk it depth first, one CreateFrame per node;
 * Attach then has Place move the panes into the splitters of the layout asked for. Both layouts
 * keep weak pointers, so a widget deleted elsewhere reads as null. The order of the given list
 * carries meaning: its front is the layout's root window, and Release walks it backwards.
 */
#include "MonitoringStation/NevoFrameSet.h"

#include "FrameLayouts/StartPageLayouts.h"

#include <algorithm>

namespace {

// The header and the filter keep their own height: no bar under them.
bool FixedFirstPlace(const CFMFrameInfoSplitter& node) {
  const int first = node.GetFirst() ? node.GetFirst()->GetFrameId() : 0;
  return first == CNevoDialogFactory::kHeader || first == CNevoDialogFactory::kFilter;
}

} // namespace

// Folder indexes 1 and below give 1, so -1 counts like 0; 2 gives 3; 3 and above give 2.
int NevoFrameSetKind(int folderIndex) { return folderIndex <= 1 ? 1 : folderIndex == 2 ? 3 : 2; }

CNevoFrameSet::CNevoFrameSet(NevoPaneMakers makers, bool kiv) : CNevoDialogFactory(std::move(makers)), m_kiv(kiv) {}

CNevoFrameSet::~CNevoFrameSet() {
  Release(m_standard);
  Release(m_redaktion);
}

CNevoFrameSet::Layout* CNevoFrameSet::LayoutOf(int mode) {
  return mode == 1 ? &m_standard : mode == 0 ? &m_redaktion : nullptr;
}

const CNevoFrameSet::Layout* CNevoFrameSet::LayoutOf(int mode) const {
  return const_cast<CNevoFrameSet*>(this)->LayoutOf(mode);
}

CFMFrameInfo* CNevoFrameSet::GetLayout(int mode, bool* existed) {
  Layout* layout = LayoutOf(mode);
  // Read before the tree is built below. An unknown mode reports true although the result is null,
  // so the pointer has to be tested as well.
  if (existed) *existed = !layout || layout->tree;
  if (!layout) return nullptr;
  if (!layout->tree) layout->tree = BuildNevoLayout(mode, this, m_kiv);
  return layout->tree.get();
}

CFMFrameInfo* CNevoFrameSet::GetLayoutIfAny(int mode) const {
  const Layout* layout = LayoutOf(mode);
  return layout ? layout->tree.get() : nullptr;
}

QWidget* CNevoFrameSet::Build(Layout& layout, CFMFrameInfo* node) {
  if (!node) return nullptr;
  const int frameId = node->GetFrameId();
  QWidget* object = CreateFrame(frameId);
  if (!object) return nullptr; // the layout has no window there
  // Recorded before the children are visited: that puts the root at the front and each splitter
  // ahead of what it holds.
  layout.given.push_back({frameId, object});
  layout.windows[node] = object;
  auto* splitterNode = dynamic_cast<CFMFrameInfoSplitter*>(node);
  if (!splitterNode) return object;
  auto* splitter = qobject_cast<QSplitter*>(object);
  if (!splitter) return object;
  // Orientation 1 places the first child above the second, 0 left of it.
  splitter->setOrientation(splitterNode->GetOrientation() == 1 ? Qt::Vertical : Qt::Horizontal);
  splitter->setChildrenCollapsible(false);
  splitter->setHandleWidth(FixedFirstPlace(*splitterNode) ? 0 : splitterNode->GetBarWidth());
  // The results are not needed: each child is recorded in the layout, and Place puts it into the
  // splitter later.
  Build(layout, splitterNode->GetFirst());
  Build(layout, splitterNode->GetSecond());
  return splitter;
}

QWidget* CNevoFrameSet::WindowOf(const Layout& layout, const CFMFrameInfo* node) const {
  const auto found = layout.windows.find(node);
  return found == layout.windows.end() ? nullptr : found->second.data();
}

QWidget* CNevoFrameSet::LayoutWindow(int mode) {
  Layout* layout = LayoutOf(mode);
  if (!layout || !GetLayout(mode)) return nullptr;
  if (!layout->built) {
    // Set before Build, so a layout whose root could not be made is not tried again until Release
    // resets it.
    layout->built = true;
    Build(*layout, layout->tree.get());
  }
  return LayoutWindowIfAny(mode);
}

QWidget* CNevoFrameSet::LayoutWindowIfAny(int mode) const {
  const Layout* layout = LayoutOf(mode);
  if (!layout || !layout->built || layout->given.empty()) return nullptr;
  return qobject_cast<QSplitter*>(layout->given.front().object.data());
}

void CNevoFrameSet::Place(const Layout& layout, CFMFrameInfo* node) {
  auto* splitterNode = dynamic_cast<CFMFrameInfoSplitter*>(node);
  if (!splitterNode) return;
  auto* splitter = qobject_cast<QSplitter*>(WindowOf(layout, node));
  if (!splitter) return;
  // Counts only children that have a window: when the first is missing, the second goes to index
  // 0.
  int at = 0;
  for (CFMFrameInfo* child : {splitterNode->GetFirst(), splitterNode->GetSecond()}) {
    QWidget* window = WindowOf(layout, child);
    if (!window) continue;
    // A pane standing in the other layout's splitter has index -1 here, and insertWidget takes it
    // over from there. One already in its place is not moved.
    if (splitter->indexOf(window) != at) splitter->insertWidget(at, window);
    window->show();
    ++at;
    Place(layout, child);
  }
}

bool CNevoFrameSet::Attach(int mode) {
  QWidget* root = LayoutWindow(mode);
  if (!root) return false;
  Place(*LayoutOf(mode), LayoutOf(mode)->tree.get());
  return true;
}

QSplitter* CNevoFrameSet::Splitter(int mode, int frameId) const {
  const Layout* layout = LayoutOf(mode);
  if (!layout || NevoSplitterName(frameId).isEmpty()) return nullptr;
  for (const Given& given : layout->given)
    if (given.frameId == frameId) return qobject_cast<QSplitter*>(given.object.data());
  return nullptr;
}

// Answers by where the pane stands now. While "Redaktion" is attached, asking for mode 1 gives
// null, because the panes sit in the other layout's splitters.
QSplitter* CNevoFrameSet::HolderOf(int mode, int frameId) const {
  QWidget* pane = Pane(frameId);
  QSplitter* clip = Splitter(mode, kClipSplitter);
  // indexOf knows direct children only, so for a clipped pane the clip splitter itself is looked
  // up.
  QWidget* place = clip && pane && clip->indexOf(pane) >= 0 ? clip : pane;
  if (!place) return nullptr;
  for (int splitter : {kListsSplitter, kRechercheSplitter})
    if (QSplitter* holder = Splitter(mode, splitter); holder && holder->indexOf(place) >= 0) return holder;
  return nullptr;
}

void CNevoFrameSet::Release(Layout& layout) {
  QWidget* root = layout.given.empty() ? nullptr : layout.given.front().object.data();
  // Children before the splitters that hold them. A pane the other layout
  // still holds, and the shared header, leave this layout's windows first,
  // so they do not go down with its splitters.
  for (auto given = layout.given.rbegin(); given != layout.given.rend(); ++given) {
    // Null when the object went earlier, for instance together with its parent.
    QWidget* object = given->object;
    if (!object) continue;
    const NevoFrameKeep keep = NevoFrameKeepOf(given->frameId);
    // The ancestor test leaves a pane alone that stands in the other layout at the moment.
    if ((keep == NevoFrameKeep::Counted || keep == NevoFrameKeep::Shared) && root &&
        (root == object || root->isAncestorOf(object))) {
      object->hide();
      object->setParent(nullptr);
    }
    DestroyFrame(object, given->frameId);
  }
  // The windows map is keyed by node addresses, so it is emptied before the tree goes.
  layout.given.clear();
  layout.windows.clear();
  layout.built = false;
  layout.tree.reset();
}
