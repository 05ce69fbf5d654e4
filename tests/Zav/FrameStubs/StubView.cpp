/*
 * Puts a document, a row of stub panes and the shared tab header together in one plain widget, so
 * that tabs can be activated and closed without the real main view. The layout on show is held in
 * root: activation detaches it before another layout is built or attached again, and closing
 * clears it before the document drops that layout. Layouts are built on first activation and then
 * belong to the document. Frame 138 is one header object, so the factory counts its creation and
 * destruction while the object itself lives on.
 */
#include "StubView.h"

#include "FrameLayouts/SearchTabLayouts.h"
#include "FrameManager/FMTheme.h"

namespace stubs {

QWidget* ViewFactory::CreateFrame(int frameId) {
  if (frameId == 138) {
    ++created[frameId];
    return CDlgHeader::GetInstance();
  }
  return StubFactory::CreateFrame(frameId);
}

void ViewFactory::DestroyFrame(QWidget* object, int frameId) {
  if (frameId == 138) {
    ++destroyed[frameId];
    object->hide();
    object->setParent(nullptr); // the shared header outlives the layouts
    return;
  }
  StubFactory::DestroyFrame(object, frameId);
}

StubView::StubView(CZavDoc& document, int width, int height) : doc(document) {
  FMSelectTheme(0);
  resize(width, height);
  show();
  doc.SetHost(this);
  CDlgHeader& header = Header();
  header.SetView(this);
  header.SetDocument(&doc);
  if (!header.HasWindow()) header.CreateDlg(this);
  header.resize(width, CDlgHeader::kSingleLineHeight);
}

StubView::~StubView() {
  // The document owns the bound layouts, so they go while it still has its host; root may point at
  // one of them and is cleared next.
  doc.CloseAllSearchTabs();
  root = nullptr;
  doc.SetHost(nullptr);
  if (CDlgHeader* header = CDlgHeader::ExistingInstance()) {
    header->SetView(nullptr);
    header->SetDocument(nullptr);
  }
  CDlgHeader::ReleaseInstance();
}

void StubView::RecalcLayout() { HostView::RecalcLayout(); }

bool StubView::ActivateSearchTab(int type, int number, bool) {
  activated.emplace_back(type, number);
  CSearchTab* tab = doc.FindSearchTab(type, number);
  if (!tab) return false;
  if (root) root->Attach(nullptr, nullptr, nullptr);
  if (!tab->GetLayout()) {
    std::unique_ptr<CFMFrameInfo> layout = BuildSearchTabLayout(type, &factory, width());
    if (!layout) return false;
    if (!Show(layout.get())) return false;
    // Binding comes last: if Show fails, the local pointer still owns the layout and frees it, and
    // the tab stays without one.
    doc.BindSearchTab(std::move(layout), type, number);
  } else {
    root = tab->GetLayout();
    root->Attach(root, this, this);
    root->GetFrame()->MoveFrame(zui::Rect(0, 0, width(), height()));
  }
  Header().SelectTab(type, number);
  return true;
}

bool StubView::CloseSearchTab(int type, int number) {
  CSearchTab* tab = doc.FindSearchTab(type, number);
  CFMFrameInfo* layout = tab ? tab->GetLayout() : nullptr;
  if (layout == root) root = nullptr;
  doc.CloseSearchTab(layout, type, number);
  return true;
}

void StubView::RestoreLayoutAfterAttachmentView(CSearchTab&, const std::array<int, 4>& before) {
  calls << QStringLiteral("RestoreAfterAttachment %1 %2 %3").arg(before[0]).arg(before[1]).arg(before[2]);
}

// At once: the stand-in has no message to give way and no handler to wait for.
void StubView::StepBackFromPane(CSearchTab& tab) {
  calls << QStringLiteral("StepBackFromPane");
  tab.GoBack(kBackOneStep);
}

} // namespace stubs
