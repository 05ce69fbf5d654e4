#pragma once
// How the panes of one folder page of the station find one another: its
// lists hand the hit a row shows to the page's message text, and the text
// steps through the list the user worked in last. The page's panes are laid
// out by the window's own splitters, so this tree places nothing: it only
// answers the panes' lookups by frame id.
#include "FrameManager/FMFrameInfo.h"

#include <map>
#include <memory>

class CNevoPageFrames : public CFMFrameInfo {
 public:
  CNevoPageFrames();
  ~CNevoPageFrames() override;
  // The pane a frame id stands for on the page (null: none).
  void Set(int frameId, QWidget* pane);
  QWidget* Pane(int frameId) const;

  CFMFrameBase* Create(CFMFrameInfo*, CFMFrameBase*) override { return nullptr; }
  QWidget* GetWindow() const override { return nullptr; }
  CFMFrameBase* GetFrame() const override { return nullptr; }
  void Attach(CFMFrameInfo*, CFMFrameBase*, QWidget*) override {}
  CFMFrameInfo* FindByFrameId(int frameId) override;
  bool ContainsWnd(const QWidget* window) const override;
  bool Store(CArchive&, bool, bool) override { return false; }
  bool Load(CArchive&) override { return false; }

 private:
  class Leaf;
  std::map<int, std::unique_ptr<Leaf>> m_leaves;
};
