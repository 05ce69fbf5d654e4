/*
 * Supplies frame manager tests with panes chosen by frame id, counting every creation and
 * destruction, and with a small tree of two nested splitters. Layout's constructor sets theme and
 * host size and links the nodes; Create then turns them into windows and sizes them to the host.
 */
#include "FrameFixture.h"

namespace fmtest {

QWidget* Factory::CreateFrame(int frameId) {
  ++created[frameId];
  // An object in reuse is handed out again on each request and still counted. It stays the test's
  // property, as DestroyFrame counts it but does not delete it.
  if (auto it = reuse.find(frameId); it != reuse.end()) return it->second;
  switch (frameId) {
    case 143: return new CDlgList;
    case 144: return new CDlgText;
    case 145: return new CDlgStatistics;
    case 177: return new CZavSplitterBase;
    case 181: return new CSplitterListeUndText;
    case 185: return new CSplitterMessage;
    case 999: return new QWidget; // not a pane
    // Other ids from 100 to 199 get a plain pane, so 150 works while 200 yields null.
    default: return frameId >= 100 && frameId < 200 ? static_cast<QWidget*>(new TestPane) : nullptr;
  }
}

void Factory::DestroyFrame(QWidget* object, int frameId) {
  ++destroyed[frameId];
  if (reuse.count(frameId)) return;
  delete object;
}

CFMPaneTitleProperties* Title(const QString& text, int height, int collapseStyle, int secondButton) {
  auto* p = new CFMPaneTitleProperties;
  p->m_text = p->m_text2 = text;
  p->m_height = height;
  p->m_collapseStyle = collapseStyle;
  p->m_secondButton = secondButton;
  return p;
}

Layout::Layout(int w, int h, bool create) {
  FMSelectTheme(0);
  host->resize(w, h);
  auto* list = new CFMFrameInfoDialog(2, "DlgList", &factory, 143);
  auto* text = new CFMFrameInfoDialog(4, "DlgText", &factory, 144);
  auto* stats = new CFMFrameInfoDialog(5, "DlgStatistics", &factory, 145);
  inner = new CFMFrameInfoSplitter(3, "ListeUndText", &factory, 181, 1, 3, text, stats, Title("Text"), Title("Statistik"));
  root = std::make_unique<CFMFrameInfoSplitter>(1, "SearchResult", &factory, 177, 0, 3, list, inner, Title("Liste"),
                                                 Title("Details"));
  root->SetSplitPos(200);
  inner->SetSplitPos(150);
  host->root = root.get();
  if (create) Create();
}

bool Layout::Create() {
  CFMFrameBase* frame = root->Create(root.get(), host.get());
  if (!frame) return false;
  root->UpdateAppearance();
  host->show();
  frame->MoveFrame(zui::Rect(0, 0, host->width(), host->height()));
  return true;
}

Layout::~Layout() {
  // The nodes go while their host still exists; the factory, declared before both, outlives them.
  root.reset();
  host.reset();
}

TestPane* Layout::pane(int frameId) const {
  CFMFrameInfo* node = root->FindByFrameId(frameId);
  return node ? dynamic_cast<TestPane*>(node->GetWindow()) : nullptr;
}

} // namespace fmtest
