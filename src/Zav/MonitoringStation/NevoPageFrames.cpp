/*
 * Keeps one leaf per frame id, so that the panes of a page can look one another up. Set makes a
 * leaf or points it at another pane; the lookups read through its weak pointer, so a deleted pane
 * counts as absent although its leaf remains.
 */
#include "MonitoringStation/NevoPageFrames.h"

#include "FrameManager/FMFrameBase.h"

// One pane of the page; weak, so a pane that went is answered as none.
class CNevoPageFrames::Leaf : public CFMFrameInfo {
 public:
  Leaf(int frameId, QWidget* pane) : CFMFrameInfo(frameId, QString(), nullptr, frameId), m_pane(pane) {}
  CFMFrameBase* Create(CFMFrameInfo*, CFMFrameBase*) override { return nullptr; }
  QWidget* GetWindow() const override { return m_pane.data(); }
  // Null when the pane has gone or is not a CFMFrameBase.
  CFMFrameBase* GetFrame() const override { return dynamic_cast<CFMFrameBase*>(m_pane.data()); }
  void Attach(CFMFrameInfo*, CFMFrameBase*, QWidget*) override {}
  bool Store(CArchive&, bool, bool) override { return false; }
  bool Load(CArchive&) override { return false; }
  void Reset(QWidget* pane) { m_pane = pane; }

 private:
  QPointer<QWidget> m_pane;
};

CNevoPageFrames::CNevoPageFrames() : CFMFrameInfo(0, QStringLiteral("DlgIdNevoPage"), nullptr, 0) {}

// Defined here, where Leaf is complete, because destroying m_leaves needs its definition.
CNevoPageFrames::~CNevoPageFrames() = default;

void CNevoPageFrames::Set(int frameId, QWidget* pane) {
  auto& leaf = m_leaves[frameId];
  // The leaf is reused, so a pointer FindByFrameId gave out earlier stays valid.
  if (leaf) leaf->Reset(pane);
  else leaf = std::make_unique<Leaf>(frameId, pane);
}

QWidget* CNevoPageFrames::Pane(int frameId) const {
  const auto found = m_leaves.find(frameId);
  return found == m_leaves.end() ? nullptr : found->second->GetWindow();
}

CFMFrameInfo* CNevoPageFrames::FindByFrameId(int frameId) {
  const auto found = m_leaves.find(frameId);
  return found == m_leaves.end() || !found->second->GetWindow() ? nullptr : found->second.get();
}

bool CNevoPageFrames::ContainsWnd(const QWidget* window) const {
  for (const auto& [id, leaf] : m_leaves)
    if (window && leaf->GetWindow() == window) return true;
  return false;
}
